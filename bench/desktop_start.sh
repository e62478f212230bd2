#!/usr/bin/env bash
# Where a user starts: the program started with a 4000 x 3000 photograph named,
# and File > Open of it, pixmora beside mtPaint (Debian's package, a stopwatch
# reference only) in the same run, rounds interleaved, under Xvfb with openbox,
# a fresh program each round. Then the memory each holds: blank, with the
# photograph open (the pointer elsewhere), and after ten flood fills and undos
# of it by real clicks and keys. Each time runs from the command's start (the
# program, or the Return that ends the open dialog) to the screen's last
# change, watched by settle_watch (bench/), which polls the whole screen
# every few milliseconds in its own process until it rests for a second.
# mtPaint shows the photograph at 100 %, pixmora fits it in its window.
#   bench/desktop_start.sh PIXMORA SETTLE_WATCH [ROUNDS]
# Needs Xvfb, openbox, xdotool, ImageMagick and mtpaint (scripts/bench.sh installs it).
# Screenshots of each round's screens go to PIXMORA_BENCH_SHOTS when it names a folder.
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
# mtPaint keeps no undo step for a picture larger than its undo budget (32 MB
# by default, less than a 12 MP picture); pixmora's is a third of the memory.
printf 'undoMBlimit = 1000\n' >"$HOME/.mtpaint"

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

# The resident memory of the program started (MB).
resident() { awk '/^VmRSS:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$pid/status"; }
# A fresh program's memory: blank, then with the photograph named (the pointer
# away from it), then after ten fills of the photograph's middle (the flood
# fill tool's key, a click) each undone (Ctrl+Z), every step let settle.
memory() { # name: pixmora or mtpaint
  local program=$1 title blank open filled win
  local run=("$pixmora") settle=("$watch" 0 0 "$screen_w" "$screen_h" 3 300 30000 --)
  title='photo12\.jpg \['
  [ "$program" = pixmora ] || { run=(mtpaint); title='^mtPaint .*photo12\.jpg'; }
  xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
  "${run[@]}" >>"$work/programs.log" 2>&1 &
  pid=$!
  pause
  blank=$(resident)
  stop
  "$watch" --pid-file "$work/pid" 0 0 "$screen_w" "$screen_h" 3 1000 30000 -- "${run[@]}" "$photo" \
    >/dev/null 2>>"$work/programs.log"
  pid=$(cat "$work/pid")
  win=$(window "$title" 2>/dev/null)
  pause
  open=$(resident)
  # The photograph's middle: pixmora's window shows it whole, mtPaint's (a
  # smaller one) shows its middle at 100 %.
  if [ "$program" = pixmora ]; then
    xdotool mousemove $((screen_w / 2)) $((screen_h / 2))
  else
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove --window "$win" $((WIDTH / 2 + 40)) $((HEIGHT / 2 + 20))
  fi
  xdotool windowactivate --sync "$win"
  sleep 0.5
  xdotool key f
  sleep 0.5
  for _ in $(seq 10); do
    "${settle[@]}" xdotool click 1 >/dev/null
    "${settle[@]}" xdotool key ctrl+z >/dev/null
  done
  [ -z "${PIXMORA_BENCH_SHOTS:-}" ] || import -window root "$PIXMORA_BENCH_SHOTS/$program-filled.png"
  sleep 1
  filled=$(resident)
  stop
  if [ "$program" = pixmora ]; then
    blank_p+=("$blank") open_p+=("$(awk -v a="$open" -v b="$blank" 'BEGIN { print a - b }')") filled_p+=("$filled")
  else
    blank_m+=("$blank") open_m+=("$(awk -v a="$open" -v b="$blank" 'BEGIN { print a - b }')") filled_m+=("$filled")
  fi
}

starts_p=() starts_m=() opens_p=() opens_m=()
blank_p=() blank_m=() open_p=() open_m=() filled_p=() filled_m=()
for _ in $(seq "$rounds"); do
  round pixmora
  round mtpaint
  memory pixmora
  memory mtpaint
done

row() { # name, ours..., --, theirs...
  bench_row bench_desktop_start "12 MP JPEG under openbox: $1" mtPaint "$@"
}
echo "4000 x 3000 JPEG under openbox, best of $rounds interleaved rounds, to the screen settled (ms)"
printf '%-44s %10s %10s %8s\n' case pixmora mtPaint ratio
row "start with the photo named" "${starts_p[@]}" -- "${starts_m[@]}"
row "File > Open, Return to the picture" "${opens_p[@]}" -- "${opens_m[@]}"
# Memory rows: the largest of the rounds, in MB.
mem_row() { # case, reference, ours..., --, theirs...
  local name=$1 reference=$2 ours theirs
  shift 2
  ours=$(printf '%s\n' "$@" | sed '/^--$/,$d' | sort -g | tail -1)
  theirs=$(printf '%s\n' "$@" | sed '1,/^--$/d' | sort -g | tail -1)
  awk -v n="$name" -v a="$ours" -v b="$theirs" 'BEGIN { printf "%-44s %10.1f %10.1f %8.2f\n", n, a, b, a / b }'
  [ -z "${PIXMORA_BENCH_RECORD:-}" ] ||
    printf '%s\t%s\tMB\t%s\t%s\t%s\n' bench_desktop_start "12 MP JPEG under openbox: $name" "$ours" "$reference" \
      "$theirs" >>"$PIXMORA_BENCH_RECORD"
}
echo "resident memory, the largest of the rounds (MB)"
# 4000 x 3000 pixels of 32 bits.
mem_row "photo open, above the blank program" pixels "${open_p[@]}" -- 45.776
mem_row "after ten fills and undos" mtPaint "${filled_p[@]}" -- "${filled_m[@]}"
echo "every round (MB): pixmora blank ${blank_p[*]}, photo open above it ${open_p[*]}, after the fills ${filled_p[*]};" \
  "mtPaint blank ${blank_m[*]}, photo open above it ${open_m[*]}, after the fills ${filled_m[*]}"
echo "every round (ms): pixmora start ${starts_p[*]}; mtPaint start ${starts_m[*]};" \
  "pixmora open ${opens_p[*]}; mtPaint open ${opens_m[*]}"
