#!/usr/bin/env bash
# Installs what is missing, builds, and prints the dialog's speed tables:
# the model alone, then the whole program against a bare readdir pass,
# dialog --fselect and nnn's picker. Folders are made once under /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
filedlg_install "${FILEDLG_BUILD_PACKAGES[@]}" libgtest-dev libvterm-dev libbenchmark-dev python3 \
  dialog nnn
cmake --preset native >/dev/null
cmake --build --preset native --target filedlg filedlg_bench
build/native/filedlg_bench
python3 bench/dialog_speed.py --exe build/native/filedlg
