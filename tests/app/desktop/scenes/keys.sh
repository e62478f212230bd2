# A stroke in the image, then Ctrl+Z typed while the main window is active.

scene_keys() {
  settings
  start "$photo"
  case $(active_name) in
  *photo.jpg*) echo "$scene: the image window is active after the start" ;;
  *) fail "the active window after the start is '$(active_name)'" ;;
  esac
  img=$(window 'photo\.jpg \[')
  # The first image window starts below the main window, also on a loaded
  # machine: else the stroke's click would land on the main window.
  below_main "the start"
  centre "$img"
  x0=$((cx - 60)) y0=$((cy - 10))
  shot before
  before=$(pixel before $((x0 + 60)) $y0)
  drag - $x0 $y0 $((x0 + 60)) $y0 $((x0 + 120)) $y0
  settle
  shot stroke
  painted=$(pixel stroke $((x0 + 60)) $y0)
  [ "$painted" != "$before" ] || fail "the pen painted nothing"
  activate_main
  xdotool key ctrl+z
  settle
  shot undone
  expect "the stroke's pixel after Ctrl+Z in the main window" "$(pixel undone $((x0 + 60)) $y0)" "$before"
  # File > New from the main window: the new image's window is the active one.
  activate_main
  xdotool key ctrl+n
  settle 1
  xdotool key Return
  settle 1
  shot new
  case $(active_name) in
  Untitled*) echo "$scene: the new image's window is active" ;;
  *) fail "the active window after File > New is '$(active_name)'" ;;
  esac
}
