#!/bin/sh
# Runs one test program with no display and a settings folder of its own, made
# fresh for this run and removed after it: the library reads win.ini when it
# loads, so the folder must be set before the program starts.
dir=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-test.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
# A home and XDG folders of the run's own, inside the same folder: what a test
# writes through them (the trash, launchers, Qt's runtime files) stays there,
# and no test sees or changes the user's.
mkdir "$dir/home" && mkdir -m 700 "$dir/runtime" || exit 1
export HOME="$dir/home" XDG_DATA_HOME="$dir/home/.local/share" XDG_CONFIG_HOME="$dir/home/.config" \
  XDG_CACHE_HOME="$dir/home/.cache" XDG_STATE_HOME="$dir/home/.local/state" XDG_RUNTIME_DIR="$dir/runtime"
# SANE finds no scanner unless a test names its own configuration: probing
# the machine's scanners takes seconds.
. "$(dirname "$0")/support/once_more_after_lsan_fault.sh"
export SANE_CONFIG_DIR="${SANE_CONFIG_DIR:-$dir}" PIXMORA_CONFIG_DIR="$dir" QT_QPA_PLATFORM=offscreen
run_test_program "$@"
