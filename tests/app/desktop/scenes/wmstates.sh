# Minimise, restore and maximise of an image window from the window manager
# and from the window's own buttons and the Window menu.

# The Tools and Palette bars float and show, with no taskbar entries, side by
# side: neither covers the other, the main window or an image window's
# caption (its top 23 rows), and both lie inside the work area.
bars_float_clear() { # when
  local tools palette r bottom
  tools=$(floating_bar Tools) palette=$(floating_bar Palette)
  # A window manager that activates the other image window (icewm) has the
  # bars docked there (always dock): they show in it.
  if [ -z "$tools$palette" ]; then
    case $(active_name 2>/dev/null) in *%\])
      echo "$scene: $1: the bars are docked in the image window now active"
      return
      ;;
    esac
  fi
  [ -n "$tools" ] && [ -n "$palette" ] || {
    fail "$1: the bars do not float and show (Tools '$tools', Palette '$palette')"
    return
  }
  expect "$1: taskbar entries of the bars" "$(listed_in_taskbar "$tools")$(listed_in_taskbar "$palette")" 00
  local t p m
  t=$(rect_of "$tools") p=$(rect_of "$palette") m=$(rect_of "$main")
  echo "$scene: $1: Tools $t, Palette $p, main $m"
  overlap "$t" "$p" && fail "$1: the bars cover each other"
  overlap "$t" "$m" && fail "$1: the Tools bar covers the main window"
  overlap "$p" "$m" && fail "$1: the Palette bar covers the main window"
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '%\]$' 2>/dev/null); do
    geometry "$w"
    local caption="$X $Y $WIDTH 23"
    overlap "$t" "$caption" && fail "$1: the Tools bar covers the caption of $(xdotool getwindowname "$w")"
    overlap "$p" "$caption" && fail "$1: the Palette bar covers the caption of $(xdotool getwindowname "$w")"
  done
  bottom=$(work_bottom)
  for r in "$t" "$p"; do
    r=($r)
    [ "${r[0]}" -ge 0 ] && [ "${r[1]}" -ge 0 ] && [ $((r[0] + r[2])) -le 1024 ] && [ $((r[1] + r[3])) -le "$bottom" ] ||
      fail "$1: a bar leaves the work area: ${r[*]}"
  done
}
# The image window's caption: the name and the zoom.
caption_with_zoom() { # when, window, name pattern
  local name
  name=$(xdotool getwindowname "$2")
  if [[ $name =~ $3\ \[[0-9]+%\]$ ]]; then echo "$scene: $1: caption '$name'"; else fail "$1: caption '$name'"; fi
}
# Sets mx, my, mw, mh: the maximised place of an image window (below the
# main window, across the work area).
maximised_place() {
  geometry "$main"
  my=$((Y + HEIGHT - 1))
}

scene_wmstates() {
  settings
  start "$photo" "$photo"
  local w second normal lowest=-1
  # The second window, cascaded below the first, is the active one and holds
  # the bars.
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name 'photo\.jpg \['); do
    geometry "$w"
    [ "$Y" -le "$lowest" ] || lowest=$Y second=$w
  done
  normal=$(rect_of "$second")
  shot start
  bars_docked "at the start"
  expect "taskbar entry of the active image window" "$(listed_in_taskbar "$second")" 0

  # Minimised by the window manager (what its taskbar or keys do).
  timeout 10 xdotool windowminimize --sync "$second"
  settle 1
  shot wm-minimised
  expect "image windows shown after the window manager minimised one" "$(visible_count 'photo\.jpg')" 1
  bars_float_clear "minimised by the window manager"
  expect "taskbar entry of the minimised window" "$(listed_in_taskbar "$second")" 1

  # Restored by the window manager (a click on its taskbar entry).
  activate "$second"
  settle 1
  shot wm-restored
  expect "image windows shown after the restore" "$(visible_count 'photo\.jpg \[')" 2
  caption_with_zoom "restored by the window manager" "$second" 'photo\.jpg'
  expect "taskbar entry after the restore" "$(listed_in_taskbar "$second")" 0
  bars_docked "restored by the window manager"

  # Minimised by its own button, brought back by its Window-menu entry.
  minimise_button "$second"
  settle 1
  shot own-minimised
  bars_float_clear "minimised by its button"
  activate_main
  xdotool key alt+w
  settle 0.5
  shot window-menu
  # The first entry is highlighted: the second image window is the next.
  xdotool key Down Return
  settle 1
  shot menu-restored
  expect "image windows shown after the Window menu" "$(visible_count 'photo\.jpg \[')" 2
  expect "the active window after the Window menu" "$(xdotool getactivewindow)" "$second"
  caption_with_zoom "brought back by the Window menu" "$second" 'photo\.jpg'

  # Maximised by the window manager: in the program's maximised place.
  "$(dirname "$0")/../../support/net_wm_state.py" "$second" add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
  # The program takes its own maximised place once the window manager has
  # given the former place back (a busy machine takes longer).
  for _ in $(seq 50); do
    maximised_place
    geometry "$second"
    [ "$Y" = "$my" ] && [ "$WIDTH" -ge 1024 ] && break
    sleep 0.1
  done
  settle
  shot wm-maximised
  maximised_place
  geometry "$second"
  expect "the top of the image window maximised by the window manager" "$Y" "$my"
  [ "$WIDTH" -ge 1024 ] || fail "the maximised image window is $WIDTH wide"
  caption_with_zoom "maximised by the window manager" "$second" 'photo\.jpg'
  bars_docked "maximised by the window manager"

  # Restored and maximised again by its own button (a busy machine takes
  # longer to give the normal place back).
  maximise_button "$second"
  for _ in $(seq 50); do
    [ "$(rect_of "$second" | cut -d' ' -f1-3)" = "$(echo "$normal" | cut -d' ' -f1-3)" ] && break
    sleep 0.1
  done
  settle 0.5
  shot own-restored
  # Its height may have grown to show the docked bars whole.
  expect "the image window restored by its button" "$(rect_of "$second" | cut -d' ' -f1-3)" "$(echo "$normal" | cut -d' ' -f1-3)"
  maximise_button "$second"
  settle 1
  shot own-maximised
  geometry "$second"
  expect "the top of the image window maximised by its button" "$Y" "$my"
  caption_with_zoom "maximised by its button" "$second" 'photo\.jpg'

  # The window manager's toggle (its key and menu item too): the window
  # manager holds no maximise of the window, so this reaches it as a
  # maximise; it is the restore.
  "$(dirname "$0")/../../support/net_wm_state.py" "$second" toggle _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
  for _ in $(seq 50); do
    [ "$(rect_of "$second" | cut -d' ' -f1-3)" = "$(echo "$normal" | cut -d' ' -f1-3)" ] && break
    sleep 0.1
  done
  settle 0.5
  shot wm-toggle-restored
  expect "the image window restored by the window manager's toggle" "$(rect_of "$second" | cut -d' ' -f1-3)" "$(echo "$normal" | cut -d' ' -f1-3)"
}
