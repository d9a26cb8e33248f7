#!/usr/bin/env bash
# The page's checks: one build of the page (scripts/page_build.sh, which takes the same folder
# argument), then lint, type check, unit tests and the browser tests on that build (Debian's
# chromium). With --built, the checks run on the build ui/dist/ already holds.
set -euo pipefail
here=$(dirname "$0")
if [[ "${1:-}" == "--built" ]]; then
  shift
else
  "$here/page_build.sh" "$@"
fi
cd "$here/../ui"

npm run --silent lint
npm run --silent typecheck
npm run --silent test
npm exec --silent -- vitest run --config vitest.browser.config.ts
