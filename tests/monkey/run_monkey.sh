#!/usr/bin/env bash
# Random input to pixmora under Xvfb with openbox, through real X input, for a
# while; every file it makes stays in a temporary folder of its own (home, XDG
# folders, settings, undo folder, two images to work on).
#   tests/monkey/run_monkey.sh SEED SECONDS [PROGRAM]   a seeded run
#   tests/monkey/run_monkey.sh --replay ACTIONS [PROGRAM]   an action log again
# PROGRAM defaults to the sanitizer build's pixmora. Exit status 0 only when
# nothing went wrong: no crash, no sanitizer report, no hang (the main thread
# not woken by input for 10 s while idle, or for 300 s while it computes), no
# dialog trapped. A fault leaves the run's folder (action log, program output)
# and prints how to replay it; PIXMORA_MONKEY_KEEP=1 keeps a clean run's too.
# Needs Xvfb, openbox and python3 (scripts/deps.sh), and mount namespaces
# (confine.sh): the program may change nothing outside the run's folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "${1:-}" = --scene ]; then
  # On the display of its own X server: the window manager, then the driver.
  shift
  # Its own messages stay with the run: should it end, they may say why. A
  # press on the bare desktop opens no menu: random clicks and keys would walk
  # the root menu to its Exit and end the window manager under the program.
  dir=${PIXMORA_MONKEY_DIR:-.}
  sed '/<context name="Root">/,/<\/context>/{//!d}' /etc/xdg/openbox/rc.xml >"$dir/openbox-rc.xml"
  openbox --config-file "$dir/openbox-rc.xml" >"$dir/openbox.log" 2>&1 &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true' EXIT
  sleep 1
  status=0
  python3 "$here/monkey.py" "$@" || status=$?
  exit $status
fi

if [ "${1:-}" = --replay ]; then
  mode=(--replay "$(realpath "$2")")
  what="replay of $2"
else
  seed=${1:?usage: run_monkey.sh SEED SECONDS [PROGRAM]}
  seconds=${2:?usage: run_monkey.sh SEED SECONDS [PROGRAM]}
  mode=(--seed "$seed" --seconds "$seconds")
  what="seed $seed for $seconds s"
fi
program=$(realpath "${3:-$root/build/asan/program/pixmora}")
[ -x "$program" ] || { echo "no program at $program (build the asan preset's pixmora)" >&2; exit 2; }

# The run's folder lies in the build tree, not /tmp: inside the confinement
# (confine.sh) /tmp is a fresh tmpfs, and the folder is all the program may
# change.
runs=${PIXMORA_MONKEY_RUNS:-$root/build/monkey-runs}
mkdir -p "$runs"
dir=$(mktemp -d "$runs/pixmora-monkey.XXXXXX")
# A replayed action list is read from inside the run's folder.
if [ "${mode[0]}" = --replay ]; then
  cp "${mode[1]}" "$dir/replayed.actions"
  mode=(--replay "$dir/replayed.actions")
fi
mkdir -p "$dir/home/.config" "$dir/home/.local/share" "$dir/home/.cache" "$dir/home/.local/state" \
  "$dir/settings" "$dir/undo" "$dir/tmp" "$dir/sane" "$dir/bin"
mkdir -m 700 "$dir/runtime"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
  XDG_CACHE_HOME="$dir/home/.cache" XDG_STATE_HOME="$dir/home/.local/state" XDG_RUNTIME_DIR="$dir/runtime" \
  TMPDIR="$dir/tmp" PIXMORA_CONFIG_DIR="$dir/settings" SANE_CONFIG_DIR="$dir/sane" LC_ALL=C
unset QT_QPA_PLATFORM SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
# Help and links open nothing outside: a browser started here would outlive the run.
printf '#!/bin/sh\necho "xdg-open $*" >>"%s/opened.log"\n' "$dir" >"$dir/bin/xdg-open"
chmod +x "$dir/bin/xdg-open"
export PATH="$dir/bin:$PATH"
# SANE's test device stands in for a scanner.
echo test >"$dir/sane/dll.conf"
printf 'number_of_devices 1\nmode Color\ndepth 8\nresolution 25.0\nbr_x 40.0\nbr_y 30.0\n' >"$dir/sane/test.conf"
# A returning expert user, past the first run's questions, undo files in the folder.
printf '%s\n' 'PIXMORA REGISTRY 1' '[Software\Dorvain\PX\Preferences]' '"Level"=dword:00000001' \
  '"ShowTOD"=dword:00000000' "\"UndoDir\"=\"$dir/undo\"" >"$dir/settings/HKEY_CURRENT_USER.reg"
cp "$root/tests/data/png/good/rgb8.png" "$dir/photo.png"
cp "$root/tests/data/png/good/g8.png" "$dir/grey.png"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "monkey: $what, $(basename "$program"), folder $dir"
export PIXMORA_MONKEY_DIR="$dir"
status=0
cd "$dir"
"$here/confine.sh" --read "$root" --read "$(dirname "$program")" "$dir" "$root/tests/support/xvfb.sh" -s "-screen 0 1280x1024x24" "$here/run_monkey.sh" --scene "${mode[@]}" --out "$dir" -- \
  "$program" "$dir/photo.png" "$dir/grey.png" || status=$?
cd "$root"
# PIXMORA_MONKEY_KEEP=1 keeps the folder of a clean run too, to read its log.
if [ $status -eq 0 ]; then
  [ -n "${PIXMORA_MONKEY_KEEP:-}" ] || rm -rf "$dir"
  exit 0
fi
echo "monkey: FAULT ($what); the run's folder: $dir" >&2
tail -n 40 "$dir"/program-*.log >&2 2>/dev/null || true
echo "monkey: replay with: $here/run_monkey.sh --replay $dir/actions.log $program" >&2
[ -n "${seed:-}" ] && echo "monkey: or again with: $here/run_monkey.sh $seed $seconds $program" >&2
exit 1
