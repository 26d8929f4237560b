#!/usr/bin/env bash
# Builds the suites that set threads against each other (those whose names end in "Concurrency")
# with ThreadSanitizer under build-tsan/ (Debug, no plug-in bundle, nothing else of the suite) and
# runs them. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

# Line tables are all a report's stacks need, and cost far less to compile than full debug info.
generator=()
[ ! -f build-tsan/CMakeCache.txt ] && command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B build-tsan "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG=-g1 \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DSWINGLOOM_SANITIZER=thread \
    -DSWINGLOOM_BUILD_HOST_TESTS=OFF \
    -DSWINGLOOM_CONCURRENCY_TESTS_ONLY=ON \
    -DSWINGLOOM_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --target swingloom_tests --parallel "$(nproc)"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-suppressions.txt ${TSAN_OPTIONS:-}"
xvfb-run -a ctest --test-dir build-tsan -R 'Concurrency\.' --no-tests=error --output-on-failure \
    --parallel "$(nproc)" "$@"
