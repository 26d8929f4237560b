#!/usr/bin/env bash
# Installs the Debian packages that only the tests, the benchmarks and the sanitizer trees need,
# the recorded drum kits the audio import's tests build their loops from (Hydrogen's, free
# licences, read from where the packages put them), fluidsynth with three General MIDI sound fonts
# whose drum kits play the tests' drum MIDI into loops, and Ardour 7, in which tests play the built
# bundle and work its window with real X input under a window manager (tests/daw: xdotool,
# x11-utils and openbox). The test command runs this first; the install command does not. Safe to
# run again.
set -euo pipefail

"$(dirname "$0")/setup.sh"
"$(dirname "$0")/setup.sh" hydrogen-data hydrogen-drumkits
"$(dirname "$0")/setup.sh" fluidsynth libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont opl3-soundfont
exec "$(dirname "$0")/setup.sh" ardour xdotool x11-utils openbox
