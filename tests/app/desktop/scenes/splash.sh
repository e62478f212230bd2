# A start without a file, with the tip of the day and without: the splash is
# gone when the start has ended, the tip has the keyboard.

# The visible splash: a window of pixmora of the panel's size, 441 x 341.
splash_shown() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null); do
    # A window that goes meanwhile is none.
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    [ "${WIDTH}x$HEIGHT" = 441x341 ] && echo "$w"
  done
  return 0
}

scene_splash() {
  local tip img
  # With the tip: it opens (modal) when the start has ended, with the
  # keyboard, and nothing covers it.
  settings
  sed -i 's/"ShowTOD"=dword:00000000/"ShowTOD"=dword:00000001/' "$store"
  start
  tip=$(dialog_window '^Tip of the Day$')
  settle 1
  shot with-tip
  [ -n "$tip" ] || fail "no tip of the day"
  expect "splash windows shown with the tip up" "$(splash_shown | wc -l)" 0
  expect "the active window at the start" "$(active_name_becoming 'Tip of the Day')" "Tip of the Day"
  xdotool key Escape
  wait_closed '^Tip of the Day$'
  settle
  shot tip-closed
  expect "tips after Esc" "$(visible_count '^Tip of the Day$')" 0
  # The keyboard is back with the program's windows (the window manager
  # chooses which).
  case $(active_name 2>/dev/null) in Pixmora | *%\]) ;; *) fail "the active window after the tip: $(active_name)" ;; esac
  kill -TERM "$pid" && ended "SIGTERM"
  # Without the tip.
  settings
  start
  settle 1
  shot without-tip
  expect "splash windows shown after the start" "$(splash_shown | wc -l)" 0
}
