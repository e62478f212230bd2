# A window manager that loses the first moves of the frames it makes (the
# stand-in PIXMORA_LOST_MOVE names, loaded into openbox) leaves a new window
# at the screen's origin, under the main window, and tells nobody, as openbox
# on a busy machine now and then did: the first image window still ends below
# the main window.

scene_lostmove() {
  [ -n "${PIXMORA_LOST_MOVE:-}" ] || {
    fail "no window manager stand-in (PIXMORA_LOST_MOVE)"
    return
  }
  kill "$wm" && wait "$wm" 2>/dev/null
  LD_PRELOAD=$PIXMORA_LOST_MOVE start_wm
  settings
  start "$photo"
  below_main "the start"
  settle 2
  shot start
  below_main "two seconds later"
}
