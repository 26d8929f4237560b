#include "model/EditingFixture.h"
#include "model/editing/GrooveChangeCommand.h"
#include "model/GrooveExpectations.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <tuple>

using testing::IsEmpty;

// What the user sees of the history: one undo per action, each bringing back exactly the groove
// that played before it, a replacement of the whole groove included.

using UndoHistoryTest = EditingFixture;

namespace
{
    /** Three different kinds of edit, each a separate user action. */
    const std::function<void (LiveGrooveEditor&)> separateEdits[] = {
        [] (LiveGrooveEditor& e) { e.editStep (2, 0.1f, 0.2f); e.commitEdit(); },
        [] (LiveGrooveEditor& e) { e.editMultipleSteps ({ 5, 9, 5 }, { 0.9f, 0.4f, 0.6f }, { 0.1f, -0.1f, 0.05f }); },
        [] (LiveGrooveEditor& e) { e.editStep (2, 0.95f, -0.3f); e.commitEdit(); },
    };
}

TEST_F (UndoHistoryTest, EachEditIsOneUndoStepThatRestoresTheGrooveBeforeIt)
{
    loadShuffle();
    std::vector<std::unique_ptr<GrooveTemplate>> states;
    states.push_back (published());

    for (const auto& edit : separateEdits)
    {
        edit (editor);
        states.push_back (published());
    }

    for (int back = 2; back >= 0; --back)
    {
        SCOPED_TRACE ("undo to state " + std::to_string (back));
        ASSERT_TRUE (editor.canUndo());
        editor.undo();
        expectSameContent (*published(), *states[(size_t) back]);
    }

    EXPECT_FALSE (editor.canUndo());

    for (int forward = 1; forward <= 3; ++forward)
    {
        SCOPED_TRACE ("redo to state " + std::to_string (forward));
        ASSERT_TRUE (editor.canRedo());
        editor.redo();
        expectSameContent (*published(), *states[(size_t) forward]);
    }

    EXPECT_FALSE (editor.canRedo());
}

TEST_F (UndoHistoryTest, AnEditAfterAnUndoDropsTheRedoAndIsItsOwnStep)
{
    loadShuffle();
    separateEdits[0] (editor);
    const auto afterFirst = published();
    separateEdits[1] (editor);

    editor.undo();
    EXPECT_TRUE (editor.canRedo());

    separateEdits[2] (editor);
    EXPECT_FALSE (editor.canRedo());

    editor.undo();
    expectSameContent (*published(), *afterFirst);

    // Two editStep calls before one commit are two actions unless a group joins them.
    editor.editStep (7, 0.2f, 0.0f);
    editor.editStep (8, 0.2f, 0.0f);
    editor.commitEdit();
    editor.undo();
    EXPECT_FLOAT_EQ (editor.getStepVelocity (7), 0.2f);
    EXPECT_FLOAT_EQ (editor.getStepVelocity (8), afterFirst->getStepVelocity (8));
}

TEST_F (UndoHistoryTest, AGroupMakesItsOperationsOneStepAndANestedGroupJoinsIt)
{
    loadShuffle();
    const auto before = published();
    separateEdits[0] (editor);
    const auto afterSingle = published();

    {
        const LiveGrooveEditor::ScopedUndoGroup drag (editor, "Drag Steps");
        EXPECT_TRUE (editor.isUndoGroupOpen());

        for (int i = 0; i < 5; ++i)
        {
            editor.editStep (10, 0.1f * (float) i, 0.02f * (float) i);
            editor.commitEdit();
        }

        {
            const LiveGrooveEditor::ScopedUndoGroup nested (editor, "Nudge");
            editor.editMultipleSteps ({ 11, 12 }, { 0.3f, 0.35f }, { 0.1f, 0.1f });
        }

        EXPECT_TRUE (editor.isUndoGroupOpen()) << "only the outermost end closes the group";
        separateEdits[1] (editor);
    }

    EXPECT_FALSE (editor.isUndoGroupOpen());
    const auto dragged = published();

    editor.undo();
    expectSameContent (*published(), *afterSingle);

    editor.redo();
    expectSameContent (*published(), *dragged);

    editor.undo();
    editor.undo();
    expectSameContent (*published(), *before);
    EXPECT_FALSE (editor.canUndo());

    // After the group has closed, each edit is a step of its own again.
    editor.redo();
    editor.redo();
    separateEdits[2] (editor);
    editor.undo();
    expectSameContent (*published(), *dragged);
}

