# Another workspace shown and this one again, by the window manager's keys
# (Ctrl+Alt+Right, Ctrl+Alt+Left): a window manager that unmaps the windows
# of the workspace it leaves has minimised nothing, and every window comes
# back as it was: shown or minimised, with its caption, its place, its
# taskbar entry and the bars docked. Once with both image windows shown,
# once with the back one minimised by its button. Between the two, a minimise
# of the main window by the window manager still hides the image windows.

# 1 when the window is mapped (shown, not minimised), else 0.
mapped() { # window
  if xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo 1; else echo 0; fi
}
current_workspace() { xprop -root _NET_CURRENT_DESKTOP | awk '{ print $3 }'; }
# The window manager's key, then a wait until it shows the workspace (at
# most 5 s).
to_workspace() { # keys, number
  xdotool key "$1"
  for _ in $(seq 50); do
    [ "$(current_workspace)" = "$2" ] && break
    sleep 0.1
  done
  expect "the workspace shown after $1" "$(current_workspace)" "$2"
  settle 1.5
}
# Each window as the user sees it: mapped, minimised (hidden state), its
# caption, its taskbar entry and its frame.
seen() {
  local w
  for w in "$main" "$back" "$front"; do
    echo "$(mapped "$w") $(xprop -id "$w" _NET_WM_STATE | grep -c HIDDEN) $(listed_in_taskbar "$w")" \
      "'$(xdotool getwindowname "$w")' $(rect_of "$w")"
  done
}

scene_workspaces() {
  settings
  start "$photo" "$photo"
  local w back front
  front_and_back
  [ -n "$back" ] && [ -n "$front" ] || fail "two image windows at the start"
  expect "workspaces of the window manager" "$(xprop -root _NET_NUMBER_OF_DESKTOPS | awk '{ print $3 }')" 4
  local round before
  for round in shown back-minimised; do
    if [ $round = back-minimised ]; then
      minimise_button "$back"
      settle 1
      expect "$round: the back window minimised by its button" "$(mapped "$back")" 0
    fi
    before=$(seen)
    shot "$round-before"
    to_workspace ctrl+alt+Right 1
    shot "$round-away"
    expect "$round: windows of pixmora shown on the other workspace" \
      "$(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | while read -r w; do mapped "$w"; done | grep -c 1)" 0
    to_workspace ctrl+alt+Left 0
    shot "$round-back"
    expect "$round: the windows back on the workspace" "$(seen)" "$before"
    [ $round = back-minimised ] && continue
    bars_docked "$round: back on the workspace"

    # A minimise by the window manager still minimises the image windows.
    timeout 10 xdotool windowminimize --sync "$main"
    settle 1
    shot minimised
    expect "image windows shown while the main window is minimised" "$(visible_count 'photo\.jpg')" 0
    activate "$main"
    settle 1.5
    shot restored
    expect "the front window after the restore" "$(mapped "$front")" 1
    expect "the back window after the restore" "$(mapped "$back")" 1
  done
}
