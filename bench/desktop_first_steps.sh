#!/usr/bin/env bash
# The first flood fill of a photograph just opened and its undo, then the
# first Formula Filter on it opened again and its undo, as a user meets them,
# beside the same steps repeated: pixmora under Xvfb with openbox, a fresh
# program each round, driven by real keys and clicks with three seconds
# between them, timed from the click (the fill), Enter (the filter's OK) or
# Ctrl+Z (the undo) to the screen's middle showing the filled colour (white,
# the drawing colour at start), the filtered one or the photograph's again.
#   bench/desktop_first_steps.sh PIXMORA [ROUNDS]
# Needs Xvfb, openbox, xdotool, ImageMagick and python3 (scripts/deps.sh); the
# screen is watched by wait_colour.py.
set -euo pipefail

screen_w=1600 screen_h=1000
if [ "${1:-}" != --inside ]; then
  [ $# -ge 1 ] || { echo "usage: bench/desktop_first_steps.sh PIXMORA [ROUNDS]" >&2; exit 2; }
  exec "$(dirname "$0")/../tests/support/xvfb.sh" -s "-screen 0 ${screen_w}x${screen_h}x24" "$0" --inside \
    "$(realpath "$1")" "${2:-3}"
fi
pixmora=$2 rounds=$3
probe=$(dirname "$0")/wait_colour.py
# shellcheck source=desktop_bench.sh
. "$(dirname "$0")/desktop_bench.sh" steps

# The photograph: the tests' photograph enlarged to 4000 x 3000, a rectangle
# of one colour over its middle (the fill's region, about a quarter of the
# picture), kept exact by a lossless file.
photo=$work/photo12.png
convert "$(dirname "$0")/../tests/data/tools/photo.jpg" -resize '4000x3000!' -fill '#3366CC' \
  -draw 'rectangle 1000,800 3000,2200' "$photo"

start_desktop

# Watched at a point beside the click, from before the action: prints the
# milliseconds from the action to the colour on the screen.
x=$((screen_w / 2)) y=$((screen_h / 2))
timed() { # colour, command...
  local colour=$1 watch from
  shift
  "$probe" $((x + 40)) $((y + 30)) "$colour" 8 30000 >"$work/seen" &
  watch=$!
  pause
  from=$(now_ms)
  "$@"
  wait "$watch" || { echo "the screen never showed $colour" >&2; exit 1; }
  echo $(($(cat "$work/seen") - from))
}
click() { xdotool mousemove "$x" "$y" click 1; }
undo() { xdotool key ctrl+z; }
# A point of a window, from its top left corner.
click_in() { # window, x, y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}
# The Formula Filter's dialog, opened by its key: its red expression set to
# 255-r once, then the first slider's name edit given the focus, where Enter
# is OK.
formula() { # type the expression (1) or keep the last (0)
  xdotool key ctrl+f
  window '^Formula Filter$' >/dev/null 2>&1
  sleep 0.6
  dialog=$(window '^Formula Filter$' 2>/dev/null)
  if [ "$1" = 1 ]; then
    click_in "$dialog" 230 265
    xdotool key End BackSpace
    xdotool type --delay 30 '255-r'
  fi
  click_in "$dialog" 173 31
}
ok() { xdotool key Return; }
open_photo() {
  xdotool windowactivate "$main"
  sleep 0.5
  xdotool key ctrl+o
  window '^Open Image$' >/dev/null 2>&1
  sleep 1
  xdotool type --delay 10 "$photo"
  "$probe" "$x" "$y" 3366CC 8 30000 >/dev/null &
  watch=$!
  xdotool key Return
  wait "$watch" || { echo "the picture never showed" >&2; exit 1; }
  img=$(window 'photo12\.png \[' 2>/dev/null)
}

fills=() refills=() undos=() reundos=() formulas=() reformulas=() fundos=() refundos=()
for _ in $(seq "$rounds"); do
  "$pixmora" >"$work/pixmora.log" 2>&1 &
  pid=$!
  main=$(window '^Pixmora$' 2>/dev/null)
  window '%\]$' >/dev/null 2>&1
  pause
  open_photo
  # The fill tool, from its key, with the pointer over the picture.
  xdotool windowactivate "$img"
  sleep 0.5
  xdotool mousemove "$x" "$y"
  xdotool key f
  fills+=("$(timed FFFFFF click)")
  undos+=("$(timed 3366CC undo)")
  for _ in 1 2; do
    refills+=("$(timed FFFFFF click)")
    reundos+=("$(timed 3366CC undo)")
  done
  # The photograph opened again in a window of its own: red inverted.
  xdotool key ctrl+F4
  sleep 1
  open_photo
  pause
  formula 1
  formulas+=("$(timed CC66CC ok)")
  fundos+=("$(timed 3366CC undo)")
  for _ in 1 2; do
    pause
    formula 0
    reformulas+=("$(timed CC66CC ok)")
    refundos+=("$(timed 3366CC undo)")
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  pause
done

row() { # name, ours..., --, theirs...
  bench_row bench_desktop_first_steps "12 MP under openbox: $1" repeated "$@"
}
echo "4000 x 3000 photograph under openbox, best of $rounds rounds, 3 s before each key or click (ms)"
printf '%-44s %10s %10s %8s\n' case first repeated ratio
row "flood fill, first after the open" "${fills[@]}" -- "${refills[@]}"
row "undo of the fill, first after the open" "${undos[@]}" -- "${reundos[@]}"
row "Formula Filter, OK, first after the open" "${formulas[@]}" -- "${reformulas[@]}"
row "undo of the Formula Filter, first after the open" "${fundos[@]}" -- "${refundos[@]}"
echo "every round (ms): first fill ${fills[*]}; repeated ${refills[*]}; first undo ${undos[*]};" \
  "repeated ${reundos[*]}; first Formula Filter ${formulas[*]}; repeated ${reformulas[*]};" \
  "first undo ${fundos[*]}; repeated ${refundos[*]}"