TEST_F (UndoHistoryTest, AnEmptyGroupLeavesNoStepAndAnUnmatchedEndIsIgnored)
{
    loadShuffle();
    const auto before = published();
    separateEdits[0] (editor);

    editor.endUndoGroup();
    EXPECT_FALSE (editor.isUndoGroupOpen());

    {
        const LiveGrooveEditor::ScopedUndoGroup nothing (editor, "Nothing");
        editor.setActiveStepCount (12);     // not an undoable operation
        editor.setActiveStepCount (64);
    }

    // One undo reaches the edit before the empty group, and that is the last step there is.
    editor.undo();
    expectSameContent (*published(), *before);
    EXPECT_FALSE (editor.canUndo());
}

// A knob turned and turned back, a drag that ends where it began, a run of nudges that cancel:
// the group changed nothing, so it leaves no step, and what could be redone before it still can.
TEST_F (UndoHistoryTest, AGroupThatEndsWhereItBeganLeavesNoStepAndKeepsTheRedo)
{
    struct RoundTrip
    {
        const char* name;
        std::function<void (LiveGrooveEditor&, int block)> there;
        std::function<void (LiveGrooveEditor&, int block, const GrooveTemplate& start)> back;
    };

    const RoundTrip roundTrips[] = {
        { "a step and back",
          [] (LiveGrooveEditor& e, int) { e.editStep (10, 0.1f, 0.2f); e.commitEdit(); },
          [] (LiveGrooveEditor& e, int, const GrooveTemplate& start)
          { e.editStep (10, start.getStepVelocity (10), start.getStepTiming (10)); e.commitEdit(); } },
        { "a mute and back",
          [] (LiveGrooveEditor& e, int) { e.toggleStepMute (10); },
          [] (LiveGrooveEditor& e, int, const GrooveTemplate&) { e.toggleStepMute (10); } },
        { "a block's hits and back",
          [] (LiveGrooveEditor& e, int id) { e.updateGroupedBlock (id, 5, -0.4f, 0.3f); },
          [] (LiveGrooveEditor& e, int id, const GrooveTemplate&) { e.updateGroupedBlock (id, 3, 0.2f, 0.0f); } },
        { "nested, through several steps",
          [] (LiveGrooveEditor& e, int)
          {
              const LiveGrooveEditor::ScopedUndoGroup nested (e, "Nudge");
              e.editMultipleSteps ({ 10, 11 }, { 0.3f, 0.35f }, { 0.1f, 0.1f });
              e.toggleStepMute (11);
          },
          [] (LiveGrooveEditor& e, int, const GrooveTemplate& start)
          {
              e.toggleStepMute (11);
              e.editMultipleSteps ({ 10, 11 }, { start.getStepVelocity (10), start.getStepVelocity (11) },
                                   { start.getStepTiming (10), start.getStepTiming (11) });
          } },
    };

    for (const auto& trip : roundTrips)
    {
        SCOPED_TRACE (trip.name);
        loadShuffle();
        const auto id = editor.createGroupedBlock ({ 40, 41, 42, 43 });
        editor.updateGroupedBlock (id, 3, 0.2f, 0.0f);
        editor.clearUndoHistory();

        const auto beforeEdits = published();
        separateEdits[0] (editor);
        const auto afterFirst = published();
        separateEdits[1] (editor);
        const auto afterSecond = published();
        editor.undo();

        {
            const LiveGrooveEditor::ScopedUndoGroup gesture (editor, "Gesture");
            trip.there (editor, id);
            const auto midway = published();
            ASSERT_TRUE (midway->getStepVelocities() != afterFirst->getStepVelocities() || midway->getStepMutes() != afterFirst->getStepMutes())
                << "the gesture changes the groove on its way";
            trip.back (editor, id, *afterFirst);
        }

        expectSameContent (*published(), *afterFirst);
        ASSERT_TRUE (editor.canRedo()) << "the redo outlives a gesture that changed nothing";
        editor.redo();
        expectSameContent (*published(), *afterSecond);
        editor.undo();
        editor.undo();
        expectSameContent (*published(), *beforeEdits);
        EXPECT_FALSE (editor.canUndo());
    }
}

