#!/usr/bin/env bash
# The page's weight in the executable: the built script and stylesheet, Brotli-compressed at
# the highest quality, against a budget of 80 KiB together. Builds the page when dist/ is missing.
set -euo pipefail
here=$(dirname "$0")
budget=$((80 * 1024))

if [[ ! -f $here/../ui/dist/assets/index.js || ! -f $here/../ui/dist/assets/index.css ]]; then
  "$here/page_build.sh"
fi
cd "$here/../ui"

total=0
for file in dist/assets/index.js dist/assets/index.css; do
  raw=$(stat -c %s "$file")
  compressed=$(brotli -q 11 -c "$file" | wc -c)
  printf '%-24s %8d bytes, %7d Brotli\n' "$file" "$raw" "$compressed"
  total=$((total + compressed))
done
printf 'script + stylesheet, Brotli: %d bytes (%.1f KiB) of a %d KiB budget\n' \
  "$total" "$(awk -v bytes="$total" 'BEGIN { print bytes / 1024 }')" $((budget / 1024))
(( total <= budget )) || { echo "over budget"; exit 1; }
