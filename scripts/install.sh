#!/usr/bin/env bash
# Installs what building the plug-in needs, builds the plug-in alone and installs the bundle as
# ~/.vst3/Swingloom.vst3. The tests and benchmarks are scripts/test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --plugin
scripts/build.sh --plugin

bundle=build/Swingloom_artefacts/Release/VST3/Swingloom.vst3
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Swingloom.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Swingloom.vst3"
