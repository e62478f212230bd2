#!/bin/sh
# Runs the scenario program on an X display of its own (Xvfb, 1280 x 1024 at
# 24 bits unless PIXMORA_SCENARIO_SCREEN says otherwise) with a settings
# folder made fresh for this run and removed after it.
#   tests/scenario/run_scenario.sh build/test/program/scenario_tests [gtest options]
dir=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-scenario.XXXXXX") || exit 1
# The run's output is kept beside the folder, not in it: a test may look at
# what the settings folder holds.
trap 'rm -rf "$dir" "$dir.log" "$dir.log.status"' EXIT
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
# SANE finds no scanner unless a test names its own configuration: probing
# the machine's scanners takes seconds.
. "$here/../support/once_more_after_lsan_fault.sh"
export SANE_CONFIG_DIR="${SANE_CONFIG_DIR:-$dir}" PIXMORA_CONFIG_DIR="$dir" QT_QPA_PLATFORM=xcb LC_ALL=C
run_test_program "$dir.log" "$here/../support/xvfb.sh" -s "-screen 0 ${PIXMORA_SCENARIO_SCREEN:-1280x1024x24}" "$@"
