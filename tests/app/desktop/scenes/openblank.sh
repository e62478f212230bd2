# A picture opened into the blank of a start without a file: its window fits
# it, is active, and its status bar ends the progress. Then several names
# typed in quotes into File > Open: each opens.

# The image window's status bar (its bottom strip) in a screenshot, as a checksum.
status_strip() { # shot, window
  geometry "$2"
  convert "$out/$scene-$1.png" -crop "$((WIDTH - 40))x14+$((X + 20))+$((Y + HEIGHT - 18))" +repage rgb:- | md5sum
}

scene_openblank() {
  settings
  convert "$photo" -resize 2560x1600! "$work/wide.jpg"
  start
  shot blank
  below_main "the blank"
  open_file "$work/wide.jpg"
  local img zoom
  img=$(window 'wide\.jpg \[')
  # The window is fitted once the picture has loaded.
  for _ in $(seq 100); do
    case $(xdotool getwindowname "$img") in *\[100%\]) sleep 0.1 ;; *) break ;; esac
  done
  settle 1
  shot opened
  expect "blank windows after the open" "$(visible_count '^Untitled')" 0
  # xfwm4 (by hand) keeps the keyboard on the main window, from which Open
  # was chosen, whatever the program asks.
  if [ "${PIXMORA_DESKTOP_WM:-openbox}" = xfwm4 ]; then
    echo "$scene: the active window after the open: $(active_name)"
  else
    expect "the active window after the open" "$(active_name_becoming "$(xdotool getwindowname "$img")")" \
      "$(xdotool getwindowname "$img")"
  fi
  zoom=$(xdotool getwindowname "$img" | sed 's/.*\[\([0-9]*\)%\]$/\1/')
  geometry "$img"
  echo "$scene: '$(xdotool getwindowname "$img")' at $X,$Y ${WIDTH}x$HEIGHT, the main window's bottom row $(main_bottom_row)"
  # Smaller than the screen, shown whole in a window that takes the screen's
  # room: neither the one-pixel window the load began with nor its zoom.
  [ "$zoom" -lt 100 ] || fail "the picture is shown at $zoom %"
  [ $((2560 * zoom / 100)) -le "$WIDTH" ] && [ $((1600 * zoom / 100)) -le "$HEIGHT" ] ||
    fail "the picture at $zoom % is larger than its window (${WIDTH}x$HEIGHT)"
  [ "$WIDTH" -ge 600 ] || fail "the window is $WIDTH wide"
  # The status bar shows the pointer's place over the picture: no progress
  # bar left over it. The window made smaller first, so that its status bar
  # lies inside the work area.
  timeout 10 xdotool windowsize --sync "$img" 600 400
  settle 1
  centre "$img"
  xdotool mousemove --sync $((cx - 40)) $cy
  settle 0.5
  shot pointed
  xdotool mousemove --sync $((cx + 40)) $((cy + 30))
  settle 0.5
  shot pointed-again
  [ "$(status_strip pointed "$img")" != "$(status_strip pointed-again "$img")" ] ||
    fail "the status bar did not follow the pointer (a progress bar left over it?)"

  # Several names in quotes, in the dialog's folder: a window for each.
  convert -size 64x48 xc:red "$work/a.png"
  convert -size 64x48 xc:blue "$work/b.png"
  open_file '"a.png" "b.png"'
  window 'b\.png \[' >/dev/null || true
  settle 1
  shot quoted
  expect "windows of a.png after the quoted names" "$(visible_count '/a\.png \[')" 1
  expect "windows of b.png after the quoted names" "$(visible_count '/b\.png \[')" 1
}
