/*
 * Drives the groove panel the way a user does, with knob drags, button clicks, list choices and
 * dropped files, and compares what the engine, the published groove, the processor's settings and
 * the controls hold afterwards. The controls follow the engine on a timer and through notices, so
 * a test acts, lets pending work run with pump or pumpUntil, and then reads the result. The small
 * fixtures extend PanelActions: PatternBox reads the pattern list and the saved state, FileImport
 * writes and drops files, and ReplacingActions builds on FileImport to take a prepared groove
 * through an action, undo and redo. Tests that count undo steps clear the history after their
 * setup, because loading a groove is a step too.
 */
#include "editor/panel/PanelActionsFixture.h"
#include "editor/stepgrid/GrooveEditor.h"
#include "editor/panel/GrooveHumaniser.h"
#include "editor/panel/GrooveSelectorLists.h"
#include "editor/panel/KnobModulation.h"
#include "editor/panel/PanelControlFactory.h"
#include "editor/panel/UserGuide.h"
#include "model/GrooveExpectations.h"
#include "model/MidiTestFiles.h"
#include "model/TestAudio.h"
#include "patterns/PatternTestSupport.h"
#include "plugin/StateChunk.h"
#include "ui/controls/ActiveStepsSlider.h"
#include "ui/exchange/FileDropZone.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"
#include "TestFiles.h"

#include <cmath>
#include <chrono>
#include <future>

using namespace EditorTest;

//==============================================================================
// Knobs.

TEST_F (PanelActions, SwingAndMagnetismReadAsThePercentageTheySetWhileStatesKeepEngineUnits)
{
    auto& swing = *findKnob (panel(), "Swing");
    const auto centre = swing.getLocalBounds().toFloat().getCentre();
    EXPECT_EQ (swing.getShownValueText(), "0%");

    // Up is negative y. With 200 px covering a range of 2, 60 px raise the value from 0 to 0.6,
    // which reads as 60%. The text is checked before the release, at rest and after the timer,
    // because the timer's read-back could overwrite a value the knob alone had right.
    UiTest::mouseDown (swing, centre);
    UiTest::dragTo (swing, centre.translated (0.0f, -60.0f));      // 200 px cover -1..1
    EXPECT_EQ (swing.getShownValueText(), "60%") << "while dragging";
    UiTest::mouseUp (swing, centre.translated (0.0f, -60.0f));

    EXPECT_NEAR (engine().getSwingAmount(), 0.6f, 1.0e-5f);
    EXPECT_EQ (swing.getShownValueText(), "60%") << "at rest";
    pump (100);
    EXPECT_EQ (swing.getShownValueText(), "60%") << "after the timer read the engine back";

    // This value goes straight into the engine and not through the knob, so the knob can only
    // learn of it from the panel's timer. Hence the wait until -0.35 reads as "-35%".
    KnobModulation::setBeatMagnetism (engine(), -0.35f);
    auto& magnetism = *findKnob (panel(), "Magnetism");
    EXPECT_TRUE (pumpUntil ([&] { return magnetism.getShownValueText() == "-35%"; })) << magnetism.getShownValueText();

    processor.stateReady = true;        // as a second after the host prepared the plug-in
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto xml = StateChunk::read (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    // The saved state must hold 0.6 and -0.35, not the 60 and -35 the knobs show: the percentage
    // exists in the display only.
    EXPECT_NEAR (xml->getDoubleAttribute ("swingAmount"), 0.6, 1.0e-5);
    EXPECT_NEAR (xml->getDoubleAttribute ("beatMagnetism"), -0.35, 1.0e-5);
}

TEST_F (PanelActions, VelocityDepthFlattensAVelocityPatternsAccentsAndADoubleClickGivesThemBack)
{
    // The pattern needs clear accents. On a flat one the lowest and highest velocity would be
    // equal, and flattening could not be told from doing nothing.
    const auto patternId = PatternTests::stronglyAccentedPatternId (*processor.getVelocityPatterns());
    ASSERT_TRUE (patternId.isNotEmpty());
    processor.applyVelocityPattern (patternId);
    pump (50);
    // The velocities are copied here, at full depth, because the groove that published() returns
    // lives only to the end of the statement. The copy serves for the midpoint and for the exact
    // comparison at the end.
    const auto patterned = published()->getStepVelocities();

    auto& depth = *findKnob (panel(), "Velocity Depth");
    const auto centre = depth.getLocalBounds().toFloat().getCentre();
    // From 100 the drag asks for 100 - 120 = -20, so the knob has to stop at its lower end,
    // exactly 0.
    UiTest::drag (depth, centre, centre.translated (0.0f, 120.0f));  // 200 px cover 0..200: to 0 %
    pump (50);
    ASSERT_FLOAT_EQ (depth.getValue(), 0.0f);

    const auto flat = published()->getStepVelocities();
    // Both results are iterators into patterned, so that vector must stay alive and unchanged
    // while they are used.
    const auto [lo, hi] = std::minmax_element (patterned.begin(), patterned.end());

    // At depth 0 each step sits midway between the pattern's extremes, not at zero: with a lowest
    // velocity of 0.4 and a highest of 1.0, every step would play at 0.7.
    for (size_t i = 0; i < flat.size(); ++i)
        EXPECT_NEAR (flat[i], (*lo + *hi) / 2.0f, 1.0e-5f) << "step " << i << " keeps its accent";

    UiTest::doubleClick (depth, centre);
    pump (50);
    EXPECT_FLOAT_EQ (depth.getValue(), 100.0f);
    // The comparison is exact on purpose. Depth must be applied to the pattern's own velocities
    // each time; if the flattened values replaced them, the accents could not come back.
    EXPECT_EQ (published()->getStepVelocities(), patterned) << "back to the pattern exactly";
}

//==============================================================================
// Clear.

namespace
{
    /** The first pattern in id order whose division rule matches. */
    juce::String findPatternName (const VelocityPatterns& patterns, const std::function<bool (int division)>& wanted)
    {
        // Funk patterns, null definitions and patterns without values are passed over. The callers
        // ask for a negative division to get a pattern that fits the current grid and is applied
        // without a question, or for a division other than sixteenths to get one that raises the
        // question.
        for (const auto& [id, definition] : patterns.getPatterns())
            if (definition != nullptr && definition->category != VelocityPatterns::Funk
                && ! definition->values.empty() && wanted (definition->timingDivision))
                return definition->name;

        // An empty name means that nothing matched, so callers assert isNotEmpty() before they use
        // it; an empty name would otherwise equal the "no pattern" that other checks expect.
        return {};
    }
}

TEST_F (PanelActions, ClearLoadsStraightWithNoBlocksNeutralKnobsAndEmptySelectors)
{
    // Everything Clear resets is first moved off its neutral value: groove, block, swing, second
    // groove and method. Without that the checks below would hold even if the button did nothing.
    loadThroughGrooveA ("Swing58");
    ASSERT_GT (engine().createGroupedBlock ({ 4, 5, 6 }), 0);
    KnobModulation::setSwing (engine(), 0.5f);
    panel().showGroove2Selection ("Swing62");
    panel().showCombinationMethod (3);
    pump (50);

    clickCentre (button ("ClearGrooveButton"));
    pump (100);

    const auto groove = published();
    const auto* straight = processor.getTemplateLibrary().getTemplate ("Straight");
    ASSERT_NE (straight, nullptr);

    EXPECT_EQ (currentTemplate(), "Straight");
    EXPECT_EQ (grooveA().getText(), "Straight");
    EXPECT_EQ (groove->getStepVelocities(), straight->getStepVelocities());
    EXPECT_EQ (groove->getStepTimings(), straight->getStepTimings());
    EXPECT_TRUE (groove->getGroupedBlocks().empty());
    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    EXPECT_EQ (engine().getSwingAmount(), 0.0f);
    // The engine holds velocity depth as a factor and the knob shows it in percent, so neutral is
    // 1 here and 100 on the knob below.
    EXPECT_EQ (engine().getVelocityDepth(), 1.0f);
    EXPECT_EQ (engine().getBeatMagnetism(), 0.0f);
    EXPECT_EQ (findKnob (panel(), "Swing")->getValue(), 0.0f);
    EXPECT_EQ (findKnob (panel(), "Velocity Depth")->getValue(), 100.0f);
    EXPECT_EQ (findKnob (panel(), "Magnetism")->getValue(), 0.0f);
    // Id 0 is how a ComboBox says that no item is selected. With the second groove and the method
    // both gone, Combine has nothing to work on and must be disabled.
    EXPECT_EQ (grooveB().getSelectedId(), 0);
    EXPECT_EQ (patterns().getSelectedId(), 0);
    EXPECT_EQ (methods().getSelectedId(), 0);
    EXPECT_FALSE (button ("CombineButton").isEnabled());
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::SixteenthNotes);
}

