// The framework's X11 declarations; kept out of the test files, whose macros clash with Xlib's.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "VanishedWindowTolerance.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
namespace
{
XErrorHandler fatalHandler = nullptr;

int ignoreVanishedWindows (::Display* display, XErrorEvent* event)
{
    if (event->error_code == BadWindow)
        return 0;

    return fatalHandler != nullptr ? fatalHandler (display, event) : 0;
}
} // namespace
#endif

void tolerateVanishedWindows()
{
   #if JUCE_LINUX
    auto* x11 = juce::X11Symbols::getInstance();

    if (! x11->loadAllSymbols())
        return;

    const auto previous = x11->xSetErrorHandler (ignoreVanishedWindows);

    if (previous != ignoreVanishedWindows)
        fatalHandler = previous;
   #endif
}
