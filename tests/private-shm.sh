#!/bin/sh
# Runs a command with a /dev/shm of its own, in a mount namespace of its own (as root, or else in a
# user namespace where the caller counts as root). jack2 keeps in /dev/shm what all servers of
# one user share: the client sockets, named by client and user only, the metadata database, which
# any server deletes when it exits, and the registry of servers. With a /dev/shm of its own, a
# test's JACK server and clients meet no other test's, so the tests run side by side.
# In a chroot whose root is no mount point the namespace's mounts cannot all be made private; there
# only /dev/shm is, when it is a mount point itself, before the new one goes over it.
set -e
inner='mount -t tmpfs -o mode=1777 velmora-shm /dev/shm && exec "$@"'
if [ "$(id -u)" -eq 0 ]; then
  unshare=unshare
else
  unshare='unshare --map-root-user'
fi
if $unshare --mount true 2>/dev/null; then
  exec $unshare --mount -- sh -c "$inner" sh "$@"
fi
exec $unshare --mount --propagation unchanged -- sh -c "mount --make-private /dev/shm && $inner" sh "$@"
