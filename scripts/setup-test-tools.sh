#!/usr/bin/env bash
# Installs the Debian packages that only the tests need: Ardour 7, in which a test plays the built
# bundle (tests/daw). The test command runs this first; the install command does not. Safe to run
# again.
set -euo pipefail

exec "$(dirname "$0")/setup.sh" ardour
