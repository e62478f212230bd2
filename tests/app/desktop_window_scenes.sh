# The desktop scenarios of the image windows' states and of the floating
# bars' places, sourced by desktop_scenarios.sh (whose helpers they use):
# scene_NAME runs the scenario NAME.
#   wmstates  minimise, restore and maximise from the window manager and from
#             the window's own buttons and the Window menu
#   overlap   the option bar beside a maximised and a normal image window
#   keyboard  the keyboard after a dialog and after the colour dialog, and F1
#             without a help viewer

# The caption buttons of an image window (and of the main window), from the
# right: close, maximise or restore, minimise.
maximise_button() { # window
  geometry "$1"
  click_in "$1" $((WIDTH - 32)) 11
}
minimise_button() { # window
  geometry "$1"
  click_in "$1" $((WIDTH - 49)) 11
}
# 1 when the window has an entry of its own in the taskbar, else 0.
listed_in_taskbar() { # window
  if xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; then echo 0; else echo 1; fi
}
# The work area's bottom edge (just below it).
work_bottom() {
  xprop -root _NET_WORKAREA | awk -F'[=,]' '{ print $3 + $5 }'
}
# A window's frame as "x y w h".
rect_of() { # window
  geometry "$1"
  echo "$X $Y $WIDTH $HEIGHT"
}
# Whether two rectangles "x y w h" overlap.
overlap() { # rect rect
  local a=($1) b=($2)
  [ "${a[0]}" -lt $((b[0] + b[2])) ] && [ "${b[0]}" -lt $((a[0] + a[2])) ] &&
    [ "${a[1]}" -lt $((b[1] + b[3])) ] && [ "${b[1]}" -lt $((a[1] + a[3])) ]
}
# The floating bar of the name: a top-level window the window manager
# manages (a docked bar is a window inside its image window's).
floating_bar() { # name
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null); do
    xprop -id "$w" WM_STATE 2>/dev/null | grep -q 'window state' && echo "$w" && return
  done
  return 0
}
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
# The bars are docked (no floating bar shows).
bars_docked() { # when
  expect "$1: floating bars" "$(floating_bar Tools)$(floating_bar Palette)" ""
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
  "$(dirname "$0")/../support/net_wm_state.py" "$second" add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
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
}

scene_overlap() {
  settings
  start "$photo"
  local img bottom
  img=$(window 'photo\.jpg \[')
  # Maximised, then the fill tool: its option bar grows the main window.
  maximise_button "$img"
  settle 1
  xdotool key f
  settle 1
  shot maximised-fill
  geometry "$main"
  bottom=$((Y + HEIGHT))
  geometry "$img"
  expect "the maximised image window's top below the grown main window" "$Y" $((bottom - 1))
  [ $((Y + HEIGHT)) -le $(($(work_bottom) + 4)) ] || fail "the maximised image window ends at $((Y + HEIGHT))"
  # A click in the image leaves the option bar whole.
  centre "$img"
  xdotool mousemove --sync $cx $cy click 1
  settle
  shot maximised-clicked
  geometry "$main"
  local strip="${WIDTH}x24+$X+$((bottom - 26))"
  convert "$out/$scene-maximised-fill.png" -crop "$strip" +repage "$work/a.png"
  convert "$out/$scene-maximised-clicked.png" -crop "$strip" +repage "$work/b.png"
  expect "pixels of the option bar changed by the click" "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" 0
  # A normal window reaching the work area's bottom, right below the main
  # window without the option bar: the option bar moves it down, and its
  # status bar stays on the screen.
  maximise_button "$img"
  settle 1
  xdotool key p
  settle 1
  geometry "$main"
  bottom=$((Y + HEIGHT))
  geometry "$img"
  timeout 10 xdotool windowmove --sync "$img" "$X" $((bottom - 1))
  timeout 10 xdotool windowsize --sync "$img" "$WIDTH" $(($(work_bottom) - bottom + 1))
  settle
  shot normal-before
  xdotool key f
  settle 1
  shot normal-fill
  geometry "$main"
  bottom=$((Y + HEIGHT))
  geometry "$img"
  echo "$scene: main window's bottom $bottom, image window $Y..$((Y + HEIGHT))"
  [ "$Y" -ge $((bottom - 1)) ] || fail "the image window's top $Y lies under the main window (bottom $bottom)"
  [ $((Y + HEIGHT)) -le "$(work_bottom)" ] || fail "the image window ends at $((Y + HEIGHT)), below the work area"
}

scene_keyboard() {
  # No help viewer: the desktop's opener says so and fails.
  mkdir -p "$work/bin"
  printf '#!/bin/sh\necho "xdg-open: no method available for opening '"'"'$1'"'"'" >&2\nexit 3\n' >"$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  settings
  PATH="$work/bin:$PATH" start "$photo"
  local img
  img=$(window 'photo\.jpg \[')
  xdotool key f
  settle
  shot before
  # File > New's dialog, cancelled with Esc: the keyboard is the image
  # window's again.
  xdotool key ctrl+n
  for _ in $(seq 50); do
    case $(active_name 2>/dev/null) in *%\] | Pixmora) sleep 0.1 ;; *) break ;; esac
  done
  settle
  shot dialog
  xdotool key Escape
  settle 1
  expect "the active window after File > New's dialog" "$(xdotool getactivewindow)" "$img"
  # The colour dialog (modal), closed by Esc and by Cancel: the keyboard is
  # the image window's again, and a digit typed then goes to no field of the
  # option bar.
  geometry "$main"
  local strip="${WIDTH}x24+$X+$((Y + HEIGHT - 26))" how colour
  convert "$out/$scene-before.png" -crop "$strip" +repage "$work/a.png"
  for how in Escape Cancel; do
    xdotool key ctrl+shift+d
    colour=$(window '^Drawing Colour$')
    settle
    shot "colour-$how"
    expect "the active window with the colour dialog up" "$(xdotool getactivewindow)" "$colour"
    # Modal: a click on the image window leaves the dialog active.
    click_in "$img" 120 11
    settle 0.4
    expect "the active window after a click on the image window" "$(xdotool getactivewindow)" "$colour"
    if [ $how = Escape ]; then xdotool key Escape; else click_in "$colour" 281 71; fi
    settle 1
    expect "colour dialogs after $how" "$(visible_count '^Drawing Colour$')" 0
    expect "the active window after the colour dialog's $how" "$(xdotool getactivewindow)" "$img"
    xdotool key 7
    settle
    shot "after-$how"
    convert "$out/$scene-after-$how.png" -crop "$strip" +repage "$work/b.png"
    expect "pixels of the option bar changed by a digit after $how" "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" 0
  done
  # F1: the help cannot be shown, and the program says so.
  xdotool key F1
  local box=""
  for _ in $(seq 100); do
    box=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Error$' 2>/dev/null | head -1) && [ -n "$box" ] && break
    sleep 0.1
  done
  settle
  shot help
  [ -n "$box" ] || fail "no message after F1 without a help viewer"
  xdotool key Return
  settle
}