TEST_F (PanelActions, ClearWorksAlsoWhenStraightIsShownAlready)
{
    // Groove A already stands on "Straight", so a Clear that relied on the selection changing
    // would do nothing here. The groove has to be loaded afresh to remove the block and the edit.
    loadThroughGrooveA ("Straight");
    // This snapshot is taken before the block and the edit are made; it is what Clear has to get
    // back to.
    const auto straight = published();

    const auto blockId = engine().createGroupedBlock ({ 0, 1, 2, 3 });
    ASSERT_GT (blockId, 0);
    engine().updateGroupedBlock (blockId, 5, 0.5f, 0.0f);
    makeUndoableEdit (9, 0.2f);
    ASSERT_FALSE (published()->getGroupedBlocks().empty());

    clickCentre (button ("ClearGrooveButton"));
    pump (100);

    const auto cleared = published();
    EXPECT_TRUE (cleared->getGroupedBlocks().empty());
    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    EXPECT_EQ (cleared->getStepVelocities(), straight->getStepVelocities());
    EXPECT_EQ (cleared->getStepTimings(), straight->getStepTimings());
}

TEST_F (PanelActions, ClearForgetsTheStoredChoicesThatTheSessionWouldBringBack)
{
    loadThroughGrooveA ("Swing58");

    // Chosen as a user chooses, through the lists: the processor stores each choice.
    for (int i = 0; i < grooveB().getNumItems(); ++i)
        if (grooveB().getItemText (i) == "Swing62")
            grooveB().setSelectedId (grooveB().getItemId (i), juce::sendNotificationSync);

    methods().setSelectedId (3, juce::sendNotificationSync);

    // A pattern with a negative division fits the current grid, so it is applied without a dialog
    // that the test would have to answer.
    const auto pattern = findPatternName (*processor.getVelocityPatterns(), [] (int division) { return division < 0; });
    ASSERT_TRUE (pattern.isNotEmpty());
    panel().requestVelocityPattern (pattern);
    pump (50);

    // These are preconditions. If a choice had not been stored, the checks after Clear would find
    // it empty and pass for the wrong reason.
    ASSERT_EQ (processor.getSettings().selectedGroove2, "Swing62");
    ASSERT_EQ (processor.getSettings().selectedCombinationMethod, 3);
    ASSERT_EQ (playingPattern(), pattern);

    clickCentre (button ("ClearGrooveButton"));
    pump (100);

    const auto settings = processor.getSettings();
    // The settings are checked apart from the controls: a list can look empty while the processor
    // still holds the choice and would restore it with the session.
    EXPECT_EQ (settings.currentTemplate, "Straight");
    EXPECT_TRUE (settings.selectedGroove2.isEmpty());
    EXPECT_EQ (settings.selectedCombinationMethod, 0);
    EXPECT_TRUE (playingPattern().isEmpty());
    EXPECT_EQ (patterns().getSelectedId(), 0);
    EXPECT_FALSE (panel().isGrooveBReady());
}

