# Maximised by a double click on the caption, ended with Alt+X, started again.

scene_maximised() {
  settings
  start "$photo"
  geometry "$main"
  normal_height=$HEIGHT
  geometry "$main"
  xdotool mousemove --sync $((X + 150)) $((Y + 11)) click --repeat 2 --delay 80 1
  settle
  geometry "$main"
  expect "the maximised main window's place" "$X,$Y ${WIDTH}" "0,0 1024"
  maximised=${WIDTH}x$HEIGHT
  shot maximised
  xdotool key alt+x
  ended "Alt+X"
  start "$photo"
  # The window manager maximises the window it was asked to show maximised
  # when it gets to it: on a loaded machine, after the start has settled.
  for _ in $(seq 50); do
    geometry "$main"
    [ "$X,$Y ${WIDTH}x$HEIGHT" != "0,0 $maximised" ] || break
    sleep 0.1
  done
  shot restarted
  expect "the restarted maximised main window" "$X,$Y ${WIDTH}x$HEIGHT" "0,0 $maximised"
  [ "$HEIGHT" -ge $((normal_height - 4)) ] || fail "the maximised main window cuts its bars"
}
