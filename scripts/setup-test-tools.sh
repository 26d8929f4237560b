#!/usr/bin/env bash
# Installs the Debian packages that only the tests need: Ardour 7, in which a test plays the built
# bundle (tests/daw). The test command runs this first; the install command does not. Safe to run
# again.
set -euo pipefail

packages=(ardour)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
