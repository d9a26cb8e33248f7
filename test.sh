#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: the optimised build, the
# sanitizer build, the thread-sanitizer build of the tests whose code runs threads of its
# own, a short fuzzing run, the format check, the page's checks and the window tests.
# The page is built once, by its checks, and every preset embeds that build; each build
# compiles warning-free or fails.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh --test
# JOBS=N caps the parallel builds and tests on a machine shared with others.
jobs=${JOBS:-$(nproc)}
page=$PWD/build/page
failed=0
# The suites of other implementations that some tests read must be there: a test that finds
# its suite missing fails instead of skipping.
export VELTRANE_REQUIRE_PEER_SUITES=1

# Each step's heading says when it began, in seconds since the start.
step() { printf '\n== %s (at %ds)\n' "$*" "$SECONDS"; }

configure() {
  cmake --preset "$1" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${@:2}" >/dev/null
}

step "format check"
if ! git ls-files '*.cpp' '*.hpp' | xargs -r clang-format --dry-run --Werror; then
  echo "Some files do not follow .clang-format (run: clang-format -i FILE)"
  failed=1
fi

step "page (ui/)"
rm -rf "$page"
scripts/page_check.sh "$page" || failed=1
# Where the checks stopped before the build, each preset builds the page itself.
[[ -f $page/index.html ]] || page=

for preset in default sanitize tsan; do
  step "build ($preset)"
  configure "$preset" -DVELTRANE_PAGE_DIST="$page"
  cmake --build --preset "$preset" -j "$jobs"
done

step "fuzzing"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
scripts/fuzz.sh "${FUZZ_SECONDS:-45}" || failed=1

step "tests (tsan)"
ctest --preset tsan -j "$jobs" || failed=1

step "tests (sanitize)"
ctest --preset sanitize -j "$jobs" || failed=1

step "tests (default)"
ctest --preset default -j "$jobs" || failed=1

step "window tests"
tests/gui/run.sh build/default || failed=1

step "done"
exit "$failed"
