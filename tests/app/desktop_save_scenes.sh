# The desktop scenarios of saving what the user painted, sourced by
# desktop_scenarios.sh (whose helpers they use): scene_NAME runs the
# scenario NAME.
#   savedepth  a photograph's piece pasted into 1-bit pictures: Save As PNG
#              and BMP with the dialog's defaults and File > Save keep its
#              colours; a typed type over an existing file asks once whether
#              to replace it
#   saveredo   a stroke undone, the picture saved as another file, the stroke
#              redone: the picture stays aimed at the new file

# The number of colours of a picture file.
colours_of() { identify -format '%k' "$1" 2>/dev/null || echo 0; }
# The visible windows of the save dialog (and of its questions, which carry
# its title), one id a line.
save_windows() { xdotool search --all --onlyvisible --pid "$pid" --name '^Save Image$' 2>/dev/null || true; }
# Waits for a save dialog other than the one given (at most 10 s, or the
# tenths of a second given); echoes it.
next_save_dialog() { # previous id or "", [tenths]
  local d
  for _ in $(seq "${2:-100}"); do
    d=$(save_windows | grep -vx "${1:-none}" | head -1)
    [ -z "$d" ] || {
      echo "$d"
      return
    }
    sleep 0.1
  done
}
# Whether the image window's caption names the file.
aimed_at() { # window, file name
  case $(xdotool getwindowname "$1" 2>/dev/null) in */"$2"\ \[*) return 0 ;; esac
  return 1
}
# Confirms the save dialog shown (with the Save button's key) and answers
# what follows until no save window is left: a showing again (the typed name
# chose another type) is confirmed as it is, a question whether to replace
# the file is answered Yes. Sets questions and showings; fails unless the
# image window then names the file.
confirm_save() { # window, file name, dialog
  local img=$1 name=$2 d=$3 other gone=0
  questions=0 showings=1
  xdotool key Tab alt+s
  for _ in $(seq 300); do
    if [ -z "$(save_windows)" ]; then
      # Gone for good, not between two showings.
      gone=$((gone + 1))
      [ $gone -lt 15 ] || break
      sleep 0.1
      continue
    fi
    gone=0
    other=$(save_windows | grep -vx "$d" | head -1 || true)
    if [ -n "$other" ] && save_windows | grep -qx "$d"; then
      # A box over the dialog: the replace question.
      questions=$((questions + 1))
      settle 0.4
      shot "question-$questions"
      xdotool key y
      settle 0.4
    elif [ -n "$other" ]; then
      showings=$((showings + 1))
      d=$other
      settle 0.8
      shot "showing-$showings"
      xdotool key alt+s
    fi
    sleep 0.1
  done
  for _ in $(seq 50); do
    aimed_at "$img" "$name" && return 0
    sleep 0.1
  done
  fail "the picture was not saved as $name: $(xdotool getwindowname "$img")"
}
# File > Save As from the main window's menu, the name typed into the name
# box, then confirmed as confirm_save does.
save_as_typed() { # window, file name
  local d try
  # On a loaded machine the menu may not be up yet when the item's key
  # comes: the menu is opened again.
  for try in 1 2 3; do
    click_in "$main" 20 32 # File
    settle 0.6
    xdotool key a
    d=$(next_save_dialog "" 50)
    [ -z "$d" ] || break
    echo "$scene: note: no save dialog after File > Save As (try $try)"
    xdotool key Escape
  done
  [ -n "$d" ] || {
    shot "no-dialog-$2"
    fail "no save dialog for $2"
    return
  }
  settle 1
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  settle 0.5
  confirm_save "$1" "$2" "$d"
}
# Copies the whole photograph (its window has no selection) and pastes it
# into the window given, by the keys of the image windows.
paste_photo_into() { # window
  activate "$photo_window"
  xdotool key ctrl+c
  settle 0.4
  activate "$1"
  xdotool key ctrl+v
  settle
}
# A check that a saved file holds the photograph's colours.
expect_photo_colours() { # file, what
  local n
  n=$(colours_of "$1")
  if [ "$n" -gt 256 ]; then echo "$scene: $2: $n colours"; else fail "$2: $n colours, not more than 256"; fi
}

scene_savedepth() {
  settings
  convert -size 240x160 pattern:checkerboard -monochrome -type bilevel BMP3:"$work/mono.bmp"
  cp "$work/mono.bmp" "$work/mono2.bmp"
  expect "colours of the 1-bit picture" "$(colours_of "$work/mono.bmp")" 2
  start "$photo" "$work/mono.bmp" "$work/mono2.bmp"
  photo_window=$(window 'photo\.jpg \[')
  mono=$(window '/mono\.bmp \[')
  mono2=$(window '/mono2\.bmp \[')

  # Save As with the dialog's defaults: the typed names choose the types.
  paste_photo_into "$mono"
  shot pasted
  save_as_typed "$mono" out.png
  expect "save dialogs shown for out.png (its type chosen by the name)" "$showings" 2
  expect_photo_colours "$work/out.png" "out.png"
  save_as_typed "$mono" out.bmp
  expect_photo_colours "$work/out.bmp" "out.bmp"
  shot saved-as

  # File > Save of the other 1-bit picture asks for a depth first; the
  # dialog's defaults keep the photograph.
  paste_photo_into "$mono2"
  xdotool key ctrl+s
  d=$(next_save_dialog "")
  if [ -z "$d" ]; then
    fail "File > Save of the pasted photograph asked nothing"
  else
    settle 1
    shot save-asks
    confirm_save "$mono2" mono2.bmp "$d"
    expect "questions before replacing mono2.bmp" "$questions" 1
  fi
  expect_photo_colours "$work/mono2.bmp" "mono2.bmp after File > Save"

  # Save As over an existing out.png (another picture now), the type
  # switched from BMP by the typed name: one question, in the showing that
  # saves.
  convert "$work/mono.bmp" "$work/out.png"
  before=$(md5sum <"$work/out.png")
  save_as_typed "$mono2" out.png
  expect "save dialogs shown for out.png over the old one" "$showings" 2
  expect "questions before replacing out.png" "$questions" 1
  [ "$(md5sum <"$work/out.png")" != "$before" ] || fail "out.png was not written again"
  expect_photo_colours "$work/out.png" "out.png written again"
  shot end
}

scene_saveredo() {
  settings
  start "$photo"
  img=$(window 'photo\.jpg \[')
  # Below the main window, where the stroke's click reaches the picture.
  geometry "$main"
  main_bottom=$((Y + HEIGHT))
  geometry "$img"
  [ "$Y" -ge "$main_bottom" ] || timeout 10 xdotool windowmove --sync "$img" "$X" "$main_bottom"
  settle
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
