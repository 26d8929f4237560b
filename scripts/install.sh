#!/usr/bin/env bash
# Installs the dependencies, builds Swingloom and installs the bundle as ~/.vst3/Swingloom.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

bundle=build/Swingloom_artefacts/Release/VST3/Swingloom.vst3
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Swingloom.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Swingloom.vst3"