TEST_F (PanelActions, ClearWithoutStraightLoadsTheFirstListedGroove)
{
    loadThroughGrooveA ("Swing58");

    // A Groove A list without "Straight".
    grooveA().clear (juce::dontSendNotification);
    // Item ids start at 1 because 0 means no selection. "Swing62" stands first while "Swing58" is
    // selected and playing, so falling back to the first entry cannot be confused with keeping the
    // current groove.
    grooveA().addItem ("Swing62", 1);
    grooveA().addItem ("Swing58", 2);
    // The item is selected without a notification, so that rebuilding the list loads nothing and
    // the click on Clear is the only cause of the change.
    grooveA().setSelectedId (2, juce::dontSendNotification);
    const juce::String first ("Swing62");

    clickCentre (button ("ClearGrooveButton"));
    pump (100);

    EXPECT_EQ (currentTemplate(), first);
    EXPECT_EQ (grooveA().getText(), first);
}

//==============================================================================
// Velocity patterns.

namespace
{
    /** The panel with the Velocity Pattern box read as the user reads it, and the state as a host
        saves it. */
    class PatternBox : public PanelActions
    {
    protected:
        /** What the box names; empty when it names nothing. */
        juce::String shownPattern()
        {
            // The id decides and not the text, because a ComboBox can hold text while none of its
            // items is selected.
            return patterns().getSelectedId() != 0 ? patterns().getText() : juce::String();
        }

        /** A choice in the box's list, reported as a user's choice is. */
        void choosePattern (const juce::String& name)
        {
            const auto index = GrooveSelectorLists::findItemIndex (patterns(), name);
            // A failed ASSERT leaves only this helper; the calling test carries on. A name that is
            // missing from the list is therefore reported here, and no choice is made.
            ASSERT_GE (index, 0) << name;
            patterns().setSelectedId (patterns().getItemId (index), juce::sendNotificationSync);
            pump (50);
        }

        juce::MemoryBlock saveState()
        {
            processor.stateReady = true;        // as a second after the host prepared the plug-in
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            return state;
        }

        /** The pattern the state a host saves now names. */
        juce::String savedPattern()
        {
            const auto state = saveState();
            const auto xml = StateChunk::read (state.getData(), (int) state.getSize());
            // The "(no state)" marker keeps an unreadable chunk apart from a state that names no
            // pattern, which reads "None", and from a missing attribute, which would give an empty
            // string.
            return xml != nullptr ? xml->getStringAttribute ("selectedVelocityPattern") : "(no state)";
        }

        void pressUndo()    { pressWhenEnabled ("UndoButton"); }
        void pressRedo()    { pressWhenEnabled ("RedoButton"); }

        void pressWhenEnabled (const juce::String& name)
        {
            // The history buttons are enabled some time after the engine's history changes, and a
            // click on a disabled button has no effect. The helper therefore waits before it
            // clicks.
            ASSERT_TRUE (pumpUntil ([&] { return button (name).isEnabled(); })) << name;
            clickCentre (button (name));
            pump (50);
        }
    };
}

TEST_F (PanelActions, APatternOnTheCurrentDivisionIsAppliedAtOnceAndHeldByName)
{
    loadThroughGrooveA ("Swing58");
    const auto name = findPatternName (*processor.getVelocityPatterns(), [] (int division) { return division < 0; });
    ASSERT_TRUE (name.isNotEmpty());
    // Kept to show that the request changed what plays, and not only the name that the list and
    // the processor report.
    const auto before = publishedVelocities (processor);

    panel().requestVelocityPattern (name);
    pump (50);

    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
    EXPECT_EQ (playingPattern(), name);
    EXPECT_EQ (patterns().getText(), name);
    EXPECT_NE (publishedVelocities (processor), before);

    // "None" goes straight through too, and leaves a groove that plays no pattern.
    panel().requestVelocityPattern ("None");
    pump (50);
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
    EXPECT_TRUE (playingPattern().isEmpty());
    EXPECT_EQ (patterns().getSelectedId(), 0);
}

TEST_F (PatternBox, APatternOnAnotherGridAsksFirstAndCancelPutsTheSelectorBackOnThePatternThatPlays)
{
    auto& velocityPatterns = *processor.getVelocityPatterns();
    // Two patterns are needed: one whose grid differs from the loaded groove's sixteenths and so
    // raises the question, and one with a negative division that is applied at once and serves as
    // the pattern already playing.
    const auto name = findPatternName (velocityPatterns, [] (int division) { return division >= 0 && division != Swingloom::SixteenthNotes; });
    const auto sameGrid = findPatternName (velocityPatterns, [] (int division) { return division < 0; });
    ASSERT_TRUE (name.isNotEmpty() && sameGrid.isNotEmpty());

    loadThroughGrooveA ("Swing58");
    pump (50);      // the load's notices are in: nothing changes the box behind the question

    // Cancelled over a groove without a pattern, and then over one with a pattern.
    for (const auto& playing : { juce::String(), sameGrid })
    {
        SCOPED_TRACE (playing);

        if (playing.isNotEmpty())
            choosePattern (playing);

        // Taken after the playing pattern was laid and before the refused choice, so in each pass
        // it is the state that Cancel has to leave alone.
        const auto before = publishedVelocities (processor);
        choosePattern (name);
        // The list runs ahead of the engine here: it already names the refused pattern while the
        // old one plays. That is why Cancel must actively put the box back.
        ASSERT_EQ (patterns().getText(), name) << "the choice shows while the question is open";

        ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));
        EXPECT_EQ (UiTest::getOpenAlert()->title, "Change timing paradigm?");
        EXPECT_TRUE (UiTest::answerOpenAlert ("Cancel"));
        pump (50);

        EXPECT_EQ (shownPattern(), playing);
        EXPECT_EQ (patterns().getTooltip(), playing.isNotEmpty() ? playing : juce::String (PanelControlFactory::velocityPatternTooltip));
        EXPECT_EQ (playingPattern(), playing);
        // No pattern is written as "None" in the saved state, although the box shows nothing and
        // the playing pattern is an empty string. The three forms must not be mixed up in a
        // comparison.
        EXPECT_EQ (savedPattern(), playing.isNotEmpty() ? playing : juce::String ("None"));
        EXPECT_EQ (publishedVelocities (processor), before);
        EXPECT_EQ (engine().getTimingParadigm(), Swingloom::SixteenthNotes);
    }

    // Confirmed, the pattern is applied with its grid; undo gives back the pattern before it.
    choosePattern (name);
    ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));
    EXPECT_TRUE (UiTest::answerOpenAlert ("Erase and change"));
    pump (50);

    EXPECT_EQ (playingPattern(), name);
    EXPECT_EQ (shownPattern(), name);
    // The chosen pattern's own division is the expected value, so the test does not depend on
    // which grid findPatternName happened to pick.
    const auto* definition = velocityPatterns.getPatterns().at (velocityPatterns.findPatternIdByName (name)).get();
    EXPECT_EQ ((int) engine().getTimingParadigm(), definition->timingDivision);

    processor.undoEdit();
    EXPECT_TRUE (pumpUntil ([&] { return shownPattern() == sameGrid; })) << shownPattern();
    EXPECT_EQ (savedPattern(), sameGrid);
}

