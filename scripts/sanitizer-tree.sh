# Sourced by scripts/asan.sh and scripts/fuzz.sh: configures build-fuzz/, where clang builds
# everything, JUCE included, with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's
# coverage instrumentation, and sets the sanitizers' options. The test suite and the fuzz targets
# share the tree so that JUCE compiles once for both (CI has 2 cores).

# Line tables are all a report's stacks need, and cost far less to compile than full debug info.
generator=()
[ ! -f build-fuzz/CMakeCache.txt ] && command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    -DSWINGLOOM_FUZZ=ON \
    -DSWINGLOOM_SANITIZER=address,undefined \
    -DSWINGLOOM_BUILD_BENCHMARKS=OFF

# Every report stops the process. Leaks JUCE and the system libraries leave at exit are suppressed,
# each with its reason; UBSan's few exceptions in JUCE are compiled out (see ubsan-ignorelist.txt).
export ASAN_OPTIONS="detect_leaks=1 abort_on_error=1 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt print_suppressions=0 ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 ${UBSAN_OPTIONS:-}"
