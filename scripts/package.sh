#!/usr/bin/env bash
# The Debian package, made and checked as a release would be.
#   package.sh build OUT_DIR
#     Builds the source and binary packages from the checkout's tracked files
#     as they are (changes not committed included), with an orig tarball made
#     by git archive, runs lintian on them (no error or warning may remain),
#     and leaves filedlg_VERSION_ARCH.deb and the rest in OUT_DIR.
#   package.sh install-check SUITE DEB
#     As root: installs DEB with apt in a fresh minimal root of the Debian
#     release SUITE (bookworm, trixie), so that the package's own Depends
#     must bring what it needs, and runs /usr/bin/filedlg there. The minimal
#     root is made once with mmdebstrap and kept in $FILEDLG_CACHE (default
#     /var/cache/filedlg) as SUITE-minimal/; each check runs on an overlay of
#     it that is thrown away afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each run does one of the two; what it made or mounted goes with it.
work=
place=
root=

# Tags lintian may still give: an initial upload closes no ITP bug here.
lintian_allowed=(initial-upload-closes-no-bugs)

build() {
  local out
  out=$(realpath -m "$1")
  local version upstream tree log
  version=$(dpkg-parsechangelog -S Version)
  upstream=${version%-*}
  # The tracked files as they are now: a commit of the work tree when it
  # has changes, else HEAD.
  tree=$(git stash create 2>/dev/null || true)
  tree=${tree:-HEAD}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  git archive --prefix="filedlg-$upstream/" "$tree" -- . ':(exclude)debian' |
    gzip -n >"$work/filedlg_$upstream.orig.tar.gz"
  git archive --prefix="filedlg-$upstream/" "$tree" | tar -x -C "$work"
  log=$out/build.log
  mkdir -p "$out"
  rm -f "$out"/filedlg_* "$out"/filedlg-dbgsym_*
  echo "filedlg: dpkg-buildpackage -us -uc (log: $log)"
  local started=$SECONDS
  if ! (cd "$work/filedlg-$upstream" && dpkg-buildpackage -us -uc -Jauto) >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "filedlg: dpkg-buildpackage failed; the whole log is $log" >&2
    return 1
  fi
  grep -E '^(Total Test time|[0-9]+% tests passed)' "$log" || true
  echo "filedlg: dpkg-buildpackage took $((SECONDS - started)) s"
  started=$SECONDS
  cp "$work"/filedlg_* "$work"/filedlg-dbgsym_* "$out"/ 2>/dev/null || true
  local changes
  changes=$(echo "$out"/filedlg_"${version}"_*.changes)
  echo "filedlg: lintian $(lintian --version | cut -d' ' -f2) on $(basename "$changes")"
  local as_user=()
  # Lintian advises against root; it only reads what it checks.
  [ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups
    env HOME=/tmp TMPDIR=/tmp)
  "${as_user[@]}" lintian --display-info --fail-on error,warning \
    --suppress-tags "$(IFS=,; echo "${lintian_allowed[*]}")" "$changes"
  echo "filedlg: lintian gives no error or warning ($((SECONDS - started)) s)"
  ls "$out"/*.deb
}

# What the program prints at start and after a LOAD that finds no terminal,
# run from /srv/check with no argument: byte for byte.
expected_output() {
  printf 'CD = /srv/check\r\nP0 = /usr/bin/\r\n\r\nenter LOAD, SAVE, or QUIT...\r\n'
  printf '> cancel pressed\r\n>\r\n> '
}

install_check() {
  local suite=$1 deb
  deb=$(realpath "$2")
  local cache
  cache=$(realpath -m "${FILEDLG_CACHE:-/var/cache/filedlg}")
  local minimal=$cache/$suite-minimal
  mkdir -p "$cache"
  exec 8>"$cache/$suite-minimal.lock"
  flock 8
  local make_root=(mmdebstrap --variant=apt "$suite")
  local hash
  hash=$(printf '%s\n' "${make_root[@]}" | sha256sum | cut -d' ' -f1)
  if [ ! -d "$minimal" ] || [ "$(cat "$minimal.sha256" 2>/dev/null)" != "$hash" ]; then
    echo "filedlg: making a minimal $suite root in $minimal"
    rm -rf --one-file-system "$minimal" "$minimal.new" "$minimal.sha256"
    local start=$SECONDS
    "${make_root[@]}" "$minimal.new" 2>&1 | tail -n 2
    mv "$minimal.new" "$minimal"
    echo "$hash" >"$minimal.sha256"
    echo "filedlg: minimal $suite root made in $((SECONDS - start)) s"
  else
    echo "filedlg: reusing the minimal $suite root in $minimal"
  fi

  place=$(mktemp -d)
  root=$place/root
  mkdir -p "$place/upper" "$place/work" "$root"
  trap 'umount_all "$root"; rm -rf --one-file-system "$place"' EXIT
  mount -t overlay overlay -o "lowerdir=$minimal,upperdir=$place/upper,workdir=$place/work" "$root"
  local where
  for where in /proc /dev /dev/pts; do mount --bind "$where" "$root$where"; done

  cp "$deb" "$root/tmp/"
  local in_root=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive)
  # Depends alone: GTK, which is only recommended, stays out.
  if ! { "${in_root[@]}" apt-get update -q &&
    "${in_root[@]}" apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")"; } \
    >"$place/apt.log" 2>&1; then
    cat "$place/apt.log"
    echo "filedlg: apt could not install $(basename "$deb") in the $suite root" >&2
    return 1
  fi
  echo "filedlg: apt installed $(grep -oE '^Setting up [^ ]+' "$place/apt.log" | cut -d' ' -f3 |
    cut -d: -f1 | paste -sd' ') in the minimal $suite root"
  if "${in_root[@]}" dpkg-query -W -f='${db:Status-Abbrev}\n' 'libgtk-3-0*' 2>/dev/null |
    grep -q '^ii'; then
    echo "filedlg: GTK came with the package in the $suite root" >&2
    return 1
  fi

  local failed=0
  mkdir -p "$root/srv/check"
  # No terminal (a session of its own), no display, no TERM: LOAD cancels.
  printf 'load\nquit\n' |
    setsid -w chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 \
      sh -c 'cd /srv/check && exec /usr/bin/filedlg' >"$place/out" 2>"$place/err" || {
    echo "filedlg: /usr/bin/filedlg ended with status $? in the $suite root" >&2
    failed=1
  }
  if ! cmp -s "$place/out" <(expected_output); then
    echo "filedlg: /usr/bin/filedlg printed in the $suite root:" >&2
    od -c "$place/out" | head -n 20 >&2
    echo "filedlg: where this was expected:" >&2
    expected_output | od -c >&2
    failed=1
  else
    echo "filedlg: /usr/bin/filedlg in the $suite root prints the start-up lines and cancel pressed"
  fi
  [ ! -s "$place/err" ] || sed 's/^/  standard error: /' "$place/err"

  local page=$root/usr/share/man/man1/filedlg.1.gz
  if [ ! -f "$page" ]; then
    echo "filedlg: no man page $page" >&2
    failed=1
  elif [ -n "$(man --warnings -l "$page" 2>&1 >/dev/null)" ]; then
    echo "filedlg: man warns on the installed page:" >&2
    man --warnings -l "$page" 2>&1 >/dev/null | head >&2
    failed=1
  fi
  # The README's links to docs/ and LICENSE hold where the package put them.
  python3 scripts/check_links.py "$root/usr/share/doc/filedlg" || failed=1
  [ "$failed" -eq 0 ] && echo "filedlg: the man page and the documents are installed"
  return "$failed"
}

umount_all() {
  local root=$1 target
  for target in $(awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' \
    /proc/self/mountinfo | sort -r); do
    umount "$target" 2>/dev/null || umount -l "$target"
  done
}

case ${1:-} in
  build) build "$2" ;;
  install-check) install_check "$2" "$3" ;;
  *)
    echo "usage: package.sh build OUT_DIR | install-check SUITE DEB" >&2
    exit 2
    ;;
esac
