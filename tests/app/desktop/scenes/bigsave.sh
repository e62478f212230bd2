# A 12-megapixel PNG save: halfway the window shows its picture, not the
# closed dialog, and the progress bar moves.

scene_bigsave() {
  settings
  big_picture "$work/big.png"
  start "$work/big.png"
  img=$(window 'big\.png \[')
  loaded "$img"
  centre "$img"
  shot before
  middle=$(pixel before $cx $cy)
  save_as saved.png
  # The screen is taken while the save runs, and looked at once the save has
  # ended: at most 30 of the shots, spread over the whole save. The first ten
  # come as fast as they can, the rest ever further apart: a slow build's
  # save would otherwise share the processor with a hundred and more shots.
  n=0
  for i in $(seq 120); do
    case $(xdotool getwindowname "$img") in *saved.png*) break ;; esac
    "$xwait" shot "$work/saving-$i.png"
    n=$i
    [ "$i" -le 10 ] || sleep "0.$(printf %02d $((i < 35 ? (i - 10) * 2 : 50)))"
  done
  geometry "$img"
  stride=$(( n > 30 ? (n + 29) / 30 : 1 ))
  moved=0 seen=0 last="" looked=0
  for i in $(seq 1 "$stride" "$n"); do
    looked=$((looked + 1))
    mv "$work/saving-$i.png" "$out/$scene-saving-$i.png"
    [ "$(pixel "saving-$i" $cx $cy)" != "$middle" ] || seen=$((seen + 1))
    strip=$(convert "$out/$scene-saving-$i.png" -crop "$((WIDTH - 40))x14+$((X + 20))+$((Y + HEIGHT - 18))" +repage rgb:- |
      md5sum)
    [ -z "$last" ] || [ "$strip" = "$last" ] || moved=$((moved + 1))
    last=$strip
  done
  rm -f "$work"/saving-*.png
  echo "$scene: $n shots, $looked looked at; the picture in $seen, the bar moved $moved times"
  [ "$seen" -ge 2 ] || fail "the picture was not on the screen during the save"
  [ "$moved" -ge 1 ] || fail "the progress bar did not move during the save"
  settle
  case $(xdotool getwindowname "$img") in *saved.png*) ;; *) fail "the save did not end" ;; esac
}