namespace
{
    /** A groove the replacements below replace: edited, muted, grouped, swung, and shown under a
        name of its owner's. */
    struct EditedGroove
    {
        std::unique_ptr<GrooveTemplate> groove;
        std::vector<GroupedBlock> listed;
        float swing, depth, magnetism;
        Swingloom::TimingDivision division;
    };

    /** Each replaces the whole groove; "other" is a 12-by-2 groove with a block of id 7. */
    const std::function<void (LiveGrooveEditor&, const GrooveTemplate& other)> replacements[] = {
        [] (LiveGrooveEditor& e, const GrooveTemplate& other) { e.loadGrooveForEditing (other); },
        [] (LiveGrooveEditor& e, const GrooveTemplate&) { e.setTimingParadigm (Swingloom::EighthTriplets); },
        [] (LiveGrooveEditor& e, const GrooveTemplate&) { e.setTimingParadigm (Swingloom::SixteenthNotes); },
    };

    const char* const replacementNames[] = { "load", "division", "same division" };
}

// A load or a division switch is one step like an edit: its undo gives back everything the groove
// before held, and its redo the groove that replaced it.
class GrooveReplacementTest : public EditingFixture
{
protected:
    GrooveReplacementTest()
    {
        other->setName ("Other");
        GroupedBlock block;
        block.startStep = 3;
        block.endStep = 5;
        block.id = 7;
        other->addGroupedBlock (block);
    }

    std::unique_ptr<GrooveTemplate> other = makeGroove (12, 2);
};

TEST_F (GrooveReplacementTest, IsOneStepThatGivesBackEverythingBeforeIt)
{
    juce::String shown;
    juce::StringArray restoredNames;
    editor.getShownGrooveName = [&shown] { return shown; };
    editor.onGrooveRestored = [&restoredNames] (const juce::String& name) { restoredNames.add (name); };

    for (size_t r = 0; r < std::size (replacements); ++r)
    {
        SCOPED_TRACE (replacementNames[r]);
        loadShuffle();
        shown = "Edited";
        separateEdits[0] (editor);
        editor.toggleStepMute (9);
        const auto id = editor.createGroupedBlock ({ 40, 41, 42, 43 });
        editor.updateGroupedBlock (id, 3, 0.2f, 0.0f);
        editor.setSwingAmount (0.3f);
        editor.setVelocityDepth (1.4f);
        editor.setBeatMagnetism (-0.2f);
        const EditedGroove before { published(), editor.getGroupedBlocks(), editor.getSwingAmount(),
                                    editor.getVelocityDepth(), editor.getBeatMagnetism(), editor.getTimingParadigm() };

        {
            // The owner names the new groove within the replacement, as the processor does.
            const LiveGrooveEditor::ScopedGrooveReplacement replacement (editor, "Replace");
            replacements[r] (editor, *other);
            shown = "Replaced";
        }

        const auto after = published();
        const auto listedAfter = editor.getGroupedBlocks();
        const auto divisionAfter = editor.getTimingParadigm();
        const auto knobsAfter = std::make_tuple (editor.getSwingAmount(), editor.getVelocityDepth(), editor.getBeatMagnetism());
        const auto replacementsSoFar = editor.getGrooveReplacementCount();
        calls.clear();

        editor.undo();

        expectSameContent (*published(), *before.groove);
        ASSERT_EQ (editor.getGroupedBlocks().size(), 1u);
        EXPECT_TRUE (GrooveChangeCommand::isSameBlock (editor.getGroupedBlocks()[0], before.listed[0])) << "same id, same shape";
        EXPECT_EQ (editor.getSwingAmount(), before.swing);
        EXPECT_EQ (editor.getVelocityDepth(), before.depth);
        EXPECT_EQ (editor.getBeatMagnetism(), before.magnetism);
        EXPECT_EQ (editor.getTimingParadigm(), before.division);
        EXPECT_EQ (restoredNames, juce::StringArray ("Edited"));
        EXPECT_EQ (editor.getGrooveReplacementCount(), replacementsSoFar + 1) << "the audio thread ends the notes of the groove it left";
        EXPECT_EQ (calls, (std::vector<std::string> { "groove", "preview", "division 3" }));

        editor.redo();

        expectSameContent (*published(), *after);
        ASSERT_EQ (editor.getGroupedBlocks().size(), listedAfter.size());
        EXPECT_EQ (std::make_tuple (editor.getSwingAmount(), editor.getVelocityDepth(), editor.getBeatMagnetism()), knobsAfter);
        EXPECT_EQ (editor.getTimingParadigm(), divisionAfter);
        EXPECT_EQ (restoredNames, juce::StringArray ("Edited", "Replaced"));

        // The steps before the replacement are still there to undo, on the groove they were made on.
        editor.undo();
        editor.undo();
        EXPECT_EQ (editor.getGroupedBlocks()[0].subdivisions, 1) << "the block's shaping came undone";
        restoredNames.clear();
    }
}

