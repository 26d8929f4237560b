#!/usr/bin/env bash
# Configures build/ in Release and builds it. With --plugin it builds the plug-in bundle and nothing
# else (the tests, the benchmarks and their packages stay out of the tree); without it, everything.
# Switching between the two rebuilds nothing the plug-in is made of.
set -euo pipefail
cd "$(dirname "$0")/.."

everything=ON
targets=()
if [ "${1:-}" = "--plugin" ]; then
    everything=OFF
    targets=(--target Swingloom_VST3)
fi

generator=()
[ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DSWINGLOOM_BUILD_TESTS="$everything" \
    -DSWINGLOOM_BUILD_BENCHMARKS="$everything" \
    -DSWINGLOOM_BUILD_HOST_TESTS="$everything"
cmake --build build "${targets[@]}" --parallel "$(nproc)"
