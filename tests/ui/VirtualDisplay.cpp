// The framework's X11 declarations; kept out of the harness, whose test macros clash with Xlib's.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

#if JUCE_LINUX
namespace
{
    XErrorHandler fatalHandler = nullptr;
    int sharedMemoryOpcode = -1;

    /* A host installs a handler like this for its plug-ins; Xlib's default one exits. Two errors
       come from the display rather than from us, and are let pass:
       - a window of one process may vanish while another asks the server about it (the keyboard
         focus moves between processes);
       - on a loaded machine the server now and then refuses to attach a window's shared-memory
         image; that image is then not shown, which no test looks at.
       Every other error stays fatal. */
    int ignoreTheDisplaysOwnErrors (::Display* display, XErrorEvent* event)
    {
        if (event->error_code == BadWindow || event->request_code == sharedMemoryOpcode)
            return 0;

        return fatalHandler != nullptr ? fatalHandler (display, event) : 0;
    }

    /** The test's own connection to the display, beside the framework's, as another program has
        one. Left open on purpose: the server forgets its atoms when its last client goes. */
    ::Display* ownConnection()
    {
        static auto* const display = juce::X11Symbols::getInstance()->xOpenDisplay (nullptr);
        return display;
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

        if (const auto previous = x11->xSetErrorHandler (ignoreTheDisplaysOwnErrors); previous != ignoreTheDisplaysOwnErrors)
            fatalHandler = previous;

        auto* display = ownConnection();

        if (display == nullptr)
            return;

        // The extension's number is the server's, the same on every connection to it.
        int firstEvent = 0, firstError = 0;

        if (! x11->xQueryExtension (display, "MIT-SHM", &sharedMemoryOpcode, &firstEvent, &firstError))
            sharedMemoryOpcode = -1;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            x11->xInternAtom (display, name, False);

        x11->xSync (display, False);
       #endif
    }

    void giveKeyboardFocusTo (void* nativeWindow)
    {
       #if JUCE_LINUX
        auto* display = ownConnection();

        if (display == nullptr || nativeWindow == nullptr)
            return;

        auto* x11 = juce::X11Symbols::getInstance();
        x11->xSetInputFocus (display, (::Window) (juce::pointer_sized_uint) nativeWindow, RevertToParent, CurrentTime);
        x11->xSync (display, False);
       #else
        juce::ignoreUnused (nativeWindow);
       #endif
    }

    bool typeLetterOnDisplay (char letter)
    {
       #if JUCE_LINUX
        auto* display = ownConnection();

        if (display == nullptr)
            return false;

        auto* x11 = juce::X11Symbols::getInstance();
        XEvent event {};
        auto& key = event.xkey;
        key.display = display;
        key.root = x11->xRootWindow (display, x11->xDefaultScreen (display));
        key.same_screen = True;
        key.time = CurrentTime;
        key.keycode = x11->xKeysymToKeycode (display, (KeySym) letter);

        // To the window the server gives the keyboard to, as a real key goes.
        int revertTo = 0;
        x11->xGetInputFocus (display, &key.window, &revertTo);

        if (key.window == None || key.window == PointerRoot)
            return false;

        constexpr int keyPressEvent = 2;   // Xlib's KeyPress, which the framework's header takes away

        for (const auto& [type, mask] : { std::pair { keyPressEvent, KeyPressMask }, std::pair { KeyRelease, KeyReleaseMask } })
        {
            key.type = type;
            x11->xSendEvent (display, key.window, True, mask, &event);
        }

        x11->xSync (display, False);
        return true;
       #else
        juce::ignoreUnused (letter);
        return false;
       #endif
    }
}
