#!/bin/sh
# The source tree's untracked files, before and after the tests: "record"
# writes the list, "compare" fails naming the files that came since, so a
# test that writes into the repository instead of its temporary folder shows.
# The build folder is left out when it is inside the tree: the tests write
# there (screenshots, outputs) whether or not git ignores it.
#   tests/untracked_files.sh record|compare SOURCE_DIR BUILD_DIR LIST_FILE
set -eu
mode=$1 src=$2 build=$3 list=$4

if ! command -v git >/dev/null 2>&1; then
  echo "git is not installed: the source tree is not checked for new files"
  exit 0
fi
if ! git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "$src is not a git working tree: it is not checked for new files"
  exit 0
fi

untracked() {
  set -- .
  src_real=$(cd "$src" && pwd -P)
  build_real=$(cd "$build" && pwd -P)
  case "$build_real" in
    "$src_real"/*) set -- . ":(exclude)${build_real#"$src_real"/}" ;;
  esac
  # No optional locks: git must not take the index lock from a user's git at
  # work in the same tree.
  status=$(git -C "$src" --no-optional-locks status --porcelain --untracked-files=all -- "$@")
  printf '%s\n' "$status" | sed -n 's/^?? //p' | LC_ALL=C sort
}

case $mode in
  record)
    untracked >"$list"
    ;;
  compare)
    if [ ! -f "$list" ]; then
      echo "no list of the untracked files from before the tests: $list" >&2
      exit 1
    fi
    after=$(untracked)
    new=$(printf '%s\n' "$after" | LC_ALL=C comm -13 "$list" -)
    if [ -n "$new" ]; then
      echo "the tests left new files in the source tree $src:" >&2
      echo "$new" >&2
      exit 1
    fi
    echo "no new files in the source tree"
    ;;
  *)
    echo "usage: $0 record|compare SOURCE_DIR BUILD_DIR LIST_FILE" >&2
    exit 2
    ;;
esac
