/*
 * Pins down the step records, layout rectangles, visible window and playhead that GrooveEditor
 * works out, at set component sizes where the pixel values matter, so that they can be checked by
 * hand. The cache tests change the engine or the processor, call settle() and then read a copy of
 * the display cache. The window tests depend on layout instead: a division switch alone leaves the
 * number of visible steps as it was until the next resize.
 */
#include "StepEditorFixture.h"

#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/look/ColorScheme.h"

#include <limits>

// The display cache, the layout and the visible window: what the painting and the hit tests
// work from.
class StepDisplay : public StepEditorFixture {};

TEST (StepEditorWithoutProcessor, BuildsPaintsAndIgnoresInput)
{
    GrooveEditor editor (nullptr);
    EXPECT_EQ (editor.getGridArea(), juce::Rectangle<int> (0, 0, 800, 400)) << "before the first layout";
    EXPECT_EQ (editor.getWidth(), 800);
    EXPECT_EQ (editor.getTotalSteps(), 64);

    editor.setSize (1200, 300);
    // The grid leaves 28 px above it and 300 - 28 - 264 = 8 px below it.
    EXPECT_EQ (editor.getGridArea(), juce::Rectangle<int> (0, 28, 1200, 264));
    EXPECT_EQ (editor.getVisibleStepCount(), 64);

    const auto image = UiTest::snapshot (editor);
    EXPECT_TRUE (editor.copyDisplayCache().empty());
    EXPECT_EQ (editor.getLockToggleBounds(), juce::Rectangle<float> (1031.0f, 33.0f, 24.0f, 24.0f));
    EXPECT_EQ (editor.getStepAtPosition ({ 100, 200 }), -1);
    EXPECT_EQ (editor.getGroupedBlockIdAtPosition ({ 100, 200 }), -1);

    // The steps are refused although getTotalSteps() reports 64, so a step count alone does not
    // make a step selectable.
    editor.selectSteps ({ 1, 2 });
    EXPECT_TRUE (editor.getSelectedSteps().empty());
    editor.nudgeSelectedStep (true, 5);
    editor.showTemplateContextMenu ({ 10, 10 });
    EXPECT_FALSE (UiTest::isPopupMenuOpen());
}

TEST_F (StepDisplay, CacheHoldsOneRecordPerStepWithActiveAndInactiveBars)
{
    editor().setSize (1000, 300);
    getProcessor().setActiveSteps (40);
    // 0.005 and 0.01 lie on either side of the limit below which a step is drawn as silent.
    setStep (3, 0.005f, 0.0f);
    setStep (4, 0.01f, 0.0f);
    setStep (5, 1.0f, 0.0f);
    settle();

    const auto cache = editor().copyDisplayCache();
    ASSERT_EQ (cache.size(), 64u);
    const float gridBottom = 28.0f + 264.0f;

    EXPECT_FLOAT_EQ (cache[0].bounds.getWidth(), 12.625f) << "15.625 wide steps, 3 px apart";
    EXPECT_FLOAT_EQ (cache[1].bounds.getX(), 15.625f);
    EXPECT_FLOAT_EQ (cache[3].bounds.getHeight(), 6.0f) << "a silent step's stub";
    EXPECT_FLOAT_EQ (cache[4].bounds.getHeight(), 10.0f) << "0.01 is no longer silent: the 10 px minimum";
    // Full velocity takes 65% of the 264 px grid, 171.6 px, and ends 15 px above its bottom: from
    // y 105.4 to 277.
    EXPECT_FLOAT_EQ (cache[5].bounds.getHeight(), 264.0f * 0.65f);
    EXPECT_FLOAT_EQ (cache[5].bounds.getBottom(), gridBottom - 15.0f);
    EXPECT_EQ (cache[5].hitArea, cache[5].bounds);
    EXPECT_EQ (cache[5].colour, Swingloom::ColorScheme::electricCyan);
    EXPECT_TRUE (cache[39].isActive);

    // 40 is the first step past the active count and 63 the last of the grid. Both keep a record,
    // so an index into the cache is still the step's number.
    for (const int inactive : { 40, 63 })
    {
        EXPECT_FALSE (cache[(size_t) inactive].isActive);
        EXPECT_FLOAT_EQ (cache[(size_t) inactive].bounds.getHeight(), 4.0f);
        EXPECT_EQ (cache[(size_t) inactive].colour, Swingloom::ColorScheme::surfaceDim);
        EXPECT_FLOAT_EQ (cache[(size_t) inactive].alpha, 0.3f);
    }
}

TEST_F (StepDisplay, TimingShiftsABarByAtMostFourTenthsOfAStep)
{
    editor().setSize (1280, 300);     // 20 px steps
    setStep (1, 0.8f, 0.5f);
    setStep (2, 0.8f, -0.25f);
    setStep (3, 0.8f, 0.0005f);
    settle();

    // Offsets in px are timing times 20: 0.5 gives 10, cut to 0.4 * 20 = 8; -0.25 gives -5, within
    // the limit; 0.0005 gives 0.01, shown as 0.
    const auto cache = editor().copyDisplayCache();
    EXPECT_FLOAT_EQ (cache[1].timingOffset, 8.0f);
    EXPECT_FLOAT_EQ (cache[2].timingOffset, -5.0f);
    EXPECT_FLOAT_EQ (cache[3].timingOffset, 0.0f) << "too small to show";
    EXPECT_FLOAT_EQ (cache[1].bounds.getX(), 20.0f) << "the bar's slot stays; only the painting shifts";
}

