# The option bar beside a maximised and a normal image window.

scene_overlap() {
  settings
  start "$photo"
  local img bottom
  img=$(window 'photo\.jpg \[')
  # Maximised, then the fill tool: its option bar grows the main window.
  maximise_button "$img"
  settle 1
  xdotool key f
  settle 1
  shot maximised-fill
  geometry "$main"
  bottom=$((Y + HEIGHT))
  geometry "$img"
  expect "the maximised image window's top below the grown main window" "$Y" $((bottom - 1))
  [ $((Y + HEIGHT)) -le $(($(work_bottom) + 4)) ] || fail "the maximised image window ends at $((Y + HEIGHT))"
  # A click in the image leaves the option bar whole.
  centre "$img"
  xdotool mousemove --sync $cx $cy click 1
  settle
  shot maximised-clicked
  geometry "$main"
  local strip="${WIDTH}x24+$X+$((bottom - 26))"
  convert "$out/$scene-maximised-fill.png" -crop "$strip" +repage "$work/a.png"
  convert "$out/$scene-maximised-clicked.png" -crop "$strip" +repage "$work/b.png"
  expect "pixels of the option bar changed by the click" "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" 0
  # A normal window reaching the work area's bottom, right below the main
  # window without the option bar: the option bar moves it down, and its
  # status bar stays on the screen.
  maximise_button "$img"
  settle 1
  xdotool key p
  settle 1
  geometry "$main"
  bottom=$((Y + HEIGHT))
  geometry "$img"
  timeout 10 xdotool windowmove --sync "$img" "$X" $((bottom - 1))
  timeout 10 xdotool windowsize --sync "$img" "$WIDTH" $(($(work_bottom) - bottom + 1))
  settle
  shot normal-before
  xdotool key f
  settle 1
  shot normal-fill
  geometry "$main"
  bottom=$((Y + HEIGHT))
  geometry "$img"
  echo "$scene: main window's bottom $bottom, image window $Y..$((Y + HEIGHT))"
  [ "$Y" -ge $((bottom - 1)) ] || fail "the image window's top $Y lies under the main window (bottom $bottom)"
  [ $((Y + HEIGHT)) -le "$(work_bottom)" ] || fail "the image window ends at $((Y + HEIGHT)), below the work area"
}
