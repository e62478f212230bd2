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

# The settings every desktop benchmark starts pixmora with (the beginner's
# level, no tip of the day), and openbox, waited for.
start_desktop() {
  printf '%s\n' 'PIXMORA REGISTRY 1' '[Software\Dorvain\PX\Preferences]' '"Level"=dword:00000001' \
    '"ShowTOD"=dword:00000000' >"$PIXMORA_CONFIG_DIR/HKEY_CURRENT_USER.reg"
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

# One row, the best of each side: printed under the label, and appended to
# the table of scripts/bench.sh when PIXMORA_BENCH_RECORD names its file (the
# benchmarks' own format).
bench_row() { # benchmark, case, reference, label, ours..., --, theirs...
  local bench=$1 name=$2 reference=$3 label=$4 ours theirs
  shift 4
  ours=$(printf '%s\n' "$@" | sed '/^--$/,$d' | sort -n | head -1)
  theirs=$(printf '%s\n' "$@" | sed '1,/^--$/d' | sort -n | head -1)
  awk -v n="$label" -v a="$ours" -v b="$theirs" 'BEGIN { printf "%-44s %10d %10d %8.2f\n", n, a, b, a / b }'
  [ -z "${PIXMORA_BENCH_RECORD:-}" ] ||
    printf '%s\t%s\tms\t%s\t%s\t%s\n' "$bench" "$name" "$ours" "$reference" "$theirs" >>"$PIXMORA_BENCH_RECORD"
}
