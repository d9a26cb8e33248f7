#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: the optimised build, the
# sanitizer build, a short fuzzing run, the format check, the page's checks and the window tests.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh --test
jobs=$(nproc)
failed=0

step() { printf '\n== %s\n' "$*"; }

step "format check"
if ! git ls-files '*.cpp' '*.hpp' | xargs -r clang-format --dry-run --Werror; then
  echo "Some files do not follow .clang-format (run: clang-format -i FILE)"
  failed=1
fi

step "page (ui/)"
scripts/page_check.sh || failed=1

for preset in default sanitize; do
  step "build ($preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

step "fuzzing"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
scripts/fuzz.sh "${FUZZ_SECONDS:-45}" || failed=1

step "tests (sanitize)"
ctest --preset sanitize -j "$jobs" || failed=1

step "tests (default)"
ctest --preset default -j "$jobs" || failed=1

step "window tests"
tests/gui/run.sh build/default || failed=1

exit "$failed"
