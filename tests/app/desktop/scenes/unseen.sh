# Commands never reach a picture the user cannot see. Three pictures; the
# active one minimised by its caption's button: the one in front takes over,
# and Ctrl+F4 closes that one, not the minimised one, which stays minimised
# (closing passes over it: activating it would restore it). The last shown
# one minimised by the window manager: Ctrl+F4 closes nothing. Then the
# stored main-window place off the screen and at its bottom: the main window
# and the pictures of the next start are on the screen, none under the main
# window.

# 1 when the window is mapped (shown, not minimised), else 0.
shown_now() { # window
  if xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo 1; else echo 0; fi
}
# 1 while the window exists, else 0.
exists_now() { # window
  if xwininfo -id "$1" >/dev/null 2>&1; then echo 1; else echo 0; fi
}
# The image windows of this run, newest last (cascaded: lower and lower).
pictures_by_top() {
  local w
  for w in $("$xwait" list "$pid" 'photo\.jpg'); do
    geometry "$w"
    echo "$Y $w"
  done | sort -n | awk '{ print $2 }'
}
# Every window of the run wholly inside the work area.
all_inside() { # when
  local w
  for w in "$main" $("$xwait" list "$pid" '%\]$'); do
    frame_inside "$w" || fail "$1: '$(xdotool getwindowname "$w")' at $FX,$FY ${FW}x$FH leaves the work area $AX,$AY ${AW}x$AH"
  done
}

scene_unseen() {
  settings
  start "$photo" "$photo" "$photo"
  local a b c
  read -r a b c <<<"$(pictures_by_top | tr '\n' ' ')"
  expect "the newest picture active at the start" "$(xdotool getactivewindow)" "$c"

  minimise_button "$c"
  settle 1
  shot minimised
  expect "the minimised picture shown" "$(shown_now "$c")" 0
  expect "the active window once the active picture is minimised" "$("$xwait" active 'photo\.jpg' 3 >/dev/null; xdotool getactivewindow)" "$b"
  # fluxbox and xfwm4 take Ctrl+F4 for their fourth workspace: there the
  # picture in front is closed by its caption's button.
  local wm_keys=1
  case ${PIXMORA_DESKTOP_WM:-openbox} in fluxbox | xfwm4) wm_keys=0 ;; esac
  if [ $wm_keys = 0 ]; then
    geometry "$b"
    click_in "$b" $((WIDTH - 15)) 11
  else
    xdotool key ctrl+F4
  fi
  settle 1
  shot closed
  expect "the picture in front after Ctrl+F4" "$(exists_now "$b")" 0
  expect "the minimised picture after Ctrl+F4" "$(exists_now "$c")" 1
  expect "the minimised picture still minimised" "$(shown_now "$c")" 0
  expect "the other picture after Ctrl+F4" "$(shown_now "$a")" 1
  expect "the active window after the close" "$(xdotool getactivewindow)" "$a"

  # The last one shown minimised by the window manager: no picture is left to
  # close.
  xdotool windowminimize "$a"
  settle 1.5
  activate_main
  [ $wm_keys = 0 ] || xdotool key ctrl+F4
  settle 1
  shot none-shown
  expect "pictures after Ctrl+F4 with none shown" "$(exists_now "$a")$(exists_now "$c")" 11
  expect "pictures shown after Ctrl+F4 with none shown" "$(shown_now "$a")$(shown_now "$c")" 00
  # Brought back through the window manager (a taskbar's or pager's
  # activation), it is the user's shown picture: the main window's minimise
  # and restore bring it back shown, the other one stays minimised.
  # The one minimised by its own button first.
  activate "$c"
  settle 1
  expect "the picture brought back by the window manager" "$(shown_now "$a")$(shown_now "$c")" 01
  minimise_button "$main"
  settle 1
  activate "$main"
  settle 1.5
  shot main-restored
  expect "the pictures after the main window's minimise and restore" "$(shown_now "$a")$(shown_now "$c")" 01
  xdotool key alt+x
  ended "Alt+X"

  # A stored place from a larger screen, then one at the screen's bottom.
  local place
  for place in "5000 3000" "-300 10" "200 bottom"; do
    local left=${place% *} top=${place#* }
    [ "$top" != bottom ] || top=$(($(work_bottom) - 40))
    settings '[Software\Dorvain\PX\MainForm]' "\"Left\"=dword:$(printf '%08x' $((left & 0xFFFFFFFF)))" \
      "\"Top\"=dword:$(printf '%08x' "$top")" '"Maximized"=dword:00000000'
    start "$photo" "$photo"
    settle 1
    shot "stored-${place// /-}"
    all_inside "stored $place"
    local w main_rect
    main_rect=$(rect_of "$main")
    for w in $("$xwait" list "$pid" '%\]$'); do
      overlap "$(rect_of "$w")" "$main_rect" && {
        geometry "$w"
        local m=($main_rect)
        # Sharing the main window's bottom row is a picture below it.
        [ "$Y" -eq $((m[1] + m[3] - 1)) ] || fail "stored $place: a picture at $X,$Y under the main window at $main_rect"
      }
    done
    xdotool key alt+x
    ended "Alt+X"
  done

  # The user's own move in the picture's first second (Alt and a drag, the
  # window manager's move) is not undone.
  settings
  start "$photo"
  local w
  w=$("$xwait" list "$pid" '%\]$' | head -1)
  centre "$w"
  local x0=$X y0=$Y
  drag alt $cx $cy $((cx + 60)) $((cy + 40)) $((cx + 120)) $((cy + 80))
  settle 2
  shot moved
  geometry "$w"
  expect "the picture moved by the user in its first second, moved by" "$((X - x0)),$((Y - y0))" 120,80
  xdotool key alt+x
  ended "Alt+X"
}