TEST_F (PatternBox, NamesThePatternOfTheGrooveThatPlaysOrNothing)
{
    const auto pattern = findPatternName (*processor.getVelocityPatterns(), [] (int division) { return division < 0; });
    ASSERT_TRUE (pattern.isNotEmpty());

    loadThroughGrooveA ("Swing58");
    choosePattern (pattern);
    ASSERT_EQ (shownPattern(), pattern);
    // Saved while the pattern plays and kept until the last step, which restores it after Clear
    // has removed the pattern.
    const auto patternedState = saveState();

    // Each step leaves the box naming what plays: the groove's pattern, or nothing.
    const struct
    {
        // Each step starts from where the one before it left the groove and the history, so the
        // order matters. After the Swing62 load, one undo returns to the pattern and a second
        // takes the pattern itself off Swing58; one redo then lays it again. Inserting or moving a
        // row changes what the later ones should expect.
        const char* what;
        std::function<void()> step;
        bool patterned;
    } steps[] = {
        { "a groove without a pattern loaded", [this] { loadThroughGrooveA ("Swing62"); },          false },
        { "the load undone",                   [this] { pressUndo(); },                              true },
        { "the load redone",                   [this] { pressRedo(); },                              false },
        { "back to the pattern",               [this] { pressUndo(); },                              true },
        { "the pattern undone",                [this] { pressUndo(); },                              false },
        { "the pattern redone",                [this] { pressRedo(); },                              true },
        { "Clear",                             [this] { clickCentre (button ("ClearGrooveButton")); }, false },
        { "the host restores the project",     [this, &patternedState]
                                               { processor.setStateInformation (patternedState.getData(), (int) patternedState.getSize()); },
                                                                                                     true },
    };

    for (const auto& s : steps)
    {
        s.step();
        const auto expected = s.patterned ? pattern : juce::String();
        // The box follows the groove with a delay, so it is waited for. The saved state is
        // compared as well, because the box could name the right pattern while the state kept an
        // older one.
        EXPECT_TRUE (pumpUntil ([&] { return shownPattern() == expected; })) << s.what << ": " << shownPattern();
        EXPECT_EQ (savedPattern(), s.patterned ? pattern : juce::String ("None")) << s.what << ": the state keeps another";
    }
}

TEST_F (PanelActions, TheVelocityListStartsWithNoneAndGroupsTenCategoriesAtMost)
{
    EXPECT_EQ (patterns().getItemText (0), "None");
    // "None" is a real item with id 1, since id 0 is kept for no selection. Choosing it takes the
    // pattern off, after which the box stands at id 0.
    EXPECT_EQ (patterns().getItemId (0), 1);

    auto* menu = patterns().getRootMenu();
    int headings = 0;

    // The iterator does not descend into submenus by default, so only headings at the top level of
    // the list are counted.
    for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
        headings += it.getItem().isSectionHeader ? 1 : 0;

    // The lower bound matters too: a list with no headings at all would satisfy the upper limit of
    // ten.
    EXPECT_GT (headings, 0);
    EXPECT_LE (headings, 10);
}

//==============================================================================
// Infectify.

TEST_F (PanelActions, InfectifyIsOneUndoStepThatUndoRestoresExactly)
{
    loadThroughGrooveA ("Swing58");
    engine().clearUndoHistory();   // the load is a step of its own; Infectify's is looked at here
    // A fixed seed makes the random result repeatable, so that a GrooveHumaniser built below with
    // the same 2024 has to produce the same steps.
    panel().setSeedSource ([] { return std::optional<std::uint32_t> (2024); });
    const auto before = published();

    clickCentre (button ("InfectifyButton"));
    pump (50);

    // humaniseSteps changes the groove it is given, so it works on a clone; before must stay as it
    // was for the comparison after undo.
    auto expected = before->clone();
    GrooveHumaniser (2024).humaniseSteps (*expected, engine().getSampleRate());
    const auto after = published();
    EXPECT_EQ (after->getStepVelocities(), expected->getStepVelocities());
    EXPECT_EQ (after->getStepTimings(), expected->getStepTimings());
    // Shows that the humanising did something. If it had left the velocities alone, the undo
    // checks below would prove nothing.
    EXPECT_NE (after->getStepVelocities(), before->getStepVelocities());
    EXPECT_TRUE (engine().canUndo());

    ASSERT_TRUE (pumpUntil ([&] { return button ("UndoButton").isEnabled(); }));
    clickCentre (button ("UndoButton"));
    pump (50);

    const auto undone = published();
    EXPECT_EQ (undone->getStepVelocities(), before->getStepVelocities());
    EXPECT_EQ (undone->getStepTimings(), before->getStepTimings());
    // The history was emptied before the click, so finding it empty after a single undo means
    // Infectify made exactly one step.
    EXPECT_FALSE (engine().canUndo());
}

