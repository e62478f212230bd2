#!/bin/sh
# Runs one test program with no display and a settings folder of its own, made
# fresh for this run and removed after it: the library reads win.ini when it
# loads, so the folder must be set before the program starts.
dir=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-test.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
# SANE finds no scanner unless a test names its own configuration: probing
# the machine's scanners takes seconds.
SANE_CONFIG_DIR="${SANE_CONFIG_DIR:-$dir}" PIXMORA_CONFIG_DIR="$dir" QT_QPA_PLATFORM=offscreen "$@"
