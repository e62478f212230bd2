# The keyboard after a dialog and after the colour dialog, F1 without a
# help viewer, and the text tool: what is typed after the click that places
# the text goes into Write Text, line after line, and two Escapes close it.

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
  local box
  box=$(dialog_window '^Error$')
  settle
  shot help
  [ -n "$box" ] || fail "no message after F1 without a help viewer"
  xdotool key Return
  settle
  write_text "$img"
}

# A band of rows of the picture in a shot, as a checksum.
rows_of() { # shot, top, height
  convert "$out/$scene-$1.png" -crop "200x$3+$((cx - 100))+$2" +repage rgb:- | md5sum | cut -c1-8
}

# T, a click in the picture, "Hello 2026", Ok, a second line, Ok: both are
# written, one below the other, and the text tool is still the one in use.
write_text() { # image window
  activate "$1"
  xdotool key t
  local dialog
  dialog=$(dialog_window '^Write Text$')
  [ -n "$dialog" ] || {
    fail "no Write Text after T"
    return
  }
  settle
  centre "$1"
  # Above the middle, away from where the dialog may lie.
  cy=$((cy - 60))
  xdotool mousemove 2 2
  settle 0.3
  shot text-before
  local first second
  first=$(rows_of text-before $((cy - 12)) 24) second=$(rows_of text-before $((cy + 14)) 24)
  xdotool mousemove --sync "$cx" "$cy" click 1
  settle 0.6
  expect "the active window after the click that places the text" "$(xdotool getactivewindow)" "$dialog"
  xdotool type --delay 30 "Hello 2026"
  xdotool key alt+o
  settle 0.6
  xdotool type --delay 30 "Second line"
  xdotool key alt+o
  xdotool mousemove 2 2
  settle 0.6
  shot text-written
  expect "Write Text windows after two lines" "$(visible_count '^Write Text$')" 1
  [ "$(rows_of text-written $((cy - 12)) 24)" != "$first" ] || fail "the first line was not written"
  [ "$(rows_of text-written $((cy + 14)) 24)" != "$second" ] || fail "the second line was not written below it"
  # Esc leaves the text box, a second one closes the dialog.
  xdotool key Escape
  settle 0.4
  expect "Write Text windows after one Esc" "$(visible_count '^Write Text$')" 1
  xdotool key Escape
  settle 0.6
  expect "Write Text windows after two Escs" "$(visible_count '^Write Text$')" 0
}
