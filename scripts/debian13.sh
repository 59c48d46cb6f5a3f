#!/usr/bin/env bash
# Runs the test command again in a fresh Debian 13 (trixie) root, from a
# clean clone of this checkout's commit, and writes that run's closing line
# to SUMMARY_FILE, and the Debian package it built to DEB_DIR. Needs root:
# mmdebstrap, chroot and bind mounts.
#   debian13.sh SUMMARY_FILE [DEB_DIR]
# The root is kept in $FILEDLG_CACHE (default /var/cache/filedlg) as
# debian13/, and made again when its package list changes: the list's hash
# is kept beside it in debian13.sha256.
set -euo pipefail
cd "$(dirname "$0")/.."
summary_file=$1
deb_dir=${2:-}
. scripts/deps.sh

cache=$(realpath -m "${FILEDLG_CACHE:-/var/cache/filedlg}")
root=$cache/debian13
mkdir -p "$cache"
# One run at a time makes or uses the root.
exec 9>"$cache/debian13.lock"
flock 9

# Every group the test command installs, with the runtime of Debian 13's own
# clang (libclang-rt-dev follows it), and git for the clone. wine32 is i386's.
mapfile -t packages < <({
  filedlg_group_packages build desktop wine package
  printf '%s\n' "${FILEDLG_TEST_PACKAGES[@]}" libclang-rt-dev git
} | sed 's/^wine32$/wine32:i386/' | sort -u)
make_root=(mmdebstrap --variant=apt --architectures=amd64,i386
  "--include=$(IFS=,; echo "${packages[*]}")" trixie)
hash=$(printf '%s\n' "${make_root[@]}" | sha256sum | cut -d' ' -f1)

# What is mounted under the root, deepest first.
mounts_under_root() {
  awk -v root="$root/" 'index($5, root) == 1 { print $5 }' /proc/self/mountinfo | sort -r
}
unmount_root() {
  local target
  for target in $(mounts_under_root); do umount "$target" 2>/dev/null || umount -l "$target"; done
}

# A run that was killed may have left its mounts.
unmount_root

if [ ! -d "$root" ] || [ "$(cat "$cache/debian13.sha256" 2>/dev/null)" != "$hash" ]; then
  echo "filedlg: making a Debian 13 root in $root"
  rm -rf --one-file-system "$root" "$root.new" "$cache/debian13.sha256"
  start=$SECONDS
  "${make_root[@]}" "$root.new" 2>&1 | tail -n 3
  mv "$root.new" "$root"
  echo "$hash" >"$cache/debian13.sha256"
  echo "filedlg: Debian 13 root made in $((SECONDS - start)) s"
else
  echo "filedlg: reusing the Debian 13 root in $root"
fi

# Processes running in the root, as "PID (NAME)".
root_processes() {
  local pid
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" != "$root" ] ||
      echo "${pid#/proc/} ($(cat "$pid/comm" 2>/dev/null))"
  done
}
# What a stopped run left running there.
stop_root_processes() {
  local pids=() try signal
  for try in 1 2 3 4 5 6 7 8 9 10; do
    mapfile -t pids < <(root_processes | cut -d' ' -f1)
    [ "${#pids[@]}" -eq 0 ] && return 0
    signal=-TERM
    [ "$try" -lt 10 ] || signal=-KILL
    kill "$signal" "${pids[@]}" 2>/dev/null || true
    sleep 0.5
  done
}
log=
trap 'stop_root_processes; unmount_root; rm -f "$log"' EXIT
trap 'exit 130' INT TERM HUP
# What the tests use of the machine: processes, devices (/dev/fuse among
# them), terminals, shared memory, and the X sockets, so that a display
# number taken on either side is seen as taken on both.
mkdir -p /tmp/.X11-unix
chmod 1777 /tmp/.X11-unix
for place in /proc /sys /dev /dev/pts /dev/shm /tmp/.X11-unix; do
  mountpoint -q "$place" || [ "$place" = /tmp/.X11-unix ] || continue
  mkdir -p "$root$place"
  mount --bind "$place" "$root$place"
done

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "filedlg: the Debian 13 run tests commit $commit; changes not committed are not in it"
fi
# Not under /root, which is closed to the cases that run as nobody.
clone=$root/srv/filedlg
rm -rf --one-file-system "$clone"
git clone -q --no-checkout "$PWD" "$clone"
git -C "$clone" checkout -q --detach "$commit"

# The inner run knows it is one (FILEDLG_IN_DEBIAN13_ROOT), so it makes no
# root of its own and installs nothing. Its lines are marked as its own.
log=$(mktemp)
status=0
# In the background, so that a signal is taken at once, not after the run.
(
  env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 CI="${CI:-}" FILEDLG_IN_DEBIAN13_ROOT=1 \
    chroot "$root" bash -c 'cd /srv/filedlg && exec bash scripts/test.sh' </dev/null 2>&1 |
    tee "$log" | sed -u 's/^/[debian13] /'
) &
wait $! || status=$?
# Every test stops what it started: a few seconds' grace, then what is
# still running there is a fault.
for _ in 1 2 3 4 5 6 7 8 9 10; do
  [ -n "$(root_processes)" ] || break
  sleep 0.5
done
if [ -n "$(root_processes)" ]; then
  echo "filedlg: still running in the Debian 13 root after its run:" $(root_processes)
  status=1
fi
grep -E '^filedlg: [0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$' "$log" | tail -n 1 >"$summary_file" ||
  true
if [ -n "$deb_dir" ]; then
  mkdir -p "$deb_dir"
  rm -f "$deb_dir"/*.deb
  cp "$clone"/build/deb/*.deb "$deb_dir"/ 2>/dev/null || true
fi
exit "$status"
