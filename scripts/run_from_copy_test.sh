#!/usr/bin/env bash
# run.sh in a copy of the checkout, then in that copy moved elsewhere: each
# time the copied build folder, made for another source folder, is made anew,
# the program that starts is the copy's own, and a second start prints
# nothing but the program's output.
#   run_from_copy_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
place=$(mktemp -d "${TMPDIR:-/tmp}/filedlg-run-copy.XXXXXX")
trap 'rm -rf "$place"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The checkout without its builds, but for the configured native folder,
# which names the original source folder.
copy=$place/copy
mkdir -p "$copy/build/native"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$copy"
cp "$build_dir/CMakeCache.txt" "$build_dir/build.ninja" "$copy/build/native/"

# start CHECKOUT NAME: run.sh there, QUIT on its input, from the place.
start() {
  (cd "$place" && echo quit | bash "$1/scripts/run.sh" >"$place/$2.out" 2>"$place/$2.err") ||
    fail "$2: run.sh exited with $?; its errors: $(cat "$place/$2.err")"
  local expected
  expected=$(printf 'CD = %s\r\nP0 = %s/build/native/\r\n\r\nenter LOAD, SAVE, or QUIT...\r\n> ' \
    "$(cd "$place" && pwd -P)" "$(cd "$1" && pwd -P)")
  [ "$(cat "$place/$2.out")" = "$expected" ] ||
    fail "$2: standard output is not the program's alone:$(printf '\n')$(cat -A "$place/$2.out")"
}

# check_starts CHECKOUT WHAT: a first start that builds, a second that is silent.
check_starts() {
  start "$1" "$2-first"
  grep -q "made for $3; making it anew" "$place/$2-first.err" ||
    fail "$2: the build folder made for $3 was not made anew: $(cat "$place/$2-first.err")"
  grep -q 'Linking CXX executable filedlg' "$place/$2-first.err" ||
    fail "$2: the first start built nothing: $(cat "$place/$2-first.err")"
  start "$1" "$2-second"
  [ ! -s "$place/$2-second.err" ] ||
    fail "$2: a start with nothing to build printed: $(cat "$place/$2-second.err")"
  echo "ok: $2"
}

check_starts "$copy" copied "$(cd "$source_dir" && pwd -P)"
mv "$copy" "$place/moved"
check_starts "$place/moved" moved "$(cd "$place" && pwd -P)/copy"
