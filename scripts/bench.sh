#!/usr/bin/env bash
# Builds the benchmarks in release mode, runs every program of bench/ one after
# the other (each times ours against a reference library in the same run), and
# prints one table of every case: our figure, the reference's, and their ratio
# (ours / reference: above 1 is slower, or larger). Each program's own output
# is kept in build/bench/logs. Exits non-zero when a benchmark fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The formula filter's yardstick, for the benchmarks only (never a test dependency).
if ! dpkg-query -W -f='${Status}' libmuparser-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -q --no-install-recommends libmuparser-dev
fi

dir=build/bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" >/dev/null

logs="$dir/logs"
mkdir -p "$logs"
record="$logs/figures.tsv"
: >"$record"
status=0
for program in "$dir"/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "running $name" >&2
  if ! PIXMORA_BENCH_RECORD="$PWD/$record" "$program" >"$logs/$name.txt" 2>&1; then
    echo "$name failed: see $logs/$name.txt" >&2
    status=1
  fi
done
# The session once more at a user's pace: three seconds before each command,
# in which a virtual machine's host may take back the memory given back.
if [ -x "$dir/bench/bench_session" ]; then
  echo "running bench_session --pause 3" >&2
  if ! PIXMORA_BENCH_RECORD="$PWD/$record" "$dir/bench/bench_session" --pause 3 >"$logs/bench_session_pause.txt" 2>&1; then
    echo "bench_session --pause 3 failed: see $logs/bench_session_pause.txt" >&2
    status=1
  fi
fi
# Open and Save As under openbox by real keys, to the pixels on the screen.
echo "running desktop_trial" >&2
if ! PIXMORA_BENCH_RECORD="$PWD/$record" bench/desktop_trial.sh "$dir/program/pixmora" \
  "$dir/imaging/cli/rasteron-tool" "$dir/bench/trial_viewer" >"$logs/desktop_trial.txt" 2>&1; then
  echo "desktop_trial failed: see $logs/desktop_trial.txt" >&2
  status=1
fi
echo "running desktop_first_steps" >&2
if ! PIXMORA_BENCH_RECORD="$PWD/$record" bench/desktop_first_steps.sh "$dir/program/pixmora" \
  >"$logs/desktop_first_steps.txt" 2>&1; then
  echo "desktop_first_steps failed: see $logs/desktop_first_steps.txt" >&2
  status=1
fi
# Start with a photograph named, File > Open, and the memory held (the photograph
# open, and after ten fills and undos), beside mtPaint (a stopwatch reference
# only, from Debian's package).
if ! command -v mtpaint >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -q --no-install-recommends mtpaint
fi
echo "running desktop_start" >&2
if ! PIXMORA_BENCH_RECORD="$PWD/$record" bench/desktop_start.sh "$dir/program/pixmora" "$dir/bench/settle_watch" \
  >"$logs/desktop_start.txt" 2>&1; then
  echo "desktop_start failed: see $logs/desktop_start.txt" >&2
  status=1
fi

echo
echo "$(nproc) cores, $(date -u +%Y-%m-%d); ratio = ours / reference (above 1: slower, or larger)"
echo
awk -F'\t' '
  BEGIN {
    printf "| %-17s | %-52s | %-5s | %12s | %-13s | %12s | %6s |\n", "benchmark", "case", "unit", "ours", "reference", "theirs", "ratio"
    printf "|%s|%s|%s|%s|%s|%s|%s|\n", "-------------------", "------------------------------------------------------", "-------", "-------------:", "---------------", "-------------:", "-------:"
  }
  {
    fmt = ($3 == "bytes") ? "%12d" : "%12.3f"
    ratio = ($6 != 0) ? sprintf("%6.2f", $4 / $6) : "     -"
    printf "| %-17s | %-52s | %-5s | " fmt " | %-13s | " fmt " | %s |\n", substr($1, 7), $2, $3, $4, $5, $6, ratio
  }' "$record"
exit $status
