#pragma once

#include "ui/browser/ParentTeardownWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>

/** An in-window modal card: a full-size child of its parent with a dimmed backdrop and a centred
    panel of a fixed size. The panel's top row holds a title ("Title") and an "X" button that
    closes, with a subtitle ("Subtitle") below them; the derived class's controls fill the rest.
    A click outside the panel or Escape closes it; a click on the panel's empty background does
    nothing.

    The parent never owns it: the overlay deletes itself, asynchronously when it closes, or at once
    when its parent is being deleted while it is still open. Message thread only. */
class ModalOverlay : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent& event) final;
    bool keyPressed (const juce::KeyPress& key) final;

    /** Paints the backdrop and the panel's card; an override paints on top after calling it. */
    void paint (juce::Graphics& g) override;

    /** Centres the panel and lays out its title row and subtitle; an override lays out its own
        controls in getBodyArea() after calling it. */
    void resized() override;

protected:
    ModalOverlay (int panelWidth, int panelHeight);

    /** True when an overlay of this type is a child of the parent. */
    template <typename OverlayType>
    static bool isOpenOver (const juce::Component& parent)
    {
        const auto& children = parent.getChildren();
        return std::any_of (children.begin(), children.end(),
                            [] (const juce::Component* child) { return dynamic_cast<const OverlayType*> (child) != nullptr; });
    }

    /** Puts the overlay over the whole parent as its topmost child, in front with the focus, and
        hands the focus on to focusOnOpen (one of the overlay's children) once the opening is over. */
    static void openOver (juce::Component& parent, std::unique_ptr<ModalOverlay> overlay, juce::Component& focusOnOpen);

    void setTitle (const juce::String& title, const juce::String& subtitle);

    /** The centred panel; the derived class puts its controls here. */
    juce::Component& getPanel() noexcept { return panel; }

    /** The panel's area below the subtitle, inside its margin, in the panel's coordinates. */
    juce::Rectangle<int> getBodyArea() const noexcept { return bodyArea; }

    /** Closes once: the first call posts the removal and deletion; later calls do nothing. */
    void close();
    bool isClosing() const noexcept { return closing; }

    /** Keys that carry no modifier and are not Escape; true when used. */
    virtual bool keyPressedOnPanel (const juce::KeyPress& key) = 0;

private:
    /** Called from the parent's destructor: nothing reaches the parent any more, and the overlay
        goes at once, since the parent never owns it. */
    void deleteWithParent();

    const int fixedPanelWidth;
    const int fixedPanelHeight;
    bool closing = false;
    std::unique_ptr<ParentTeardownWatcher> parentWatcher;
    juce::Component panel;
    juce::Label titleLabel;
    juce::Label subtitleLabel;
    juce::TextButton closeButton;
    juce::Rectangle<int> bodyArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalOverlay)
};
