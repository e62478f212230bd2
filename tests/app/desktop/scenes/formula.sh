# The Formula Filter as a user types into it: Ctrl+F opens it and Esc
# cancels it; a click into the red memo gives it the keys; Enter there adds
# a line; Enter in a slider's name edit runs the filter and closes it.

scene_formula() {
  settings
  start "$photo"
  picture_point "$(window 'photo\.jpg \[')"
  # The dialog, looked up once it has settled: its first window can be
  # replaced while it is made stay on top.
  open_formula() {
    xdotool key ctrl+f
    window '^Formula Filter$' >/dev/null
    settle
    dialog=$(window '^Formula Filter$')
  }
  # Esc cancels: the picture stays.
  open_formula
  xdotool key Escape
  settle
  expect "dialogs after Esc" "$(visible_count '^Formula Filter$')" 0
  open_formula
  # "r" becomes "255-r".
  click_in "$dialog" 230 265
  xdotool key End BackSpace
  xdotool type --delay 30 '255-r'
  xdotool key Return
  settle
  shot typed
  expect "dialogs after Enter in the red memo" "$(visible_count '^Formula Filter$')" 1
  # Enter in the first slider's name edit presses OK.
  click_in "$dialog" 173 31
  xdotool key Return
  wait_closed '^Formula Filter$'
  settle
  shot after
  expect "dialogs after Enter in a name edit" "$(visible_count '^Formula Filter$')" 0
  expect "the picture after OK" "$(pixel after $px $py)" "$(flipped "$original" 0xFF0000)"
}
