# Components that try the program, in "Comps/Tests" beside a copy of it:
# Invert (well behaved, no parameters), Sender (sends every host message
# from its run), Reassert (sends every value it is given back from inside
# PXC_SETPARAMS), Stepper (answers every value with another), Threader
# (starts a thread of its own at its first PXC_INIT, which sends every host
# message for as long as the program runs) and Looper (answers its values
# with another value and OK, and its runs with Stop). After an edit, the
# effect browser of the folder (whose thumbnails start Threader's thread)
# leaves the picture, its undo step and its changed mark alone: Ctrl+Z takes
# back the edit, Ctrl+Y brings it back, and leaving the program asks about
# the changed picture, then ends it with 0. The dialogs of Reassert, Stepper
# and Looper open, one Esc cancels each, and the program goes on. Alt+F4 on
# the main window and Alt+X during an OK run of Slow (a row at a time)
# each end the run and its tool, its step taken back, then ask about the
# changed picture, and so does a click on the main window's own close box
# during a run; No ends the program with 0.
# Needs PIXMORA_TEST_COMPONENTS: the folder of the test components.

# Image > Tests > the item the keys reach (the folder's submenu: Browse,
# which is highlighted first, -, Invert, Looper, Reassert, Sender, Slow,
# Stepper, Threader; the S items take s in turn).
tests_item() { # keys...
  activate "$main"
  xdotool key alt+i
  settle 0.4
  xdotool key t
  settle 0.4
  xdotool key --delay 200 "$@"
}

# Slow's dialog, and its OK run under way.
slow_run() {
  tests_item s s Return
  dialog=$(dialog_window '^Slow$')
  [ -n "$dialog" ] || fail "no dialog of Slow"
  # Its instant preview: 90 rows, 20 ms each.
  settle 2.5
  click_in "$dialog" 161 120
  sleep 0.8
  shot slow-running
}

scene_hostile() {
  settings
  component_program Tests invert sender reassert stepper threader looper slow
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

  tests_item Return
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
  for c in Reassert Stepper Looper; do
    case $c in
    Reassert) tests_item r ;;
    Stepper) tests_item s s s Return ;;
    Looper) tests_item l ;;
    esac
    dialog=$(dialog_window "^$c\$")
    [ -n "$dialog" ] || fail "no dialog of $c"
    settle 1.5
    shot "$c"
    kill -0 "$pid" 2>/dev/null || {
      fail "pixmora ended in the dialog of $c"
      return
    }
    expect "dialogs of $c" "$(visible_count "^$c\$")" 1
    # Cancel: Esc takes the focus from the control that has it and comes
    # again, as the dialog's.
    activate "$dialog"
    xdotool key Escape
    wait_closed "^$c\$"
    settle
    shot "$c-cancelled"
    expect "the picture after $c was cancelled" "$(pixel "$c-cancelled" $px $py)" "$edited"
  done

  # Alt+F4 (the window manager's close, or the window's own) during Slow's
  # run: the run and its dialog end, then leaving asks about the changed
  # picture; cancelled, the program stays.
  slow_run
  activate "$main"
  xdotool key alt+F4
  settle 1
  shot leaving
  expect "dialogs of Slow after Alt+F4 during its run" "$(visible_count '^Slow$')" 0
  question=$(others)
  [ -n "$question" ] || fail "no question on leaving a changed picture"
  echo "$scene: on leaving: $question"
  xdotool key Escape
  settle
  kill -0 "$pid" 2>/dev/null || {
    fail "pixmora ended although the question was cancelled"
    return
  }
  shot stayed
  expect "the picture after the run ended" "$(pixel stayed $px $py)" "$edited"
  # The one step is the edit's.
  activate "$img"
  xdotool key ctrl+z
  settle
  shot undone
  expect "the picture after Ctrl+Z" "$(pixel undone $px $py)" "$original"

  # An edit again; a click on the main window's own close box during Slow's
  # run (the window is disabled meanwhile): the run and its dialog end, then
  # the question; cancelled, the program stays.
  tests_item i
  settle
  slow_run
  geometry "$main"
  click_in "$main" $((WIDTH - 15)) 11
  settle 1
  shot closed-box
  expect "dialogs of Slow after its close box during the run" "$(visible_count '^Slow$')" 0
  question=$(others)
  [ -n "$question" ] || fail "no question after the close box during a run"
  xdotool key Escape
  settle
  kill -0 "$pid" 2>/dev/null || {
    fail "pixmora ended although the question was cancelled"
    return
  }
  shot box-stayed
  expect "the picture after the close box ended the run" "$(pixel box-stayed $px $py)" "$edited"

  # Slow's OK run again, and Alt+X while it goes on: the run and its dialog
  # end, then the question, No, and the program ends well.
  slow_run
  activate "$main"
  xdotool key alt+x
  local box
  box=$(dialog_window '^Warning$')
  [ -n "$box" ] || fail "no question on leaving during a run"
  shot leaving-again
  expect "dialogs of Slow after Alt+X during its run" "$(visible_count '^Slow$')" 0
  xdotool key n
  ended "No to the question on leaving"
  expect "pixmora's exit status" "$ended_status" 0
}
