# F1 without a help viewer, whose opener takes 6 s to fail (as on a loaded
# machine): the program goes on meanwhile, and the message comes after every
# press.

scene_help() {
  # The desktop's opener: it notes the page, fails after 6 s and says so on
  # its error output, as one without a viewer does.
  mkdir -p "$work/bin"
  cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$1" >>"$work/opened"
sleep 6
echo "xdg-open: no method available for opening '\$1'" >&2
exit 3
EOF
  chmod +x "$work/bin/xdg-open"
  settings
  PATH="$work/bin:$PATH" start "$photo"
  local img press box from took opened
  img=$(window 'photo\.jpg \[')
  for press in 1 2 3; do
    activate "$img"
    from=$(now_ms)
    xdotool key F1
    if [ $press = 1 ]; then
      # While the opener runs, the keys reach the program: the colour
      # dialog opens, and Esc closes it.
      xdotool key ctrl+shift+d
      box=$(window '^Drawing Colour$')
      [ -n "$box" ] || fail "no colour dialog while the opener runs"
      shot waiting
      xdotool key Escape
      wait_closed '^Drawing Colour$'
      expect "colour dialogs after Esc while the opener runs" "$(visible_count '^Drawing Colour$')" 0
    fi
    box=$("$xwait" window "$pid" '^Error$' 30 || true)
    took=$(($(now_ms) - from))
    [ -n "$box" ] || {
      fail "press $press: no message within 30 s of F1 without a help viewer"
      continue
    }
    echo "$scene: press $press: the message came $took ms after F1"
    [ "$took" -ge 5500 ] || fail "press $press: a message $took ms after F1, before the opener failed"
    settle
    shot "message-$press"
    activate "$box"
    xdotool key Return
    wait_closed '^Error$'
    expect "messages after Return (press $press)" "$(visible_count '^Error$')" 0
  done
  opened=$(wc -l <"$work/opened")
  expect "pages given to the opener" "$opened" 3
  grep -q '^file:///.*\.html$' "$work/opened" || fail "the opener got no help page: $(cat "$work/opened")"
}
