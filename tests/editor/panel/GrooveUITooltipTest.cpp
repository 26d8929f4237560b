#include "editor/EditorTestSupport.h"

using namespace EditorTest;

// The tooltip window polls the pointer from timers of its own; the panel keeps one only while the
// pointer is over it, so that an editor left open behind the host's windows polls nothing.

TEST_F (EditorFixture, TooltipsAreWatchedForOnlyWhileThePointerIsOverThePanel)
{
    juce::Desktop::setMousePosition ({ 1590, 990 });       // the real pointer rests away from the window
    UiTest::ScopedDesktopWindow window (editor());
    pump (100);
    EXPECT_FALSE (panel().isWatchingForTooltips());

    // Entering a child counts as entering the panel: the knob row, then the step grid.
    UiTest::mouseMove (panel(), { 600.0f, 120.0f });
    EXPECT_TRUE (panel().isWatchingForTooltips());
    UiTest::mouseMove (panel(), { 600.0f, 400.0f });
    pump (100);
    EXPECT_TRUE (panel().isWatchingForTooltips()) << "moving between children keeps it";

    UiTest::mouseMove (editor(), { -30.0f, -30.0f });       // out of the window
    EXPECT_TRUE (pumpUntil ([this] { return ! panel().isWatchingForTooltips(); }, 1000));

    // Back in, resting on the Save button of the active window: its tip shows after the usual delay.
    editor().toFront (true);
    pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 1000);
    auto* save = findButtonByText (panel(), "Save");
    ASSERT_NE (save, nullptr);
    UiTest::mouseMove (*save, save->getLocalBounds().getCentre().toFloat());
    EXPECT_TRUE (panel().isWatchingForTooltips());

    const auto tipShown = [this]
    {
        auto* tip = findChild<juce::TooltipWindow> (panel(), "tooltip");
        return tip != nullptr && tip->isVisible();
    };

    EXPECT_TRUE (pumpUntil (tipShown, 3000));
}
