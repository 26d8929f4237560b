/*
 * Exercises the interface-test helpers against small live components, a real alert, a real menu
 * and a real processor. Recorder logs the mouse events and keys it is given, and Window places two
 * of them side by side and takes the keys they refuse, so a test can send input through a helper
 * and compare what arrived, where and in which order. Alerts and menus report asynchronously, so
 * those tests pump the message loop until a callback changes a local result. The last test relies
 * on the fixture's SetUp having prepared the processor.
 */
#include "ui/UiTestHarness.h"

#include <cstdio>

namespace
{
    /** Records what the framework delivers to it. */
    class Recorder final : public juce::Component
    {
    public:
        explicit Recorder (const juce::String& name) : juce::Component (name) {}

        void mouseDown (const juce::MouseEvent& e) override { log ("down", e); clicks.add (e.getNumberOfClicks()); }
        void mouseDrag (const juce::MouseEvent& e) override { log ("drag", e); lastDragOffset = e.getOffsetFromDragStart(); }
        void mouseUp (const juce::MouseEvent& e) override   { log ("up", e); }
        void mouseEnter (const juce::MouseEvent& e) override { log ("enter", e); }
        void mouseExit (const juce::MouseEvent& e) override  { log ("exit", e); }

        bool keyPressed (const juce::KeyPress& key) override
        {
            // Refusing escape lets it travel on to the parent; every other key is consumed here
            // and stops.
            if (key.getKeyCode() == juce::KeyPress::escapeKey)
                return false;

            typed << juce::String::charToString (key.getTextCharacter());
            return true;
        }

        juce::StringArray events;
        juce::Array<int> clicks;
        juce::Point<int> lastDragOffset;
        juce::ModifierKeys lastMods;
        juce::Point<float> lastPosition;
        juce::String typed;

    private:
        // Runs for every mouse callback, so lastMods and lastPosition describe the latest event of
        // any kind, enter and exit included.
        void log (const char* what, const juce::MouseEvent& e)
        {
            events.add (what);
            lastMods = e.mods;
            lastPosition = e.position;
        }
    };

    // The two recorders tile the 200 by 100 area without overlap, so a local point (10, 20) in the
    // right one is (110, 20) in the window and can't hit the left one.
    class Window final : public juce::Component
    {
    public:
        Window()
        {
            setSize (200, 100);
            left.setBounds (0, 0, 100, 100);
            right.setBounds (100, 0, 100, 100);
            addAndMakeVisible (left);
            addAndMakeVisible (right);
        }

        bool keyPressed (const juce::KeyPress& key) override { parentKeys.add (key.getKeyCode()); return true; }

        Recorder left { "Left" }, right { "Right" };
        juce::Array<int> parentKeys;
    };
}

TEST (UiTestHarness, MouseEventsReachTheComponentUnderThePointWithClickCountsAndModifiers)
{
    Window window;
    // Declared after the window, so it is destroyed first, while the component it put on the
    // desktop still exists.
    UiTest::ScopedDesktopWindow onDesktop (window);

    UiTest::click (window.right, { 10.0f, 20.0f });
    UiTest::doubleClick (window.right, { 10.0f, 20.0f }, juce::ModifierKeys::shiftModifier);

    EXPECT_TRUE (window.left.events.isEmpty());
    // The single click reports 1 and the double click reports 1 then 2. A sequence of 1, 2, 3
    // would mean that the first click had been paired with the later ones at the same point.
    EXPECT_EQ (window.right.clicks, (juce::Array<int> { 1, 1, 2 }));
    EXPECT_EQ (window.right.lastPosition, juce::Point<float> (10.0f, 20.0f));
    EXPECT_TRUE (window.right.lastMods.isShiftDown());

    UiTest::drag (window.left, { 10.0f, 50.0f }, { 10.0f, 30.0f }, 4, juce::ModifierKeys::ctrlModifier);

    // Four steps give four drag events. There is one enter, because the pointer comes from the
    // right recorder, and no exit, because the path stays inside the left one.
    EXPECT_EQ (window.left.events.joinIntoString (" "), "enter down drag drag drag drag up");
    // The offset is measured from the press, not from the previous move: 30 - 50 = -20 vertically.
    EXPECT_EQ (window.left.lastDragOffset, juce::Point<int> (0, -20));
    EXPECT_TRUE (window.left.lastMods.isCtrlDown());
    EXPECT_TRUE (window.right.events.contains ("exit"));
}

