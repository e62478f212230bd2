#!/usr/bin/env bash
# Runs a command that must write nowhere but its own folder: random input
# reaches the program's file dialogs, which can rename, delete and save
# anywhere the user may. In a mount namespace of its own the whole file
# system turns read-only except FOLDER, and /tmp is a fresh, empty tmpfs (the
# X server's sockets and locks go there). A network namespace of its own
# keeps its X server's abstract socket apart: outside the fresh /tmp's lock
# files, another server may take the same display number.
#   tests/monkey/confine.sh [--read PATH]... FOLDER COMMAND...
# FOLDER and each PATH that lie under /tmp (a checkout there, its build) are
# carried into the fresh /tmp at the same place: FOLDER writable, each PATH
# read-only; nothing else of the old /tmp is seen. /tmp itself cannot be the
# folder. Needs mount namespaces: run as root, or where unprivileged user
# namespaces are allowed. Refuses to run the command unconfined.
set -euo pipefail
read_paths=()
while [ "${1:-}" = --read ]; do
  read_paths+=("$(realpath "$2")")
  shift 2
done
folder=$(realpath "$1")
shift
case "$folder" in
  / | /tmp) echo "confine: the folder cannot be $folder itself" >&2; exit 2 ;;
esac
inner='set -e
folder=$1; shift
nread=$1; shift
reads=("${@:1:$nread}"); shift "$nread"
mount --make-rprivate /
mount --bind "$folder" "$folder"
# The old /tmp stays reachable through a descriptor while the fresh one covers
# it, so that what must be seen of it is bound back at its own place.
exec 3</tmp
mount -t tmpfs -o mode=1777 tmpfs /tmp
carry() {
  case "$1" in
    /tmp/*) mkdir -p "$1"; mount --no-canonicalize --bind "/proc/self/fd/3/${1#/tmp/}" "$1"
            [ "$2" = ro ] && mount -o remount,bind,ro "$1" ;;
  esac
  return 0
}
for path in "${reads[@]}"; do carry "$path" ro; done
carry "$folder" rw
exec 3<&-
mount -o remount,bind,ro /
# The check that the confinement holds before anything runs.
if touch /.pixmora-confine-check 2>/dev/null; then
  rm -f /.pixmora-confine-check
  echo "confine: the root file system is still writable" >&2
  exit 2
fi
exec "$@"'
args=("$folder" "${#read_paths[@]}" "${read_paths[@]}" "$@")
if [ "$(id -u)" = 0 ]; then
  exec unshare --mount --net -- bash -c "$inner" confine "${args[@]}"
fi
exec unshare --user --map-root-user --mount --net -- bash -c "$inner" confine "${args[@]}"
