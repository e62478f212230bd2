# The clone tool's source picked with Ctrl+Shift (openbox takes Alt+click).

scene_chord() {
  settings
  start "$photo"
  img=$(window 'photo\.jpg \[')
  xdotool key o
  settle
  # The option bar grew the main window: the image window moved below it.
  centre "$img"
  # From the dark leaves at the left onto the rose: a band of 24 x 8.
  sx=$((cx - 100)) sy=$((cy - 30)) dx=$((cx + 10)) dy=$((cy - 10))
  shot before
  xdotool mousemove --sync $sx $sy keydown ctrl+shift click 1 keyup ctrl+shift
  settle 0.3
  # The tool paints where the pointer goes: one pixel at a time, row by row.
  steps=()
  for row in $(seq 8); do
    for _ in $(seq 24); do steps+=(mousemove_relative -- $((row % 2 ? 1 : -1)) 0 sleep 0.01); done
    steps+=(mousemove_relative 0 1 sleep 0.01)
  done
  xdotool mousemove --sync $dx $dy mousedown 1 "${steps[@]}" mouseup 1
  settle
  shot cloned
  source=$(pixel before $((sx + 12)) $((sy + 4)))
  [ "$(pixel before $((dx + 12)) $((dy + 4)))" != "$source" ] || fail "the photograph is the same at source and target"
  expect "the cloned pixel" "$(pixel cloned $((dx + 12)) $((dy + 4)))" "$source"
}
