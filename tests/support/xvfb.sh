#!/usr/bin/env bash
# Runs a command on an X server of its own and returns its exit status.
#   tests/support/xvfb.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGUMENTS...]
# In place of xvfb-run -a, which picks a display by its lock file alone and
# leaves its server dying when it returns: the next run could then pick the
# same number while the old server still held its sockets, and the new run's
# clients reached the old server ("Failed to open the display"). Here the
# server picks a number whose lock file and sockets are all free (-displayfd),
# and it has ended before this script returns. -nopn: a number one of whose
# sockets is still taken (a server on its way out) is passed over. -noreset:
# by default the server resets when its last client leaves, and a client
# connecting during the reset is refused; a window manager starting while a
# script polls the display for it was refused that way now and then.
set -uo pipefail
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = -s ]; then
  server_args=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: xvfb.sh [-s \"SERVER ARGUMENTS\"] COMMAND [ARGUMENTS...]" >&2; exit 2; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-xvfb.XXXXXX") || exit 1
server=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=
  fi
}
trap 'stop_server; rm -rf "$dir"' EXIT
trap 'exit 143' TERM INT

# The server reads every cookie of its -auth file whatever display it names;
# clients look one up by display number, added once the number is known.
cookie=$(mcookie)
: >"$dir/auth"
xauth -q -f "$dir/auth" add :0 . "$cookie"
mkfifo "$dir/ready"

number=
for _ in 1 2 3 4 5; do
  # shellcheck disable=SC2086 # the server arguments are words
  Xvfb -displayfd 3 -nolisten tcp -nopn -noreset -auth "$dir/auth" $server_args 3>"$dir/ready" >"$dir/log" 2>&1 &
  server=$!
  # The number arrives once the server accepts connections; nothing if it ends.
  read -r -t 60 number <"$dir/ready" || number=
  [ -n "$number" ] && break
  stop_server
  sleep 1
done
if [ -z "$number" ]; then
  echo "xvfb.sh: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
xauth -q -f "$dir/auth" add ":$number" . "$cookie"

status=0
DISPLAY=":$number" XAUTHORITY="$dir/auth" "$@" || status=$?
exit $status
