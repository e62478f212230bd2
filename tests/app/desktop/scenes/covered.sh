# The line tool's option bar grows the main window; the image window stays
# below it, and a click in the image leaves the bar on top.

scene_covered() {
  settings
  start "$photo"
  img=$(window 'photo\.jpg \[')
  xdotool key l
  settle
  geometry "$main"
  bottom=$((Y + HEIGHT))
  geometry "$img"
  [ $Y -ge $((bottom - 1)) ] || fail "the image window's top $Y lies over the main window (bottom $bottom)"
  shot before
  centre "$img"
  xdotool mousemove --sync $cx $cy click 1
  settle
  shot clicked
  # The option bar: the main window's lowest 24 rows above its border.
  geometry "$main"
  strip="${WIDTH}x24+$X+$((bottom - 26))"
  convert "$out/$scene-before.png" -crop "$strip" +repage "$work/a.png"
  convert "$out/$scene-clicked.png" -crop "$strip" +repage "$work/b.png"
  changed=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
  expect "pixels of the option bar changed by the click" "$changed" 0
}
