# A 200 x 150 picture with the Tools bar docked: all 17 tools show.

scene_smalltools() {
  settings
  convert "$photo" -resize 200x150! "$work/small.png"
  start "$work/small.png"
  img=$(window 'small\.png \[')
  shot window
  geometry "$img"
  echo "$scene: the image window is ${WIDTH}x$HEIGHT"
  # Nine rows of 28-pixel buttons under the bar's handle, with the caption
  # and the status bar.
  [ "$HEIGHT" -ge $((9 * 28 + 30 + 19 + 8)) ] || fail "the window ($HEIGHT high) cuts the Tools bar"
}
