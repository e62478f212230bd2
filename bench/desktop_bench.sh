# The common part of the desktop benchmarks (bench/desktop_*.sh), sourced
# inside their X server: a scratch folder for the program's settings and
# home, removed with the program and the window manager at the end; the
# clock, the tests' window search and the pause between commands.
# shellcheck shell=bash
unset QT_QPA_PLATFORM
work=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-$1.XXXXXX")
export PIXMORA_CONFIG_DIR="$work/settings" HOME="$work/home" SANE_CONFIG_DIR="$work"
mkdir -p "$PIXMORA_CONFIG_DIR" "$HOME"
pid="" wm=""
cleanup() {
  [ -z "$pid" ] || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; } || true
  [ -z "$wm" ] || { kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { date +%s%3N; }
# window, the tests' window search; its X errors go unprinted here.
# shellcheck source=../tests/support/window.sh
. "$(dirname "${BASH_SOURCE[0]}")/../tests/support/window.sh"
pause() { sleep 3; }
