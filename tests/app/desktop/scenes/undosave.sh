# Undo past a save, by real keys, with "Auto Reload" on. A stroke, Save As
# photo_copy.jpg (a lossy type: the picture is read back from it), Ctrl+Z
# (the reading back undone): the picture stays aimed at the copy, and Ctrl+S
# writes the copy, not photo.jpg. A second stroke, Save As photo_copy.png,
# Ctrl+Z: Ctrl+F4 asks whether to save the picture, which no longer is what
# the copy holds; Redo back to what was saved: Ctrl+F4 closes it unasked.

# A stroke across the picture's middle, so many pixels below it.
undosave_stroke() { # below
  local x0=$((cx - 40)) y0=$((cy - 20 + $1))
  drag - $x0 $y0 $((x0 + 40)) $y0 $((x0 + 80)) $y0
  settle
}

# Waits until a file exists (at most 10 s); false when it does not.
undosave_appears() { # path
  for _ in $(seq 100); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

scene_undosave() {
  settings '"AutoReload"=dword:00000001'
  start "$photo"
  img=$(window 'photo\.jpg \[')
  # Below the main window, where the stroke reaches the picture.
  below_main "the start"
  centre "$img"
  shot before
  undosave_stroke 0
  shot stroke
  [ "$(pixel stroke "$cx" $((cy - 20)))" != "$(pixel before "$cx" $((cy - 20)))" ] || fail "the pen painted nothing"

  save_as_typed "$img" photo_copy.jpg
  [ -f "$work/photo_copy.jpg" ] || {
    fail "photo_copy.jpg was not saved"
    return
  }
  settle
  shot reloaded
  # The reading back undone.
  xdotool key ctrl+z
  settle
  shot undone
  aimed_at "$img" photo_copy.jpg || fail "the caption after Ctrl+Z: $(xdotool getwindowname "$img")"
  expect "photo_copy.jpg's backup before Ctrl+S" "$(find "$work" -maxdepth 1 -name 'photo_copy._*' | wc -l)" 0
  xdotool key ctrl+s
  # The save backs up the copy it replaces.
  undosave_appears "$work/photo_copy._jp" || fail "Ctrl+S did not write photo_copy.jpg"
  settle
  shot saved
  expect "photo.jpg after Ctrl+S" "$(md5sum <"$work/photo.jpg")" "$checksum"
  expect "backups of photo.jpg" "$(find "$work" -maxdepth 1 -name 'photo._*' | wc -l)" 0
  expect "save dialogs after Ctrl+S" "$(save_windows | wc -l)" 0
  aimed_at "$img" photo_copy.jpg || fail "the caption after Ctrl+S: $(xdotool getwindowname "$img")"

  undosave_stroke 40
  save_as_typed "$img" photo_copy.png
  [ -f "$work/photo_copy.png" ] || {
    fail "photo_copy.png was not saved"
    return
  }
  copy=$(md5sum <"$work/photo_copy.png")
  xdotool key ctrl+z
  settle
  xdotool key ctrl+F4
  box=$(dialog_window '^Warning$')
  [ -n "$box" ] || fail "no close question after Ctrl+Z past the Save As"
  settle
  shot question
  xdotool key Escape
  wait_closed '^Warning$'
  settle
  expect "image windows after the cancelled close" "$(visible_count 'photo_copy\.png \[')" 1

  # Redo: the picture is what photo_copy.png holds again.
  xdotool key shift+alt+BackSpace
  settle
  shot redone
  xdotool key ctrl+F4
  wait_closed 'photo_copy\.png \['
  shot closed
  expect "close questions after Redo" "$(visible_count '^Warning$')" 0
  expect "image windows after Redo and Ctrl+F4" "$(visible_count 'photo_copy\.png \[')" 0
  expect "photo_copy.png at the end" "$(md5sum <"$work/photo_copy.png")" "$copy"
  expect "photo.jpg at the end" "$(md5sum <"$work/photo.jpg")" "$checksum"
}