TEST_F (PanelActions, WithoutASeedInfectifyLeavesTheGrooveAndNoLockBehind)
{
    loadThroughGrooveA ("Swing58");
    engine().clearUndoHistory();   // the load is a step of its own; Infectify's is looked at here
    // An empty optional stands for a seed that could not be had. The button must then give up
    // before it changes a step or adds to the history.
    panel().setSeedSource ([] { return std::optional<std::uint32_t>(); });
    const auto before = published();

    clickCentre (button ("InfectifyButton"));
    pump (50);

    EXPECT_EQ (published()->getStepVelocities(), before->getStepVelocities());
    EXPECT_EQ (published()->getStepTimings(), before->getStepTimings());
    EXPECT_FALSE (engine().canUndo());

    // Another thread gets through the engine's lock at once.
    auto other = std::async (std::launch::async, [this] { return engine().isUndoGroupOpen(); });
    // The question has to come from another thread, because a re-entrant lock would let the thread
    // that holds it straight through. The two-second limit turns a lock left behind into a failed
    // check at this line.
    ASSERT_EQ (other.wait_for (std::chrono::seconds (2)), std::future_status::ready);
    EXPECT_FALSE (other.get());
}

//==============================================================================
// Grouping, the help button and the microtiming panel.

TEST_F (PanelActions, GroupingHandsTheStepsInOrderAndClearsTheSelection)
{
    auto* stepEditor = panel().getGrooveEditor();
    ASSERT_NE (stepEditor, nullptr);

    // One step is not enough for a block: the request is refused, and the selection stays so that
    // the user can add to it.
    stepEditor->selectSteps ({ 7 });
    panel().createGroupedBlockFromSelection();
    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    EXPECT_EQ (stepEditor->getSelectedSteps().size(), 1u);

    // The steps are given out of order to show that they reach the engine sorted. The gaps stay:
    // the block runs from 3 to 7 but holds only 3, 5 and 7, without 4 and 6.
    stepEditor->selectSteps ({ 7, 3, 5 });
    panel().createGroupedBlockFromSelection();

    const auto blocks = engine().getGroupedBlocks();
    ASSERT_EQ (blocks.size(), 1u);
    EXPECT_EQ (blocks[0].stepIndices, std::vector<int> ({ 3, 5, 7 }));
    EXPECT_EQ (blocks[0].startStep, 3);
    EXPECT_EQ (blocks[0].endStep, 7);
    EXPECT_TRUE (stepEditor->getSelectedSteps().empty());
    // -1 means that no step has the focus. It is cleared together with the selection.
    EXPECT_EQ (stepEditor->getFocusStep(), -1);
}

TEST_F (PanelActions, TheHelpButtonOpensTheUserGuideBesideTheBinaryThatRuns)
{
    std::vector<juce::URL> opened;
    // The replacement launcher records the URL, so the test opens nothing on the machine. It is
    // called within the click itself, which is why no pump follows.
    panel().setUrlLauncher ([&opened] (const juce::URL& url) { opened.push_back (url); });

    clickCentre (button ("HelpButton"));

    ASSERT_EQ (opened.size(), 1u);
    EXPECT_TRUE (opened[0].isLocalFile());
    // currentExecutableFile is the binary that contains this code; for a plug-in that is the
    // plug-in and not its host. The guide is looked for next to that file.
    EXPECT_EQ (opened[0].getLocalFile(),
               UserGuide::findNextTo (juce::File::getSpecialLocation (juce::File::currentExecutableFile)));
}

// One update of a block and what the engine should hold after it. The inputs come first and the
// expected values follow in the same order, so a new row has to keep to both halves.
struct BlockUpdateCase
{
    // Becomes part of the generated test's name, so it must be unique in the table and consist of
    // letters and digits.
    const char* name;
    int subdivisions;
    float tension, rotation, gate, fade;
    int envelope;
    int expectedSubdivisions;
    float expectedTension, expectedRotation, expectedGate, expectedFade;
    int expectedEnvelope;
};

// PanelActions already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MicrotimingClamps : public PanelActions, public testing::WithParamInterface<BlockUpdateCase> {};

TEST_P (MicrotimingClamps, ReachTheEngineInRange)
{
    const auto& c = GetParam();
    const auto id = engine().createGroupedBlock ({ 8, 9, 10, 11 });
    ASSERT_GT (id, 0);

    auto* microtiming = panel().getMicrotimingPanel();
    // Calling an empty std::function throws, so the panel's wiring is checked first.
    ASSERT_TRUE (microtiming->onMicrotimingChangedFull);
    // The callback is called directly, past the microtiming panel's own controls, so that values
    // outside their ranges can arrive here at all.
    microtiming->onMicrotimingChangedFull (id, c.subdivisions, c.tension, c.rotation, c.gate, c.fade, c.envelope);

    const auto block = engine().findGroupedBlock (id);
    ASSERT_TRUE (block.has_value());
    EXPECT_EQ (block->subdivisions, c.expectedSubdivisions);
    EXPECT_FLOAT_EQ (block->tension, c.expectedTension);
    EXPECT_FLOAT_EQ (block->rotation, c.expectedRotation);
    EXPECT_FLOAT_EQ (block->gate, c.expectedGate);
    EXPECT_FLOAT_EQ (block->fade, c.expectedFade);
    EXPECT_EQ (block->envelopeType, c.expectedEnvelope);
}

