# A photograph's piece pasted into 1-bit pictures: Save As PNG and BMP with
# the dialog's defaults and File > Save keep its colours; a whole name typed
# into another folder with another type saves there at the first Return; a
# typed type over an existing file asks once whether to replace it.

# The number of colours of a picture file.
colours_of() { identify -format '%k' "$1" 2>/dev/null || echo 0; }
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
  # Below the main window, whose menu the scene uses.
  below_main "the start"

  # Save As with the dialog's defaults: the typed names choose the types,
  # the first a whole name in another folder, saved at once as typed.
  paste_photo_into "$mono"
  shot pasted
  mkdir "$work/sub"
  save_as_typed "$mono" "$work/sub/out.png"
  expect "save dialogs shown for sub/out.png (its type chosen by the name)" "$showings" 1
  expect "the type of sub/out.png" "$(identify -format '%m' "$work/sub/out.png" 2>/dev/null)" PNG
  expect_photo_colours "$work/sub/out.png" "sub/out.png"
  save_as_typed "$mono" out.bmp
  expect_photo_colours "$work/sub/out.bmp" "out.bmp"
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
  expect "save dialogs shown for out.png over the old one" "$showings" 1
  expect "questions before replacing out.png" "$questions" 1
  [ "$(md5sum <"$work/out.png")" != "$before" ] || fail "out.png was not written again"
  expect_photo_colours "$work/out.png" "out.png written again"
  shot end
}
