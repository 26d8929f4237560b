#!/usr/bin/env bash
# Opens Swingloom's window in Ardour 7's own interface, on the test's display under a window manager
# (openbox), and works it with real X input (xdotool) as a user does: a lasso over some steps of the
# grid and G, then Ctrl+Z and Ctrl+Shift+Z, each followed by saving the session in Ardour (Ctrl+S in
# Ardour's window) and reading the grouped blocks from Swingloom's state in the session file.
# Usage: run-window-keys.sh BUNDLE (on a display of its own: scripts/with-temp-home.sh gives one).
#
# A click gives Swingloom's window the keyboard. The first lasso comes back from Ardour's window
# after a click on Swingloom's panel: the window's regained keyboard then goes to the panel, where
# it was, not to the grid the lasso pressed on. Window managers and hosts differ in when they answer
# a click in a window that does not have the keyboard: openbox focuses Ardour's plug-in window
# before the plug-in sees the click, others may after it, and the keys then stay with the host. The
# second lasso plays such a late answer: the keyboard goes to Ardour's window while the button is
# still down. Last, the window is activated through the window manager with no click in it, and
# Ctrl+Z stays with Ardour, as the README says.
#
# Exit status: 0 every key reached Swingloom (and Ctrl+Z without a click stayed with Ardour);
# 1 SWINGLOOM MISSED A KEY; 3 DAW FAILURE, Ardour itself or its display could not run, so nothing
# was checked. SWINGLOOM_DAW_KEEP=1 keeps the work folder, with the session, Ardour's log and a
# screenshot (xwd) of the display at a failure.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bundle=$(cd "$1" && pwd)

. "$here/ardour.sh"

gui=$(find "$ardour_lib" -maxdepth 1 -name 'ardour-[0-9]*' -type f -executable | head -n 1)
[ -n "$gui" ] || daw_failure "Ardour 7's interface is not installed ($ardour_lib/ardour-<version>)"
for tool in xdotool xwininfo xprop openbox; do
    command -v "$tool" > /dev/null || daw_failure "$tool is not installed (scripts/setup-test-tools.sh installs it)"
done
[ -n "${DISPLAY:-}" ] || daw_failure "no display: run it through scripts/with-temp-home.sh"

prepare_ardour "$bundle"
session="$work/session/swingloom.ardour"

