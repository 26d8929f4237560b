#!/usr/bin/env bash
# Runs a command with a fresh, empty HOME and temporary folder of its own, removed afterwards, so
# tests running in parallel never see each other's files or the user's real ones. Where Xvfb is
# installed the command also gets a virtual display of its own: windows of tests running in
# parallel on one display take the keyboard focus from each other.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/swingloom-home.XXXXXX")
xvfb_pid=
cleanup() {
    # A display that does not end within five seconds of being asked is ended: waiting on it
    # unbounded would hold the test until CTest's timeout.
    if [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; then
        for _ in $(seq 50); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/tmp"

# Without a display of its own the command would fall back to whatever display it inherited,
# another test's that may vanish under it: fail plainly instead.
if command -v Xvfb >/dev/null 2>&1; then
    mkfifo "$home/display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$home/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    if read -r -t 60 number <"$home/display"; then
        export DISPLAY=":$number"
    else
        echo "with-temp-home.sh: the virtual display (Xvfb) did not start within 60 s" >&2
        exit 1
    fi
fi

HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$home/tmp" "$@"
