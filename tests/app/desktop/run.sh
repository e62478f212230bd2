#!/usr/bin/env bash
# pixmora as a user drives it on a desktop: under Xvfb with a window manager
# (openbox, or the one PIXMORA_DESKTOP_WM names: openbox, icewm or fluxbox;
# xfwm4 for runs by hand), by real X input (xdotool's XTest), one pixmora run
# per scene where it can. Each scene runs on an X server of its own, writes
# its screenshots to OUT/<scene>-*.png and fails with what it saw.
#   tests/app/desktop/run.sh PIXMORA PHOTO OUT [SCENE...]
# A scene is scenes/SCENE.sh, which defines scene_SCENE, with its line in
# scenes.list; without a SCENE every scene of the list runs, in its order.
# Each runs on a screen of 1024 x 768, or of the size its line names, or of
# the size PIXMORA_DESKTOP_SCREEN names (by hand).
# Needs Xvfb, openbox, icewm, fluxbox, xdotool and ImageMagick (scripts/deps.sh),
# and the harness's waiter, tests/support/xwait of the build (PIXMORA_XWAIT
# names it; by default the one of pixmora's build folder).
set -euo pipefail

here=$(dirname "$0")
list=$here/scenes.list

if [ "${1:-}" != --scene ]; then
  pixmora=$(realpath "$1") photo=$(realpath "$2") out=$(realpath -m "$3")
  shift 3
  mapfile -t listed < <(awk '!/^#/ && NF { print $1 }' "$list")
  [ $# -gt 0 ] || set -- "${listed[@]}"
  mkdir -p "$out"
  status=0
  for s in "$@"; do
    size=$(awk -v s="$s" '!/^#/ && $1 == s && $5 != "-" { print $5; exit }' "$list")
    "$here/../../support/xvfb.sh" -s "-screen 0 ${size:-${PIXMORA_DESKTOP_SCREEN:-1024x768}}x24" "$0" --scene "$s" "$pixmora" "$photo" "$out" || {
      echo "scenario $s failed" >&2
      status=1
    }
  done
  exit $status
fi

scene=$2 pixmora=$3 photo=$4 out=$5
xwait=${PIXMORA_XWAIT:-$(dirname "$pixmora")/../tests/support/xwait}
[ -x "$xwait" ] || {
  echo "$scene: no waiter at $xwait (build the target xwait, or name it in PIXMORA_XWAIT)" >&2
  exit 1
}
unset QT_QPA_PLATFORM # the display, not the tests' offscreen one
work=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-desktop.XXXXXX")
export PIXMORA_CONFIG_DIR="$work/settings" HOME="$work/home"
# SANE finds no scanner without a configuration: probing the machine's
# scanners takes seconds.
export SANE_CONFIG_DIR="$work"
mkdir -p "$PIXMORA_CONFIG_DIR" "$HOME"
store=$PIXMORA_CONFIG_DIR/HKEY_CURRENT_USER.reg
pid=""
wm=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failed=0

# shellcheck source=lib.sh
. "$here/lib.sh"
# A scene's file holds its function and the helpers it alone uses.
# shellcheck source=/dev/null
[ ! -f "$here/scenes/$scene.sh" ] || . "$here/scenes/$scene.sh"

start_wm
cp "$photo" "$work/photo.jpg"
photo=$work/photo.jpg
checksum=$(md5sum <"$photo")

if declare -F "scene_$scene" >/dev/null; then "scene_$scene"; else fail "no scenario $scene"; fi

if [ -n "$pid" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
fi
exit $failed