wm_pid=
ardour_pid=
cleanup() {
    [ -n "$ardour_pid" ] && kill "$ardour_pid" 2> /dev/null && sleep 1 && kill -9 "$ardour_pid" 2> /dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null
    [ -n "${SWINGLOOM_DAW_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

missed() {
    echo "SWINGLOOM MISSED A KEY: $*" >&2
    command -v xwd > /dev/null && xwd -root -silent > "$work/screen.xwd" 2> /dev/null
    exit 1
}

# The session, built by Ardour's Lua session tool; it aborts now and then while it adds the track.
for attempt in 1 2 3; do
    env "${ardour_env[@]}" DISPLAY=:none SWINGLOOM_DAW_DIR="$here" SWINGLOOM_DAW_OUT="$work" timeout -k 5 120 \
        "$ardour_lib/luasession" "$here/window-session.lua" > "$work/session.log" 2>&1
    grep -q "^Ardour saved the session" "$work/session.log" && break
    grep -E "^(DAW FAILURE|DAW RETRY)" "$work/session.log"
    [ $attempt -eq 3 ] && { tail -n 15 "$work/session.log" >&2; daw_failure "Ardour's Lua session tool did not build the session"; }
    rm -rf "$work/session"
done

# Ardour's interface starts on the dummy backend without asking (its Audio/MIDI set-up remembered)
# and without its first-run wizard.
mkdir -p "$work/config/ardour7"
touch "$work/config/ardour7/.a7"
cat > "$work/config/ardour7/config" << 'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
               sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0"
               active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1"/>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF

env HOME="$work/home" XDG_CONFIG_HOME="$work/config" openbox > "$work/openbox.log" 2>&1 &
wm_pid=$!
for attempt in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
    [ $attempt -eq 50 ] && daw_failure "the window manager (openbox) did not start"
    sleep 0.2
done

env "${ardour_env[@]}" "$gui" --no-splash --no-announcements "$session" > "$work/ardour.log" 2>&1 &
ardour_pid=$!

# Prints the first visible window whose name matches, waiting up to about 90 s for it.
find_window() {
    local id
    for attempt in $(seq 1 18); do
        id=$(timeout 5 xdotool search --sync --onlyvisible --name "$1" 2> /dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$ardour_pid" 2> /dev/null || return 1
    done
    return 1
}

# Prints the child of a window with the largest area, in decimal.
largest_child() {
    local hex
    hex=$(xwininfo -children -id "$1" 2> /dev/null \
        | grep -E '^ +0x[0-9a-f]+ .* [0-9]+x[0-9]+[+-]' \
        | sed -E 's/^ +(0x[0-9a-f]+) .* ([0-9]+)x([0-9]+)[+-].*/\2 \3 \1/' \
        | awk '{ print $1 * $2, $3 }' | sort -n | tail -n 1 | cut -d ' ' -f 2)
    [ -n "$hex" ] && printf '%d\n' "$hex"
}

main=$(find_window '^swingloom - Ardour') || { tail -n 15 "$work/ardour.log" >&2; daw_failure "Ardour's window did not open"; }
plugin=$(find_window '^Groove.*: Swingloom .*VST3') || { tail -n 15 "$work/ardour.log" >&2; daw_failure "Swingloom's window did not open in Ardour"; }

# Ardour embeds the plug-in's view as a child of an embedding widget of its window.
view=
for attempt in $(seq 1 50); do
    socket=$(largest_child "$plugin")
    [ -n "$socket" ] && view=$(largest_child "$socket")
    [ -n "$view" ] && xwininfo -id "$view" 2> /dev/null | grep -q "IsViewable" && break
    view=
    sleep 0.2
done
[ -n "$view" ] || daw_failure "Swingloom's view did not appear in Ardour's plug-in window"
eval "$(xdotool getwindowgeometry --shell "$view" | grep -E '^(WIDTH|HEIGHT)=')"
echo "Ardour opened Swingloom's window (${WIDTH} x ${HEIGHT})"

# A point of the view given in thousandths of its size, which scales with the window.
at() { echo "$(($1 * WIDTH / 1000)) $(($2 * HEIGHT / 1000))"; }

focused() { xdotool getwindowfocus -f 2> /dev/null; }

# Waits up to 10 s until the keyboard is with the window given, or (with "not") elsewhere.
wait_focus() {
    for attempt in $(seq 1 50); do
        if [ "$1" = not ]; then [ "$(focused)" != "$2" ] && return 0
        else [ "$(focused)" = "$1" ] && return 0; fi
        sleep 0.2
    done
    return 1
}

# Swingloom's state in the saved session: the XML text of its component state, on one line.
saved_state() {
    sed -n '/<Processor [^>]*name="Swingloom"/,/<\/Processor>/p' "$session" \
        | grep -o '<chunk>[^<]*</chunk>' | head -n 1 | sed 's/<[/]*chunk>//g' \
        | base64 -d 2> /dev/null | tr '\0\n' '  ' | grep -a -o '<PulseWeaverState .*'
}

# The grouped blocks in that state, one line of step indices each.
saved_blocks() {
    saved_state | grep -a -o '<GroupedBlock [^>]*>' | grep -a -o 'stepIndices="[^"]*"' | sort
}

# Saves the session with Ctrl+S in Ardour's window until Swingloom's state shows the number of
# blocks given (keys reach the plug-in and Ardour on their own connections to the display, so a save
# may come before the plug-in has handled the last key): up to 10 saves. Leaves the keyboard with
# Ardour's window.
save_until_blocks() {
    local want=$1 what=$2 count
    timeout 10 xdotool windowactivate --sync "$main" > /dev/null 2>&1
    wait_focus not "$view" || daw_failure "Ardour's window did not get the keyboard"
    for attempt in $(seq 1 10); do
        local before
        before=$(stat -c %i:%Y "$session")
        xdotool key --clearmodifiers ctrl+s
        for wait in $(seq 1 50); do
            [ "$(stat -c %i:%Y "$session" 2> /dev/null)" != "$before" ] && break
            sleep 0.2
        done
        [ "$(stat -c %i:%Y "$session" 2> /dev/null)" = "$before" ] && daw_failure "Ardour did not save the session on Ctrl+S"
        count=none
        saved_state > /dev/null && count=$(saved_blocks | grep -c .)
        [ "$count" = "$want" ] && { echo "$what: $count grouped block(s) in the saved state"; return 0; }
    done
    [ "$count" = none ] && missed "$what: the saved session holds no state of Swingloom's"
    missed "$what: $count grouped block(s) in the saved state, not $want"
}

# Drags a lasso from an empty spot of the grid, from one point to another (thousandths). With
# "late", the keyboard goes to Ardour's plug-in window while the button is down, after the plug-in
# took it for the click, as a window manager that answers a click late does.
lasso() {
    local late=$1
    shift
    xdotool mousemove --window "$view" $(at "$1" "$2") mousedown 1
    wait_focus "$view" || missed "a press in Swingloom's window did not give it the keyboard"
    if [ "$late" = late ]; then
        xdotool windowfocus "$plugin"
        wait_focus not "$view" || daw_failure "Ardour's plug-in window did not take the keyboard"
    fi
    xdotool mousemove --window "$view" $(at $((($1 + $3) / 2)) $((($2 + $4) / 2)))
    xdotool mousemove --window "$view" $(at "$3" "$4") mouseup 1
}

# A click on an empty spot of the grid, which changes nothing.
click_grid() {
    xdotool mousemove --window "$view" $(at 400 460) click 1
    wait_focus "$view" || missed "a click in Swingloom's window did not give it the keyboard"
}

save_until_blocks 0 "Opened"

# A click on Swingloom's panel, then Ardour's window (the save), then back with a lasso: the
# plug-in's framework hands the returning keyboard to the panel, which had it when the window lost
# it, after the press gave it to the grid.
xdotool mousemove --window "$view" $(at 500 10) click 1
wait_focus "$view" || missed "a click on Swingloom's panel did not give it the keyboard"
save_until_blocks 0 "A click on the panel"
lasso normal 83 479 250 671
xdotool key g
save_until_blocks 1 "Back from Ardour's window with a lasso over steps, G"
grouped=$(saved_blocks)

click_grid
xdotool key --clearmodifiers ctrl+z
save_until_blocks 0 "Ctrl+Z"

click_grid
xdotool key --clearmodifiers ctrl+shift+z
save_until_blocks 1 "Ctrl+Shift+Z"
[ "$(saved_blocks)" = "$grouped" ] || missed "Ctrl+Shift+Z brought back another block ($(saved_blocks)) than G made ($grouped)"

lasso late 500 479 667 671
xdotool key g
save_until_blocks 2 "Lasso with the keyboard taken by Ardour's window during the press, G"

# Back in Swingloom's window through the window manager, with no click in it: Ardour keeps the keys.
# A lasso and G after it show whether the Ctrl+Z reached the plug-in (2 blocks) or not (3).
timeout 10 xdotool windowactivate --sync "$plugin" > /dev/null 2>&1
wait_focus not "$view" || daw_failure "Ardour's plug-in window did not get the keyboard"
xdotool key --clearmodifiers ctrl+z
lasso normal 750 479 870 671
xdotool key g
save_until_blocks 3 "Window activated without a click, Ctrl+Z (Ardour keeps it), then a lasso and G"

echo "Every key reached Swingloom's window in Ardour after a click in it; Ctrl+Z without a click stayed with Ardour."
exit 0
