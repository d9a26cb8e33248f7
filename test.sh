#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: the optimised build, the
# sanitizer build, the thread-sanitizer build of the tests whose code runs threads of its
# own, a short fuzzing run, the format check, the page's checks and the window tests.
# The page is built once, first, and every preset embeds that build; each build compiles
# warning-free or fails.
# The page's checks and the window tests wait mostly on their own clocks, so they run beside
# the builds and the other suites, which wait on the processor and are niced: a web view is
# never starved of the time its clicks need.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh --test
# JOBS=N caps the parallel builds and tests on a machine shared with others.
jobs=${JOBS:-$(nproc)}
page=$PWD/build/page
logs=$PWD/build/test-logs
failed=0
# The suites of other implementations that some tests read must be there: a test that finds
# its suite missing fails instead of skipping.
export VELTRANE_REQUIRE_PEER_SUITES=1

# Each step's heading says when it began, in seconds since the start.
step() { printf '\n== %s (at %ds)\n' "$*" "$SECONDS"; }

configure() {
  cmake --preset "$1" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${@:2}" >/dev/null
}

# The builds, fuzzing and the ctest runs yield the processor to what runs beside them.
busy() { nice -n 10 "$@"; }

# A suite started beside the next steps keeps its output until it is finished, then shows it.
declare -A beside=()
start_beside() {
  local name=$1
  step "$name (started; shown when it ends)"
  (
    status=0
    "${@:2}" >"$logs/$name.log" 2>&1 || status=$?
    echo "$SECONDS" >"$logs/$name.end"
    exit "$status"
  ) &
  beside[$name]=$!
}
finish_beside() {
  local name=$1 status=0
  wait "${beside[$name]}" || status=$?
  unset "beside[$name]"
  printf '\n== %s (ended at %ss, status %d)\n' "$name" "$(cat "$logs/$name.end")" "$status"
  cat "$logs/$name.log"
  ((status == 0)) || failed=1
}
# A step that stops the run still shows what ran beside it.
trap 'for name in "${!beside[@]}"; do finish_beside "$name"; done' EXIT

rm -rf "$logs"
mkdir -p "$logs"

step "format check"
if ! git ls-files '*.cpp' '*.hpp' | xargs -r clang-format --dry-run --Werror; then
  echo "Some files do not follow .clang-format (run: clang-format -i FILE)"
  failed=1
fi

step "page (ui/)"
rm -rf "$page"
if scripts/page_build.sh "$page"; then
  start_beside "page checks" scripts/page_check.sh --built
else
  # Each preset then builds the page itself, and fails the same way.
  failed=1
  page=
fi

step "build (default)"
configure default -DVELTRANE_PAGE_DIST="$page"
busy cmake --build --preset default -j "$jobs"
[[ -n ${beside["page checks"]:-} ]] && finish_beside "page checks"
start_beside "window tests" tests/gui/run.sh build/default

for preset in sanitize tsan; do
  step "build ($preset)"
  configure "$preset" -DVELTRANE_PAGE_DIST="$page"
  busy cmake --build --preset "$preset" -j "$jobs"
done

step "fuzzing"
cmake --preset fuzz >/dev/null
busy cmake --build --preset fuzz -j "$jobs"
busy scripts/fuzz.sh "${FUZZ_SECONDS:-45}" || failed=1

for preset in tsan sanitize default; do
  step "tests ($preset)"
  busy ctest --preset "$preset" -j "$jobs" || failed=1
done

finish_beside "window tests"
step "done"
exit "$failed"
