# A first start answered, a stroke left unsaved, then kill: the settings
# are stored, the photograph is not written over.

scene_sigterm() {
  "$pixmora" "$photo" >>"$out/$scene-pixmora.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    xdotool search --all --onlyvisible --pid "$pid" --name '^Pixmora$' >/dev/null 2>&1 && break
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      activate "$w" && xdotool key space 2>/dev/null || true
    done
    sleep 0.2
  done
  main=$(window '^Pixmora$')
  tip=$(window '^Tip of the Day$')
  [ -z "$tip" ] || { activate "$tip" && xdotool key Escape; }
  settle
  img=$(window 'photo\.jpg \[')
  centre "$img"
  drag - $((cx - 50)) $cy $((cx + 50)) $((cy + 10))
  settle
  kill -TERM "$pid"
  ended "SIGTERM"
  expect "the level stored" "$(stored Preferences Level)" dword:00000000
  expect "the tip's switch stored" "$(stored Preferences ShowTOD)" dword:00000001
  expect "the Tools bar stored" "$(stored 'Toolbars\\Toolbar' Visible)" '"1"'
  expect "the photograph" "$(md5sum <"$photo")" "$checksum"
  start "$photo"
  tip=$(window '^Tip of the Day$')
  [ -z "$tip" ] || { activate "$tip" && xdotool key Escape; }
  settle
  shot restarted
}
