/*
 * Checks that the open groove panel follows the live engine: active-step count, shown block, undo
 * buttons, groove-change messages, playhead and grid refresh. The tests change the engine or the
 * processor, let the message loop run with pump or pumpUntil until the panel has caught up, and
 * then read its controls. Where the path itself is under test, the editor's message handler or the
 * panel's refresh is called directly instead. The two parameterised suites keep inputs and
 * expected results in small case structs, whose name field becomes the test name.
 */
#include "editor/EditorTestSupport.h"
#include "editor/stepgrid/GrooveEditor.h"
#include "ui/controls/ActiveStepsSlider.h"
#include "ui/blocks/GroupedBlockControlPanel.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"

#include <chrono>

using namespace EditorTest;

namespace
{
    /** A 16 x 8 groove: at sixteenth notes the grid is 128 steps, twice what the slider can show. */
    std::unique_ptr<GrooveTemplate> eightBarGroove()
    {
        auto groove = std::make_unique<GrooveTemplate>();
        groove->setName ("Long");
        groove->setNumSteps (16);
        groove->setNumBars (8);
        return groove;
    }

    struct CutCase
    {
        const char* name;
        int activeBefore;
        int shown;          // on the slider
        int activeAfter;    // in the engine
    };

    class DivisionResync : public EditorFixture, public testing::WithParamInterface<CutCase> {};
}

TEST_P (DivisionResync, CutsActiveStepsTheGridCannotShowAndAnnouncesTheCut)
{
    const auto& c = GetParam();
    engine().loadGrooveForEditing (*eightBarGroove());
    engine().setActiveStepCount (c.activeBefore);
    // The engine itself must accept a count of 100 first, otherwise the cut checked below would
    // prove nothing.
    ASSERT_EQ (engine().getActiveStepCount(), c.activeBefore);
    pump (50);

    // The division is not changed here: the message alone must make the panel compare the engine's
    // count with what the slider can show.
    processor.signalChange (GrooveChangeMessage::TimingParadigmChanged);
    auto* slider = findChild<ActiveStepsSlider> (panel(), "ActiveStepsSlider");
    ASSERT_TRUE (pumpUntil ([&] { return (int) slider->getValue() == c.shown; }));
    // The slider may move before the engine is told, so the engine gets some more time before its
    // count is read.
    pump (50);

    EXPECT_EQ (engine().getActiveStepCount(), c.activeAfter);
    EXPECT_DOUBLE_EQ (slider->getMaximum(), 64.0);
}

// The slider ends at 64, so 100 active steps come down to 64 in the engine too, while 64 and 40
// are left as they are.
INSTANTIATE_TEST_SUITE_P (GrooveUI, DivisionResync, testing::Values (
    CutCase { "AboveTheGridIsCut", 100, 64, 64 },
    CutCase { "AtTheGridStays", 64, 64, 64 },
    CutCase { "BelowTheGridStays", 40, 40, 40 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFixture, DivisionChangeClearsTheShownBlock)
{
    const auto id = engine().createGroupedBlock ({ 4, 5, 6, 7 });
    ASSERT_TRUE (pumpUntil ([&] { return panel().getMicrotimingPanel()->getActiveBlockId() == id; }));

    engine().setTimingParadigm (Swingloom::EighthNotes);
    auto* slider = findChild<ActiveStepsSlider> (panel(), "ActiveStepsSlider");
    // A maximum of 32 is the sign that the panel has taken over the new division. The block ids
    // are read only after that, because they are cleared on the same path.
    ASSERT_TRUE (pumpUntil ([&] { return slider->getMaximum() == 32.0; }));

    EXPECT_EQ (panel().getMicrotimingPanel()->getActiveBlockId(), -1);
    EXPECT_EQ (panel().getGrooveEditor()->getBlockControlPanel().getActiveBlockId(), -1);
    EXPECT_EQ ((int) slider->getValue(), engine().getActiveStepCount());
}

TEST_F (EditorFixture, UndoAndRedoButtonsFollowTheEngine)
{
    auto* undo = findChild<juce::Button> (panel(), "UndoButton");
    auto* redo = findChild<juce::Button> (panel(), "RedoButton");
    pump (80);
    EXPECT_FALSE (undo->isEnabled());
    EXPECT_FALSE (redo->isEnabled());

    makeUndoableEdit (3, 0.2f);
    ASSERT_TRUE (pumpUntil ([&] { return undo->isEnabled(); }));
    EXPECT_FALSE (redo->isEnabled());

    undo->triggerClick();
    // Undoing the only edit empties the undo history and fills the redo history, so both buttons
    // are awaited together.
    ASSERT_TRUE (pumpUntil ([&] { return redo->isEnabled() && ! undo->isEnabled(); }));
    // Step 3 goes from 0.8 to 0.2 with the edit, back to 0.8 with undo and to 0.2 again with redo.
    EXPECT_FLOAT_EQ (publishedVelocities (processor)[3], 0.8f);

    redo->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return undo->isEnabled() && ! redo->isEnabled(); }));
    EXPECT_FLOAT_EQ (publishedVelocities (processor)[3], 0.2f);
}

