# On a screen of 1600 x 1000 (scenes.list), seven pictures, two of them
# large: each window opens where the program put it (the first at the main
# window's bottom-left corner, each next a cascade step on). Window > Cascade,
# then again with the main window maximised by its button, the tall
# picture's window the active one: every frame inside the work area, the
# first at the work area's left on the main window's bottom row, each next a
# step on or back at the start, the active one last.

# The offset between cascaded windows: the caption, a border and 4.
cascade_step=24

# The image windows in the order given.
image_windows() { # names
  local name
  for name in "$@"; do window "/$name\\.jpg \\[" 5; done
}
# Window > Cascade from the main window's menu, then the checks.
cascaded() { # when
  local w n=0 x0 y0 px py
  activate_main
  xdotool key alt+w
  settle 0.5
  xdotool key c
  settle 1.5
  shot "$1"
  geometry "$main"
  work_area
  x0=$AX y0=$((Y + HEIGHT - 1))
  [ "$y0" -ge "$AY" ] || y0=$AY
  # The windows in list order, the active one last, on top.
  for w in $(image_windows photo a b wide c d tall); do
    frame_inside "$w" || fail "$1: '$(xdotool getwindowname "$w")' at $FX,$FY ${FW}x$FH leaves the work area $AX,$AY ${AW}x$AH"
    geometry "$w"
    echo "$scene: $1: '$(xdotool getwindowname "$w")' at $X,$Y ${WIDTH}x$HEIGHT"
    if [ $n = 0 ]; then
      expect "$1: the first window's place" "$X,$Y" "$x0,$y0"
    elif [ "$X,$Y" != "$((px + cascade_step)),$((py + cascade_step))" ] && [ "$X,$Y" != "$x0,$y0" ]; then
      fail "$1: window $n at $X,$Y, neither a step from $px,$py nor at the start"
    fi
    px=$X py=$Y n=$((n + 1))
  done
  expect "$1: windows cascaded" "$n" 7
}

scene_cascade() {
  settings
  convert "$photo" -resize 300x200! "$work/a.jpg"
  convert "$photo" -resize 500x1400! "$work/tall.jpg"
  convert "$photo" -resize 400x300! "$work/b.jpg"
  convert "$photo" -resize 1500x1400! "$work/wide.jpg"
  convert "$photo" -resize 200x200! "$work/c.jpg"
  convert "$photo" -resize 640x480! "$work/d.jpg"
  start "$photo" "$work/a.jpg" "$work/tall.jpg" "$work/b.jpg" "$work/wide.jpg" "$work/c.jpg" "$work/d.jpg"
  window '/d\.jpg \[' >/dev/null
  settle 1
  shot started
  # Where each window was put: the window manager kept it there.
  local w n=0 x0 y0
  geometry "$main"
  x0=$((X > 0 ? X : 0)) y0=$((Y + HEIGHT - 1))
  for w in $(image_windows photo a tall b wide c d); do
    geometry "$w"
    expect "window $n's place at the start" "$X,$Y" "$((x0 + n * cascade_step)),$((y0 + n * cascade_step))"
    frame_inside "$w" || fail "window $n at the start: $FX,$FY ${FW}x$FH leaves the work area"
    n=$((n + 1))
  done
  # The tall picture's window made the active one: it ends the cascade,
  # lower on the screen than it started.
  activate "$(window '/tall\.jpg \[')"
  settle
  cascaded cascaded
  # The main window maximised by its button: a bar along the top, its side
  # borders outside the screen.
  maximise_button "$main"
  settle 1
  cascaded cascaded-maximised
}
