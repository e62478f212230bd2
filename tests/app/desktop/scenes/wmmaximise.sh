# The main window maximised by the window manager, as a pager asks it (a
# _NET_WM_STATE request) and, where the window manager has the key, by
# Alt+F10: it takes the place the program's own maximise gives it (the work
# area's width along its top, its own height), and no image window moves or
# shrinks. The restore button gives the former place back, and so do the
# window manager's own restores: a request to remove the maximise, and its
# maximise asked again as a toggle (a pager's toggle, Alt+F10 a second time),
# which it takes for a maximise since the program's maximise is no state of
# the window manager's. A vertical maximise alone is taken off.

# The image windows' frames, "x y w h" a line each, in the order of their ids.
image_rects() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name 'photo\.jpg \[' 2>/dev/null | sort); do
    echo "$w $(rect_of "$w")"
  done
}
# Waits until the main window's frame is the one given (at most 5 s: a loaded
# machine's window manager takes its time), then a little more, so that a
# move of the image windows would have come.
main_becomes() { # rect
  for _ in $(seq 50); do
    [ "$(rect_of "$main")" = "$1" ] && break
    sleep 0.1
  done
  settle 1
}
# The main window and the image windows after a maximise.
maximised_as_own() { # how
  main_becomes "$own"
  shot "$1"
  expect "$1: the main window's place" "$(rect_of "$main")" "$own"
  expect "$1: the main window's state" "$(xprop -id "$main" _NET_WM_STATE | grep -o 'MAXIMIZED_[A-Z]*' | tr '\n' ' ')" ""
  expect "$1: the image windows" "$(image_rects)" "$images"
  below_main "$1"
}
# The restore button (where the maximise button is) gives the former place.
restored_by_button() { # how
  maximise_button "$main"
  main_becomes "$normal"
  shot "$1-restored"
  expect "$1: the main window restored by its button" "$(rect_of "$main")" "$normal"
  expect "$1: the image windows after the restore" "$(image_rects)" "$images"
}

# The window manager's restore, asked as it says: the former place comes back.
restored_by_manager() { # how
  main_becomes "$normal"
  shot "$1-restored"
  expect "$1: the main window restored by the window manager" "$(rect_of "$main")" "$normal"
  expect "$1: the image windows after the window manager's restore" "$(image_rects)" "$images"
}

scene_wmmaximise() {
  settings
  start "$photo" "$photo"
  local normal own images
  normal=$(rect_of "$main")
  images=$(image_rects)
  [ "$(echo "$images" | wc -l)" = 2 ] || fail "two image windows at the start: $images"
  shot start

  # The program's own maximise, by the caption's button: the place to match.
  maximise_button "$main"
  for _ in $(seq 50); do
    [ "$(rect_of "$main")" != "$normal" ] && break
    sleep 0.1
  done
  settle 1
  own=$(rect_of "$main")
  shot own
  local area
  area=($(xprop -root _NET_WORKAREA | awk -F'[=,]' '{ print $2, $3, $4 }'))
  expect "the program's maximised place: left, top, width" "$(echo "$own" | cut -d' ' -f1-3)" "${area[*]}"
  [ "$(echo "$own" | cut -d' ' -f4)" -ge $(($(echo "$normal" | cut -d' ' -f4) - 4)) ] ||
    fail "the program's maximise cuts the main window's bars: $own from $normal"
  expect "the image windows after the program's maximise" "$(image_rects)" "$images"
  restored_by_button own

  # A pager's request, which every window manager takes.
  "$(dirname "$0")/../../support/net_wm_state.py" "$main" add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
  maximised_as_own pager
  # Asked again while maximised: it stays so.
  "$(dirname "$0")/../../support/net_wm_state.py" "$main" add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
  maximised_as_own pager-again
  restored_by_button pager
  # The window manager's restore, by a request to remove the maximise and by
  # a toggle.
  "$(dirname "$0")/../../support/net_wm_state.py" "$main" add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
  maximised_as_own pager-remove
  "$(dirname "$0")/../../support/net_wm_state.py" "$main" remove _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
  restored_by_manager pager-remove
  "$(dirname "$0")/../../support/net_wm_state.py" "$main" toggle _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
  maximised_as_own pager-toggle
  "$(dirname "$0")/../../support/net_wm_state.py" "$main" toggle _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
  restored_by_manager pager-toggle

  # A vertical maximise alone (a pager's, a window menu's): taken off, the
  # main window keeps its place over the image windows, which stay seen.
  "$(dirname "$0")/../../support/net_wm_state.py" "$main" add _NET_WM_STATE_MAXIMIZED_VERT
  settle 1
  main_becomes "$normal"
  shot vertical
  expect "vertical: the main window's place" "$(rect_of "$main")" "$normal"
  expect "vertical: the main window's state" "$(xprop -id "$main" _NET_WM_STATE | grep -o 'MAXIMIZED_[A-Z]*' | tr '\n' ' ')" ""
  expect "vertical: the image windows" "$(image_rects)" "$images"
  below_main vertical

  # The window manager's key (openbox has none by default), to the main
  # window once it has the keyboard (activated as a taskbar does it).
  if [ "${PIXMORA_DESKTOP_WM:-openbox}" != openbox ]; then
    activate "$main"
    settle 0.5
    xdotool key alt+F10
    maximised_as_own alt-f10
    restored_by_button alt-f10
    # The key twice: the second is the restore.
    xdotool key alt+F10
    maximised_as_own alt-f10-twice
    xdotool key alt+F10
    restored_by_manager alt-f10-twice
  fi
}
