# The window search of the scripts that drive pixmora on an X display by real
# input (tests/app/desktop/, tests/app/first_start.sh, bench/desktop_trial.sh),
# sourced by them.
# shellcheck shell=bash

# The visible window of the program $pid whose title matches the pattern,
# empty when none shows. Each search waits at most the seconds given (30 by
# default). With the harness's own waiter ($xwait, tests/support/xwait.cpp)
# the search watches the managed windows on one connection. Without it,
# xdotool searches: a window that goes while xdotool walks the tree ends its
# search with an X error (BadWindow), which xdotool prints: the search is
# made again, five times at most. A caller that wants no such lines sends the
# errors elsewhere (window PATTERN 2>/dev/null).
window() { # pattern [seconds]
  if [ -n "${xwait:-}" ]; then
    "$xwait" window "$pid" "$1" "${2:-30}" || true
    return
  fi
  local found=""
  for _ in 1 2 3 4 5; do
    found=$(timeout "${2:-30}" xdotool search --all --sync --onlyvisible --pid "$pid" --name "$1" | head -1) &&
      [ -n "$found" ] && break
    sleep 0.2
  done
  echo "$found"
}
