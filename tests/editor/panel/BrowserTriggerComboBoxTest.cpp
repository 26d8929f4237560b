/*
 * Clicks a real combo box on the desktop and checks that each click reaches its hook while the
 * box's own item menu stays closed, with or without a hook.
 */
#include "editor/panel/BrowserTriggerComboBox.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

TEST (BrowserTriggerComboBox, EveryClickCallsTheHookAndNeverOpensTheItemMenu)
{
    BrowserTriggerComboBox box ("Box");
    box.addItem ("First", 1);
    box.addItem ("Second", 2);
    box.setSize (120, 22);
    const UiTest::ScopedDesktopWindow window (box);

    int requests = 0;
    box.onPopupRequested = [&requests] { ++requests; };

    for (int click = 1; click <= 3; ++click)
    {
        UiTest::click (box, { 60.0f, 11.0f });
        // Waiting for the exact count catches a missed click, and the total below would show a
        // doubled one.
        ASSERT_TRUE (UiTest::pumpUntil ([&] { return requests == click; })) << "click " << click;
        // Gives a menu that opens late the time to appear before checking that there is none.
        UiTest::pumpFor (30);
        EXPECT_FALSE (UiTest::isPopupMenuOpen()) << "click " << click;
    }

    // Without a hook a click does nothing at all, and the box keeps its items for selection by id.
    box.onPopupRequested = nullptr;
    UiTest::click (box, { 60.0f, 11.0f });
    UiTest::pumpFor (50);
    EXPECT_FALSE (UiTest::isPopupMenuOpen());
    EXPECT_EQ (requests, 3);

    box.setSelectedId (2, juce::dontSendNotification);
    EXPECT_EQ (box.getText(), "Second");
}
