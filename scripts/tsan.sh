#!/usr/bin/env bash
# Builds the test suite with ThreadSanitizer under build-tsan/ (Debug, no plug-in bundle, no host
# tests) and runs the suites that set threads against each other: those whose names end in
# "Concurrency". Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -f build-tsan/CMakeCache.txt ] || cmake -S . -B build-tsan "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=Debug \
    -DSWINGLOOM_SANITIZER=thread \
    -DSWINGLOOM_BUILD_HOST_TESTS=OFF \
    -DSWINGLOOM_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --target swingloom_tests --parallel "$(nproc)"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-suppressions.txt ${TSAN_OPTIONS:-}"
xvfb-run -a ctest --test-dir build-tsan -R 'Concurrency\.' --no-tests=error --output-on-failure \
    --parallel "$(nproc)" "$@"
