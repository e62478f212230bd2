#!/usr/bin/env bash
# confine.sh lets the command write in its folder and nowhere else, and reads
# what it is given to read, whether they lie under /tmp or not.
#   tests/monkey/confine_test.sh SCRATCH
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check() {
  local scratch=$1
  rm -rf "$scratch"
  mkdir -p "$scratch/inside" "$scratch/shown"
  echo read >"$scratch/shown/file"
  "$here/confine.sh" --read "$scratch/shown" "$scratch/inside" bash -c '
    touch "$1/inside/written" || { echo "cannot write in the folder"; exit 1; }
    # Under /tmp a write beside the folder goes to the fresh tmpfs and is lost:
    # the check after the run finds nothing there.
    if [ "${1#/tmp/}" = "$1" ] && touch "$1/outside" 2>/dev/null; then echo "wrote outside the folder"; exit 1; fi
    touch "$1/outside" 2>/dev/null || true
    [ "$(cat "$1/shown/file")" = read ] || { echo "cannot read what is shown"; exit 1; }
    if touch "$1/shown/file" 2>/dev/null; then echo "wrote in what is only shown"; exit 1; fi
    case "$1" in
      /tmp/*) [ "$(ls -A /tmp)" = "$(echo "${1#/tmp/}" | cut -d/ -f1)" ] || { echo "/tmp shows more than the folder"; exit 1; } ;;
      *) [ -z "$(ls -A /tmp)" ] || { echo "/tmp is not a fresh folder"; exit 1; } ;;
    esac
    touch /tmp/x || { echo "cannot write in /tmp"; exit 1; }' confine "$scratch"
  [ -e "$scratch/inside/written" ] && [ ! -e "$scratch/outside" ] || {
    echo "confine_test: $scratch: wrong files after the run" >&2
    return 1
  }
  rm -rf "$scratch"
}
check "$1"
# A checkout under /tmp: its folders are carried into the fresh /tmp.
top=$(mktemp -d /tmp/pixmora-confine.XXXXXX)
trap 'rm -rf "$top"' EXIT
check "$top/scratch"
