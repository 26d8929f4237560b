#pragma once

#include "plugin/PulseWeaverAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <locale>
#include <memory>
#include <optional>

/** What the interface tests share: the message loop, synthesized mouse and key input, snapshots
    with pixel probes, answering alerts and pop-up menus, a comma locale, and a real processor.
    Everything here runs on the message thread (the test's own thread). */
namespace UiTest
{
    //==============================================================================
    /** Makes the virtual display ready for windows; main() calls it before JUCE starts. A bare X
        server without a window manager lacks atoms (WM_PROTOCOLS and others) that JUCE 7 writes
        onto every new window without checking, and the server kills the process for it. Does
        nothing without a display. */
    void prepareVirtualDisplay();

    /** Moves the display's keyboard focus to a native window as another program does (a host that
        embeds our window, a window manager): through the display server, behind the framework's
        back. Does nothing without a display. */
    void giveKeyboardFocusTo (void* nativeWindow);

    /** Types a letter key (no modifiers) through the display server into the window that holds
        the display's keyboard focus, as the keyboard does; false without a display or a focus
        window. */
    bool typeLetterOnDisplay (char letter);

    //==============================================================================
    // The message loop.

    /** Runs the message loop for the given time. */
    void pumpFor (int milliseconds);

    /** Runs the message loop until the condition holds or the timeout passes; says which. */
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

    /** Runs the message loop until every message posted before the call has been delivered (a
        text editor tells its listeners of a change that way); false if that takes seconds. */
    bool deliverPostedMessages();

    //==============================================================================
    /** Puts a top-level component on the (virtual) desktop for its lifetime, so it has a peer
        and receives synthesized mouse events like a real window. Its children need nothing more. */
    class ScopedDesktopWindow
    {
    public:
        explicit ScopedDesktopWindow (juce::Component& topLevel, juce::Point<int> screenPosition = { 16, 16 });
        ~ScopedDesktopWindow();

    private:
        juce::Component::SafePointer<juce::Component> component;

        JUCE_DECLARE_NON_COPYABLE (ScopedDesktopWindow)
    };

    //==============================================================================
    // Mouse input. The component must be showing on the desktop (ScopedDesktopWindow on it or on
    // one of its parents); points are in its local coordinates. Events go through the window's
    // peer, so the framework routes them, counts clicks and tracks enter and exit as for a real
    // mouse. Keyboard modifiers (shift, ctrl, alt) come in `keys`.

    void mouseMove (juce::Component&, juce::Point<float> local, juce::ModifierKeys keys = {});

    /** A press is always a new click: it never pairs with an earlier one into a double-click
        (use doubleClick for that). */
    void mouseDown (juce::Component&, juce::Point<float> local, juce::ModifierKeys keys = {});
    void mouseUp (juce::Component&, juce::Point<float> local, juce::ModifierKeys keys = {});

    /** A press and release at one point, a single click. */
    void click (juce::Component&, juce::Point<float> local, juce::ModifierKeys keys = {});
    void doubleClick (juce::Component&, juce::Point<float> local, juce::ModifierKeys keys = {});
    void rightClick (juce::Component&, juce::Point<float> local, juce::ModifierKeys keys = {});

    /** Presses at `from`, moves to `to` in `steps` equal moves (the button held) and releases
        there unless `release` is false. */
    void drag (juce::Component&, juce::Point<float> from, juce::Point<float> to, int steps = 10,
               juce::ModifierKeys keys = {}, bool release = true);

    /** Moves with the left button held (after a mouseDown). */
    void dragTo (juce::Component&, juce::Point<float> local, juce::ModifierKeys keys = {});

    //==============================================================================
    // Keyboard input, delivered to the component and then up its parents until one takes it.

    bool pressKey (juce::Component&, const juce::KeyPress&);

    /** Types the text and delivers what the keys posted, so a listener has heard every letter. */
    void typeText (juce::Component&, const juce::String& text);

    /** A key as the keyboard sends it: through the window's peer to whichever component has the
        focus now, its key listeners first, then up its parents. False when nothing has the focus
        or nothing used the key. */
    bool pressKeyOnFocus (const juce::KeyPress&);

    /** As typeText, to whichever component has the focus. */
    void typeTextOnFocus (const juce::String& text);

    //==============================================================================
    // Snapshots and pixel probes.

