# What the Ardour tests share, sourced by each: how a failure of Ardour itself is reported, and an
# Ardour with private folders whose VST3 cache holds the bundle under test.

ardour_lib=/usr/lib/ardour7

daw_failure() {
    echo "DAW FAILURE: $*" >&2
    echo "(Ardour could not run the check, so Swingloom was not checked. scripts/setup-test-tools.sh installs Ardour.)" >&2
    exit 3
}

# prepare_ardour BUNDLE: makes the work folder ($work, removed at exit unless SWINGLOOM_DAW_KEEP is
# set), copies the bundle where Ardour looks for it, sets ardour_env for running Ardour's programs
# and has Ardour's scanner index the bundle.
prepare_ardour() {
    local bundle=$1

    [ -x "$ardour_lib/luasession" ] && [ -x "$ardour_lib/ardour-vst3-scanner" ] \
        || daw_failure "Ardour 7 is not installed ($ardour_lib/luasession)"

    # Ardour gets private, absolute folders: its configuration, its plug-in cache, a HOME whose .vst3
    # holds the bundle, and a data path that adds the test's Lua processors to Ardour's own.
    work=$(mktemp -d "${TMPDIR:-/tmp}/swingloom-ardour.XXXXXX")
    trap '[ -n "${SWINGLOOM_DAW_KEEP:-}" ] || rm -rf "$work"' EXIT
    mkdir -p "$work/config" "$work/cache" "$work/home/.vst3" "$work/data/scripts"
    cp -R "$bundle" "$work/home/.vst3/Swingloom.vst3"

    # Ardour trusts its cache of a VST3 bundle only when the cache file's modification time, in whole
    # seconds, is later than the bundle's; the scanner stamps the cache with the time it finishes. A
    # scan that finishes within the second the bundle was copied thus leaves a cache Ardour takes for
    # stale: luasession, which never scans, then lists no Swingloom. The copy gets a time well past.
    find "$work/home/.vst3" -exec touch -h -d "@$(($(date +%s) - 3600))" {} +

    # JUCE in the plug-in opens display :0 when DISPLAY is empty: on a shared machine another
    # process's, whose end mid-run makes Xlib end Ardour or the scanner with a crash. Without a
    # display of the test's own they get one that cannot open.
    ardour_env=(
        DISPLAY="${DISPLAY:-:none}"
        HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" TMPDIR="$work"
        LD_LIBRARY_PATH="$ardour_lib" ARDOUR_DLL_PATH="$ardour_lib" ARDOUR_CONFIG_PATH=/etc/ardour7
        ARDOUR_DATA_PATH="$work/data:/usr/share/ardour7" VAMP_PATH="$ardour_lib/vamp"
        GTK_PATH="/etc/ardour7:$ardour_lib"
    )

    # The Lua session tool only reads the scanner's cache.
    env "${ardour_env[@]}" timeout 60 "$ardour_lib/ardour-vst3-scanner" -f "$work/home/.vst3/Swingloom.vst3" \
        > "$work/scan.log" 2>&1 || { tail -n 20 "$work/scan.log" >&2; daw_failure "Ardour's VST3 scanner did not index the bundle"; }
    local cache
    cache=$(find "$work/cache" -name "*.v3i" | head -n 1)
    [ -n "$cache" ] && [ "$(stat -c %Y "$cache")" -gt "$(stat -c %Y "$work/home/.vst3/Swingloom.vst3")" ] \
        || { tail -n 20 "$work/scan.log" >&2; daw_failure "Ardour's VST3 scanner left no cache newer than the bundle"; }
}
