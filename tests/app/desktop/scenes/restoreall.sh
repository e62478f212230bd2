# The main window minimised by its button and brought back as a taskbar does
# it (icewm: a click on its entry): every image window shown before comes
# back, those minimised before stay so, the active one among them.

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

scene_restoreall() {
  settings
  start "$photo" "$photo"
  local w back front
  front_and_back
  expect "the active window at the start" "$(xdotool getactivewindow)" "$front"
  local round
  for round in shown front-minimised both-minimised; do
    case $round in
    front-minimised)
      minimise_button "$front"
      settle 1
      ;;
    both-minimised)
      # The front one, the active image window, minimised last: it stays the
      # active one while the main window has the keyboard.
      activate "$front"
      settle
      minimise_button "$back"
      settle 1
      minimise_button "$front"
      settle 1
      ;;
    esac
    shot "$round-before"
    minimise_button "$main"
    settle 1
    shot "$round-minimised"
    expect "$round: image windows while the main window is minimised" "$(visible_count 'photo\.jpg')" 0
    restore_main_as_taskbar
    settle 1.5
    shot "$round-restored"
    if [ $round = both-minimised ]; then
      expect "$round: the back window shown after the restore" "$(visible_count_of "$back")" 0
      expect "$round: the back window's taskbar entry" "$(listed_in_taskbar "$back")" 1
    else
      expect "$round: the back window shown after the restore" "$(visible_count_of "$back")" 1
      expect "$round: the back window's taskbar entry" "$(listed_in_taskbar "$back")" 0
    fi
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
