#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer under build-asan/ and runs
# the whole test suite there, the tests that load the built bundle included. Any report fails the
# run; leaks that JUCE's own singletons leave at exit are suppressed in lsan-suppressions.txt.
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -f build-asan/CMakeCache.txt ] || cmake -S . -B build-asan "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSWINGLOOM_SANITIZER=address,undefined \
    -DSWINGLOOM_BUILD_BENCHMARKS=OFF
cmake --build build-asan --target swingloom_tests --parallel "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1 abort_on_error=1 detect_stack_use_after_return=1 strict_string_checks=1 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt print_suppressions=0 ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 ${UBSAN_OPTIONS:-}"
xvfb-run -a ctest --test-dir build-asan --no-tests=error --output-on-failure --parallel "$(nproc)" "$@"
