#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer (clang, in build-fuzz/,
# the tree the fuzz targets share: see sanitizer-tree.sh) and runs all of it, the tests that load
# the built bundle into a test process included. Any sanitizer report fails the run. The Ardour
# tests stay in the Release tree: an Ardour built without the sanitizers cannot load a bundle built
# with them. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/sanitizer-tree.sh
cmake --build build-fuzz --target swingloom_tests --parallel "$(nproc)"
xvfb-run -a ctest --test-dir build-fuzz --no-tests=error --output-on-failure --parallel "$(nproc)" \
    --label-exclude daw "$@"
