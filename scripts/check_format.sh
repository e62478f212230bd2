#!/usr/bin/env bash
# Checks that every tracked C++ source is laid out as .clang-format says;
# prints the offending lines and fails otherwise. Fix with clang-format -i.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "== format: $(git ls-files '*.cpp' '*.h' | wc -l) files as .clang-format lays them out"
