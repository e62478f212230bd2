# The line tool's option bar in the bottom dock: no drag takes it away and
# the main window grows and shrinks with it.

scene_docks() {
  settings
  start "$photo"
  geometry "$main"
  bare=$HEIGHT
  img=$(window 'photo\.jpg \[')
  xdotool key l
  settle
  geometry "$main"
  with_bar=$HEIGHT
  [ "$with_bar" -gt "$bare" ] || fail "the main window did not grow for the option bar ($bare, $with_bar)"
  shot optionbar
  # Where a drag handle would be: dragged down into the image.
  drag - $((X + 4)) $((Y + HEIGHT - 10)) $((X + 60)) $((Y + HEIGHT + 100)) $((X + 80)) $((Y + HEIGHT + 200))
  settle
  shot dragged
  geometry "$main"
  expect "the main window's height after the drag" "$HEIGHT" "$with_bar"
  [ "$(visible_count '^Options$')" = 0 ] || fail "the option bar floats"
  xdotool key p
  settle
  geometry "$main"
  expect "the main window's height without the option bar" "$HEIGHT" "$bare"
}