// The first row shows that values in range pass unchanged; the others go past the limits.
// Subdivisions of 0 become 1 and 5000 become 256. In the last row tension 2 is held at 1, rotation
// -0.5 at 0, gate 5 at 10, fade -300 at -100 and envelope 7 at 4.
INSTANTIATE_TEST_SUITE_P (GrooveUI, MicrotimingClamps, testing::Values (
    BlockUpdateCase { "InRange", 4, 0.5f, 0.25f, 50.0f, -20.0f, 2, 4, 0.5f, 0.25f, 50.0f, -20.0f, 2 },
    BlockUpdateCase { "NoSubdivisionsIsOne", 0, 0.0f, 0.0f, 100.0f, 0.0f, 0, 1, 0.0f, 0.0f, 100.0f, 0.0f, 0 },
    BlockUpdateCase { "TooManyHitsAreTheEnginesMost", 5000, 0.0f, 0.0f, 100.0f, 0.0f, 0, 256, 0.0f, 0.0f, 100.0f, 0.0f, 0 },
    BlockUpdateCase { "OutOfRangeShapesAreHeldIn", 3, 2.0f, -0.5f, 5.0f, -300.0f, 7, 3, 1.0f, 0.0f, 10.0f, -100.0f, 4 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// File import through the drop zone.

class FileImport : public PanelActions
{
protected:
    void drop (const juce::File& file)
    {
        auto* zone = findOfType<FileDropZone> (panel());
        ASSERT_NE (zone, nullptr);
        // Calls the zone's drop handler as the system does at the end of a drag, so the file takes
        // the whole way from the zone to the import.
        zone->filesDropped ({ file.getFullPathName() }, 5, 5);
    }

    // With 0 notes the file still has its track but nothing in it to import, which is how the
    // failing import is set up.
    juce::File writeNotes (const juce::String& fileName, int notes)
    {
        return writeMidiFile (temp.getChildFile (fileName), makeMidiFile (96, { makeTrack (evenNotes (notes, 48.0, 90)) }));
    }

    ScopedTempFolder temp;
};

TEST_F (FileImport, AMidiFileBecomesAnImportedGrooveThatIsLoadedAndShown)
{
    loadThroughGrooveA ("Swing58");
    // The capital extension checks that file types are recognised whatever their case. The groove
    // is named after the file without its extension, so "Swing.MID" becomes "Swing".
    drop (writeNotes ("Swing.MID", 16));
    pump (100);

    const auto* imported = processor.getTemplateLibrary().getTemplate ("Swing");
    ASSERT_NE (imported, nullptr);
    EXPECT_EQ (imported->getCategoryName(), "Imported");
    EXPECT_EQ (currentTemplate(), "Swing");
    EXPECT_EQ (grooveA().getText(), "Swing");
    EXPECT_EQ (publishedVelocities (processor), imported->getStepVelocities());
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
}

TEST_F (FileImport, AFailedMidiImportSaysSoAndLoadsNoGrooveWhoseNameMerelyContainsTheFiles)
{
    loadThroughGrooveA ("Swing58");
    const auto names = processor.getTemplateLibrary().getTemplateNames();
    // The library must hold a name that contains "Swing" for this test to mean anything: a loose
    // search for the failed import's name would then find "Swing51" and load it.
    ASSERT_TRUE (names.contains ("Swing51"));

    drop (writeNotes ("Swing.mid", 0));
    ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));

    EXPECT_EQ (UiTest::getOpenAlert()->title, "MIDI Import Failed");
    EXPECT_TRUE (UiTest::answerOpenAlert ("OK"));
    pump (50);

    EXPECT_EQ (currentTemplate(), "Swing58");
    // Comparing the whole list also catches an empty groove added under the file's name.
    EXPECT_EQ (processor.getTemplateLibrary().getTemplateNames(), names);
}

TEST_F (FileImport, AnAudioLoopBecomesAnImportedGrooveThatIsLoadedAndShown)
{
    std::vector<TestAudio::Note> bar;

    // Gives hits on steps 0, 4, 8 and 12, four evenly spaced ones in each bar.
    for (int step = 0; step < 16; step += 4)
        bar.push_back ({ step, 0.0, 0.8f });

    const auto hits = TestAudio::repeatBar (bar, 120.0, 4, 0.05);
    const auto loop = TestAudio::write (temp.getChildFile ("Four Floor.wav"),
                                        { TestAudio::render (hits, TestAudio::Sound::drum, 44100.0, 8.6) }, 44100.0);

    drop (loop);
    pump (100);

    const auto* imported = processor.getTemplateLibrary().getTemplate ("Four Floor");
    ASSERT_NE (imported, nullptr);
    EXPECT_EQ (imported->getCategoryName(), "Imported");
    EXPECT_EQ (currentTemplate(), "Four Floor");
    EXPECT_EQ (grooveA().getText(), "Four Floor");
    EXPECT_EQ (publishedVelocities (processor), imported->getStepVelocities());
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
}

TEST_F (FileImport, AudioWithoutOnsetsShowsTheFailureAndChangesNothing)
{
    loadThroughGrooveA ("Swing58");
    const auto names = processor.getTemplateLibrary().getTemplateNames();
    const auto velocities = publishedVelocities (processor);

    // 200000 samples at 44100 Hz are about 4.5 seconds of pure silence: a readable file of
    // ordinary length, so the missing onsets are the only reason for it to fail.
    drop (TestAudio::write (temp.getChildFile ("Quiet.FLAC"), { std::vector<float> (200000, 0.0f) }, 44100.0));
    ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));

    // The alert's details are copied before it is answered, since it is no longer open afterwards.
    const auto alert = UiTest::getOpenAlert();
    EXPECT_EQ (alert->title, "Audio Import Failed");
    EXPECT_EQ (alert->message, "Could not extract groove from audio file. Make sure the file contains clear rhythmic onsets.");
    EXPECT_TRUE (UiTest::answerOpenAlert ("OK"));

    EXPECT_EQ (processor.getTemplateLibrary().getTemplateNames(), names);
    EXPECT_EQ (publishedVelocities (processor), velocities);
    EXPECT_EQ (currentTemplate(), "Swing58");
}

