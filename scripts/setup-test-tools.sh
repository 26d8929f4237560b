#!/usr/bin/env bash
# Installs the Debian packages that only the tests, the benchmarks and the sanitizer trees need,
# and Ardour 7, in which a test plays the built bundle (tests/daw). The test command runs this
# first; the install command does not. Safe to run again.
set -euo pipefail

"$(dirname "$0")/setup.sh"
exec "$(dirname "$0")/setup.sh" ardour
