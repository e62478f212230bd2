#!/bin/sh
# Runs one test program with no display and a settings folder of its own, made
# fresh for this run and removed after it: the library reads win.ini when it
# loads, so the folder must be set before the program starts.
dir=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-test.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
PIXMORA_CONFIG_DIR="$dir" QT_QPA_PLATFORM=offscreen "$@"
