# On a screen of 1600 x 1000 (scenes.list) with the main window maximised and
# the image windows far from it: Save As, Open (twice), the close question,
# the exit questions and "No scanner answered" open over the window they
# concern, wholly in the work area, on top and with the keyboard.
# Needs PIXMORA_SANE_STANDIN: the tests' stand-in SANE library.

# The window's place in the window manager's stacking order (higher is
# further up), or -1 when it does not list it.
stacked_at() { # window
  xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr ',' '\n' |
    awk -v w="$(printf '0x%x' "$1")" '{ gsub(/ /, "") } $0 == w { i = NR } END { print (i ? i : -1) }'
}
# A dialog or message box as it opened: its whole frame in the work area,
# over the window it concerns (the frame holds that window's middle), above
# it and active.
dialog_placed() { # what, dialog, concerned window
  local area
  [ -n "$2" ] || {
    fail "$1: did not open"
    return
  }
  # The window manager activates and stacks it a moment after mapping it.
  "$xwait" focused "$2" 3 >/dev/null || true
  read -ra area <<<"$(xprop -root _NET_WORKAREA | awk -F'[=,]' '{ print $2, $3, $4, $5 }')"
  frame_of "$2"
  centre "$3"
  echo "$scene: $1: frame $FX,$FY ${FW}x$FH; work area ${area[*]}; the window it concerns centred at $cx,$cy"
  [ "$FX" -ge "${area[0]}" ] && [ "$FY" -ge "${area[1]}" ] && [ $((FX + FW)) -le $((area[0] + area[2])) ] &&
    [ $((FY + FH)) -le $((area[1] + area[3])) ] || fail "$1: the frame leaves the work area"
  [ "$cx" -ge "$FX" ] && [ "$cx" -lt $((FX + FW)) ] && [ "$cy" -ge "$FY" ] && [ "$cy" -lt $((FY + FH)) ] ||
    fail "$1: not over the window it concerns"
  [ "$(stacked_at "$2")" -gt "$(stacked_at "$3")" ] || fail "$1: below the window it concerns"
  expect "$1: the active window" "$(xdotool getactivewindow)" "$2"
}
# Waits until the window is unmapped (at most 10 s): a box that another
# of its title follows at once.
wait_gone() { # window
  "$xwait" hidden "$1" 10 || true
}
# Paints a stroke across the middle of an image window.
# With the main window maximised the bars move into the window activated: a
# stroke given while they move can miss the picture, so it is given again
# until the picture shows it.
scribble() { # window
  local before
  for _ in 1 2 3; do
    settle 0.6
    centre "$1"
    before=$(around_centre scribble-before)
    drag - $((cx - 40)) "$cy" $((cx + 40)) $((cy + 10))
    settle 0.4
    [ "$(around_centre scribble-after)" = "$before" ] || return 0
  done
  fail "no stroke reached the picture"
}
# The pixels around the centre found last, from a new screenshot.
around_centre() { # shot
  shot "$1"
  convert "$out/$scene-$1.png" -crop "100x30+$((cx - 50))+$((cy - 10))" rgb:- | md5sum
}

scene_dialogs() {
  [ -n "${PIXMORA_SANE_STANDIN:-}" ] || {
    fail "PIXMORA_SANE_STANDIN is not set"
    return
  }
  # A SANE without scanners: Acquire says that none answered.
  export PIXMORA_SANE_LIBRARY=$PIXMORA_SANE_STANDIN PIXMORA_STANDIN_DEVICES=none
  settings
  cp "$photo" "$work/second.jpg"
  start "$photo" "$work/second.jpg"
  local first second box dialog
  first=$(window 'photo\.jpg \[')
  second=$(window 'second\.jpg \[')
  # The main window maximised by a double click on its caption: a bar
  # across the top of the screen.
  geometry "$main"
  xdotool mousemove --sync $((X + 150)) $((Y + 11)) click --repeat 2 --delay 80 1
  for _ in $(seq 30); do
    geometry "$main"
    [ "$WIDTH" -lt 1600 ] || break
    sleep 0.1
  done
  echo "$scene: main window $X,$Y ${WIDTH}x$HEIGHT"
  # The image windows far from the main window and from each other.
  timeout 10 xdotool windowmove --sync "$first" 150 560 || true
  timeout 10 xdotool windowmove --sync "$second" 1100 450 || true
  settle
  activate "$second"
  settle 0.5
  shot start

  # File > Save As, over the picture it saves.
  click_in "$main" 20 32 # File
  settle 0.4
  xdotool key a
  dialog=$(dialog_window '^Save')
  settle
  shot save-as
  dialog_placed "Save As" "$dialog" "$second"
  xdotool key Escape
  wait_closed '^Save'
  settle

  # Open, twice: over the image window worked in.
  for n in 1 2; do
    activate "$second"
    xdotool key ctrl+o
    dialog=$(dialog_window '^Open')
    settle
    shot "open-$n"
    dialog_placed "Open ($n)" "$dialog" "$second"
    xdotool key Escape
    wait_closed '^Open'
    settle
  done

  # File > Close's question, over the window closed (the window managers
  # tried by hand take Ctrl+F4 for their desktops); its caption moves it.
  activate "$first"
  scribble "$first"
  click_in "$main" 20 32 # File
  settle 0.4
  xdotool key c
  box=$(dialog_window '^Warning$')
  settle
  shot close-question
  dialog_placed "the close question" "$box" "$first"
  if [ -n "$box" ]; then
    frame_of "$box"
    local before="$FX,$FY"
    drag - $((FX + 60)) $((FY + 10)) $((FX + 100)) $((FY + 40)) $((FX + 140)) $((FY + 70))
    settle
    frame_of "$box"
    [ "$FX,$FY" != "$before" ] || fail "the close question did not move when its caption was dragged"
  fi
  # Cancel: the window stays.
  xdotool key Escape
  wait_closed '^Warning$'
  settle
  expect "image windows after the cancelled close" "$(visible_count '\.jpg \[')" 2

  # No scanner answered: over the main window, whose File menu asked.
  activate_main
  click_in "$main" 20 32 # File
  settle 0.4
  xdotool key q
  box=$(dialog_window '^Error$')
  settle
  shot no-scanner
  dialog_placed "No scanner answered" "$box" "$main"
  xdotool key Return
  wait_closed '^Error$'
  settle

  # Alt+X with both pictures changed: a question for each window, over it;
  # No to both ends the program.
  activate "$second"
  scribble "$second"
  xdotool key alt+x
  local n under w asked=()
  for n in 1 2; do
    box=$(dialog_window '^Warning$')
    settle
    shot "exit-$n"
    under=""
    if [ -n "$box" ]; then
      frame_of "$box"
      for w in $("$xwait" list "$pid" '\.jpg \['); do
        centre "$w"
        [ "$cx" -ge "$FX" ] && [ "$cx" -lt $((FX + FW)) ] && [ "$cy" -ge "$FY" ] && [ "$cy" -lt $((FY + FH)) ] && under=$w || true
      done
    fi
    [ -n "$under" ] || fail "exit question $n: over no image window"
    [ -z "$under" ] || dialog_placed "exit question $n" "$box" "$under"
    xdotool key n
    [ -z "$box" ] || wait_gone "$box"
    asked+=("$under")
  done
  [ "${asked[0]:-}" != "${asked[1]:-}" ] || fail "both exit questions over the same window"
  ended "the exit questions"
}
