#!/bin/sh
# Runs one fuzz target for a bounded time: run_fuzz.sh TARGET WORKDIR SECONDS SEEDS...
# New inputs collect in WORKDIR/corpus, findings in WORKDIR/findings; the
# target exits non-zero on any finding (crash, leak, sanitizer report, timeout,
# a single allocation above 2 GB).
# Extra libFuzzer flags may come in FUZZ_FLAGS.
set -eu
target=$1 work=$2 seconds=$3
shift 3
mkdir -p "$work/corpus" "$work/findings"
config=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-fuzz.XXXXXX")
trap 'rm -rf "$config"' EXIT
export PIXMORA_CONFIG_DIR="$config"
# A small quarantine: big images come and go, and several targets run at once.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32:malloc_context_size=20}"
# shellcheck disable=SC2086
"$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -malloc_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/findings/" ${FUZZ_FLAGS:-} "$work/corpus" "$@"
