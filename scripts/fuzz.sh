#!/usr/bin/env bash
# Runs every libFuzzer target of build/fuzz for the given number of seconds, seeded with
# the corpus folder of the same name under ostrak-core/fuzz/corpus when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
status=0
for target in build/fuzz/ostrak-core/fuzz/*_fuzz; do
  [[ -x "$target" ]] || continue
  name=$(basename "$target")
  work=$(mktemp -d)
  seeds=()
  [[ -d ostrak-core/fuzz/corpus/$name ]] && seeds=(ostrak-core/fuzz/corpus/"$name")
  echo "-- $name (${seconds}s)"
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
      -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    status=1
  else
    grep -E '^#[0-9]+.*DONE' "$work/log" | tail -n 1 || true
  fi
  rm -rf "$work"
done
exit "$status"
