#!/usr/bin/env bash
# Installs the test-only tools, builds what changed (the plug-in, the tests, the benchmarks and the
# tools) and runs the whole test suite on a virtual display. Every test process runs with a
# temporary HOME of its own (see with-temp-home.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-test-tools.sh
scripts/build.sh
xvfb-run -a ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