TEST_F (FileImport, OtherFilesAreIgnored)
{
    const auto names = processor.getTemplateLibrary().getTemplateNames();
    const auto text = temp.getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not a groove"));

    // Handed to the panel directly and not through the drop zone, so it is the panel itself that
    // has to turn the file away.
    panel().importFile (text);
    pump (50);

    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
    EXPECT_EQ (processor.getTemplateLibrary().getTemplateNames(), names);
}

//==============================================================================
// Every action that replaces the whole groove is one undo step.

namespace
{
    /** A Swing58 the musician has worked on: a velocity pattern laid, an edited and a muted step, a
        block, the three knobs turned, a shorter loop, some steps selected; the history starts after
        it, so that one undo step shows as exactly one. */
    class ReplacingActions : public FileImport
    {
    protected:
        // Everything undo must give back, recorded before the action. The groove is an owned copy,
        // so later changes in the engine do not reach it.
        struct Worked
        {
            std::unique_ptr<GrooveTemplate> groove;
            std::vector<GroupedBlock> blocks;
            float swing, depth, magnetism;
            // The knobs' own readings are kept beside the engine's values, because a knob may
            // differ from the engine by a small amount; undo has to bring back exactly what was
            // shown.
            float swingShown, depthShown, magnetismShown;
            Swingloom::TimingDivision division;
            juce::String name;
            int activeSteps;
            juce::String pattern;
        };

        Worked workOnSwing58()
        {
            loadThroughGrooveA ("Swing58");
            const auto pattern = findPatternName (*processor.getVelocityPatterns(), [] (int division) { return division < 0; });
            // The pattern is laid before step 3 is edited, so that its velocities cannot replace
            // that edit.
            panel().requestVelocityPattern (pattern);
            processor.setActiveSteps (26);
            engine().editStep (3, 0.3f, 0.1f);
            engine().commitEdit();
            engine().toggleStepMute (6);
            // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns
            // void.
            EXPECT_GT (engine().createGroupedBlock ({ 8, 9, 10, 11 }), 0);
            KnobModulation::setSwing (engine(), 0.4f);
            KnobModulation::setVelocityDepthPercent (engine(), 130.0f);
            KnobModulation::setBeatMagnetism (engine(), -0.2f);
            // Comes after the last change to the groove. Any setup step left in the history would
            // make canUndo() true after the one undo that the test allows.
            engine().clearUndoHistory();
            pump (100);

            // The knobs follow the engine on the panel's timer; what they show is recorded once
            // they have caught up, which a slow machine may take longer than a moment for.
            EXPECT_TRUE (pumpUntil ([&] { return std::abs (knob ("Swing") - engine().getSwingAmount()) < 0.01f
                                                 && std::abs (knob ("Velocity Depth") - engine().getVelocityDepth() * 100.0f) < 0.5f
                                                 && std::abs (knob ("Magnetism") - engine().getBeatMagnetism()) < 0.01f; }));
            EXPECT_TRUE (pumpUntil ([&] { return shownActiveSteps() == 26 && shownPattern() == pattern; }));
            selectSomeSteps();

            // Filled by position, so the order must match the fields of Worked. Six neighbours are
            // plain floats, and swapping two of them would still compile.
            return { published(), engine().getGroupedBlocks(),
                     engine().getSwingAmount(), engine().getVelocityDepth(), engine().getBeatMagnetism(),
                     knob ("Swing"), knob ("Velocity Depth"), knob ("Magnetism"),
                     engine().getTimingParadigm(), currentTemplate(), 26, pattern };
        }

        float knob (const juce::String& name) { return findKnob (panel(), name)->getValue(); }

        int shownActiveSteps() { return (int) findChild<ActiveStepsSlider> (panel(), "ActiveStepsSlider")->getValue(); }

        juce::String shownPattern() { return patterns().getSelectedId() != 0 ? patterns().getText() : juce::String(); }

        /** The slider and Velocity Pattern show the playing groove's own active steps and pattern. */
        void expectShown (int activeSteps, const juce::String& pattern, const char* when)
        {
            EXPECT_TRUE (pumpUntil ([&] { return shownActiveSteps() == activeSteps; }))
                << when << ": the slider shows " << shownActiveSteps() << " of " << activeSteps << " active steps";
            EXPECT_TRUE (pumpUntil ([&] { return shownPattern() == pattern; }))
                << when << ": Velocity Pattern names \"" << shownPattern() << "\" for \"" << pattern << "\"";
        }

        void selectSomeSteps()
        {
            // Steps are selected again before the action, the undo and the redo, since each of
            // them must drop the selection. The check below makes sure there is something to drop.
            panel().getGrooveEditor()->selectSteps ({ 1, 2 });
            ASSERT_FALSE (panel().getGrooveEditor()->getSelectedSteps().empty());
        }

        void pressHistoryButton (const juce::String& name)
        {
            ASSERT_TRUE (pumpUntil ([&] { return button (name).isEnabled(); })) << name;
            clickCentre (button (name));
            pump (100);
        }

        void answerTheDivisionQuestion()
        {
            ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));
            // The title is checked before the answer, so that another dialog, such as a failed
            // import's, is not confirmed by mistake.
            ASSERT_EQ (UiTest::getOpenAlert()->title, "Change timing paradigm?");
            ASSERT_TRUE (UiTest::answerOpenAlert ("Erase and change"));
            pump (100);
        }

        juce::File fourOnTheFloor()
        {
            std::vector<TestAudio::Note> bar;

            for (int step = 0; step < 16; step += 4)
                bar.push_back ({ step, 0.0, 0.8f });

            return TestAudio::write (temp.getChildFile ("Four Floor.wav"),
                                     { TestAudio::render (TestAudio::repeatBar (bar, 120.0, 4, 0.05), TestAudio::Sound::drum, 44100.0, 8.6) },
                                     44100.0);
        }
    };
}

