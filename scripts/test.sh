#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: in a
# normal build (g++) and in an ASan+UBSan build (clang), which also holds the
# fuzz targets; then runs each fuzz target for a bounded time, as many at once
# as there are cores.
# Each step prints how long it took. Exits non-zero on any failure or fuzz finding.
#
# PIXMORA_FUZZ_SECONDS sets the time of each format's fuzz target (the
# filters' readers share one target's time, tests/README.md); by default 30 s
# on four or more cores and 5 s per core on fewer, so the fuzz step takes
# about the same wall time everywhere or less.
#
# The sanitizer run ends with the monkey (tests/monkey): the kept action lists
# of faults found before, then random input with a new seed, printed first
# (PIXMORA_MONKEY_SEED sets it), for PIXMORA_MONKEY_SECONDS (by default 120 s
# on four or more cores, 15 s per core on fewer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

cores=$(nproc)
fuzz_seconds=${PIXMORA_FUZZ_SECONDS:-$(( cores >= 4 ? 30 : 5 * cores ))}
[ "$fuzz_seconds" -ge 5 ] || fuzz_seconds=5
export PIXMORA_MONKEY_SECONDS=${PIXMORA_MONKEY_SECONDS:-$(( cores >= 4 ? 120 : 15 * cores ))}
export PIXMORA_MONKEY_SEED=${PIXMORA_MONKEY_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
echo "== monkey seed $PIXMORA_MONKEY_SEED, $PIXMORA_MONKEY_SECONDS s (tests/monkey/run_monkey.sh)"

start=$SECONDS
step() {  # title, command...
  local title=$1 begun=$SECONDS; shift
  echo "== $title"
  "$@"
  echo "== $title: $((SECONDS - begun)) s"
}
# The tests wait more than they compute (process starts, their X servers):
# two more than the cores finish the suites soonest (on two cores a third
# sooner than two at a time, and sooner than six or eight). The
# desktop scenarios (tests/app/desktop, label desktop) drive pixmora by real input
# under a window manager and wait on its windows: they run after the rest,
# by themselves and at most three at a time, so that a busy machine's window
# manager answers within their waits.
suite() {  # preset, extra cmake arguments...
  local preset=$1; shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$cores"
  ctest --preset "$preset" -j "$(( cores + 2 ))" -LE 'desktop|fuzz'
  ctest --preset "$preset" -j "$(( cores < 3 ? cores : 3 ))" -L desktop
}

step "normal build and tests" suite test
step "ASan+UBSan build and tests (clang)" suite asan -DPIXMORA_FUZZ_SECONDS="$fuzz_seconds"
step "fuzz targets, ${fuzz_seconds} s each (libFuzzer, in the ASan+UBSan build)" \
  ctest --preset fuzz -j "$cores"
echo "== all tests passed in $((SECONDS - start)) s on $cores cores"
