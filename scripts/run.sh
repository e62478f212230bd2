#!/usr/bin/env bash
# Installs what is missing, builds in release mode and starts pixmora with the
# arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXMORA_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -x build/release/app/pixmora ]; then
  exec build/release/app/pixmora "$@"
fi
echo "pixmora is not part of this build yet; it holds the imaging library" >&2
echo "build/release/imaging/librasteron.so and the benchmarks in build/release/bench." >&2
exit 1
