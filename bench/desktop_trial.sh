#!/usr/bin/env bash
# File > Open and File > Save As of a 12-megapixel photograph as a user meets
# them: pixmora under Xvfb with openbox, driven by real keys, three seconds
# between commands, timed from the key that ends the dialog to what the
# screen shows: the picture in its new window, on the screen's middle
# (Open), the window's caption naming the new file (Save As). Beside each, in
# the same run, a reference doing the same work: trial_viewer (a plain Qt
# viewer: Return decodes the file and shows it in a new window, timed the
# same way; djpeg's whole-process decode is printed too), and the library's
# own front end writing the PNG from the same pixels as a whole process.
#   bench/desktop_trial.sh PIXMORA RASTERON-TOOL TRIAL-VIEWER [ROUNDS]
# Needs Xvfb, openbox, xdotool, ImageMagick, djpeg and python3 (scripts/deps.sh); the
# picture is watched by wait_colour.py.
set -euo pipefail

screen_w=1600 screen_h=1000
if [ "${1:-}" != --inside ]; then
  [ $# -ge 3 ] || { echo "usage: bench/desktop_trial.sh PIXMORA RASTERON-TOOL TRIAL-VIEWER [ROUNDS]" >&2; exit 2; }
  exec "$(dirname "$0")/../tests/support/xvfb.sh" -s "-screen 0 ${screen_w}x${screen_h}x24" "$0" --inside \
    "$(realpath "$1")" "$(realpath "$2")" "$(realpath "$3")" "${4:-3}"
fi
pixmora=$2 tool=$3 viewer=$4 rounds=$5
probe=$(dirname "$0")/wait_colour.py
# shellcheck source=desktop_bench.sh
. "$(dirname "$0")/desktop_bench.sh" trial
visible() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" >/dev/null 2>&1; }

# The photograph: the tests' photograph enlarged to 4000 x 3000, a rectangle
# of one colour over its middle for the screen to show: the fitted window
# covers the screen's middle, wherever the window manager puts it.
photo=$work/photo12.jpg
convert "$(dirname "$0")/../tests/data/tools/photo.jpg" -resize '4000x3000!' -fill '#3366CC' \
  -draw 'rectangle 1000,800 3000,2200' -quality 90 "$photo"
convert "$photo" "$work/photo12.ppm"

start_desktop
"$pixmora" >"$work/pixmora.log" 2>&1 &
pid=$!
main=$(window '^Pixmora$' 2>/dev/null)
window '%\]$' >/dev/null 2>&1
pause

# After the pause, Return; prints the milliseconds until the picture's colour
# is on the screen's middle. Watched from before the key: the watch's own
# start is not timed.
return_to_picture() {
  local watch from
  "$probe" $((screen_w / 2)) $((screen_h / 2)) 3366CC 8 30000 >"$work/seen" &
  watch=$!
  pause
  from=$(now_ms)
  xdotool key Return
  wait "$watch" || { echo "the picture never showed" >&2; exit 1; }
  echo $(($(cat "$work/seen") - from))
}
opens=() saves=() decodes=() encodes=() views=()
for round in $(seq "$rounds"); do
  # Open: the path typed into the dialog, then Return.
  xdotool windowactivate "$main"
  sleep 0.5
  xdotool key ctrl+o
  window '^Open Image$' >/dev/null 2>&1
  sleep 1
  xdotool type --delay 10 "$photo"
  took=$(return_to_picture)
  opens+=("$took")
  img=$(window 'photo12\.jpg \[' 2>/dev/null)
  pause
  from=$(now_ms)
  djpeg -outfile /dev/null "$photo"
  decodes+=($(($(now_ms) - from)))

  # Save As PNG: the name typed, then the Save button's key.
  rm -f "$work/saved.png"
  pause
  xdotool windowactivate "$main"
  sleep 0.5
  xdotool key alt+f
  sleep 0.4
  xdotool key a
  [ -n "$(window '^Save Image$' 2>/dev/null)" ] || { echo "no Save dialog" >&2; exit 1; }
  sleep 1
  xdotool key ctrl+a
  xdotool type --delay 10 "$work/saved.png"
  sleep 0.5
  xdotool key Tab
  # The caption is watched through its change events: a process started every
  # few milliseconds to read it would take the cores the save runs on (on a
  # loaded machine that doubled the save's time), and none runs beside the
  # front end's encode either.
  coproc CAPTION { exec xprop -spy -id "$img" _NET_WM_NAME; }
  pause
  from=$(now_ms)
  xdotool key alt+s
  # The dialog comes back once with the type of the name selected: the save
  # starts at the second Save.
  sleep 1
  if visible '^Save Image$'; then
    pause
    from=$(now_ms)
    xdotool key alt+s
  fi
  seen=""
  while read -r -t 60 line <&"${CAPTION[0]}"; do
    case $line in *saved.png*) seen=$(now_ms) && break ;; esac
  done
  kill "$CAPTION_PID" 2>/dev/null || true
  wait "$CAPTION_PID" 2>/dev/null || true
  [ -n "$seen" ] || { echo "the save never ended" >&2; exit 1; }
  saves+=($((seen - from)))
  pause
  from=$(now_ms)
  "$tool" encode "$work/photo12.ppm" "$work/tool.png" >/dev/null
  encodes+=($(($(now_ms) - from)))

  # The window closed for the next round.
  xdotool windowactivate "$img"
  sleep 0.5
  xdotool key ctrl+F4
  for _ in $(seq 100); do visible 'photo12\.jpg \[' || break; sleep 0.1; done

  # The plain viewer's open, watched the same way.
  "$viewer" "$photo" >>"$work/viewer.log" 2>&1 &
  shown=$!
  waiting=$(timeout 30 xdotool search --all --sync --onlyvisible --pid "$shown" --name '^trial viewer$' | head -1)
  xdotool windowactivate "$waiting"
  took=$(return_to_picture)
  views+=("$took")
  kill "$shown"
  wait "$shown" 2>/dev/null || true
  pause
done

row() { # name, reference, ours..., --, theirs...
  local name=$1 reference=$2
  shift 2
  bench_row bench_desktop_trial "12 MP under openbox: $name" "$reference" "$name, beside $reference" "$@"
}
echo "4000 x 3000 photograph under openbox, best of $rounds rounds, 3 s before each key (ms)"
printf '%-44s %10s %10s %8s\n' case ours reference ratio
row "Open, Return to the picture" "trial_viewer" "${opens[@]}" -- "${views[@]}"
row "Save As PNG, the key to the caption" "rasteron-tool" "${saves[@]}" -- "${encodes[@]}"
echo "every round (ms): open ${opens[*]}; trial_viewer ${views[*]}; djpeg ${decodes[*]}; save ${saves[*]};" \
  "encode ${encodes[*]}"
