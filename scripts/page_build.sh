#!/usr/bin/env bash
# Builds the page into ui/dist/, installing its dependencies from the lock file first when the
# lock changed since the last install. With a folder argument, the build is copied there, for
# the program's builds to embed (test.sh hands it to every preset).
set -euo pipefail
out=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/../ui"

# npm ci starts from scratch, so it runs only when the lock file is newer than the install.
if [[ ! -e node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
npm run --silent build -- --logLevel warn

if [[ -n "$out" ]]; then
  rm -rf "$out"
  mkdir -p "$(dirname "$out")"
  cp -R dist "$out"
fi