TEST_F (EditorFixture, BlockMessagesShowTheNewBlockAndItsLayout)
{
    auto& micro = *panel().getMicrotimingPanel();
    const auto id = engine().createGroupedBlock ({ 4, 5, 6, 7 });
    // An id of -1 is what the panels report when no block is shown, so with such an id the wait
    // below would succeed without any message.
    ASSERT_GE (id, 1000);

    ASSERT_TRUE (pumpUntil ([&] { return micro.getActiveBlockId() == id; }));
    EXPECT_EQ (panel().getGrooveEditor()->getBlockControlPanel().getActiveBlockId(), id);
    // Both layouts end at x = 1170 (320 + 850 here, 491 + 679 without a block). Showing a block
    // moves the left edge 171 pixels outwards.
    EXPECT_EQ (micro.getBounds(), juce::Rectangle<int> (320, 570, 850, 110));

    // A block that is gone again before its message arrives is not shown.
    micro.clearActiveBlock();
    const auto gone = engine().createGroupedBlock ({ 12, 13 });
    engine().ungroupBlock (gone);
    // Nothing is expected to change, so there is no condition to wait for, only a fixed time in
    // which the messages can arrive.
    pump (80);
    EXPECT_EQ (micro.getActiveBlockId(), -1);
    EXPECT_EQ (micro.getBounds(), juce::Rectangle<int> (491, 570, 679, 110));
}

TEST_F (EditorFixture, GrooveChangeMessagesOtherThanALoadAreIgnored)
{
    auto* grooveA = findChild<juce::ComboBox> (panel(), "GrooveTemplateSelector");
    const auto shown = grooveA->getText();
    // Only the setting is changed and no groove is loaded, so the selector's text can move only if
    // a message makes the panel read the setting again.
    processor.changeSettings ([&] (PluginState::Settings& s) { s.currentTemplate = "Swing67"; });

    editor().handleMessage (GrooveChangeMessage (GrooveChangeMessage::GrooveChanged));
    EXPECT_EQ (grooveA->getText(), shown);

    editor().handleMessage (GrooveChangeMessage (GrooveChangeMessage::TemplateLoaded));
    EXPECT_EQ (grooveA->getText(), "Swing67");

    // Anything that is not a groove-change message is dropped without harm.
    editor().handleMessage (juce::Message());
    EXPECT_EQ (grooveA->getText(), "Swing67");
}


namespace
{
    struct PlayheadCase
    {
        const char* name;
        double position16;
        bool playing;
        int activeSteps;
        int expectedStep;
    };

    class PanelPlayhead : public EditorFixture, public testing::WithParamInterface<PlayheadCase> {};
}

TEST_P (PanelPlayhead, TimerHandsTheHostPositionToTheStepEditor)
{
    const auto& c = GetParam();
    engine().setActiveStepCount (c.activeSteps);
    processor.position16 = c.position16;
    processor.isPlaying = c.playing;

    auto& stepEditor = *panel().getGrooveEditor();
    // The test never hands the position over itself: the wait keeps the message loop running, so
    // that the panel's timer can do it.
    EXPECT_TRUE (pumpUntil ([&] { return stepEditor.getPlayheadStep() == c.expectedStep; }))
        << "shows " << stepEditor.getPlayheadStep();
}

// Positions are folded into the active loop and cut to whole steps: 70.5 - 64 = 6.5 gives step 6,
// -1.5 + 64 = 62.5 gives step 62, and 40 in a loop of 24 gives step 16. A stopped host gives -1.
INSTANTIATE_TEST_SUITE_P (GrooveUI, PanelPlayhead, testing::Values (
    PlayheadCase { "WrapsPastTheLoop", 70.5, true, 64, 6 },
    PlayheadCase { "WrapsBeforeTheStart", -1.5, true, 64, 62 },
    PlayheadCase { "LoopsOverTheActiveSteps", 40.0, true, 24, 16 },
    PlayheadCase { "StoppedShowsNone", 12.0, false, 64, -1 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFixture, GridRefreshesAtMostOncePerTimerPeriod)
{
    auto& stepEditor = *panel().getGrooveEditor();
    const auto shownVelocity = [&stepEditor]
    {
        const auto cache = stepEditor.copyDisplayCache();
        // The value -1 is no velocity, so an empty cache fails the comparison instead of being
        // read.
        return cache.empty() ? -1.0f : cache.front().velocity;
    };

    // Longer than a timer period, so this first refresh is not held back by an earlier one.
    juce::Thread::sleep (40);
    panel().refreshGrooveDisplay();
    const auto refreshed = std::chrono::steady_clock::now();
    ASSERT_FLOAT_EQ (shownVelocity(), 0.8f);

    // No message loop runs here, so only the calls below can refresh the grid.
    makeUndoableEdit (0, 0.3f);
    panel().refreshGrooveDisplay();

    // On a slow machine the period may already be over by now, and then the second refresh may
    // rightly show the edit. The old value is therefore expected only within 25 ms.
    if (std::chrono::steady_clock::now() - refreshed < std::chrono::milliseconds (25))
    {
        EXPECT_FLOAT_EQ (shownVelocity(), 0.8f);
    }

    juce::Thread::sleep (40);
    panel().refreshGrooveDisplay();
    EXPECT_FLOAT_EQ (shownVelocity(), 0.3f);
}
