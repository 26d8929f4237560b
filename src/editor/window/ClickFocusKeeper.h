#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the keyboard with the plug-in's window after a click in it.

    A host embeds the window in one of its own. On Linux a click takes the display's keyboard to the
    plug-in's window, but the window manager or the host may answer the same click by focusing the
    host's window after the plug-in took it (a click-to-focus that comes late). The keys then go to
    the host, which hands them on to no plug-in (Ardour does not), and G never reaches the grid. At
    the end of every click in the window the window takes the keyboard back if it lost it
    meanwhile; JUCE then gives it to the component the click focused. A menu or alert of ours that
    holds the keyboard keeps it. Message thread only. */
class ClickFocusKeeper : private juce::MouseListener
{
public:
    /** Watches clicks anywhere in the window; the window outlives this. */
    explicit ClickFocusKeeper (juce::Component& window);
    ~ClickFocusKeeper() override;

private:
    void mouseUp (const juce::MouseEvent&) override;

    juce::Component& window;

    JUCE_DECLARE_NON_COPYABLE (ClickFocusKeeper)
};
