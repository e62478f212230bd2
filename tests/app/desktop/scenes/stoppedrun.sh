# A component whose run never returns and keeps reporting its progress
# whatever it is answered (the stubborn test component, in "Comps" beside a
# copy of the program): a stroke, the component's OK run, Stop; the program
# still paints and takes keys. Alt+X then ends the run where the component
# next reports, the question about the changed picture comes, Yes saves it,
# and the program ends with 0. The saved file holds the stroke, not what the
# run had written.
# Needs PIXMORA_TEST_COMPONENTS: the folder of the test components.

# Whether two #RRGGBB colours differ by at most 48 in every channel (a
# JPEG written again keeps a colour only about).
near() { # colour colour
  local a=0x${1#\#} b=0x${2#\#} shift d
  for shift in 16 8 0; do
    d=$((((a >> shift) & 255) - ((b >> shift) & 255)))
    [ ${d#-} -le 48 ] || return 1
  done
}

# The image window's progress text and bar in a shot, as a checksum: the
# bar moves while the run goes on, and stands once it was told to stop.
progress_strip() { # shot
  geometry "$img"
  convert "$out/$scene-$1.png" -crop "200x14+$((X + 48))+$((Y + HEIGHT - 18))" +repage rgb:- | md5sum
}

scene_stoppedrun() {
  settings
  component_program "" stubborn
  start "$photo"
  img=$(window 'photo\.jpg \[')
  centre "$img"
  shot before
  # The picture (138 rows) is centred: a stroke across its last rows, below
  # the dialog, and a point in its first rows, which the run inverts first.
  local sy=$((cy + 55)) ry=$((cy - 64))
  drag - $((cx - 60)) $sy $((cx + 60)) $sy
  settle
  shot stroke
  local stroked
  stroked=$(pixel stroke "$cx" $sy)
  [ "$stroked" != "$(pixel before "$cx" $sy)" ] || fail "the pen painted nothing"

  # Image > Stubborn; Enter takes the focus from the pause's spin edit and
  # comes again, as OK.
  activate "$main"
  xdotool key alt+i
  settle 0.4
  xdotool key s
  dialog=$(dialog_window '^Stubborn$')
  [ -n "$dialog" ] || {
    fail "no dialog of Stubborn"
    return
  }
  settle
  shot dialog
  activate "$dialog"
  xdotool key Return
  sleep 1.5
  shot running
  sleep 0.5
  shot running-on
  [ "$(progress_strip running)" != "$(progress_strip running-on)" ] || fail "the run's progress stands"

  # Stop: the Preview button, which reads "Stop" during a run. The
  # component reports on, told to stop each time, and the program goes on
  # meanwhile.
  click_in "$dialog" 34 72
  sleep 1
  shot stopped
  sleep 0.5
  shot stopped-on
  kill -0 "$pid" 2>/dev/null || {
    fail "pixmora ended at the stop"
    return
  }
  expect "the run's progress after Stop" "$(progress_strip stopped-on)" "$(progress_strip stopped)"

  # Alt+X on the main window: the run ends where the component reports
  # next, and leaving asks about the changed picture.
  activate "$main"
  xdotool key alt+x
  local box
  box=$(dialog_window '^Warning$')
  [ -n "$box" ] || {
    fail "no question on leaving during the stopped run"
    shot no-question
    return
  }
  settle
  shot question
  expect "dialogs of Stubborn at the question" "$(visible_count '^Stubborn$')" 0
  xdotool key y
  ended "Yes to the question on leaving"
  expect "pixmora's exit status" "$ended_status" 0
  [ "$(md5sum <"$photo")" != "$checksum" ] || fail "photo.jpg was not saved"

  # The saved picture, opened again: the stroke, not the run's rows.
  start "$photo"
  img=$(window 'photo\.jpg \[')
  settle
  shot reopened
  local again
  again=$(pixel reopened "$cx" $sy)
  near "$again" "$stroked" || fail "the saved picture has no stroke: $again, drawn $stroked"
  near "$(pixel reopened "$cx" $ry)" "$(pixel before "$cx" $ry)" ||
    fail "the saved picture holds the run's rows: $(pixel reopened "$cx" $ry)"
  echo "$scene: the stroke's pixel: $stroked drawn, $again saved"
}
