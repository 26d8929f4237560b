#include "editor/window/ClickFocusKeeper.h"

ClickFocusKeeper::ClickFocusKeeper (juce::Component& windowToWatch)
    : window (windowToWatch)
{
    window.addMouseListener (this, true);
}

ClickFocusKeeper::~ClickFocusKeeper()
{
    window.removeMouseListener (this);
}

void ClickFocusKeeper::mouseUp (const juce::MouseEvent&)
{
    auto* peer = window.getPeer();

    // The peer asks the display server: JUCE's own idea of the focus lags behind a host's grab.
    if (peer == nullptr || peer->isFocused())
        return;

    if (const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && focused->getPeer() != peer)
        return;

    peer->grabFocus();
}
