#!/usr/bin/env bash
# What `cmake --install` puts under a prefix: exactly the program, its man
# page and the documents, and the README's links hold there.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=$({
  printf '%s\n' bin/filedlg share/man/man1/filedlg.1 share/doc/filedlg/README.md \
    share/doc/filedlg/LICENSE share/doc/filedlg/CHANGELOG.md
  (cd "$source" && find docs -type f) | sed 's|^|share/doc/filedlg/|'
} | sort)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$actual" != "$expected" ]; then
  echo "cmake --install put under the prefix:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
[ -x "$prefix/bin/filedlg" ] || { echo "bin/filedlg is not executable"; exit 1; }
python3 "$source/scripts/check_links.py" "$prefix/share/doc/filedlg"
echo "cmake --install: $(echo "$actual" | wc -l) files, the README's links hold"
