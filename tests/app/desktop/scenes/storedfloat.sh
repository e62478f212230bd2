# Bars whose stored floating place (512, 0) was clear of a normal main window
# float again while the main window is maximised: they keep clear of it, of
# each other and of the captions, whether it was maximised by the settings or
# by the user.

# Settings with the Tools and Palette bars stored floating at (512, 0), as a
# session with a normal main window left them, plus any lines given.
stored_float_settings() { # lines...
  local bar lines=()
  for bar in Toolbar Palettebar; do
    lines+=("[Software\\Dorvain\\PX\\Toolbars\\$bar]" '"Rev"="3"' '"Visible"="1"' '"DockedTo"="+"' '"LastDock"=""'
      '"DockRow"="0"' '"DockPos"="0"' '"FloatLeft"="512"' '"FloatTop"="0"')
  done
  settings "$@" "${lines[@]}"
}
# Waits until the main window spans the screen's width (the window manager
# maximises it when it gets to it).
main_maximised() {
  for _ in $(seq 50); do
    geometry "$main"
    [ "$WIDTH" -ge 1024 ] && return
    sleep 0.1
  done
  fail "the main window is not maximised: ${WIDTH}x$HEIGHT at $X,$Y"
}
# The Tools and Palette bars float and show, without taskbar entries, inside
# the work area, clear of each other, of the main window (but for its bottom
# border row, where image windows start too) and of the captions (the top 23
# rows) of the image windows shown.
stored_bars_clear() { # when
  local tools palette t p m w r
  tools=$(floating_bar Tools) palette=$(floating_bar Palette)
  [ -n "$tools" ] && [ -n "$palette" ] || {
    fail "$1: the bars do not float and show (Tools '$tools', Palette '$palette')"
    return
  }
  expect "$1: taskbar entries of the bars" "$(listed_in_taskbar "$tools")$(listed_in_taskbar "$palette")" 00
  t=$(rect_of "$tools") p=$(rect_of "$palette")
  geometry "$main"
  m="$X $Y $WIDTH $((HEIGHT - 1))"
  echo "$scene: $1: Tools $t, Palette $p, main $X $Y $WIDTH $HEIGHT"
  overlap "$t" "$p" && fail "$1: the bars cover each other"
  overlap "$t" "$m" && fail "$1: the Tools bar covers the main window"
  overlap "$p" "$m" && fail "$1: the Palette bar covers the main window"
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '%\]$' 2>/dev/null); do
    geometry "$w"
    overlap "$t" "$X $Y $WIDTH 23" && fail "$1: the Tools bar covers the caption of $(xdotool getwindowname "$w")"
    overlap "$p" "$X $Y $WIDTH 23" && fail "$1: the Palette bar covers the caption of $(xdotool getwindowname "$w")"
  done
  for r in "$t" "$p"; do
    r=($r)
    [ "${r[0]}" -ge 0 ] && [ "${r[1]}" -ge 0 ] && [ $((r[0] + r[2])) -le 1024 ] &&
      [ $((r[1] + r[3])) -le "$(work_bottom)" ] || fail "$1: a bar leaves the work area: ${r[*]}"
  done
}
# Minimises the only image window by the window manager and checks where the
# bars float then.
minimise_only_image() { # when, shot
  local img
  img=$(window 'photo\.jpg \[')
  bars_docked "$1, before the minimise"
  timeout 10 xdotool windowminimize --sync "$img"
  settle 1
  shot "$2"
  expect "$1: image windows shown after the minimise" "$(visible_count 'photo\.jpg \[')" 0
  stored_bars_clear "$1"
}

scene_storedfloat() {
  local maximised=('[Software\Dorvain\PX\MainForm]' '"Left"=dword:00000000' '"Top"=dword:00000000'
    '"Maximized"=dword:00000001')
  # Maximised by the settings: the main window starts maximised, the bars
  # dock into the image window and float again when it is minimised.
  stored_float_settings "${maximised[@]}"
  start "$photo"
  main_maximised
  shot start-maximised
  minimise_only_image "maximised by the settings" settings-minimised
  xdotool key alt+x
  ended "Alt+X"

  # Not docked at the start: the bars float from their stored place at once.
  stored_float_settings '"AlwaysDock"=dword:00000000' "${maximised[@]}"
  start "$photo"
  main_maximised
  settle
  shot start-floating
  stored_bars_clear "floating from the start"
  xdotool key alt+x
  ended "Alt+X"

  # Maximised by the user: a double click on the main window's caption.
  stored_float_settings
  start "$photo"
  geometry "$main"
  [ $((X + WIDTH)) -le 512 ] || fail "the normal main window reaches the stored place: ${WIDTH} wide at $X"
  xdotool mousemove --sync $((X + 150)) $((Y + 11)) click --repeat 2 --delay 80 1
  main_maximised
  settle
  minimise_only_image "maximised by a double click" user-minimised
}
