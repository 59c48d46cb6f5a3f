#!/usr/bin/env bash
# Installs what is missing, builds, and prints the dialog's speed tables:
# the model alone, then the whole program against a bare getdents64 pass,
# ls -f, dialog --fselect and nnn's picker, on shuffled folders on tmpfs and
# on disk, and on a folder whose reads are slowed with strace.
# Last, LOAD to the desktop dialog's window beside zenity's, warm and cold,
# and to the terminal dialog's first screen with and without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
filedlg_install "${FILEDLG_BUILD_PACKAGES[@]}" libgtest-dev libvterm-dev libbenchmark-dev python3 \
  python3-pyte strace dialog nnn libgtk-3-dev zenity "${FILEDLG_DESKTOP_PACKAGES[@]}"
cmake --preset native >/dev/null
cmake --build --preset native --target filedlg filedlg_bench
build/native/filedlg_bench
# Debian's python, which python3-pyte is for.
/usr/bin/python3 bench/dialog_speed.py --exe build/native/filedlg
python3 bench/desktop_speed.py --exe build/native/filedlg
