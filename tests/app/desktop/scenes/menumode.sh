# The menu bar's keyboard mode ends as a menu loop ends. Edit clicked and its
# menu closed with Esc leave the bar the keyboard; a click on the main
# window's caption (or a visit to the image window) ends that: C then selects
# the circle tool and drops no menu, Ctrl+Z undoes. The keys that leave the
# mode end it too: Esc after Alt+E and Esc, Alt twice, F10 twice (it opens
# the first menu), F10 and two Escs. And Help > About: a key closes the
# panel, also where the window manager gives it no focus.

# The window manager again, now giving new windows no focus (as one that
# keeps the focus from windows that come up unasked does).
no_focus_for_new_windows() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK)
  case ${PIXMORA_DESKTOP_WM:-openbox} in
  openbox)
    sed 's|<focusNew>yes</focusNew>|<focusNew>no</focusNew>|' /etc/xdg/openbox/rc.xml >"$work/rc.xml"
    openbox --replace --sm-disable --config-file "$work/rc.xml" >>"$out/$scene-openbox.log" 2>&1 &
    ;;
  icewm)
    mkdir -p "$work/icewm"
    echo 'FocusOnMap=0' >>"$work/icewm/preferences"
    ICEWM_PRIVCFG="$work/icewm" icewm --replace >>"$out/$scene-openbox.log" 2>&1 &
    ;;
  *) return 1 ;;
  esac
  wm=$!
  for _ in $(seq 100); do
    [ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" = "$check" ] || break
    sleep 0.1
  done
  settle 1
}

# Clicks a title of the main window's menu bar, which lies below the caption
# the program draws (22 pixels high).
menu_title() { # x
  click_in "$main" "$1" 31
}
edit_x=48
# The About panels shown: borderless windows of 441 x 341.
about_count() {
  xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null |
    while read -r w; do xdotool getwindowgeometry "$w" 2>/dev/null | grep -c 'Geometry: 441x341' || true; done |
    awk '{ n += $1 } END { print n + 0 }'
}
wait_about() { # count
  for _ in $(seq 50); do
    [ "$(about_count)" = "$1" ] && return
    sleep 0.1
  done
}
# Esc after a click on Edit leaves the bar the keyboard.
edit_then_escape() {
  menu_title "$edit_x"
  settle 0.5
  shot "$1-edit"
  xdotool key Escape
  settle 0.4
}
# A checksum of the 3 x 3 pixels around a point of a shot.
patch() { # shot, x, y
  convert "$out/$scene-$1.png" -crop "3x3+$(($2 - 1))+$(($3 - 1))" +repage -depth 8 rgb:- | md5sum | cut -c1-8
}
# The pixels where a circle of radius 40 around (cx, cy) passes, above and
# left of the centre, and of its centre.
circle_points() { # shot
  echo "$(patch "$1" $cx $((cy - 40))) $(patch "$1" $((cx - 40)) $cy) $(patch "$1" $cx $cy)"
}

# The visible windows of pixmora: a menu dropped adds one.
shown_count() { xdotool search --onlyvisible --pid "$pid" --name '' 2>/dev/null | wc -l; }
# The tool palette docked in the image window, in a shot, as a checksum.
tool_palette() { # shot
  geometry "$img"
  convert "$out/$scene-$1.png" -crop "56x250+$((X + 4))+$((Y + 40))" +repage rgb:- | md5sum | cut -c1-8
}
# After each way out of the menu bar's keyboard mode the keys are the
# program's: C selects the circle tool and drops no Color menu.
keys_leave_the_bar() {
  local keys name circle
  activate "$img"
  xdotool key c
  xdotool mousemove 2 2
  settle 0.6
  shot circle-tool
  circle=$(tool_palette circle-tool)
  for keys in "alt+e Escape Escape" "alt alt" "F10 F10" "F10 Escape Escape"; do
    name=${keys// /-}
    activate "$img"
    xdotool key l
    activate_main
    local shown
    shown=$(shown_count)
    # shellcheck disable=SC2086
    xdotool key --delay 150 $keys
    settle 0.4
    xdotool key c
    settle 0.6
    shot "keys-$name"
    expect "windows shown after $keys, C" "$(shown_count)" "$shown"
    expect "the tool palette after $keys, C (the circle tool chosen)" "$(tool_palette "keys-$name")" "$circle"
    # A menu left open would take the next test's keys.
    [ "$(shown_count)" = "$shown" ] || xdotool key Escape Escape
  done
}

scene_menumode() {
  settings
  start "$photo"
  img=$(window 'photo\.jpg \[')
  # The line tool first: its option bar grows the main window (which moves
  # the image window below it) as the circle tool's does.
  xdotool key l
  settle
  below_main "the line tool"
  centre "$img"
  xdotool mousemove 2 2
  shot before
  local before painted
  before=$(circle_points before)

  # Edit, Esc, the main window's caption: C is the circle tool's key again.
  edit_then_escape caption
  activate_main
  xdotool key c
  settle 0.6
  shot caption-c
  # The circle's option bar may be a little lower than the line's: the main
  # window and the image window below it follow. The picture as it is now.
  centre "$img"
  before=$(circle_points caption-c)
  # A menu C dropped would take the first click.
  activate "$img"
  xdotool mousemove --sync $cx $cy click 1
  settle 0.3
  xdotool mousemove --sync $((cx + 40)) $cy click 1
  # Away from the picture, where the tool's marks follow the pointer.
  xdotool mousemove 2 2
  settle 0.6
  shot circle
  painted=$(circle_points circle)
  set -- $before
  local top=$1 left=$2 middle=$3
  set -- $painted
  [ "$1" != "$top" ] && [ "$2" != "$left" ] || fail "C then two clicks drew no circle: $before -> $painted"
  expect "the circle's centre" "$3" "$middle"

  # Edit, Esc, a visit to the image window and back: Ctrl+Z undoes.
  activate_main
  edit_then_escape visit
  activate "$img"
  settle 0.3
  activate_main
  xdotool key ctrl+z
  xdotool mousemove 2 2
  settle 0.6
  shot undone
  expect "the circle after Ctrl+Z" "$(circle_points undone)" "$before"

  keys_leave_the_bar

  # Help > About; a key closes it: a letter, then Esc.
  local key
  for key in a Escape space; do
    activate_main
    xdotool key alt+h
    settle 0.4
    xdotool key a
    wait_about 1
    settle 0.3
    shot "about-$key"
    expect "About panels after Help > About" "$(about_count)" 1
    xdotool key "$key"
    wait_about 0
    expect "About panels after $key" "$(about_count)" 0
  done

  # The window manager leaves the keyboard with the main window: the panel
  # takes the keys all the same.
  no_focus_for_new_windows || return 0
  activate "$main"
  xdotool key alt+h
  settle 0.4
  xdotool key a
  wait_about 1
  settle 0.6
  shot about-unfocused
  expect "About panels after Help > About (no focus for new windows)" "$(about_count)" 1
  xdotool key a
  wait_about 0
  expect "About panels after a (no focus for new windows)" "$(about_count)" 0
}
