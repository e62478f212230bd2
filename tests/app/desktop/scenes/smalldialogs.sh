# On a screen of 800 x 600 (scenes.list): Open and Save As, taller than the
# screen at the size they would take, open wholly inside the work area, made
# lower down to their least size; Save As still saves from there.

# A dialog as it opened: its whole frame inside the work area.
fits_work_area() { # what, dialog
  [ -n "$2" ] || {
    fail "$1: did not open"
    return
  }
  if frame_inside "$2"; then
    echo "$scene: $1: frame $FX,$FY ${FW}x$FH inside the work area $AX,$AY ${AW}x$AH"
  else
    fail "$1: frame $FX,$FY ${FW}x$FH leaves the work area $AX,$AY ${AW}x$AH"
  fi
}

scene_smalldialogs() {
  settings
  start "$photo"
  local img dialog
  img=$(window 'photo\.jpg \[')

  # File > Open, by the image window's key.
  activate "$img"
  xdotool key ctrl+o
  dialog=$(dialog_window '^Open')
  settle 1
  shot open
  fits_work_area "Open" "$dialog"
  xdotool key Escape
  wait_closed '^Open'
  settle

  # File > Save As from the main window's menu; the name typed and saved.
  click_in "$main" 20 32 # File
  settle 0.6
  xdotool key a
  dialog=$(next_save_dialog "")
  settle 1
  shot save-as
  fits_work_area "Save As" "$dialog"
  [ -n "$dialog" ] || return
  xdotool key ctrl+a
  xdotool type --delay 10 small.png
  settle 0.5
  confirm_save "$img" small.png "$dialog"
  [ -s "$work/small.png" ] || fail "small.png was not saved"
}
