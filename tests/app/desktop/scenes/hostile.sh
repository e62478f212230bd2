# Components that try the program, in "Comps/Tests" beside a copy of it:
# Invert (well behaved, no parameters), Sender (sends every host message
# from its run), Reassert (sends every value it is given back from inside
# PXC_SETPARAMS) and Stepper (answers every value with another). After an
# edit, the effect browser of the folder leaves the picture, its undo step
# and its changed mark alone: Ctrl+Z takes back the edit, Ctrl+Y brings it
# back, and leaving the program asks about the changed picture. The dialogs
# of Reassert and Stepper open, and the program goes on.
# Needs PIXMORA_TEST_COMPONENTS: the folder of the test components.

# Image > Tests > the item of the key (the folder's submenu: Browse, -,
# Invert, Reassert, Sender, Stepper).
tests_item() { # key
  activate "$main"
  xdotool key alt+i
  settle 0.4
  xdotool key t
  settle 0.4
  xdotool key "$1"
}

scene_hostile() {
  settings
  prog=$work/program
  mkdir -p "$prog/Comps/Tests"
  cp "$pixmora" "$prog/"
  cp -r "$(dirname "$pixmora")"/{English.lng,Tips.txt,help} "$prog/"
  for c in invert sender reassert stepper; do
    cp "$PIXMORA_TEST_COMPONENTS/pxc_$c.pxc" "$prog/Comps/Tests/$c.pxc"
  done
  pixmora=$prog/pixmora
  start "$photo"
  img=$(window 'photo\.jpg \[')
  caption=$(xdotool getwindowname "$img")
  picture_point "$img"
  # The edit: Invert, at once on the whole picture.
  tests_item i
  settle
  shot edited
  edited=$(pixel edited $px $py)
  expect "the picture after Invert" "$edited" "$(flipped "$original" 0xFFFFFF)"

  tests_item b
  browser=$(dialog_window 'Effect Browser')
  [ -n "$browser" ] || fail "no effect browser"
  settle 2
  shot browser
  xdotool key Escape
  wait_closed 'Effect Browser'
  settle
  shot browsed
  kill -0 "$pid" 2>/dev/null || {
    fail "pixmora ended in the effect browser"
    return
  }
  expect "the picture after the browser" "$(pixel browsed $px $py)" "$edited"
  expect "the image window after the browser" "$(xdotool getwindowname "$img")" "$caption"
  activate "$img"
  xdotool key ctrl+z
  settle
  shot undone
  expect "the picture after Ctrl+Z" "$(pixel undone $px $py)" "$original"
  xdotool key ctrl+y
  settle
  shot redone
  expect "the picture after Ctrl+Y" "$(pixel redone $px $py)" "$edited"

  for c in Reassert Stepper; do
    tests_item "$(echo "$c" | cut -c1 | tr 'A-Z' 'a-z')"
    dialog=$(dialog_window "^$c\$")
    [ -n "$dialog" ] || fail "no dialog of $c"
    settle 1.5
    shot "$c"
    kill -0 "$pid" 2>/dev/null || {
      fail "pixmora ended in the dialog of $c"
      return
    }
    expect "dialogs of $c" "$(visible_count "^$c\$")" 1
    # Cancel.
    activate "$dialog"
    xdotool key Escape
    wait_closed "^$c\$"
    settle
    expect "the picture after $c was cancelled" "$(pixel browsed $px $py)" "$edited"
  done

  # Leaving asks about the changed picture.
  activate "$main"
  xdotool key alt+x
  settle 1
  shot leaving
  question=$(others)
  [ -n "$question" ] || fail "no question on leaving a changed picture"
  echo "$scene: on leaving: $question"
  xdotool key Escape
  settle
  kill -0 "$pid" 2>/dev/null || fail "pixmora ended although the question was cancelled"
}
