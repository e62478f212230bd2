# A component's OK run stopped by Esc and by Enter typed while it runs: the
# part done stays, under one undo step that Ctrl+Z takes back, and the tool
# ends; a run left alone ends with the dialog and leaves its result. The slow
# test component inverts a row at a time (2.8 s for the photograph); it is
# found in "Comps" beside a copy of the program.
# Needs PIXMORA_TEST_COMPONENTS: the folder of the test components.

# Image > Slow; its instant preview of 90 rows is done after 1.8 s.
slow_dialog() {
  activate "$main"
  xdotool key alt+i
  settle 0.4
  xdotool key s
  dialog=$(window '^Slow$')
  settle 2.5
}

scene_component() {
  settings
  component_program "" slow
  start "$photo"
  img=$(window 'photo\.jpg \[')
  picture_point "$img"
  # A point in the picture's first rows (it is 138 high, centred), done
  # within the first 0.8 s of a run; the other, below the middle, is not.
  tx=$px ty=$((cy - 60))
  top=$(pixel before $tx $ty)
  for key in Escape Return; do
    slow_dialog
    shot "$key-dialog"
    # OK, then the key while the run goes on.
    click_in "$dialog" 161 120
    sleep 0.8
    shot "$key-running"
    xdotool key $key
    wait_closed '^Slow$'
    settle
    shot "$key-stopped"
    expect "dialogs after $key during the run" "$(visible_count '^Slow$')" 0
    expect "the first rows after $key during the run" "$(pixel "$key-stopped" $tx $ty)" "$(flipped "$top" 0xFFFFFF)"
    expect "the rows below the middle after $key during the run" "$(pixel "$key-stopped" $px $py)" "$original"
    activate "$img"
    xdotool key ctrl+z
    settle
    shot "$key-undone"
    expect "the first rows after Ctrl+Z" "$(pixel "$key-undone" $tx $ty)" "$top"
  done
  slow_dialog
  click_in "$dialog" 161 120
  wait_closed '^Slow$'
  settle
  shot after
  expect "dialogs after a whole run" "$(visible_count '^Slow$')" 0
  expect "the picture after a whole run" "$(pixel after $px $py)" "$(flipped "$original" 0xFFFFFF)"
}
