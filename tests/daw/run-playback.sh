#!/usr/bin/env bash
# Plays the built Swingloom bundle in a headless Ardour 7 (dummy backend, no display) in front of
# ACE Reasonable Synth, once per block size, and checks the MIDI the synth received and the audio
# it played (session.lua, analysis.lua). Usage: run-playback.sh BUNDLE RUN...
# where each RUN is a block size, or BLOCK_SIZE@SWING: Swingloom then gets a state with that swing
# amount from the saved session file, as when a project is reopened, and must play it swung.
#
# Exit status: 0 Swingloom played right at every block size; 1 it played wrong; 3 Ardour itself
# failed to start or run (after one retry), so nothing was checked. A run whose notes were right but
# whose audio held an onset away from any step is played once more: the synth plays the same notes
# the same way, so only a glitch of a busy host goes away, and a second such run counts as wrong.
# SWINGLOOM_DAW_KEEP=1 keeps the work folder, with each run's session, log, MIDI and audio.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bundle=$(cd "$1" && pwd)
shift

run_seconds=120

. "$here/ardour.sh"
prepare_ardour "$bundle"
cp "$here"/dsp/*.lua "$work/data/scripts/"

# Runs luasession with session.lua in the run's folder: the play step, or the step given; sets
# status to 0, 1, 3 or 4 (as session.lua's).
luasession() {
    local out=$1 block_size=$2 swing=$3 step=$4 log=$1/log${4:+-$4}.txt
    env "${ardour_env[@]}" SWINGLOOM_DAW_DIR="$here" SWINGLOOM_DAW_OUT="$out" SWINGLOOM_DAW_BLOCK_SIZE="$block_size" \
        SWINGLOOM_DAW_SWING="$swing" SWINGLOOM_DAW_STEP="$step" \
        timeout -k 5 "$run_seconds" "$ardour_lib/luasession" "$here/session.lua" > "$log" 2>&1
    status=$?
    grep -E "^(Ardour played|note-ons|note lengths|audible onsets|swing heard|SWINGLOOM PLAYED WRONG|DAW FAILURE|DAW RETRY)" "$log"

    # Only a finished check counts: Ardour reports a script it could not run with status 1 too.
    local finished="^Ardour played"
    [ -n "$step" ] && finished="^Ardour saved"
    if [ $status -eq 0 ] && ! grep -q "$finished" "$log"; then status=2; fi
    if [ $status -eq 1 ] || [ $status -eq 4 ]; then grep -q "^SWINGLOOM PLAYED WRONG" "$log" || status=2; fi

    case $status in
        0|1|4) ;;
        124|137) echo "DAW FAILURE: Ardour did not finish within $run_seconds s"; status=3 ;;
        *) [ $status -ne 3 ] && echo "DAW FAILURE: Ardour ended with status $status"
           grep -vE "^ +- ID:|^ALSA" "$log" | tail -n 15
           status=3 ;;
    esac
}

# Runs one RUN; a swung run first saves the session in an Ardour of its own and plays it in
# another, as a project saved and opened again. Sets status to 0, 1, 3 or 4.
play() {
    local block_size=${1%@*} swing="" out="$work/run-${1/@/-swing-}"
    [[ $1 == *@* ]] && swing=${1#*@}
    rm -rf "$out" && mkdir -p "$out"
    local start=$SECONDS
    status=0
    [ -n "$swing" ] && luasession "$out" "$block_size" "" save
    [ $status -eq 0 ] && luasession "$out" "$block_size" "$swing" ""
    echo "($((SECONDS - start)) s)"
}

result=0

for run in "$@"; do
    if [[ $run == *@* ]]; then
        echo "== Ardour, ${run%@*}-sample blocks, swing ${run#*@} restored from the saved session"
    else
        echo "== Ardour, $run-sample blocks"
    fi
    play "$run"

    case $status in
        3) echo "Ardour failed; trying once more."
           play "$run" ;;
        4) echo "The notes were right but not the audio; playing once more to tell a busy host's glitch from a fault."
           play "$run" ;;
    esac

    case $status in
        0) ;;
        1|4) result=1 ;;
        *) [ $result -eq 0 ] && result=3 ;;
    esac
done

case $result in
    0) echo "Swingloom played right in Ardour in every run ($*)." ;;
    1) echo "SWINGLOOM PLAYED WRONG in Ardour (see above)." >&2 ;;
    *) daw_failure "Ardour could not play the session (see above)" ;;
esac

exit $result
