#!/usr/bin/env bash
# The lint gate: every tracked C++ file in the .clang-format style, and
# clang-tidy (.clang-tidy) clean on the product sources of the native build.
# Debian 12's clang-format and clang-tidy (14), so the results do not move
# with the tools' version. LINT_JOBS sets how many clang-tidy run at once.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${LINT_JOBS:-$(nproc)}
start=$SECONDS
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in clang-format clang-tidy; do
  if ! command -v "$tool" >/dev/null; then
    echo "lint: $tool is missing (Debian package $tool)" >&2
    exit 1
  fi
done

# Format: clang-format names each file that differs, with the lines.
mapfile -t cpp_files < <(git ls-files -- '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${cpp_files[@]}" 2>"$work/format"; then
  cat "$work/format"
  failed=1
fi
misformatted=$({ grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: error' "$work/format" || true; } |
  cut -d: -f1 | sort -u | wc -l)

# The native build's compile commands; configuring is enough, nothing is generated.
cmake --preset native -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$work/configure" 2>&1 || {
  cat "$work/configure"
  exit 1
}

# Product sources: what the native program is built from, without the tests,
# fuzz targets, benchmarks, what the tests share, and the Windows halves.
mapfile -t sources < <(git ls-files -- 'src/*.cpp' |
  grep -vE '_(test|fuzz|bench|win32)\.cpp$|^src/testing/')

# One log a file, so that parallel runs do not mix their lines.
tidy_one() {
  local file=$1 work=$2 log
  log="$work/tidy/$(tr / _ <<<"$file").log"
  if ! clang-tidy -p build/native --quiet "$file" >"$log" 2>&1; then
    echo "$file" >>"$work/tidy_failed"
  fi
}
export -f tidy_one
mkdir "$work/tidy"
printf '%s\0' "${sources[@]}" | xargs -0 -P "$jobs" -I{} bash -c 'tidy_one "$1" "$2"' _ {} "$work"

# A header's finding comes once from every file that includes it.
cat "$work"/tidy/*.log | grep -vE '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' \
  >"$work/tidy_all" || true
grep -E '^[^ ]+:[0-9]+:[0-9]+: error: ' "$work/tidy_all" | sort -u >"$work/errors" || true
grep -E '^[^ ]+:[0-9]+:[0-9]+: warning: ' "$work/tidy_all" | sort -u >"$work/warnings" || true
tidy_failures=0
[ -f "$work/tidy_failed" ] && tidy_failures=$(wc -l <"$work/tidy_failed")
errors=$(wc -l <"$work/errors")
warnings=$(wc -l <"$work/warnings")
if [ "$tidy_failures" -gt 0 ] || [ "$errors" -gt 0 ]; then
  # Each failing file's output in full: the notes show the path to a finding.
  while read -r file; do
    echo "== clang-tidy $file"
    grep -vE '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' \
      "$work/tidy/$(tr / _ <<<"$file").log" || true
  done <"$work/tidy_failed"
  failed=1
fi
if [ "$warnings" -gt 0 ]; then
  echo "== clang-tidy warnings (not errors):"
  sed "s|^$PWD/||" "$work/warnings"
fi

echo
echo "lint: clang-format: ${#cpp_files[@]} files, $misformatted not formatted"
echo "lint: clang-tidy: ${#sources[@]} product files, $tidy_failures failed," \
  "$errors errors, $warnings warnings"
echo "lint: $((SECONDS - start)) s, $([ "$failed" -eq 0 ] && echo passed || echo FAILED)"
exit "$failed"
