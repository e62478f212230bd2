# A new image window starts below the main window's frame: after a session
# ended maximised (a start with a file, File > Open into the blank, Window >
# Cascade) and with the main window lower down on the screen, where a second
# window cascades from the first.

# The main window's state as stored when the program ended.
stored_maximised() { stored MainForm Maximized; }

scene_placebelow() {
  settings
  # A session ended with the main window maximised by its button.
  start
  maximise_button "$main"
  settle 1
  shot maximised
  xdotool key alt+x
  ended "Alt+X"
  expect "the main window's state stored" "$(stored_maximised)" dword:00000001
  # Pictures larger than the screen: their windows fitted to the room below
  # the main window (a window reaching under icewm's taskbar was moved up
  # under the main window).
  convert "$photo" -resize 1200x1600! "$work/tall.jpg"
  convert "$photo" -resize 2560x1600! "$work/wide.jpg"
  local run file
  # Starts with a file, several times: the window manager's answers to the
  # start's sizes come at other moments each time.
  for file in "$photo" "$work/tall.jpg" "$work/wide.jpg"; do
    run=$(basename "$file" .jpg)
    start "$file"
    below_main "start $run"
    settle 1
    shot "start-$run"
    below_main "start $run, a second later"
    kill -TERM "$pid" && ended SIGTERM
  done
  # File > Open into the blank, then Window > Cascade.
  start
  below_main "the blank"
  open_file "$work/tall.jpg"
  window 'tall\.jpg \[' >/dev/null
  settle 1
  shot opened
  below_main "opened into the blank"
  expect "blank windows after the open" "$(visible_count '^Untitled')" 0
  activate_main
  xdotool key alt+w
  settle 0.5
  xdotool key c
  settle 1
  shot cascaded
  geometry "$(window 'tall\.jpg \[')"
  expect "the top of the cascaded window" "$Y" "$(main_bottom_row)"
  [ $((Y + HEIGHT)) -le "$(work_bottom)" ] || fail "the cascaded window ends at $((Y + HEIGHT)), below the work area"
  kill -TERM "$pid" && ended SIGTERM
  # Not maximised, lower down on the screen.
  settings '[Software\Dorvain\PX\MainForm]' '"Left"=dword:00000028' '"Top"=dword:000000a0' '"Maximized"=dword:00000000'
  start "$photo"
  settle 1
  shot lower
  geometry "$main"
  [ "$Y" -ge 100 ] || fail "the main window starts at $Y, not lower down"
  local img bottom=$((Y + HEIGHT - 1)) left=$X
  img=$(window 'photo\.jpg \[')
  geometry "$img"
  echo "$scene: lower down: the image window at $X,$Y, the main window's bottom row $bottom"
  expect "the image window's top below the lower main window" "$Y" "$bottom"
  expect "the image window's left" "$X" "$left"
  kill -TERM "$pid" && ended SIGTERM
  # Two pictures, several starts: the first window where the program puts
  # it, the second a cascade step (the caption, a border and 4) further, as
  # asked (fluxbox now and then showed a new window a title bar's height
  # lower, though it gives it none).
  convert "$photo" -resize 300x200! "$work/second.jpg"
  for run in 1 2 3 4 5 6; do
    start "$photo" "$work/second.jpg"
    geometry "$(window 'photo\.jpg \[')"
    expect "start $run with two pictures: the first window's place" "$X,$Y" "$left,$bottom"
    geometry "$(window 'second\.jpg \[')"
    expect "start $run with two pictures: the second window's place" "$X,$Y" "$((left + 24)),$((bottom + 24))"
    kill -TERM "$pid" && ended SIGTERM
  done
}
