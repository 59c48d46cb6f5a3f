#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
filedlg_install "${FILEDLG_BUILD_PACKAGES[@]}"
filedlg_install_test_packages
filedlg_install "${FILEDLG_DESKTOP_PACKAGES[@]}"
# Without root the packages cannot come; the Wine cases then report skipped.
filedlg_install --i386 "${FILEDLG_WINE_PACKAGES[@]}" ||
  echo "filedlg: the Wine suite will be skipped"

step() { printf '\n== %s\n' "$*"; }

# Adds up what every ctest run passed and failed, for one closing line.
passed=0
failed=0
count_tests() {
  local log=$1 line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  [ -n "$line" ] || return 0
  local bad total
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}
run_ctest() {
  local log
  log=$(mktemp)
  local status=0
  ctest "$@" 2>&1 | tee "$log" || status=$?
  count_tests "$log"
  rm -f "$log"
  return "$status"
}

# First, since the native tests run this .exe under Wine.
step "win32: cross-build"
cmake --preset win32
cmake --build --preset win32

step "native: build and test (with the win32 program under Wine)"
cmake --preset native -DBUILD_TESTING=ON
cmake --build --preset native
wine_timing() { cat build/native/wine/timing 2>/dev/null || true; }
run_ctest --preset native || { wine_timing; exit 1; }
wine_timing

step "sanitize: build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize
run_ctest --preset sanitize

step "fuzz: each target for a short run on its seed corpus"
bash scripts/fuzz.sh

echo
echo "filedlg: $passed passed, $failed failed"
