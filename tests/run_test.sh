#!/bin/sh
# Runs one test program with no display and a settings folder of its own, made
# fresh for this run and removed after it: the library reads win.ini when it
# loads, so the folder must be set before the program starts.
dir=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-test.XXXXXX") || exit 1
# The run's output is kept beside the folder, not in it: a test may look at
# what the settings folder holds.
trap 'rm -rf "$dir" "$dir.log" "$dir.log.status"' EXIT
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
# A home and XDG folders of the run's own, inside the same folder: what a test
# writes through them (the trash, launchers, Qt's runtime files) stays there,
# and no test sees or changes the user's.
mkdir -m 700 "$dir/home" "$dir/runtime" || exit 1
export HOME="$dir/home" XDG_DATA_HOME="$dir/home/.local/share" XDG_CONFIG_HOME="$dir/home/.config" \
  XDG_CACHE_HOME="$dir/home/.cache" XDG_STATE_HOME="$dir/home/.local/state" XDG_RUNTIME_DIR="$dir/runtime"
# SANE finds no scanner unless a test names its own configuration: probing
# the machine's scanners takes seconds.
. "$here/support/once_more_after_lsan_fault.sh"
export SANE_CONFIG_DIR="${SANE_CONFIG_DIR:-$dir}" PIXMORA_CONFIG_DIR="$dir" QT_QPA_PLATFORM=offscreen
run_test_program "$dir.log" "$@"
