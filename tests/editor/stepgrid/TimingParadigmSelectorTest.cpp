/*
 * Tests the box that switches the step grid's timing division, and the read-out beside it. Picking
 * an item goes to the engine at once while the grid is still the division's untouched default;
 * otherwise an alert asks first, and its answer either rebuilds the grid or puts the box back.
 * Tests start from a default grid or spoil one with an edit, pick an item, answer the alert if
 * there is one, and then compare box, read-out, engine and published groove. The box must be in
 * step with the engine before a pick, because it reports changes and not repeated choices.
 */
#include "StepEditorFixture.h"

#include "plugin/PulseWeaverAudioProcessor.h"

namespace
{
class TimingParadigmSelector : public StepEditorFixture
{
protected:
    // Dereferences the search result unchecked, so the editor must exist and hold the component.
    juce::ComboBox& combo() const   { return *UiTest::findChild<juce::ComboBox> (editor(), "TimingParadigm"); }
    juce::Label& info() const       { return *UiTest::findChild<juce::Label> (editor(), "TimingInfo"); }

    /** Picks an item as the user would; the box notifies asynchronously. */
    void choose (int itemId)
    {
        combo().setSelectedId (itemId);
        UiTest::pumpFor (30);
    }

    void startFromDefaultGridOf (Swingloom::TimingDivision division)
    {
        // The division is set in the engine directly, which asks nothing. The editor then has to
        // be told to read it back, or the box would still show the old division.
        engine().setTimingParadigm (division);
        editor().syncTimingParadigmFromProcessor();
        settle();
    }
};
} // namespace

TEST_F (TimingParadigmSelector, StartsOnSixteenthNotesWithItsReadOut)
{
    // Checked before combo() is used, which would otherwise dereference a null pointer.
    ASSERT_NE (UiTest::findChild<juce::ComboBox> (editor(), "TimingParadigm"), nullptr);
    EXPECT_EQ (combo().getSelectedId(), 3);
    EXPECT_EQ (combo().getNumItems(), 17);
    // The total covers four bars: 4 * 16 = 64.
    EXPECT_EQ (info().getText(), "Steps per bar: 16 (Total: 64)");
    EXPECT_EQ (combo().getBounds(), juce::Rectangle<int> (1200 - 135, 34, 120, 22));
    EXPECT_EQ (info().getBounds(), juce::Rectangle<int> (1200 - 135, 60, 150, 18));
}

TEST_F (TimingParadigmSelector, TheUntouchedDefaultGridSwitchesWithoutAsking)
{
    // The default triplet grid is not flat, as some steps lean by 0.02. Switching without a
    // question shows that the grid is compared with its own division's default, not with zero
    // timings.
    startFromDefaultGridOf (Swingloom::EighthTriplets);
    ASSERT_EQ (combo().getSelectedId(), 7);

    choose (9);

    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::QuarterQuintuplets) << "item 9 is division 10";
    EXPECT_EQ (info().getText(), "Steps per bar: 5 (Total: 20)");
    EXPECT_EQ (published().velocities.size(), 20u);
}

namespace
{
// One edit to a default grid, and whether the switch then has to ask.
struct GridChange
{
    const char* name;
    float velocity;
    bool muted;
    bool block;
    bool asks;
};

// The default velocity is 0.8. Being 0.005 off still counts as untouched, 0.02 off does not.
const GridChange gridChanges[] {
    { "velocityWithinTolerance", 0.805f, false, false, false },
    { "velocityBeyondTolerance", 0.82f, false, false, true },
    { "mutedStep", 0.8f, true, false, true },
    { "groupedBlock", 0.8f, false, true, true },
};

// The fixture already derives from the gtest base class, so the parameter comes in through
// WithParamInterface and not TestWithParam.
class DefaultGridTest : public TimingParadigmSelector,
                        public testing::WithParamInterface<GridChange> {};
} // namespace

TEST_P (DefaultGridTest, OnlyAnUntouchedGridSwitchesSilently)
{
    const auto& c = GetParam();
    startFromDefaultGridOf (Swingloom::EighthTriplets);
    // Step 13 has a default timing of 0.02 (13 % 12 = 1, a leaning step), so writing 0.02 leaves
    // the timing as it was and the velocity alone decides.
    setStep (13, c.velocity, 0.02f);

    if (c.muted)
        engine().toggleStepMute (30);

    if (c.block)
        engine().createGroupedBlock ({ 2, 3 });

    settle();
    choose (3);

    EXPECT_EQ (UiTest::getOpenAlert().has_value(), c.asks);
    // While the question is open, the engine must still be on the old division.
    EXPECT_EQ (engine().getTimingParadigm(), c.asks ? Swingloom::EighthTriplets : Swingloom::SixteenthNotes);

    // Answered so that no alert stays open when the fixture is torn down.
    if (c.asks)
        UiTest::answerOpenAlert ("Cancel");
}

