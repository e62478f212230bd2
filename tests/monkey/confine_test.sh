#!/usr/bin/env bash
# confine.sh lets the command write in its folder and nowhere else.
#   tests/monkey/confine_test.sh SCRATCH
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$1
rm -rf "$scratch"
mkdir -p "$scratch/inside"
"$here/confine.sh" "$scratch/inside" bash -c '
  touch "$1/inside/written" || { echo "cannot write in the folder"; exit 1; }
  if touch "$1/outside" 2>/dev/null; then echo "wrote outside the folder"; exit 1; fi
  if [ -n "$(ls -A /tmp)" ]; then echo "/tmp is not a fresh folder"; exit 1; fi
  touch /tmp/x || { echo "cannot write in /tmp"; exit 1; }' confine "$scratch"
[ -e "$scratch/inside/written" ] && [ ! -e "$scratch/outside" ]
