/*
 * Draws a dimmed backdrop with a centred card and manages its own lifetime. After openOver no
 * smart pointer holds the overlay, so one of two paths deletes it: close, which posts the
 * deletion, or deleteWithParent, which the watcher runs while the parent is being destroyed. Both
 * set the closing flag, which turns later close calls into no-ops. An outside click, Escape and
 * the X button all lead to close.
 */
#include "ui/browser/ModalOverlay.h"

#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"

namespace Colours = Swingloom::ColorScheme;

ModalOverlay::ModalOverlay (int width, int height)
    : fixedPanelWidth (width), fixedPanelHeight (height)
{
    // Clicks outside the panel, and on its empty background, reach the overlay itself.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    // The card's controls take clicks but the card itself does not, so a press on its empty area
    // falls through to mouseDown, which tests the position.
    panel.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (panel);

    for (auto [label, name, font, colour] : { std::tuple { &titleLabel, "Title", Swingloom::Fonts::getBoldFont (14.0f), Colours::textPrimary },
                                              std::tuple { &subtitleLabel, "Subtitle", Swingloom::Fonts::getFont (10.0f), Colours::textSecondary } })
    {
        label->setName (name);
        label->setFont (font);
        label->setColour (juce::Label::textColourId, colour);
        label->setJustificationType (juce::Justification::centredLeft);
        panel.addAndMakeVisible (*label);
    }

    closeButton.setName ("X");
    closeButton.setButtonText ("X");
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    closeButton.setColour (juce::TextButton::textColourOffId, Colours::textSecondary);
    closeButton.onClick = [this] { close(); };
    panel.addAndMakeVisible (closeButton);
}

void ModalOverlay::openOver (juce::Component& parent, std::unique_ptr<ModalOverlay> overlay, juce::Component& focusOnOpen)
{
    auto* opened = overlay.release();
    // Sizing here, after the derived constructor has finished, lets the first resized call reach
    // the derived override.
    opened->setBounds (parent.getLocalBounds());
    parent.addAndMakeVisible (opened);

    // The watcher belongs to the overlay, so it never calls back into a deleted one.
    opened->parentWatcher = std::make_unique<ParentTeardownWatcher> (parent, [opened] { opened->deleteWithParent(); });
    opened->toFront (true);

    // toFront has just requested the focus for the overlay. Posting the hand-over lets that finish
    // first, and the safe pointer covers a target deleted before the message runs.
    juce::MessageManager::callAsync ([target = juce::Component::SafePointer<juce::Component> (&focusOnOpen)]
    {
        if (auto* component = target.getComponent())
            component->grabKeyboardFocus();
    });
}

void ModalOverlay::setTitle (const juce::String& title, const juce::String& subtitle)
{
    titleLabel.setText (title, juce::dontSendNotification);
    subtitleLabel.setText (subtitle, juce::dontSendNotification);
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

    // close can run inside a mouse, key or button callback of this very overlay, so the deletion
    // waits for a later message. If the parent dies first, deleteWithParent has already deleted
    // the overlay and the safe pointer is null.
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
    // This comes before the Escape test, so Shift+Escape does not close the overlay, and the
    // derived class never sees shortcuts with modifiers.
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
    // A 400 by 300 panel in a 1000 by 700 overlay lands at (300, 200). The 20 pixel margin leaves
    // 360 by 260, and the 30 pixel title row and 16 pixel subtitle leave a body of 360 by 214 at
    // (20, 66) within the panel.
    panel.setBounds ((getWidth() - fixedPanelWidth) / 2, (getHeight() - fixedPanelHeight) / 2, fixedPanelWidth, fixedPanelHeight);

    auto area = panel.getLocalBounds().reduced (20);
    auto titleRow = area.removeFromTop (30);
    closeButton.setBounds (titleRow.removeFromRight (30));
    titleLabel.setBounds (titleRow);
    subtitleLabel.setBounds (area.removeFromTop (16));
    bodyArea = area;
}
