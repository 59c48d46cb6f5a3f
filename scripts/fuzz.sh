#!/usr/bin/env bash
# Builds the fuzz targets and runs each on a copy of its seed corpus.
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET [TARGETS_AT_ONCE]]
# FUZZ_KEEP_GOING=1 lets a long run go on past a finding (libFuzzer's fork
# mode) so that one known bug does not hide the next; it still fails at the end.
# Prints per target its executions per second and in total; fails when any
# target found a crash or a broken property (inputs under build/fuzz/runs/).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
parallel="${2:-1}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

runs=build/fuzz/runs
mkdir -p "$runs"

run_one() {
  local target=$1 dir="$runs/$1"
  rm -rf "$dir"
  mkdir -p "$dir/corpus"
  cp fuzz/corpus/"$target"/* "$dir/corpus/"
  local mode=()
  if [ "${FUZZ_KEEP_GOING:-0}" = 1 ]; then mode=(-fork=1 -ignore_crashes=1); fi
  local status=0
  (cd "$dir" && exec "../../$target" "${mode[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=./ corpus) >"$dir/log" 2>&1 ||
    status=$?
  echo "$status" >"$dir/status"
}

summary() {
  local target=$1 dir="$runs/$1"
  local execs rate
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -1)
  if [ -z "$execs" ]; then
    # Fork mode: the last progress line carries the totals.
    local last
    last=$(grep -E '^#[0-9]+:? ' "$dir/log" | tail -1 || true)
    execs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
    local took
    took=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$last")
    [ -n "$execs" ] && [ -n "$took" ] && [ "$took" -gt 0 ] && rate=$((execs / took))
  fi
  local findings
  findings=$(find "$dir" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | wc -l)
  printf '%-28s %10s exec/s %14s execs  %ss  findings: %s  status: %s\n' "$target" \
    "${rate:-?}" "${execs:-?}" "$seconds" "$findings" "$(cat "$dir/status")"
  [ "$findings" -eq 0 ] && [ "$(cat "$dir/status")" -eq 0 ]
}

mapfile -t targets < <(find src -name '*_fuzz.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
pids=()
for target in "${targets[@]}"; do
  run_one "$target" &
  pids+=($!)
  if [ "${#pids[@]}" -ge "$parallel" ]; then
    wait "${pids[0]}"
    pids=("${pids[@]:1}")
  fi
done
wait

failed=0
for target in "${targets[@]}"; do
  summary "$target" || failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: findings above; inputs and logs under $runs/<target>/" >&2
  exit 1
fi
