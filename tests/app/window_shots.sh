#!/usr/bin/env bash
# Screens of pixmora's image window as a person sees it, under Xvfb with the
# openbox window manager and without one: a 640 x 400 photograph opened at
# 100 %, then the window maximised by a double click on its caption. Writes
# OUT/<wm>-photo.png and OUT/<wm>-maximised.png (wm: openbox, none) and checks
# where the window is: fitted to the photograph, and maximised to the whole
# screen (its frame cut off, nothing pushed past an edge).
#   tests/app/window_shots.sh build/test/program/pixmora build/test/window-shots
# Needs Xvfb, openbox, xdotool and ImageMagick (scripts/deps.sh).
set -euo pipefail

if [ "${1:-}" = --scene ]; then
  # One run on the display of its own X server: wm, pixmora, photograph, folder.
  wm=$2 pixmora=$3 photo=$4 out=$5
  unset QT_QPA_PLATFORM # the display, not the tests' offscreen one
  pids=()
  trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
  if [ "$wm" = openbox ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
  fi
  # Settings of their own, past the first run's questions (user level, tip).
  export PIXMORA_CONFIG_DIR="$out/$wm-settings"
  rm -rf "$PIXMORA_CONFIG_DIR" && mkdir -p "$PIXMORA_CONFIG_DIR"
  printf '%s\n' 'PIXMORA REGISTRY 1' '[Software\Dorvain\PX\Preferences]' \
    '"Level"=dword:00000000' '"ShowTOD"=dword:00000000' >"$PIXMORA_CONFIG_DIR/HKEY_CURRENT_USER.reg"
  "$pixmora" "$photo" >"$out/$wm-pixmora.log" 2>&1 &
  pids+=($!)
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "$(basename "$photo")" | head -1)
  place() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    echo "$X,$Y ${WIDTH}x$HEIGHT"
  }
  failed=0
  expect() { # what, got, wanted
    if [ "$2" = "$3" ]; then echo "$wm: $1 at $2"; else echo "$wm: $1 at $2, not $3" >&2 && failed=1; fi
  }
  sleep 1 # painted
  fitted=$(place)
  # The frame (4 on each side) and the caption (19) around the photograph.
  expect "the window of the photograph at 100 %" "${fitted#* }" 648x427
  import -window root "$out/$wm-photo.png"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + 200)) $((Y + 10)) click --repeat 2 --delay 80 1
  sleep 1
  expect "the maximised window" "$(place)" "0,0 $(xdotool getdisplaygeometry | tr ' ' x)"
  import -window root "$out/$wm-maximised.png"
  exit $failed
fi

pixmora=$(realpath "$1")
out=$(realpath -m "${2:-window-shots}")
mkdir -p "$out"
# A photograph-like picture: soft clouds of colour with fine detail.
photo="$out/photo.jpg"
convert -seed 25 -size 640x400 plasma:fractal -blur 0x1 -quality 90 "$photo"
status=0
for wm in openbox none; do
  "$(dirname "$0")/../support/xvfb.sh" -s "-screen 0 1280x1024x24" "$0" --scene "$wm" "$pixmora" "$photo" "$out" || status=1
done
echo "screens in $out"
exit $status
