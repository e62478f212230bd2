#!/usr/bin/env bash
# The monkey step of the sanitized test run: every kept action list of a fault
# found before (seeds/*.actions) replayed, then a run with a new seed.
#   tests/monkey/ci_monkey.sh PROGRAM
# PIXMORA_MONKEY_SECONDS: the random run's time (default: 120 s on four or more
# cores, proportionally less on fewer, at least 30); PIXMORA_MONKEY_SEED: its
# seed (default: a new one, printed first).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
cores=$(nproc)
seconds=${PIXMORA_MONKEY_SECONDS:-$(( cores >= 4 ? 120 : 15 * cores ))}
[ "$seconds" -ge 30 ] || seconds=30
seed=${PIXMORA_MONKEY_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
echo "monkey: seed $seed, $seconds s"
status=0
for actions in "$here"/seeds/*.actions; do
  [ -e "$actions" ] || continue
  "$here/run_monkey.sh" --replay "$actions" "$program" || status=1
done
"$here/run_monkey.sh" "$seed" "$seconds" "$program" || status=1
exit $status
