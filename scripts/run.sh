#!/usr/bin/env bash
# Installs what is missing, builds in release mode and starts pixmora with the
# arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXMORA_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/app/pixmora "$@"
