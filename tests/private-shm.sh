#!/bin/sh
# Runs a command with a /dev/shm of its own, in a mount namespace of its own (as root, or else in a
# user namespace where the caller counts as root). jack2 keeps in /dev/shm what all servers of
# one user share: the client sockets, named by client and user only, the metadata database, which
# any server deletes when it exits, and the registry of servers. With a /dev/shm of its own, a
# test's JACK server and clients meet no other test's, so the tests run side by side.
set -e
inner='mount -t tmpfs -o mode=1777 velmora-shm /dev/shm && exec "$@"'
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --mount -- sh -c "$inner" sh "$@"
fi
exec unshare --map-root-user --mount -- sh -c "$inner" sh "$@"
