# The Palette bar docked into the image window (always dock), hidden and
# shown again with F6: it floats beside the image window.

scene_float() {
  settings
  start "$photo"
  img=$(window 'photo\.jpg \[')
  xdotool key F6
  settle 0.4
  xdotool key F6
  settle
  shot floating
  bar=$(window '^Palette$')
  [ -n "$bar" ] || fail "no floating Palette bar"
  geometry "$main"
  mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
  geometry "$img"
  ix=$X iy=$Y iw=$WIDTH
  geometry "$bar"
  echo "$scene: main $mx,$my ${mw}x$mh, image $ix,$iy, bar $X,$Y ${WIDTH}x$HEIGHT"
  [ $X -eq $((ix + iw)) ] || [ $((X + WIDTH)) -eq $ix ] || fail "the bar at $X is not beside the image window ($ix..$((ix + iw)))"
  [ $X -ge 0 ] && [ $Y -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
    fail "the bar leaves the screen"
  # Like the image windows, a bar may lie on the main window's bottom border row.
  [ $Y -ge $((my + mh - 1)) ] || [ $X -ge $((mx + mw)) ] || fail "the bar covers the main window"
  # A tool window: no entry of its own in the taskbar.
  expect "taskbar entry of the floating bar" "$(listed_in_taskbar "$bar")" 0
}
