#pragma once

/** Lets an X error about a window that no longer exists pass instead of ending the process.

    Test processes share one virtual display, and a window of one process may vanish while another
    asks the server about it (the keyboard focus moves between processes). A host installs such a
    handler for its plug-ins; the test process has none, and Xlib's default handler exits. Every
    other X error stays fatal. Call before the first window appears; safe to call again. */
void tolerateVanishedWindows();