TEST_F (StepDisplay, GroupedStepsAreMarkedAndSelectionIsMirrored)
{
    engine().createGroupedBlock ({ 0, 1, 2, 3 });
    engine().createGroupedBlock ({ 8, 9, 10, 11 });
    // One step outside the blocks and one inside, since selection and grouping are marked
    // independently.
    editor().selectSteps ({ 6, 9 });
    settle();

    const auto cache = editor().copyDisplayCache();

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (cache[(size_t) i].isUngrouped, (i >= 4 && i <= 7) || i >= 12) << i;

    EXPECT_TRUE (cache[6].isSelected);
    EXPECT_TRUE (cache[9].isSelected);
    EXPECT_FALSE (cache[7].isSelected);
}

TEST_F (StepDisplay, CacheFollowsMutesAndTheGroovesSize)
{
    engine().toggleStepMute (12);
    settle();
    EXPECT_TRUE (editor().copyDisplayCache()[12].isMuted);

    engine().setTimingParadigm (Swingloom::EighthTriplets);
    settle();
    EXPECT_EQ (editor().copyDisplayCache().size(), 48u);
    EXPECT_EQ (editor().getVisibleStepCount(), 64) << "the window keeps the last layout's size";

    // JUCE lays a component out again only when its size changes, so the height has to differ from
    // the current one for the window to take up the 48 steps.
    editor().setSize (1200, 301);
    EXPECT_EQ (editor().getVisibleStepCount(), 48);
}

TEST_F (StepDisplay, EnsureStepVisibleMovesTheWindowWithinTheGroove)
{
    editor().ensureStepVisible (70);
    EXPECT_EQ (editor().getFirstVisibleStep(), 0) << "64 steps: the window cannot move past the end";

    engine().setTimingParadigm (Swingloom::ThirtySecondNotes);
    // Two different sizes in a row: whatever the size was before, at least one of them is a change
    // and runs the layout with 128 steps.
    editor().setSize (1200, 300);
    editor().setSize (1200, 299);
    ASSERT_EQ (editor().getVisibleStepCount(), 128);

    // A window narrower than the groove, as a layout before the switch left it.
    engine().setTimingParadigm (Swingloom::SixteenthNotes);
    editor().setSize (1200, 300);
    engine().setTimingParadigm (Swingloom::ThirtySecondNotes);
    ASSERT_EQ (editor().getVisibleStepCount(), 64);

    // A step outside the window is centred: 70 - 64 / 2 = 38, which shows 38 to 101 and so already
    // holds 50. For 127 the result 95 is cut to 128 - 64 = 64, and for 2 the result -30 is raised
    // to 0.
    editor().ensureStepVisible (70);
    EXPECT_EQ (editor().getFirstVisibleStep(), 38);
    editor().ensureStepVisible (50);
    EXPECT_EQ (editor().getFirstVisibleStep(), 38) << "already visible";
    editor().ensureStepVisible (127);
    EXPECT_EQ (editor().getFirstVisibleStep(), 64);
    editor().ensureStepVisible (2);
    EXPECT_EQ (editor().getFirstVisibleStep(), 0);
}

namespace
{
struct PlayheadCase
{
    const char* name;
    double position;
    bool playing;
    int activeSteps;
    // -1 stands for no playhead.
    int expectedStep;
};

class Playhead : public StepEditorFixture,
                 public testing::WithParamInterface<PlayheadCase> {};
} // namespace

TEST_P (Playhead, CountsOneStepPerSixteenthAroundTheLoop)
{
    const auto& c = GetParam();
    getProcessor().setActiveSteps (c.activeSteps);
    editor().updatePlaybackPosition (c.position, c.playing);
    EXPECT_EQ (editor().getPlayheadStep(), c.expectedStep);
}

// 21.7 counts as step 21 and wraps to 21 - 16 = 5. -1.0 has to wrap to 15, because the plain C++
// remainder would give -1, the value for a stopped playhead. NaN has no integer value, so it needs
// its own way to 0.
INSTANTIATE_TEST_SUITE_P (Positions, Playhead, testing::Values (
    PlayheadCase { "firstBar", 5.0, true, 64, 5 },
    PlayheadCase { "loopOfSixteen", 21.7, true, 16, 5 },
    PlayheadCase { "loopEnd", 64.0, true, 64, 0 },
    PlayheadCase { "beforeTheStart", -1.0, true, 16, 15 },
    PlayheadCase { "stopped", 37.0, false, 64, -1 },
    PlayheadCase { "notANumber", std::numeric_limits<double>::quiet_NaN(), true, 64, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });
