# The image windows' taskbar entries ("MinToTaskbar") as openbox keeps
# them, also after the main window was minimised by its caption's button
# (which hides the image windows) and restored: off, only the main window
# is listed; on, every window.

scene_taskbar() {
  # "1" for each window the taskbar lists, main window first.
  listed() {
    local w s=""
    for w in "$main" $(xdotool search --all --onlyvisible --pid "$pid" --name 'photo\.jpg \[' 2>/dev/null); do
      if xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; then s+=0; else s+=1; fi
    done
    echo "$s"
  }
  for on in 0 1; do
    settings "\"MinToTaskbar\"=dword:0000000$on"
    start "$photo" "$photo"
    expect "windows listed with MinToTaskbar $on" "$(listed)" "1$on$on"
    geometry "$main"
    click_in "$main" $((WIDTH - 49)) 11
    settle
    expect "image windows while minimised" "$(visible_count 'photo\.jpg \[')" 0
    activate "$main"
    settle 1
    expect "image windows after the restore" "$(visible_count 'photo\.jpg \[')" 2
    shot "restored-$on"
    expect "windows listed with MinToTaskbar $on after the restore" "$(listed)" "1$on$on"
    kill -TERM "$pid" && ended "SIGTERM"
  done
}
