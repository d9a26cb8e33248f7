#!/usr/bin/env bash
# The page's checks: a clean install from the lock file, lint, type check, unit tests, then
# the browser tests on a fresh build (Debian's chromium).
set -euo pipefail
cd "$(dirname "$0")/../ui"

npm ci --no-audit --no-fund --loglevel=error
npm run --silent lint
npm run --silent typecheck
npm run --silent test
npm run --silent test:browser
