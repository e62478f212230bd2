#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: in a
# normal build (g++) and in an ASan+UBSan build (clang), which also holds the
# fuzz targets; and runs each fuzz target for a bounded time, as many at once
# as there are cores, beside the sanitizers' desktop scenes.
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
# by themselves and at most four at a time (two on one core), so that a busy
# machine's window manager answers within their waits (on two cores four
# finish the sanitizers' scenes a sixth sooner than three). Even four leave
# part of two cores idle: the ASan+UBSan build is made beside the normal
# build's tests and scenes, and the fuzz targets run beside the sanitizers'
# scenes.
desktop_jobs=$(( cores < 2 ? 2 : 4 ))
build() {  # preset, extra cmake arguments...
  local preset=$1; shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$cores"
}
suites() {  # preset
  ctest --preset "$1" -j "$(( cores + 2 ))" -LE 'desktop|fuzz'
}
scenes() {  # preset
  ctest --preset "$1" -j "$desktop_jobs" -L desktop
}

# Work that fills what the scenes leave of the processor runs beside them:
# at a lower priority (a nice value), so that the scenes keep the processor
# first, in a session of its own, so that a failure elsewhere stops it whole;
# its output follows once it has ended. Where the kernel shares the processor
# between sessions first (autogroup), a session's share follows its group's
# nice value, not its processes': the group is given the same value, or the
# work beside would take as much as the scenes.
background=()
beside() {  # nice value, log, command...
  local niceness=$1 log=$2
  shift 2
  setsid bash -c 'echo "$0" >/proc/self/autogroup 2>/dev/null || true; exec nice -n "$0" "$@"' "$niceness" "$@" \
    >"$log" 2>&1 &
  background+=("$!")
}
stop_background() {
  local p
  for p in "${background[@]}"; do kill -- "-$p" 2>/dev/null || true; done
}
trap stop_background EXIT
to_its_end() {  # log
  local status=0
  wait "${background[0]}" || status=$?
  background=("${background[@]:1}")
  cat "$1"
  return "$status"
}

step "normal build" build test
# Made from here on: the suites, too, leave part of the processor idle.
beside 19 build/asan-build.log \
  bash -c "set -euo pipefail; cores=$cores; $(declare -f build); build asan -DPIXMORA_FUZZ_SECONDS=$fuzz_seconds"
step "normal tests, the ASan+UBSan build (clang) beside them" suites test
step "normal desktop scenes, the ASan+UBSan build beside them" scenes test
step "ASan+UBSan build, to its end" to_its_end build/asan-build.log
step "ASan+UBSan tests" suites asan
# The fuzz targets, which run for a set time each, likewise beside the
# sanitizers' scenes, from a test folder of their own that takes in the
# build's tests: two ctest runs in one folder would write one log.
mkdir -p build/asan-fuzz
echo "subdirs(\"$PWD/build/asan\")" >build/asan-fuzz/CTestTestfile.cmake
# Not the lowest priority: libFuzzer's limit on one input's time is counted on
# the clock, and an input of a second starved for half a minute beside four
# scenes would be reported as a hang. At nice 5 the targets get a quarter of
# the processor at least.
beside 5 build/asan-fuzz.log ctest --test-dir build/asan-fuzz -L fuzz -j "$cores" --output-on-failure
step "ASan+UBSan desktop scenes, the fuzz targets beside them" scenes asan
step "fuzz targets, ${fuzz_seconds} s each (libFuzzer, in the ASan+UBSan build), to their end" \
  to_its_end build/asan-fuzz.log
echo "== all tests passed in $((SECONDS - start)) s on $cores cores"
