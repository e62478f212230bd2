# A scanner whose device query never returns: the start asks it nothing,
# Acquire waits with the windows painted, and SIGTERM ends the program
# at once without ending SANE under the stuck call.
# Needs PIXMORA_SANE_STANDIN: the tests' stand-in SANE library.

# Launches pixmora on a picture of one colour, #3366CC; sets painted to the
# milliseconds until the main window shows and the picture's middle is on the
# screen (empty when that never happens) and img to the image window.
launch_painted() { # file
  local from name
  from=$(now_ms)
  name=$(basename "$1")
  "$pixmora" "$1" >>"$out/$scene-pixmora.log" 2>&1 &
  pid=$!
  painted=""
  for _ in $(seq 300); do
    img=$("$xwait" list "$pid" "^.*${name//./\\.} \\[" | head -1)
    if [ -n "$img" ] && [ -n "$("$xwait" list "$pid" '^Pixmora$')" ]; then
      centre "$img"
      if [ "$("$xwait" seen "$cx" "$cy")" = "#3366CC" ]; then
        painted=$(($(now_ms) - from))
        return
      fi
    fi
    sleep 0.02
  done
}

scene_hungscanner() {
  settings
  convert -size 300x200 'xc:#3366CC' "$work/blue.png"
  # A launch without SANE, then one with the stand-in hanging: the second
  # paints its image as soon as the first, give or take a second.
  PIXMORA_SANE_LIBRARY=/nonexistent/libsane.so.1 launch_painted "$work/blue.png"
  unhung=$painted
  terminate "SIGTERM"
  export PIXMORA_SANE_LIBRARY=$PIXMORA_SANE_STANDIN PIXMORA_STANDIN_DEVICES=hang PIXMORA_STANDIN_LOG=$work/sane.log
  # The better of two launches, as a busy machine makes one slow now and then;
  # the first ends at once while the device hangs.
  launch_painted "$work/blue.png"
  first=$painted
  terminate "SIGTERM" 2
  launch_painted "$work/blue.png"
  shot started
  echo "$scene: the image painted on the screen $first and $painted ms after the launch ($unhung ms without SANE)"
  [ -z "$first" ] || [ -z "$painted" ] || [ "$first" -ge "$painted" ] || painted=$first
  [ -n "$painted" ] || fail "the image window was never painted"
  [ -z "$painted" ] || [ -z "$unhung" ] || [ "$painted" -le $((unhung + 1000)) ] ||
    fail "the image window painted after $painted ms, more than 1 s after a launch without SANE ($unhung ms)"
  expect "devices asked at the start" "$(cat "$work/sane.log" 2>/dev/null | grep -c '^get_devices' || true)" 0
  main=$(window '^Pixmora$')
  click_in "$main" 20 32 # File
  settle 0.4
  xdotool key q
  settle 1.5
  shot acquiring
  expect "the device query during Acquire" "$(grep -c '^get_devices$' "$work/sane.log" || true)" 1
  expect "the picture while Acquire waits" "$(pixel acquiring $cx $cy)" "#3366CC"
  terminate "SIGTERM while Acquire waits" 2
  expect "SANE ended under the stuck call" "$(grep -c '^exit$' "$work/sane.log" || true)" 0
  expect "the Tools bar stored" "$(stored 'Toolbars\\Toolbar' Visible)" '"1"'
  expect "the level kept" "$(stored Preferences Level)" dword:00000001
}
