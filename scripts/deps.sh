# Installs the Debian packages a step needs, when they are missing.
# Sourced by run.sh and test.sh.

filedlg_missing_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$pkg")
  done
  [ "${#missing[@]}" -eq 0 ] || printf '%s\n' "${missing[@]}"
}

# filedlg_install [--i386] PACKAGE...
filedlg_install() {
  local i386=0
  if [ "${1:-}" = --i386 ]; then i386=1; shift; fi
  local missing
  mapfile -t missing < <(filedlg_missing_packages "$@")
  [ "${#missing[@]}" -eq 0 ] && return 0
  local line="apt-get install -y ${missing[*]}"
  if [ "$i386" -eq 1 ]; then line="dpkg --add-architecture i386 && apt-get update && $line"; fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "filedlg: missing Debian packages: ${missing[*]}" >&2
    echo "filedlg: run as root:  $line" >&2
    return 1
  fi
  echo "filedlg: installing ${missing[*]}"
  if [ "$i386" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null || return 1
  apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null || return 1
}

FILEDLG_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libncurses-dev libgtk-3-dev)
# fuse3 and libfuse3-dev: the slow and stuck folders of the reading cases.
FILEDLG_TEST_PACKAGES=(libgtest-dev libvterm-dev locales clang g++-mingw-w64-i686 fuse3
  libfuse3-dev)

# The sanitizer and fuzzer runtimes belong to one clang release: the package
# is named after the major version of the clang that is installed.
filedlg_clang_runtime_package() {
  local major
  major=$(clang -dumpversion 2>/dev/null | cut -d. -f1)
  if [ -z "$major" ]; then
    echo "filedlg: no clang to take the runtime's version from" >&2
    return 1
  fi
  echo "libclang-rt-$major-dev"
}

# The test packages, then the runtime of the clang they brought.
filedlg_install_test_packages() {
  filedlg_install "${FILEDLG_TEST_PACKAGES[@]}" || return 1
  local runtime
  runtime=$(filedlg_clang_runtime_package) || return 1
  filedlg_install "$runtime"
}
# The desktop dialog's cases: their own Xvfb, worked with xdotool; xprop reads
# owners and what the chooser-state module writes, xwd pictures.
FILEDLG_DESKTOP_PACKAGES=(xvfb xdotool x11-utils x11-apps)
FILEDLG_WINE_PACKAGES=(wine wine32 xvfb xdotool x11-utils x11-apps imagemagick)
