#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the caller's
# folder, so that a relative FILE means what the caller meant.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$repo"
  . scripts/deps.sh
  filedlg_install "${FILEDLG_BUILD_PACKAGES[@]}"
  cmake --preset native -DBUILD_TESTING=OFF >/dev/null
  cmake --build --preset native --target filedlg >&2
)
exec "$repo/build/native/filedlg" "$@"
