# A termination signal at each moment: the program ends with the settings
# stored, no box or dialog comes up meanwhile, and a save it stopped leaves
# the old file as it was.

scene_signals() {
  big_picture "$work/source.png"
  convert -size 40x30 xc:red "$work/big.png"
  old=$(md5sum <"$work/big.png")
  echo "not a picture" >"$work/damaged.png"
  for moment in question box dialog save; do
    rm -f "$store"
    [ $moment = question ] || settings
    case $moment in
    question | box)
      # The first start's level question, or the message of a file that
      # cannot be read, at the start.
      files=()
      [ $moment = question ] || files=("$work/damaged.png")
      "$pixmora" "${files[@]}" >>"$out/$scene-pixmora.log" 2>&1 &
      pid=$!
      for _ in $(seq 100); do
        [ -z "$(others)" ] || break
        sleep 0.1
      done
      ;;
    dialog)
      start "$photo"
      xdotool key ctrl+n
      for _ in $(seq 50); do
        [ -z "$(others)" ] || break
        sleep 0.1
      done
      ;;
    save)
      # Over an older file of the name.
      start "$work/source.png"
      loaded "$(window 'source\.png \[')"
      save_as big.png
      # Asked whether to replace the file; the signal comes a moment into
      # the save (the screenshot would take longer).
      xdotool key y
      settle 0.5
      ;;
    esac
    if [ $moment != save ]; then
      shot "$moment"
      echo "$scene: up at the $moment: $(others | tr '\n' ' ')"
    fi
    terminate "SIGTERM at the $moment"
    expect "the Tools bar stored after the $moment" "$(stored 'Toolbars\\Toolbar' Visible)" '"1"'
  done
  expect "the stopped save had begun (its backup made)" "$(ls "$work"/big._pn 2>/dev/null | wc -l)" 1
  expect "the file the stopped save was writing" "$(md5sum <"$work/big.png")" "$old"
  expect "the save's temporary files left" "$(find "$work" -maxdepth 1 -name '.big.png.*' | wc -l)" 0
}