TEST_F (ReplacingActions, EachIsOneUndoStepThatGivesBackTheWorkedGrooveAndRedoBringsItBack)
{
    struct Action
    {
        const char* name;
        std::function<void()> perform;
    };

    // Found once, before any action runs, and captured by value, so the action and the check after
    // it speak of the same pattern.
    const auto gridPattern = findPatternName (*processor.getVelocityPatterns(),
                                              [] (int division) { return division >= 0 && division != Swingloom::SixteenthNotes; });
    const Action actions[] = {
        { "a Groove A pick in the browser", [this]
          {
              auto* browser = openBrowserFrom (grooveA());
              // Inside a lambda a failed ASSERT leaves only that lambda. The loop goes on and
              // reports the following checks under the action's name.
              ASSERT_NE (browser, nullptr);
              browser->navigatePreset (1);
              closeBrowser (browser);
          } },
        { "Clear", [this] { clickCentre (button ("ClearGrooveButton")); } },
        { "Combine", [this]
          {
              // The second groove and the method must both be set before Combine is enabled.
              panel().showGroove2Selection ("Swing62");
              panel().showCombinationMethod (PulseWeaverAudioProcessor::CombinationMethod (1));
              ASSERT_TRUE (button ("CombineButton").isEnabled());
              clickCentre (button ("CombineButton"));
          } },
        { "a MIDI import", [this] { drop (writeNotes ("Swing.MID", 16)); } },
        { "an audio import", [this] { drop (fourOnTheFloor()); } },
        { "a velocity pattern on another grid", [this, gridPattern]
          {
              panel().requestVelocityPattern (gridPattern);
              answerTheDivisionQuestion();
          } },
        { "a division switch", [this]
          {
              auto* divisions = findChild<juce::ComboBox> (panel(), "TimingParadigm");
              ASSERT_NE (divisions, nullptr);
              // By default setSelectedId sends its notification asynchronously, so the question is
              // not open yet on return; the helper below waits for it.
              divisions->setSelectedId (2);
              answerTheDivisionQuestion();
          } },
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.name);
        // Each action starts from a freshly prepared groove and an empty history, so it does not
        // depend on what the action before it left in the panel.
        const auto worked = workOnSwing58();

        action.perform();
        pump (100);

        const auto replaced = published();
        const auto replacedName = currentTemplate();
        // Either velocities or timings may differ, since an action need not change both. If
        // neither did, undo and redo would pass without having restored anything.
        ASSERT_TRUE (replaced->getStepVelocities() != worked.groove->getStepVelocities()
                     || replaced->getStepTimings() != worked.groove->getStepTimings()) << "the action replaced nothing";
        EXPECT_TRUE (panel().getGrooveEditor()->getSelectedSteps().empty()) << "the selection outlived its groove";

        // Only the pattern on another grid leaves a pattern playing; every groove has its own count.
        const auto replacedActiveSteps = processor.getActiveSteps();
        // The action is recognised by its label, so the text here must stay equal to the one in
        // the table.
        const auto replacedPattern = juce::String (action.name) == "a velocity pattern on another grid" ? gridPattern : juce::String();
        EXPECT_NE (replacedActiveSteps, worked.activeSteps) << "the slider cannot show it followed";
        expectShown (replacedActiveSteps, replacedPattern, "after the action");

        selectSomeSteps();
        pressHistoryButton ("UndoButton");

        expectSameContent (*published(), *worked.groove);
        ASSERT_EQ (engine().getGroupedBlocks().size(), 1u);
        EXPECT_TRUE (GrooveChangeCommand::isSameBlock (engine().getGroupedBlocks()[0], worked.blocks[0]));
        EXPECT_EQ (engine().getSwingAmount(), worked.swing);
        EXPECT_EQ (engine().getVelocityDepth(), worked.depth);
        EXPECT_EQ (engine().getBeatMagnetism(), worked.magnetism);
        EXPECT_EQ (engine().getTimingParadigm(), worked.division);
        EXPECT_EQ (currentTemplate(), "Swing58");
        EXPECT_TRUE (pumpUntil ([&] { return grooveA().getText() == "Swing58"; })) << grooveA().getText();
        // These are exact comparisons: with the same engine values restored, the knobs have to
        // return to the very readings recorded before the action.
        EXPECT_TRUE (pumpUntil ([&] { return knob ("Swing") == worked.swingShown && knob ("Velocity Depth") == worked.depthShown
                                             && knob ("Magnetism") == worked.magnetismShown; }));
        EXPECT_TRUE (panel().getGrooveEditor()->getSelectedSteps().empty());
        // The history was empty before the action, so one undo must empty it again. An action that
        // loaded the groove and then changed a knob or the pattern as a second step would fail
        // here.
        EXPECT_FALSE (engine().canUndo()) << "more than one undo step";
        EXPECT_EQ (processor.getActiveSteps(), worked.activeSteps);
        expectShown (worked.activeSteps, worked.pattern, "after undo");

        selectSomeSteps();
        pressHistoryButton ("RedoButton");

        expectSameContent (*published(), *replaced);
        EXPECT_EQ (currentTemplate(), replacedName);
        // A replaced groove need not be a library entry. Groove A can only name what the library
        // holds, so for any other groove it is expected to show nothing.
        const auto shownName = processor.getTemplateLibrary().contains (replacedName) ? replacedName : juce::String();
        EXPECT_TRUE (pumpUntil ([&] { return grooveA().getText() == shownName; })) << grooveA().getText();
        EXPECT_TRUE (panel().getGrooveEditor()->getSelectedSteps().empty());
        // The single redo must use up all there is to redo, just as the single undo emptied the
        // other side.
        EXPECT_FALSE (engine().canRedo());
        EXPECT_EQ (processor.getActiveSteps(), replacedActiveSteps);
        expectShown (replacedActiveSteps, replacedPattern, "after redo");
    }
}
