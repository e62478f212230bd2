#!/bin/sh
# exports_test.sh LIBRARY [--must NAME]... HEADER...: every name of namespace
# rasteron that the shared library exports is declared in one of the public
# headers given, so no codec internals leak out of the library; and each name
# given with --must is exported (the stream reader, which readers outside the
# library use).
set -eu
lib=$1
shift
must=""
while [ "${1:-}" = --must ]; do
  must="$must $2"
  shift 2
done
declared=$(mktemp) exported=$(mktemp)
trap 'rm -f "$declared" "$exported"' EXIT
cat "$@" | grep -o '[A-Za-z_][A-Za-z0-9_]*' | sort -u >"$declared"
nm -D --defined-only -C "$lib" | sed -n 's/.*rasteron::\([A-Za-z_][A-Za-z0-9_]*\).*/\1/p' | sort -u >"$exported"
[ -s "$exported" ] || { echo "no rasteron symbols exported by $lib"; exit 1; }
leaked=$(comm -23 "$exported" "$declared")
if [ -n "$leaked" ]; then
  echo "exported but not declared in a public header:"
  echo "$leaked"
  exit 1
fi
for name in $must; do
  grep -qx "$name" "$exported" || { echo "$name is not exported by $lib"; exit 1; }
done
echo "$(wc -l <"$exported") exported names, all public"
