#!/usr/bin/env bash
# Installs what is missing, builds, and prints the dialog's speed tables:
# the model alone, the drawn dialog on look-ups slowed or hung by a FUSE file
# system, then the whole program against a bare getdents64 pass,
# ls -f, dialog --fselect and nnn's picker, on shuffled folders on tmpfs and
# on disk, and on a folder whose reads are slowed with strace.
# Last, LOAD to the desktop dialog's window beside zenity's, warm and cold,
# and to the terminal dialog's first screen with and without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/build_folder.sh
filedlg_install build bench desktop test
filedlg_own_build_folder native
cmake --preset native -DBUILD_TESTING=ON >/dev/null
cmake --build --preset native --target filedlg filedlg_bench filedlg_chooser_state
build/native/filedlg_bench
# The drawn dialog on a disk whose look-ups are slow or hang: the tests' FUSE
# file system, the runs of each delay taking turns.
cmake --build --preset native --target filedlg_disk_waits_bench
build/native/filedlg_disk_waits_bench 5
# The speed table mounts a tmpfs of its own there; stopped part way, it is
# unmounted all the same, unless it was mounted before this run.
bench_tmpfs=/var/tmp/filedlg_bench_tmpfs
if ! mountpoint -q "$bench_tmpfs"; then
  trap 'if mountpoint -q "$bench_tmpfs"; then umount "$bench_tmpfs"; fi' EXIT
  trap 'exit 130' INT TERM HUP
fi
# Debian's python, which python3-pyte is for.
# Three runs of each, medians: this machine's speed drifts within seconds.
/usr/bin/python3 bench/dialog_speed.py --exe build/native/filedlg --runs 3
python3 bench/desktop_speed.py --exe build/native/filedlg
