#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the caller's
# folder, so that a relative FILE means what the caller meant. What the build
# prints goes to standard error, and nothing at all when it had nothing to do.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd -P)"
(
  cd "$repo"
  . scripts/deps.sh
  . scripts/build_folder.sh
  filedlg_install build >&2
  filedlg_own_build_folder native
  # Once configured, the build itself runs CMake again when it must.
  if [ ! -f build/native/build.ninja ]; then
    cmake --preset native -DBUILD_TESTING=OFF >/dev/null
  fi
  # The source globs are checked on every build; that alone is no news.
  cmake --build --preset native --target filedlg |
    sed -e '/Re-checking globbed directories/d' -e '/^ninja: no work to do\.$/d' >&2
)
exec "$repo/build/native/filedlg" "$@"