TEST (UiTestHarness, KeysGoToTheComponentThenUpItsParents)
{
    Window window;

    // The window is not on the desktop here: these helpers hand keys straight to the component, so
    // neither a peer nor focus is needed.
    UiTest::typeText (window.left, "ab1");
    EXPECT_EQ (window.left.typed, "ab1");

    EXPECT_TRUE (UiTest::pressKey (window.left, juce::KeyPress (juce::KeyPress::escapeKey)));
    // Holding escape alone also shows that "a", "b" and "1" stopped at the child.
    EXPECT_EQ (window.parentKeys, (juce::Array<int> { juce::KeyPress::escapeKey }));
}

TEST (UiTestHarness, FindsChildrenByNameAtAnyDepth)
{
    Window window;
    juce::Component nested ("Nested");
    window.left.addAndMakeVisible (nested);

    EXPECT_EQ (UiTest::findChildNamed (window, "Nested"), &nested);
    EXPECT_EQ (UiTest::findChild<Recorder> (window, "Right"), &window.right);
    // The child exists but is a plain Component, so the cast yields null; for "Missing" the search
    // itself finds nothing.
    EXPECT_EQ (UiTest::findChild<Recorder> (window, "Nested"), nullptr);
    EXPECT_EQ (UiTest::findChildNamed (window, "Missing"), nullptr);
}

TEST (UiTestHarness, PixelProbesCompareWithinTheTolerance)
{
    struct Halves final : public juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xFF102030));
            g.fillRect (0, 0, 10, 10);
            // Half-transparent white, so its probed colour depends on the backdrop: over black
            // each channel becomes about 255 * 128 / 255 = 128, or 0x80.
            g.setColour (juce::Colour (0x80FFFFFF));
            g.fillRect (10, 0, 10, 10);
        }
    } halves;
    halves.setSize (20, 10);

    const auto image = UiTest::snapshot (halves);
    EXPECT_TRUE (UiTest::pixelIs (image, 2, 2, juce::Colour (0xFF102030)));
    // The channels differ by 2, 1 and 3, so the largest difference just fits the tolerance. In the
    // next check blue alone is off by 6, which is enough to fail.
    EXPECT_TRUE (UiTest::pixelIs (image, 2, 2, juce::Colour (0xFF122133), 3));
    EXPECT_FALSE (UiTest::pixelIs (image, 2, 2, juce::Colour (0xFF102036), 3));
    // x = 25 lies outside the 20 pixel wide image, and the probe must report failure for it.
    EXPECT_FALSE (UiTest::pixelIs (image, 25, 2, juce::Colour (0xFF102030)));

    const auto over = UiTest::snapshotOver (halves, juce::Colours::black);
    EXPECT_TRUE (UiTest::pixelIs (over, 15, 5, juce::Colour (0xFF808080), 2));
    EXPECT_EQ (UiTest::countPixels (over, over.getBounds(), juce::Colour (0xFF102030)), 100);
    EXPECT_TRUE (UiTest::colourAbsent (over, { 10, 0, 10, 10 }, juce::Colour (0xFF102030)));
}

