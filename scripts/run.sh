#!/usr/bin/env bash
# Installs what is missing, builds in release mode and starts pixmora with the
# arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/program/pixmora "$@"
