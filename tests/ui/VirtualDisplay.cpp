// The framework's X11 declarations; kept out of the harness, whose test macros clash with Xlib's.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
namespace
{
    XErrorHandler fatalHandler = nullptr;

    // Test processes share one virtual display, and a window of one process may vanish while
    // another asks the server about it (the keyboard focus moves between processes). A host
    // installs such a handler for its plug-ins; Xlib's default one exits. Every other error stays fatal.
    int ignoreVanishedWindows (::Display* display, XErrorEvent* event)
    {
        if (event->error_code == BadWindow)
            return 0;

        return fatalHandler != nullptr ? fatalHandler (display, event) : 0;
    }
}
#endif

namespace UiTest
{
    void prepareVirtualDisplay()
    {
       #if JUCE_LINUX
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return;

        auto* x11 = juce::X11Symbols::getInstance();

        if (! x11->loadAllSymbols())
            return;

        if (const auto previous = x11->xSetErrorHandler (ignoreVanishedWindows); previous != ignoreVanishedWindows)
            fatalHandler = previous;

        // Left open on purpose: the server forgets its atoms when its last client goes.
        static auto* const display = x11->xOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            x11->xInternAtom (display, name, False);

        x11->xSync (display, False);
       #endif
    }
}
