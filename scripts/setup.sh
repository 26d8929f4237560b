#!/usr/bin/env bash
# Installs every Debian package the build, the tests and CI need; with --plugin only those that
# building the plug-in needs; or only the packages named as arguments. Safe to run again.
set -euo pipefail

plugin_packages=(
    build-essential cmake pkg-config ccache git
    juce-modules-source juce-tools
    libflac-dev libvorbis-dev libogg-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libgtk-3-dev libglu1-mesa-dev
    fonts-dejavu-core
)

test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    # the interface tests compile a comma-decimal locale from its sources
    locales
    # the fuzz tree (scripts/fuzz.sh), clang with libFuzzer and the sanitizer runtimes, and the
    # symboliser that turns their reports' addresses into source lines
    clang libclang-rt-14-dev llvm
)

if [ "${1:-}" = "--plugin" ]; then
    packages=("${plugin_packages[@]}")
elif [ $# -gt 0 ]; then
    packages=("$@")
else
    packages=("${plugin_packages[@]}" "${test_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
