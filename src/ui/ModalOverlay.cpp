/*
 * Shows a panel of fixed size, centred on a dimmed layer that covers the parent. Once openOver()
 * has released the overlay from its unique_ptr, the overlay answers for its own deletion, which
 * comes about in one of two ways: close() posts it, while deleteWithParent() does it at once when
 * the parent goes first. Both set the closing flag, so a close() that comes later does nothing.
 */
#include "ui/ModalOverlay.h"

#include "ui/ColorScheme.h"

namespace Colours = Swingloom::ColorScheme;

ModalOverlay::ModalOverlay (int width, int height)
    : fixedPanelWidth (width), fixedPanelHeight (height)
{
    // Clicks outside the panel, and on its empty background, reach the overlay itself.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    panel.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (panel);
}

ModalOverlay::~ModalOverlay() = default;

void ModalOverlay::openOver (juce::Component& parent, std::unique_ptr<ModalOverlay> overlay, juce::Component& focusOnOpen)
{
    auto* opened = overlay.release();
    opened->setBounds (parent.getLocalBounds());
    parent.addAndMakeVisible (opened);

    // The watcher belongs to the overlay, so it never calls back into a deleted one.
    opened->parentWatcher = std::make_unique<ParentTeardownWatcher> (parent, [opened] { opened->deleteWithParent(); });
    opened->toFront (true);

    // Posted, so the focus moves once the event that opened the overlay is done; the component may
    // be gone by then, hence the SafePointer.
    juce::MessageManager::callAsync ([target = juce::Component::SafePointer<juce::Component> (&focusOnOpen)]
    {
        if (auto* component = target.getComponent())
            component->grabKeyboardFocus();
    });
}

void ModalOverlay::deleteWithParent()
{
    closing = true;

    // Dropping the focus first keeps the dying parent from being handed it.
    giveAwayKeyboardFocus();
    delete this;
}

void ModalOverlay::close()
{
    if (closing)
        return;

    closing = true;

    // close() is called from the overlay's own mouseDown() and keyPressed(), which must return
    // before the object goes. If the parent's teardown deletes the overlay first, the SafePointer
    // is null and the message does nothing.
    juce::MessageManager::callAsync ([safeOverlay = juce::Component::SafePointer<ModalOverlay> (this)]
    {
        if (auto* overlay = safeOverlay.getComponent())
        {
            if (auto* parent = overlay->getParentComponent())
                parent->removeChildComponent (overlay);

            delete overlay;
        }
    });
}

//==============================================================================
void ModalOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (! panel.getBounds().contains (event.getEventRelativeTo (this).getPosition()))
        close();
}

bool ModalOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }

    return keyPressedOnPanel (key);
}

void ModalOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x99));

    const auto p = panel.getBounds().toFloat();
    g.setColour (Colours::electricCyan.withAlpha ((juce::uint8) 0x14));
    g.drawRoundedRectangle (p.expanded (2.0f), 10.0f, 2.0f);
    g.setColour (Colours::background);
    g.fillRoundedRectangle (p, 8.0f);
    g.setColour (Colours::electricCyan.withAlpha ((juce::uint8) 0x66));
    g.drawRoundedRectangle (p, 8.0f, 0.5f);
}

void ModalOverlay::resized()
{
    // An overlay smaller than the panel gives a negative origin, so the panel is cut equally on
    // both sides: width 300 with a 380 panel gives x = -40.
    panel.setBounds ((getWidth() - fixedPanelWidth) / 2, (getHeight() - fixedPanelHeight) / 2, fixedPanelWidth, fixedPanelHeight);
}
