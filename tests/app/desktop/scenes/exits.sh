# Each way out, then a start that shows the bars again.

scene_exits() {
  settings
  for how in menu alt-x caption window-manager; do
    start "$photo"
    activate_main
    geometry "$main"
    case $how in
    menu)
      click_in "$main" 20 32 # File
      settle 0.4
      xdotool key x
      ;;
    alt-x) xdotool key alt+x ;;
    caption) click_in "$main" $((WIDTH - 15)) 11 ;;
    window-manager) xdotool key alt+F4 ;; # openbox's own close
    esac
    ended "$how"
    expect "the Tools bar stored after $how" "$(stored 'Toolbars\\Toolbar' Visible)" '"1"'
    expect "the Palette bar stored after $how" "$(stored 'Toolbars\\Palettebar' Visible)" '"1"'
    start "$photo"
    shot "after-$how"
    kill -TERM "$pid" && ended "SIGTERM"
  done
}