TEST_F (GrooveReplacementTest, AfterAnUndoDropsTheRedoAndLeavesNoStepWhenItChangesNothing)
{
    loadShuffle();
    separateEdits[0] (editor);
    separateEdits[1] (editor);
    editor.undo();
    const auto afterFirst = published();
    ASSERT_TRUE (editor.canRedo());

    editor.setTimingParadigm (Swingloom::EighthNotes);
    EXPECT_FALSE (editor.canRedo());

    editor.undo();
    expectSameContent (*published(), *afterFirst);

    // The same groove loaded again over itself changes nothing, so there is nothing to undo for it.
    loadShuffle();
    editor.loadGrooveForEditing (*makeGroove());
    EXPECT_FALSE (editor.canUndo());

    // A replacement while changes go unrecorded (a state restore) leaves no step either.
    {
        const LiveGrooveEditor::ScopedUnrecordedChanges restore (editor);
        editor.setTimingParadigm (Swingloom::EighthTriplets);
        editor.loadGrooveForEditing (*makeGroove (8, 2));
    }

    EXPECT_FALSE (editor.canUndo());
}

// Browsing: every groove loaded while the group is open is one step, from the groove before the
// first to the last one loaded; a browse that comes back to where it began leaves no step.
TEST_F (GrooveReplacementTest, InAGroupAreOneStepFromTheGrooveBeforeToTheLast)
{
    loadShuffle();
    separateEdits[0] (editor);
    const auto edited = published();
    std::unique_ptr<GrooveTemplate> last;

    {
        const LiveGrooveEditor::ScopedUndoGroup browsing (editor, "Browse Grooves");

        for (const auto stepsPerBar : { 12, 8, 24, 5, 16 })
        {
            for (const auto& r : replacements)
                r (editor, *other);

            auto groove = makeGroove (stepsPerBar, 2);
            groove->setName ("Browsed " + juce::String (stepsPerBar));
            editor.loadGrooveForEditing (*groove);
        }

        last = published();
    }

    editor.undo();
    expectSameContent (*published(), *edited);
    EXPECT_TRUE (editor.canUndo()) << "the edit before the browsing is a step of its own";

    editor.redo();
    expectSameContent (*published(), *last);
    EXPECT_FALSE (editor.canRedo());

    editor.undo();
    editor.undo();
    const auto start = published();

    {
        const LiveGrooveEditor::ScopedUndoGroup browsing (editor, "Browse Grooves");
        replacements[0] (editor, *other);
        editor.loadGrooveForEditing (*makeGroove());
    }

    expectSameContent (*published(), *start);
    EXPECT_FALSE (editor.canUndo());
    EXPECT_TRUE (editor.canRedo()) << "what could be redone before the browsing still can";
}
