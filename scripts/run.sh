#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
filedlg_install "${FILEDLG_BUILD_PACKAGES[@]}"
cmake --preset native -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset native --target filedlg
exec build/native/filedlg "$@"
