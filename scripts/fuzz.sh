#!/usr/bin/env bash
# Runs every libFuzzer target of build/fuzz for the given number of seconds, seeded with
# the corpus folder of the same name under ostrak-core/fuzz/corpus when there is one. The
# targets run side by side, each for the whole time, so the run lasts about that long.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

fuzz_one() {
  local target=$1 name work
  name=$(basename "$target")
  work=$logs/$name
  mkdir "$work"
  local seeds=()
  [[ -d ostrak-core/fuzz/corpus/$name ]] && seeds=(ostrak-core/fuzz/corpus/"$name")
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$work/log" 2>&1
}

names=()
pids=()
for target in build/fuzz/ostrak-core/fuzz/*_fuzz; do
  [[ -x "$target" ]] || continue
  names+=("$(basename "$target")")
  fuzz_one "$target" &
  pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  echo "-- $name (${seconds}s)"
  if ! wait "${pids[$i]}"; then
    tail -n 40 "$logs/$name/log"
    status=1
  else
    grep -E '^#[0-9]+.*DONE' "$logs/$name/log" | tail -n 1 || true
  fi
done
exit "$status"
