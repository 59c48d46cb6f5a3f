#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
filedlg_install "${FILEDLG_BUILD_PACKAGES[@]}" "${FILEDLG_TEST_PACKAGES[@]}"
filedlg_install --i386 "${FILEDLG_WINE_PACKAGES[@]}"

step() { printf '\n== %s\n' "$*"; }

step "native: build and test"
cmake --preset native -DBUILD_TESTING=ON
cmake --build --preset native
ctest --preset native

step "sanitize: build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

step "win32: cross-build"
cmake --preset win32
cmake --build --preset win32