    /** The component as it paints itself (children included), over a transparent image. */
    juce::Image snapshot (juce::Component&);

    /** The component painted over an opaque backdrop, for probing colours it paints translucently. */
    juce::Image snapshotOver (juce::Component&, juce::Colour backdrop);

    /** Passes when the pixel lies within `tolerance` of the expected colour on every channel. */
    ::testing::AssertionResult pixelIs (const juce::Image&, int x, int y, juce::Colour expected, int tolerance = 3);

    /** Passes when no pixel of the rectangle lies within `tolerance` of the colour. */
    ::testing::AssertionResult colourAbsent (const juce::Image&, juce::Rectangle<int> area, juce::Colour colour,
                                             int tolerance = 3);

    /** Counts the pixels of the rectangle within `tolerance` of the colour. */
    int countPixels (const juce::Image&, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 3);

    /** The tolerance for probing small text (fonts of 9 and 10 pixels) by its colour. JUCE 8 no
        longer snaps glyph outlines to whole pixels, so the strokes of such text seldom cover a
        pixel fully; this still tells textPrimary from textSecondary drawn at alpha 0xCC. */
    constexpr int smallTextTolerance = 75;

    /** Passes when the two images are the same size and every pixel is the same. */
    ::testing::AssertionResult sameImage (const juce::Image&, const juce::Image&);

    //==============================================================================
    // Finding components.

    /** The first component named so, searched depth-first below root (root excluded). */
    juce::Component* findChildNamed (juce::Component& root, const juce::String& name);

    template <typename ComponentType>
    ComponentType* findChild (juce::Component& root, const juce::String& name)
    {
        return dynamic_cast<ComponentType*> (findChildNamed (root, name));
    }

    /** The list box's model (JUCE 8 renamed the getter). */
    juce::ListBoxModel* getListModel (const juce::ListBox&);

    //==============================================================================
    // Alert windows.

    struct OpenAlert
    {
        juce::String title;
        juce::String message;
        juce::StringArray buttons;
    };

    /** The alert window that is open now (the top-most modal one), or nothing. */
    std::optional<OpenAlert> getOpenAlert();

    /** Clicks the open alert's button with this text and waits until the alert has gone;
        false when no alert or no such button is open. */
    bool answerOpenAlert (const juce::String& buttonText);

    //==============================================================================
    // Pop-up menus (menus and combo-box lists alike).

    bool isPopupMenuOpen();

    /** The texts of the items of the top-most open menu window, separators left out. */
    juce::StringArray getOpenMenuItemTexts();

    /** Closes the open menu with this item id as its result (its callback receives it), as if
        the user had chosen it; false when no menu is open. */
    bool chooseOpenMenuItem (int itemId);

    /** Chooses the item with this text in the top-most open menu window, as the user's click
        would (a disabled item cannot be chosen); false when there is no such item. */
    bool chooseOpenMenuItemWithText (const juce::String& text);

    /** Closes every open menu without a choice. */
    void dismissOpenMenus();

    //==============================================================================
    /** Switches the process (the C library and the C++ global locale) to a locale that writes
        decimals with a comma, as some hosts do, and back again on destruction. When the system has
        no such locale installed, one is compiled into a temporary folder first. */
    class ScopedCommaLocale
    {
    public:
        ScopedCommaLocale();
        ~ScopedCommaLocale();

        /** True when a comma locale is in force. */
        bool isActive() const noexcept { return active; }

    private:
        std::locale previousGlobal;
        juce::String previousNumeric;
        bool active = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedCommaLocale)
    };

    //==============================================================================
    /** True when HOME is the temporary one that scripts/with-temp-home.sh gives each test process. */
    bool homeIsTemporary();

    /** A fixture with a real processor: its library holds the factory grooves installed under the
        temporary HOME, and it is prepared at 48 kHz with blocks of 512 samples. */
    class ProcessorFixture : public ::testing::Test
    {
    protected:
        /** Builds and prepares the processor; fails the test instead when HOME is the real one,
            which the processor would write the factory grooves into. Overrides call it first. */
        void SetUp() override;
        void TearDown() override;

        PulseWeaverAudioProcessor& getProcessor() const;

    private:
        std::unique_ptr<PulseWeaverAudioProcessor> processor;
    };
}
