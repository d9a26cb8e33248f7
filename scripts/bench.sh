#!/usr/bin/env bash
# Builds the optimised configuration and runs every benchmark. Each benchmark measures the
# project against a peer in the same run; the ratios are what to read. Arguments go to each
# benchmark binary (for example --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake --preset default >/dev/null
cmake --build --preset default
# The window's benchmark needs a display: a virtual one where there is none.
display=()
[[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && display=(xvfb-run -a -s "-screen 0 1280x1024x24")
for bench in build/default/bench/*_bench; do
  printf '\n== %s\n' "$(basename "$bench")"
  if [[ "$bench" == *gui_* ]]; then "${display[@]}" "$bench" "$@"; else "$bench" "$@"; fi
done
printf '\n== page size\n'
scripts/page_size.sh
