#!/usr/bin/env bash
# Installs the Debian packages that only the tests, the benchmarks and the sanitizer trees need,
# the recorded drum kits the audio import's tests build their loops from (Hydrogen's, free
# licences, read from where the packages put them), and Ardour 7, in which a test plays the built
# bundle (tests/daw). The test command runs this first; the install command does not. Safe to run
# again.
set -euo pipefail

"$(dirname "$0")/setup.sh"
"$(dirname "$0")/setup.sh" hydrogen-data hydrogen-drumkits
exec "$(dirname "$0")/setup.sh" ardour
