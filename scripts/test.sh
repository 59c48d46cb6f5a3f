#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
filedlg_install "${FILEDLG_BUILD_PACKAGES[@]}" "${FILEDLG_TEST_PACKAGES[@]}"
# Without root the packages cannot come; the Wine cases then report skipped.
filedlg_install --i386 "${FILEDLG_WINE_PACKAGES[@]}" ||
  echo "filedlg: the Wine suite will be skipped"

step() { printf '\n== %s\n' "$*"; }

# First, since the native tests run this .exe under Wine.
step "win32: cross-build"
cmake --preset win32
cmake --build --preset win32

step "native: build and test (with the win32 program under Wine)"
cmake --preset native -DBUILD_TESTING=ON
cmake --build --preset native
wine_timing() { cat build/native/wine/timing 2>/dev/null || true; }
ctest --preset native || { wine_timing; exit 1; }
wine_timing

step "sanitize: build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

step "fuzz: each target for a short run on its seed corpus"
bash scripts/fuzz.sh
