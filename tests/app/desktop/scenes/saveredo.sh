# A stroke undone, the picture saved as another file, the stroke redone: the
# picture stays aimed at the new file.

scene_saveredo() {
  settings
  start "$photo"
  img=$(window 'photo\.jpg \[')
  # Below the main window, where the stroke's click reaches the picture.
  below_main "the start"
  centre "$img"
  x0=$((cx - 40)) y0=$((cy - 10))
  shot before
  before=$(pixel before $((x0 + 40)) $y0)
  drag - $x0 $y0 $((x0 + 40)) $y0 $((x0 + 80)) $y0
  settle
  shot stroke
  painted=$(pixel stroke $((x0 + 40)) $y0)
  [ "$painted" != "$before" ] || fail "the pen painted nothing"
  xdotool key ctrl+z
  settle
  save_as_typed "$img" photo_copy.png
  [ -f "$work/photo_copy.png" ] || {
    fail "photo_copy.png was not saved"
    return
  }
  copy=$(md5sum <"$work/photo_copy.png")
  # Redo from the Edit menu's keys.
  xdotool key shift+alt+BackSpace
  settle
  shot redone
  expect "the stroke after Redo" "$(pixel redone $((x0 + 40)) $y0)" "$painted"
  aimed_at "$img" photo_copy.png || fail "the caption after Redo: $(xdotool getwindowname "$img")"
  xdotool key ctrl+s
  for _ in $(seq 50); do
    [ "$(md5sum <"$work/photo_copy.png")" = "$copy" ] || break
    sleep 0.1
  done
  settle
  shot saved
  [ "$(md5sum <"$work/photo_copy.png")" != "$copy" ] || fail "Ctrl+S did not write photo_copy.png"
  expect "photo.jpg after Ctrl+S" "$(md5sum <"$work/photo.jpg")" "$checksum"
  expect "backups of photo.jpg" "$(find "$work" -maxdepth 1 -name 'photo._*' | wc -l)" 0
  expect "save dialogs left" "$(save_windows | wc -l)" 0
}
