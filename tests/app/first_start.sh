#!/usr/bin/env bash
# pixmora's first start under Xvfb with an empty settings folder: ended by
# SIGTERM at the level question, it stores no level; started again, the level
# question answered, its tip of the day closed with Escape, the program with
# Alt+F4, it leaves the main window's place and every preference in the store.
#   tests/app/first_start.sh build/test/program/pixmora
# Needs Xvfb and xdotool (scripts/deps.sh).
set -euo pipefail

if [ "${1:-}" = --scene ]; then
  # shellcheck source=../support/window.sh
  . "$(dirname "$0")/../support/window.sh"
  pixmora=$2
  unset QT_QPA_PLATFORM # the display, not the tests' offscreen one
  # Ended while the level question waits: no level is stored.
  "$pixmora" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  question=""
  for _ in $(seq 150); do
    # The first window a first run shows.
    question=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1) && [ -n "$question" ] && break
    sleep 0.2
  done
  [ -n "$question" ] || { echo "no level question on the first start" >&2; exit 1; }
  sleep 0.5
  kill -TERM "$pid"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "pixmora did not end on SIGTERM at the level question" >&2
    exit 1
  fi
  wait "$pid" || { echo "pixmora ended with $? on SIGTERM at the level question" >&2; exit 1; }
  store=$PIXMORA_CONFIG_DIR/HKEY_CURRENT_USER.reg
  [ -f "$store" ] || { echo "no settings were written at the end by SIGTERM" >&2; exit 1; }
  if grep -q '^"Level"=' "$store"; then
    echo "a level was stored though the question was never answered" >&2
    exit 1
  fi
  echo "ended by SIGTERM at the level question: no level stored"

  # The next start asks again.
  "$pixmora" &
  pid=$!
  # A first run asks for the user level before any other window: Novice,
  # the button that has the focus.
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Pixmora$' >/dev/null 2>&1 && break
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      xdotool windowfocus "$w" 2>/dev/null && sleep 0.2 && xdotool key --clearmodifiers space 2>/dev/null || true
    done
    sleep 0.2
  done
  # The main window (titled Pixmora alone) ends the program. Each search
  # waits at most 20 s, its X errors unprinted.
  win=$(window '^Pixmora$' 20 2>/dev/null)
  sleep 1 # painted
  # The tip of the day comes up over the first start; Escape closes it.
  tip=$(window '^Tip of the Day$' 20 2>/dev/null)
  timeout 10 xdotool windowfocus --sync "$tip"
  xdotool key --clearmodifiers Escape
  sleep 0.5
  timeout 10 xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "pixmora did not close on Alt+F4" >&2
    exit 1
  fi
  wait "$pid"
  exit
fi

pixmora=$(realpath "$1")
config=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-first-start.XXXXXX")
trap 'rm -rf "$config"' EXIT
export PIXMORA_CONFIG_DIR=$config
"$(dirname "$0")/../support/xvfb.sh" -s "-screen 0 1280x1024x24" "$0" --scene "$pixmora"

store=$config/HKEY_CURRENT_USER.reg
[ -f "$store" ] || { echo "no settings were written" >&2; exit 1; }
missing=0
expect() { # key, value names
  local key=$1
  shift
  # The lines from the key's header to the next header.
  local section
  section=$(awk -v k="[$key]" 'index($0, "[") == 1 { on = ($0 == k); next } on' "$store")
  [ -n "$section" ] || { echo "key $key missing" >&2; missing=1; return; }
  for name in "$@"; do
    grep -q "^\"$name\"=" <<<"$section" || { echo "$key: value $name missing" >&2; missing=1; }
  done
}
expect 'Software\Dorvain\PX\MainForm' Left Top Maximized
expect 'Software\Dorvain\PX\Preferences' Level Clipping OptimBrush InstBrush AntiAlias FixRefresh ResizeNeigh \
  AlwaysDock FlatIcons MaxPX MinToTaskbar ColorInHex AutoLoadPalette Palette DrawCol BgndCol BackupFiles DefPal \
  AutoReload CacheThumbs MRUFiles UndoDir UndoMem UndoDisk UsePXC UseAdobe AdobeLoc ShowTOD TODIndex DefFileExt \
  ImageDir BrushDir UseGamma UseDefGamma GreyGamma RedGamma GreenGamma BlueGamma
[ $missing = 0 ] && echo "settings of the first start:" && cat "$store"
exit $missing
