# A component's run stopped by Esc and by Enter typed while it runs: the
# image is back as it was and the dialog stays; a run left alone ends with
# the dialog and leaves its result. The slow test component inverts a row
# at a time (2.8 s for the photograph); it is found in "Comps" beside a copy
# of the program.
# Needs PIXMORA_TEST_COMPONENTS: the folder of the test components.

scene_component() {
  settings
  prog=$work/program
  mkdir -p "$prog/Comps"
  cp "$pixmora" "$prog/"
  cp -r "$(dirname "$pixmora")"/{English.lng,Tips.txt,help} "$prog/"
  cp "$PIXMORA_TEST_COMPONENTS/pxc_slow.pxc" "$prog/Comps/slow.pxc"
  pixmora=$prog/pixmora
  start "$photo"
  picture_point "$(window 'photo\.jpg \[')"
  # Image > Slow; its instant preview of 90 rows is done after 1.8 s.
  activate "$main"
  xdotool key alt+i
  settle 0.4
  xdotool key s
  dialog=$(window '^Slow$')
  settle 2.5
  shot dialog
  for key in Escape Return; do
    # OK, then the key while the run goes on.
    click_in "$dialog" 161 120
    sleep 0.8
    shot "$key-running"
    xdotool key $key
    settle
    shot "$key-stopped"
    expect "dialogs after $key during the run" "$(visible_count '^Slow$')" 1
    expect "the picture after $key during the run" "$(pixel "$key-stopped" $px $py)" "$original"
  done
  click_in "$dialog" 161 120
  wait_closed '^Slow$'
  settle
  shot after
  expect "dialogs after a whole run" "$(visible_count '^Slow$')" 0
  expect "the picture after a whole run" "$(pixel after $px $py)" "$(flipped "$original" 0xFFFFFF)"
}
