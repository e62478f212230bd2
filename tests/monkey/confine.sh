#!/usr/bin/env bash
# Runs a command that must write nowhere but its own folder: random input
# reaches the program's file dialogs, which can rename, delete and save
# anywhere the user may. In a mount namespace of its own the whole file
# system turns read-only except FOLDER, and /tmp is a fresh, empty tmpfs (the
# X server's sockets and locks go there). A network namespace of its own
# keeps its X server's abstract socket apart: outside the fresh /tmp's lock
# files, another server may take the same display number.
#   tests/monkey/confine.sh FOLDER COMMAND...
# Needs mount namespaces: run as root, or where unprivileged user namespaces
# are allowed. Refuses to run the command unconfined.
set -euo pipefail
folder=$(realpath "$1")
shift
case "$folder" in
  /tmp | /tmp/*) echo "confine: the folder must lie outside /tmp: $folder" >&2; exit 2 ;;
esac
inner='set -e
folder=$1; shift
mount --make-rprivate /
mount --bind "$folder" "$folder"
mount -t tmpfs -o mode=1777 tmpfs /tmp
mount -o remount,bind,ro /
# The check that the confinement holds before anything runs.
if touch /.pixmora-confine-check 2>/dev/null; then
  rm -f /.pixmora-confine-check
  echo "confine: the root file system is still writable" >&2
  exit 2
fi
exec "$@"'
if [ "$(id -u)" = 0 ]; then
  exec unshare --mount --net -- bash -c "$inner" confine "$folder" "$@"
fi
exec unshare --user --map-root-user --mount --net -- bash -c "$inner" confine "$folder" "$@"
