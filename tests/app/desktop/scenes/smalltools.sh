# A 200 x 150 picture with the Tools bar docked: all 17 tools show. A tool's
# option bar shows only while that tool is current: the airbrush's bar goes
# when the brush resizer (a right click on the brush button) starts, and the
# pen that follows it has none.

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
  option_bar_goes
}

# The main window grows by the option bar while one shows.
option_bar_goes() {
  activate "$img"
  geometry "$main"
  local bare=$HEIGHT
  xdotool key s s
  settle
  shot airbrush
  geometry "$main"
  [ "$HEIGHT" -gt "$bare" ] || fail "no option bar for the airbrush (the main window $HEIGHT high)"
  # The brush button, the first of the Tools bar under its handle.
  click_in "$img" 19 52 3
  settle
  xdotool key p
  settle
  shot pen
  geometry "$main"
  expect "the main window's height with the pen after the brush resizer" "$HEIGHT" "$bare"
}