TEST (UiTestHarness, AnswersTheOpenAlertByItsButtonText)
{
    // -1 marks "no answer yet", since 0 is a real result: the one expected for "No".
    int result = -1;

    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Title")
                                      .withMessage ("The message.")
                                      .withButton ("Yes")
                                      .withButton ("No"),
                                  [&result] (int chosen) { result = chosen; });

    // JUCE 8 opens it from the message loop, JUCE 7 at once.
    ASSERT_TRUE (UiTest::pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));
    const auto alert = UiTest::getOpenAlert();
    ASSERT_TRUE (alert.has_value());
    EXPECT_EQ (alert->title, "Title");
    EXPECT_EQ (alert->message, "The message.");
    EXPECT_EQ (alert->buttons.joinIntoString ("|"), "Yes|No");

    // A text that matches no button must leave the alert open, or the next call would have nothing
    // to answer.
    EXPECT_FALSE (UiTest::answerOpenAlert ("Maybe"));
    EXPECT_TRUE (UiTest::answerOpenAlert ("No"));
    EXPECT_TRUE (UiTest::pumpUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 0);
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
}

TEST (UiTestHarness, ListsAndChoosesItemsOfTheOpenMenu)
{
    juce::Component anchor;
    anchor.setSize (50, 20);
    UiTest::ScopedDesktopWindow onDesktop (anchor);

    juce::PopupMenu menu;
    menu.addItem (1, "One");
    // Disabled, yet still expected in the listed texts; only the separator is left out.
    menu.addItem (2, "Heading", false);
    menu.addSeparator();
    menu.addItem (7, "Seven");

    // Each case closes the menu in a different way and names the result its callback should get; a
    // dismissal gives 0, so the pending value below has to be something else.
    const struct { const char* name; std::function<void()> choose; int expected; } cases[] = {
        { "by id",   [] { EXPECT_TRUE (UiTest::chooseOpenMenuItem (7)); },                 7 },
        { "by text", [] { EXPECT_TRUE (UiTest::chooseOpenMenuItemWithText ("One")); },     1 },
        { "dismiss", [] { UiTest::dismissOpenMenus(); },                                   0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int result = -1;
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (anchor),
                            [&result] (int chosen) { result = chosen; });

        // Stops the test if the menu never opens, as the steps below need an open one.
        ASSERT_TRUE (UiTest::pumpUntil ([] { return UiTest::isPopupMenuOpen(); }));
        EXPECT_EQ (UiTest::getOpenMenuItemTexts().joinIntoString ("|"), "One|Heading|Seven");

        c.choose();
        EXPECT_TRUE (UiTest::pumpUntil ([&] { return result != -1; }));
        EXPECT_EQ (result, c.expected);
        EXPECT_FALSE (UiTest::isPopupMenuOpen());
    }
}

TEST (UiTestHarness, CommaLocaleWritesDecimalCommasUntilItEnds)
{
    // The buffer outlives the inner block, whose end destroys the locale switch, so the same
    // formatting can be compared during and after it.
    char text[32];
    {
        UiTest::ScopedCommaLocale comma;
        ASSERT_TRUE (comma.isActive());

        std::snprintf (text, sizeof (text), "%.1f", 1.5);
        EXPECT_STREQ (text, "1,5");
        EXPECT_EQ (juce::String::formatted ("%.2f", 2.25), "2,25");
    }

    std::snprintf (text, sizeof (text), "%.1f", 1.5);
    EXPECT_STREQ (text, "1.5");
}

using UiTestProcessor = UiTest::ProcessorFixture;

TEST_F (UiTestProcessor, HoldsARealPreparedProcessorWithTheFactoryGroovesUnderTheTemporaryHome)
{
    EXPECT_TRUE (UiTest::homeIsTemporary());
    EXPECT_DOUBLE_EQ (getProcessor().getSampleRate(), 48000.0);
    EXPECT_EQ (getProcessor().getBlockSize(), 512);
    // A null editor ends the test here, before the library checks.
    ASSERT_NE (getProcessor().getLiveGrooveEditor(), nullptr);

    const auto factoryFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                   .getChildFile ("Swingloom/Presets/Factory");
    // The search is recursive, so grooves in subfolders count too.
    EXPECT_GT (factoryFolder.findChildFiles (juce::File::findFiles, true, "*.groove").size(), 10);
    EXPECT_GT (getProcessor().getTemplateLibrary().getTemplateNames().size(), 18);
}
