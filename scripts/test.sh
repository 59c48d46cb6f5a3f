#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test;
# then, as root, the same again in a fresh Debian 13 root (scripts/debian13.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/build_folder.sh
# Without root the Wine packages cannot come; the Wine cases then report skipped.
# The Debian 13 run needs root, and is not made again inside its own root.
groups=(build test desktop)
# The lint gate runs on Debian 12 alone, with its clang tools.
lint=0
if [ "$(. /etc/os-release && echo "${ID:-}-${VERSION_ID:-}")" = debian-12 ]; then
  lint=1
  groups+=(lint)
fi
# The Debian package is built and checked with lintian on every release;
# installing it in a fresh root needs root, and is done from outside the
# Debian 13 root for the package built there.
groups+=(package)
install_check=0
if [ -z "${FILEDLG_IN_DEBIAN13_ROOT:-}" ] && [ "$(id -u)" -eq 0 ]; then
  install_check=1
  groups+=(roots)
fi
debian13=0
if [ -z "${FILEDLG_IN_DEBIAN13_ROOT:-}" ] && [ "$(id -u)" -eq 0 ] &&
  [ "${FILEDLG_SKIP_DEBIAN13:-0}" != 1 ]; then
  debian13=1
  groups+=(debian13)
fi
filedlg_install --optional wine -- "${groups[@]}"
for preset in win32 native sanitize fuzz; do filedlg_own_build_folder "$preset"; done

step() { printf '\n== %s\n' "$*"; }

# Adds up what every ctest run passed, failed and skipped, for one closing line.
passed=0
failed=0
skipped=0
count_tests() {
  local log=$1 line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  [ -n "$line" ] || return 0
  local bad total missed
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  # ctest counts a skipped case among the passed, and lists it apart.
  missed=$(grep -cE '^[[:space:]]*[0-9]+ - .*\((Skipped|Disabled)\)$' "$log" || true)
  passed=$((passed + total - bad - missed))
  failed=$((failed + bad))
  skipped=$((skipped + missed))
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
counts() { echo "$1 passed, $2 failed, $3 skipped"; }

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

# The program as built and tested, packaged: the Debian package, checked,
# and as root installed where nothing else is.
release=$(. /etc/os-release && echo "${NAME%% *} ${VERSION_ID:-}")
deb_name=filedlg_$(dpkg-parsechangelog -S Version)_$(dpkg --print-architecture).deb
# package_check SUITE DEB: the package installed in a fresh minimal root
# of that release (scripts/package.sh).
package_check() {
  local started=$SECONDS
  bash scripts/package.sh install-check "$@"
  echo "filedlg: the install check took $((SECONDS - started)) s"
}

step "package: the Debian package with its build-daemon tests, and lintian"
started=$SECONDS
bash scripts/package.sh build build/deb
echo "filedlg: the package build and lintian took $((SECONDS - started)) s"
if [ "$install_check" -eq 1 ]; then
  step "package: $deb_name installed in a fresh minimal $release root"
  package_check "$(. /etc/os-release && echo "$VERSION_CODENAME")" "build/deb/$deb_name"
fi

step "sanitize: build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize
run_ctest --preset sanitize

step "fuzz: each target for a short run on its seed corpus"
bash scripts/fuzz.sh

if [ "$lint" -eq 1 ]; then
  step "lint: the format, and clang-tidy on the product sources"
  bash scripts/lint.sh
fi

here=$(. /etc/os-release && echo "${NAME%% *} ${VERSION_ID:-}")
if [ "$debian13" -eq 0 ]; then
  echo
  if [ "${FILEDLG_SKIP_DEBIAN13:-0}" = 1 ]; then
    echo "filedlg: no Debian 13 run (FILEDLG_SKIP_DEBIAN13=1)"
  elif [ -z "${FILEDLG_IN_DEBIAN13_ROOT:-}" ]; then
    echo "filedlg: no Debian 13 run (it needs root)"
  fi
  echo "filedlg: $(counts "$passed" "$failed" "$skipped")"
  exit 0
fi

step "Debian 13: the same in a fresh root"
summary=$(mktemp)
status=0
started=$SECONDS
bash scripts/debian13.sh "$summary" build/deb-debian13 || status=$?
echo "filedlg: the Debian 13 run took $((SECONDS - started)) s"
if [ "$status" -eq 0 ]; then
  step "package: Debian 13's $deb_name installed in a fresh minimal Debian 13 root"
  package_check trixie "build/deb-debian13/$deb_name" || status=$?
fi
read -r _ inner_passed _ inner_failed _ inner_skipped _ < <(tr -d ',' <"$summary") || true
rm -f "$summary"
echo
echo "$here (this machine): $(counts "$passed" "$failed" "$skipped")"
if [ -z "${inner_passed:-}" ]; then
  echo "Debian 13 (fresh root): no closing line (status $status)"
  echo "filedlg: $(counts "$passed" $((failed + 1)) "$skipped")"
  exit 1
fi
echo "Debian 13 (fresh root): $(counts "$inner_passed" "$inner_failed" "$inner_skipped")"
echo "filedlg: $(counts $((passed + inner_passed)) $((failed + inner_failed)) \
  $((skipped + inner_skipped)))"
if [ "$inner_skipped" -gt "$skipped" ]; then
  echo "filedlg: Debian 13 skipped more cases than $here" >&2
  exit 1
fi
exit "$status"
