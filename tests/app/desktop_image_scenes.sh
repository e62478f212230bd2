# The desktop scenarios of the image windows' places and returns, sourced by
# desktop_scenarios.sh (whose helpers, and desktop_window_scenes.sh's, they
# use): scene_NAME runs the scenario NAME.
#   placebelow  a new image window starts below the main window's frame:
#               after a session ended maximised (a start with a file, File >
#               Open into the blank, Window > Cascade) and with the main
#               window lower down on the screen
#   restoreall  the main window minimised by its button and brought back as
#               a taskbar does it (icewm: a click on its entry): every image
#               window shown before comes back, one minimised before stays so
#   openblank   a picture opened into the blank of a start without a file:
#               its window fits it, is active, and its status bar ends the
#               progress

# The main window's bottom row, where image windows start.
main_bottom_row() {
  geometry "$main"
  echo $((Y + HEIGHT - 1))
}
# Every image window shown starts on or below the main window's bottom row
# (the main window spans the screen's width in these scenes).
below_main() { # when
  local w bottom
  bottom=$(main_bottom_row)
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '%\]$' 2>/dev/null); do
    geometry "$w"
    echo "$scene: $1: '$(xdotool getwindowname "$w")' at $X,$Y, the main window's bottom row $bottom"
    [ "$Y" -ge "$bottom" ] || fail "$1: the image window's top $Y lies under the main window (bottom row $bottom)"
    [ $((Y + HEIGHT)) -le "$(work_bottom)" ] || fail "$1: the image window ends at $((Y + HEIGHT)), below the work area"
  done
}
# File > Open of a file, its whole name typed into the dialog.
open_file() { # file
  activate_main
  xdotool key ctrl+o
  window '^Open Image$' >/dev/null
  settle 1
  xdotool key ctrl+a
  xdotool type --delay 10 "$1"
  settle 0.3
  xdotool key Return
}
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
}

scene_restoreall() {
  settings
  start "$photo" "$photo"
  local w back="" front="" lowest=-1
  # The second window, cascaded below the first, is the front one.
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name 'photo\.jpg \['); do
    geometry "$w"
    if [ "$Y" -gt "$lowest" ]; then
      back=$front front=$w lowest=$Y
    else back=$w; fi
  done
  expect "the active window at the start" "$(xdotool getactivewindow)" "$front"
  local round
  for round in shown front-minimised; do
    if [ $round = front-minimised ]; then
      minimise_button "$front"
      settle 1
    fi
    shot "$round-before"
    minimise_button "$main"
    settle 1
    shot "$round-minimised"
    expect "$round: image windows while the main window is minimised" "$(visible_count 'photo\.jpg')" 0
    restore_main_as_taskbar
    settle 1.5
    shot "$round-restored"
    expect "$round: the back window shown after the restore" "$(visible_count_of "$back")" 1
    expect "$round: the back window's taskbar entry" "$(listed_in_taskbar "$back")" 0
    if [ $round = shown ]; then
      expect "$round: the front window shown after the restore" "$(visible_count_of "$front")" 1
      expect "$round: the front window's taskbar entry" "$(listed_in_taskbar "$front")" 0
    else
      # Minimised on its own before: it stays so, with its taskbar entry.
      expect "$round: the front window shown after the restore" "$(visible_count_of "$front")" 0
      expect "$round: the front window's taskbar entry" "$(listed_in_taskbar "$front")" 1
    fi
  done
}
# 1 when the window is mapped (shown, not minimised), else 0.
visible_count_of() { # window
  if xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo 1; else echo 0; fi
}
# The main window brought back as a taskbar does it: under icewm a real
# click on its entry (the only one: the image windows have none), elsewhere
# the activation a taskbar asks the window manager for.
restore_main_as_taskbar() {
  if [ "${PIXMORA_DESKTOP_WM:-openbox}" = icewm ]; then
    # The task entries start right of the start menu, the two desktop buttons
    # and the four workspaces, in the middle of the taskbar's height.
    local y=$((($(work_bottom) + $(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[2] }')) / 2))
    xdotool mousemove --sync 320 $y click 1
    settle 1
    [ "$(visible_count '^Pixmora$')" = 1 ] || fail "the click at 320,$y in icewm's taskbar did not bring the main window back"
  else
    activate "$main"
  fi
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
}
