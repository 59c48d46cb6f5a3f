# The Debian packages each step needs, and what installs them.
# Sourced by run.sh and test.sh.

FILEDLG_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libncurses-dev libgtk-3-dev)
# fuse3 and libfuse3-dev: the slow and stuck folders of the reading cases.
# python3: the checks of the includes and of the docs' links.
# strace: the case that watches what the dialog's own thread calls.
# ncurses-term: the entries of the terminals whose keys the cases type.
# tmux: the case that resizes a window whose lines tmux rewraps.
FILEDLG_TEST_PACKAGES=(libgtest-dev libvterm-dev locales clang g++-mingw-w64-i686 fuse3
  libfuse3-dev python3 strace ncurses-term tmux)
# The desktop dialog's cases: their own Xvfb, worked with xdotool; xprop reads
# owners and what the chooser-state module writes, xwd pictures; weston is the
# headless Wayland compositor of the cases on that backend. xterm,
# rxvt-unicode and pterm (PuTTY's terminal, without the network) are the
# real terminals the key cases press keys in; xsel holds what they paste.
FILEDLG_DESKTOP_PACKAGES=(xvfb xdotool x11-utils x11-apps weston xterm rxvt-unicode pterm xsel)
# wine32 is i386's, so that architecture is added for it.
FILEDLG_WINE_PACKAGES=(wine wine32 xvfb xdotool x11-utils x11-apps)
# The lint gate, with Debian 12's clang tools only, so that their findings
# never move with the tools' version.
FILEDLG_LINT_PACKAGES=(clang-format clang-tidy)
# The Debian package: dpkg-buildpackage with debhelper, and lintian on what it
# makes (devscripts' debuild is not used).
FILEDLG_PACKAGE_PACKAGES=(build-essential debhelper lintian)
# The speed tables: the programs compared with, and pyte to read screens.
FILEDLG_BENCH_PACKAGES=(libgtest-dev libvterm-dev libbenchmark-dev python3 python3-pyte strace
  dialog nnn zenity)

filedlg_missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$' ||
      echo "$pkg"
  done
}

# The sanitizer and fuzzer runtimes belong to one clang release: that of the
# clang installed, or else Debian's own (libclang-rt-dev follows its clang).
filedlg_clang_runtime_package() {
  local major
  major=$(clang -dumpversion 2>/dev/null | cut -d. -f1)
  if [ -n "$major" ]; then echo "libclang-rt-$major-dev"; else echo libclang-rt-dev; fi
}

# The packages of the named groups (build, test, desktop, wine, bench, lint,
# package, and debian13 or roots: what makes the fresh roots), each once.
filedlg_group_packages() {
  local group
  for group in "$@"; do
    case $group in
      build) printf '%s\n' "${FILEDLG_BUILD_PACKAGES[@]}" ;;
      test) printf '%s\n' "${FILEDLG_TEST_PACKAGES[@]}" "$(filedlg_clang_runtime_package)" ;;
      desktop) printf '%s\n' "${FILEDLG_DESKTOP_PACKAGES[@]}" ;;
      wine) printf '%s\n' "${FILEDLG_WINE_PACKAGES[@]}" ;;
      bench) printf '%s\n' "${FILEDLG_BENCH_PACKAGES[@]}" ;;
      lint) printf '%s\n' "${FILEDLG_LINT_PACKAGES[@]}" ;;
      package) printf '%s\n' "${FILEDLG_PACKAGE_PACKAGES[@]}" ;;
      # mmdebstrap makes the Debian 13 root and the fresh roots the package
      # is installed in.
      debian13 | roots) echo mmdebstrap ;;
      *) echo "filedlg: no package group $group" >&2; return 1 ;;
    esac
  done | awk '!seen[$0]++'
}

# filedlg_install [--optional GROUP...] [--] GROUP...
# Installs, as root, every package missing from the groups; for anyone else
# it names them all in one apt-get line, and fails when a required group
# misses any (an optional group's missing packages alone do not fail).
filedlg_install() {
  local required=() optional=()
  if [ "${1:-}" = --optional ]; then
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do optional+=("$1"); shift; done
    shift
  fi
  required=("$@")
  local need_required need_optional
  mapfile -t need_required < <(filedlg_missing_packages $(filedlg_group_packages "${required[@]}"))
  mapfile -t need_optional < <(filedlg_missing_packages \
    $(filedlg_group_packages "${optional[@]}" | grep -vxF -f <(filedlg_group_packages "${required[@]}")))
  local missing=("${need_required[@]}" "${need_optional[@]}")
  [ "${#missing[@]}" -eq 0 ] && return 0
  local i386=0 pkg
  for pkg in "${missing[@]}"; do [ "$pkg" = wine32 ] && i386=1; done
  if [ "$i386" -eq 1 ] && dpkg --print-foreign-architectures | grep -qx i386; then i386=0; fi
  if [ -n "${FILEDLG_IN_DEBIAN13_ROOT:-}" ]; then
    # The root is made with these very lists: a miss there is a fault.
    echo "filedlg: the Debian 13 root lacks ${missing[*]}" >&2
    return 1
  fi
  if [ "$(id -u)" -ne 0 ]; then
    local line="apt-get install -y ${missing[*]}"
    if [ "$i386" -eq 1 ]; then line="dpkg --add-architecture i386 && apt-get update && $line"; fi
    echo "filedlg: missing Debian packages: ${missing[*]}" >&2
    echo "filedlg: run as root:  $line" >&2
    [ "${#need_required[@]}" -eq 0 ]
    return
  fi
  echo "filedlg: installing ${missing[*]}" >&2
  if [ "$i386" -eq 1 ]; then dpkg --add-architecture i386; fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null || return 1
  apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}
