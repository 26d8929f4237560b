#include "model/EditingFixture.h"
#include "model/GrooveExpectations.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>

using testing::IsEmpty;

// What the user sees of the history: one undo per action, each bringing back exactly the groove
// that played before it, and nothing to undo once the groove has been replaced.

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
            ASSERT_TRUE (midway->stepVelocities != afterFirst->stepVelocities || midway->stepMutes != afterFirst->stepMutes)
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

TEST_F (UndoHistoryTest, ReplacingTheGrooveClearsTheHistoryAndClosesTheGroup)
{
    struct Replacement
    {
        const char* name;
        std::function<void (LiveGrooveEditor&)> replace;
    };

    const Replacement replacements[] = {
        { "load", [] (LiveGrooveEditor& e) { e.loadGrooveForEditing (*makeGroove (12, 2)); } },
        { "division", [] (LiveGrooveEditor& e) { e.setTimingParadigm (Swingloom::EighthTriplets); } },
        { "same division", [] (LiveGrooveEditor& e) { e.setTimingParadigm (Swingloom::SixteenthNotes); } },
    };

    for (const auto& r : replacements)
    {
        SCOPED_TRACE (r.name);
        loadShuffle();
        separateEdits[0] (editor);
        separateEdits[1] (editor);
        editor.undo();
        ASSERT_TRUE (editor.canUndo());
        ASSERT_TRUE (editor.canRedo());
        editor.beginUndoGroup ("Menu Action");

        r.replace (editor);

        EXPECT_FALSE (editor.canUndo());
        EXPECT_FALSE (editor.canRedo());
        EXPECT_FALSE (editor.isUndoGroupOpen());

        // An undo now must not write the old groove's values into the new one.
        const auto replaced = published();
        calls.clear();
        editor.undo();
        editor.redo();
        EXPECT_THAT (calls, IsEmpty());
        expectSameContent (*published(), *replaced);

        // The action's own end after the clearing is harmless, and the next edit stands alone.
        editor.endUndoGroup();
        separateEdits[0] (editor);
        editor.undo();
        expectSameContent (*published(), *replaced);
        EXPECT_FALSE (editor.canUndo());
    }
}