INSTANTIATE_TEST_SUITE_P (Grids, DefaultGridTest, testing::ValuesIn (gridChanges),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (TimingParadigmSelector, CancellingKeepsTheGrooveAndPutsTheBoxBack)
{
    setStep (5, 0.3f, 0.1f);
    settle();
    const auto before = published();

    choose (13);

    const auto alert = UiTest::getOpenAlert();
    ASSERT_TRUE (alert.has_value());
    EXPECT_EQ (alert->title, "Change timing paradigm?");
    EXPECT_TRUE (alert->message.startsWith ("Switching to 1/8 Septuplets (7) rebuilds the step grid, which will erase"))
        << alert->message;
    EXPECT_TRUE (alert->message.endsWith ("mutes and any grouped blocks.")) << "the switch is undone like any load";
    EXPECT_EQ (alert->buttons, juce::StringArray ("Erase and change", "Cancel"));

    ASSERT_TRUE (UiTest::answerOpenAlert ("Cancel"));
    // The box had already moved to item 13 when the question came up, so cancelling has to set it
    // back.
    EXPECT_EQ (combo().getSelectedId(), 3) << "re-synced to the engine's division";
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::SixteenthNotes);
    EXPECT_EQ (published(), before);
}

TEST_F (TimingParadigmSelector, ConfirmingErasesTheGrooveTheSelectionAndTheBlocks)
{
    setStep (5, 0.3f, 0.1f);
    engine().createGroupedBlock ({ 8, 9, 10 });
    settle();
    // Selected after settle() and before the pick: these steps must not stay selected on the
    // rebuilt grid.
    editor().selectSteps ({ 1, 2 });

    choose (2);
    ASSERT_TRUE (UiTest::answerOpenAlert ("Erase and change"));

    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::EighthNotes);
    EXPECT_EQ (info().getText(), "Steps per bar: 8 (Total: 32)");
    EXPECT_TRUE (editor().getSelectedSteps().empty());
    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    // Four bars of eighths are 32 steps at the default 0.8, so the 0.3 written to step 5 is gone.
    // Comparing whole vectors checks the step count as well.
    EXPECT_EQ (published().velocities, std::vector<float> (32, 0.8f));
}

TEST_F (TimingParadigmSelector, TheConfirmationIsOfferedToOtherCallersToo)
{
    setStep (5, 0.3f, 0.1f);
    settle();
    int confirmed = 0, cancelled = 0;

    // The same question is asked twice with different answers, so each counter must end at exactly
    // one: an answer runs its own callback and not the other.
    editor().confirmTimingParadigmChange (Swingloom::QuarterNotes, [&] { ++confirmed; }, [&] { ++cancelled; });
    ASSERT_TRUE (UiTest::answerOpenAlert ("Cancel"));
    editor().confirmTimingParadigmChange (Swingloom::QuarterNotes, [&] { ++confirmed; }, [&] { ++cancelled; });
    ASSERT_TRUE (UiTest::answerOpenAlert ("Erase and change"));
    EXPECT_EQ (confirmed, 1);
    EXPECT_EQ (cancelled, 1);

    editor().confirmTimingParadigmChange (Swingloom::QuarterNotes, {}, [&] { ++cancelled; });
    EXPECT_FALSE (UiTest::getOpenAlert().has_value()) << "nothing to confirm: no window";
}

TEST_F (TimingParadigmSelector, AGridWithoutAnItemIsNamedAsItIsAndAnItemCanBeChosenFromIt)
{
    startFromDefaultGridOf (Swingloom::ElevenPerBar);
    // Id 0 is ComboBox's value for no selected item. The box shows the division's own name instead
    // of falling back to the sixteenths item.
    EXPECT_EQ (combo().getSelectedId(), 0);
    EXPECT_EQ (combo().getText(), "11 per Bar");
    EXPECT_EQ (info().getText(), "Steps per bar: 11 (Total: 44)");

    startFromDefaultGridOf (Swingloom::ThirtySecondTriplets);
    EXPECT_EQ (combo().getSelectedId(), 0);
    EXPECT_EQ (combo().getText(), "1/32 Triplets");
    EXPECT_EQ (info().getText(), "Steps per bar: 48 (Total: 192)");

    // Sixteenths were never selected, so picking them is a change the box reports.
    choose (3);
    // No alert had to be answered, since the grid was still the default of its division.
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::SixteenthNotes);
    EXPECT_EQ (combo().getText(), "1/16 Notes");
    EXPECT_EQ (info().getText(), "Steps per bar: 16 (Total: 64)");
}

TEST_F (TimingParadigmSelector, AnAnswerAfterTheEditorIsGoneDoesNothing)
{
    setStep (5, 0.3f, 0.1f);
    settle();
    const auto before = published();
    int confirmed = 0;

    editor().confirmTimingParadigmChange (Swingloom::QuarterNotes, [&] { ++confirmed; }, {});
    ASSERT_TRUE (UiTest::getOpenAlert().has_value());

    // The alert is still open when the editor goes. A late answer must not run the callback, whose
    // owner may be gone as well.
    destroyEditor();
    UiTest::answerOpenAlert ("Erase and change");

    EXPECT_EQ (confirmed, 0);
    EXPECT_EQ (published(), before);
}
