#!/usr/bin/env bash
# Where a user starts: the program started with a 4000 x 3000 photograph named,
# and File > Open of it, pixmora beside mtPaint (Debian's package, a stopwatch
# reference only) in the same run, rounds interleaved, under Xvfb with openbox,
# a fresh program each round. Each time runs from the command's start (the
# program, or the Return that ends the open dialog) to the screen's last
# change, watched by settle_watch (bench/), which polls the whole screen
# every few milliseconds in its own process until it rests for a second.
# mtPaint shows the photograph at 100 %, pixmora fits it in its window.
#   bench/desktop_start.sh PIXMORA SETTLE_WATCH [ROUNDS]
# Needs Xvfb, openbox, xdotool, ImageMagick and mtpaint (scripts/bench.sh installs it).
set -euo pipefail

screen_w=1600 screen_h=1000
if [ "${1:-}" != --inside ]; then
  [ $# -ge 2 ] || { echo "usage: bench/desktop_start.sh PIXMORA SETTLE_WATCH [ROUNDS]" >&2; exit 2; }
  exec "$(dirname "$0")/../tests/support/xvfb.sh" -s "-screen 0 ${screen_w}x${screen_h}x24" "$0" --inside \
    "$(realpath "$1")" "$(realpath "$2")" "${3:-3}"
fi
pixmora=$2 watch=$3 rounds=$4
# shellcheck source=desktop_bench.sh
. "$(dirname "$0")/desktop_bench.sh" start
command -v mtpaint >/dev/null || { echo "mtpaint is not installed" >&2; exit 1; }

# The photograph the program starts with, and a second one for the open: its
# negative, so that every pixel of either view changes when it shows.
photo=$work/photo12.jpg other=$work/other12.jpg
convert "$(dirname "$0")/../tests/data/tools/photo.jpg" -resize '4000x3000!' -fill '#3366CC' \
  -draw 'rectangle 1000,800 3000,2200' -quality 90 "$photo"
convert "$photo" -negate -quality 90 "$other"

start_desktop

# The whole screen, polled every 3 ms, settled after a second without change.
settled() { # command...
  "$watch" --pid-file "$work/pid" 0 0 "$screen_w" "$screen_h" 3 1000 30000 "$@" 2>>"$work/programs.log"
}
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  sleep 1
}
# One start and one open of a program; appends to the arrays named.
round() { # name: pixmora or mtpaint
  local program=$1 title dialog
  if [ "$program" = pixmora ]; then
    starts_p+=("$(settled -- "$pixmora" "$photo")")
    title='photo12\.jpg \['
  else
    starts_m+=("$(settled -- mtpaint "$photo")")
    title='^mtPaint .*photo12\.jpg'
  fi
  pid=$(cat "$work/pid")
  main=$(window "$title" 2>/dev/null)
  pause
  xdotool windowactivate "$main"
  sleep 0.5
  xdotool key ctrl+o
  if [ "$program" = pixmora ]; then
    window '^Open Image$' >/dev/null 2>&1
    sleep 1
    xdotool type --delay 10 "$other"
  else
    # mtPaint's own file dialog has the focus; the name goes into the entry
    # above its buttons (placed through the window itself: openbox reports
    # its corner a frame too low).
    window '^Load Image File$' >/dev/null 2>&1
    sleep 1
    dialog=$(xdotool getactivewindow)
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    xdotool mousemove --window "$dialog" 200 $((HEIGHT - 57)) click 1
    # It holds the current file's name, and names a file in the folder shown:
    # the photograph's own.
    xdotool key ctrl+a BackSpace
    xdotool type --delay 10 "$(basename "$other")"
  fi
  pause
  if [ "$program" = pixmora ]; then
    opens_p+=("$(settled -- xdotool key Return)")
  else
    opens_m+=("$(settled -- xdotool key Return)")
  fi
  [ -z "${PIXMORA_BENCH_SHOTS:-}" ] || import -window root "$PIXMORA_BENCH_SHOTS/$program-open.png"
  stop
}

starts_p=() starts_m=() opens_p=() opens_m=()
for _ in $(seq "$rounds"); do
  round pixmora
  round mtpaint
done

row() { # name, ours..., --, theirs...
  bench_row bench_desktop_start "12 MP JPEG under openbox: $1" mtPaint "$@"
}
echo "4000 x 3000 JPEG under openbox, best of $rounds interleaved rounds, to the screen settled (ms)"
printf '%-44s %10s %10s %8s\n' case pixmora mtPaint ratio
row "start with the photo named" "${starts_p[@]}" -- "${starts_m[@]}"
row "File > Open, Return to the picture" "${opens_p[@]}" -- "${opens_m[@]}"
echo "every round (ms): pixmora start ${starts_p[*]}; mtPaint start ${starts_m[*]};" \
  "pixmora open ${opens_p[*]}; mtPaint open ${opens_m[*]}"
