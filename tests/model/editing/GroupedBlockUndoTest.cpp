/*
 * Checks that an operation on mutes, blocks or steps can be undone and redone without loss. The
 * parameterized test takes each entry of the operations table through the same path: prepare,
 * clear the history, operate, undo, redo, comparing the published groove and the block list with
 * copies taken on the way. The tests after it cover what one entry cannot: many updates joined
 * into one step, several steps undone in order, and changes made while recording is off.
 */
#include "model/EditingFixture.h"
#include "model/GrooveExpectations.h"
#include "model/editing/GrooveChangeCommand.h"

#include <gmock/gmock.h>

#include <functional>

// The mute toggle and the grouped-block operations as undo steps: each operation one step, its
// undo bringing back the published groove and the block list exactly (ids and the next id
// included), its redo the result, and an operation that changes nothing leaving no step.

namespace
{
    // Has to return void because ASSERT_EQ returns from the function it stands in. A size mismatch
    // therefore ends only this helper, before the loop can index past the shorter list, and the
    // calling test goes on.
    void expectSameBlocks (const std::vector<GroupedBlock>& actual, const std::vector<GroupedBlock>& expected)
    {
        ASSERT_EQ (actual.size(), expected.size());

        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_TRUE (GrooveChangeCommand::isSameBlock (actual[i], expected[i])) << "block " << i << " (id " << actual[i].id << ")";
    }

    /** A block over steps 4..7, shaped once, so its hits lie on the steps. */
    int addShapedBlock (LiveGrooveEditor& e)
    {
        // Leaves two undo steps, one for grouping and one for shaping. Steps 4..7 must be free, or
        // the grouping is refused and the id is -1.
        const auto id = e.createGroupedBlock ({ 4, 5, 6, 7 });
        e.updateGroupedBlock (id, 3, 0.2f, 0.0f, 90.0f, 20.0f, GroupedBlock::Linear);
        return id;
    }

    // One row of the table. What prepare does is setup and is cleared from the history; only
    // operate is expected to leave a step, and it receives the id that prepare returned.
    struct Operation
    {
        const char* name;
        std::function<int (LiveGrooveEditor&)> prepare;     // returns the block id the operation uses
        std::function<void (LiveGrooveEditor&, int)> operate;
        bool changes = true;                                // false: the operation leaves no step
    };

    // GoogleTest finds this overload through the argument's namespace and prints the name in its
    // output instead of the raw bytes of the struct.
    void PrintTo (const Operation& operation, std::ostream* out)
    {
        *out << operation.name;
    }

    // For operations that need no existing block; those paired with it ignore the -1. It has to
    // stand before the table, which copies it while the globals are initialized in order.
    const std::function<int (LiveGrooveEditor&)> noBlock = [] (LiveGrooveEditor&) { return -1; };

    // Names become test names, so they must stay unique once spaces and other characters are
    // replaced. Rows ending in false are refused for different reasons: step 6 already belongs to
    // the block over 4..7, id 4711 was not issued, and step 64 lies beyond the last step, 63.
    const Operation operations[] = {
        { "mute a step",           noBlock,        [] (LiveGrooveEditor& e, int) { e.toggleStepMute (3); } },
        { "unmute a step",         [] (LiveGrooveEditor& e) { e.toggleStepMute (3); return -1; },
                                                   [] (LiveGrooveEditor& e, int) { e.toggleStepMute (3); } },
        { "edit a muted step",     [] (LiveGrooveEditor& e) { e.toggleStepMute (9); return -1; },
                                                   [] (LiveGrooveEditor& e, int) { e.editStep (9, 0.2f, 0.1f); e.commitEdit(); } },
        { "group steps",           noBlock,        [] (LiveGrooveEditor& e, int) { e.createGroupedBlock ({ 8, 10, 11 }); } },
        { "group beside a block",  addShapedBlock, [] (LiveGrooveEditor& e, int) { e.createGroupedBlock ({ 12, 13 }); } },
        { "shape hits",            addShapedBlock, [] (LiveGrooveEditor& e, int id) { e.updateGroupedBlock (id, 4, 0.3f, 0.1f); } },
        { "shape everything",      addShapedBlock, [] (LiveGrooveEditor& e, int id)
                                                   { e.updateGroupedBlock (id, 5, -0.2f, 0.25f, 60.0f, -40.0f, GroupedBlock::Exponential); } },
        { "block velocity",        addShapedBlock, [] (LiveGrooveEditor& e, int id) { e.setGroupedBlockVelocity (id, 0.3f); } },
        { "lay the hits again",    [] (LiveGrooveEditor& e) { const auto id = addShapedBlock (e); e.editStep (5, 0.9f, 0.3f); e.commitEdit(); return id; },
                                                   [] (LiveGrooveEditor& e, int id) { e.applyBlockQuantizationToGroove (id); } },
        { "move a block",          addShapedBlock, [] (LiveGrooveEditor& e, int id) { e.setBlockGridOffset (id, 0.25f); } },
        { "ungroup",               addShapedBlock, [] (LiveGrooveEditor& e, int id) { e.ungroupBlock (id); } },
        { "ungroup the first of two", [] (LiveGrooveEditor& e) { const auto id = addShapedBlock (e); e.createGroupedBlock ({ 20, 21 }); return id; },
                                                   [] (LiveGrooveEditor& e, int id) { e.ungroupBlock (id); } },
        { "group over a block",    addShapedBlock, [] (LiveGrooveEditor& e, int) { e.createGroupedBlock ({ 6, 9 }); }, false },
        { "shape an unknown block", addShapedBlock, [] (LiveGrooveEditor& e, int) { e.updateGroupedBlock (4711, 4, 0.0f, 0.0f); }, false },
        { "ungroup an unknown block", addShapedBlock, [] (LiveGrooveEditor& e, int) { e.ungroupBlock (4711); }, false },
        { "mute outside the grid", noBlock,        [] (LiveGrooveEditor& e, int) { e.toggleStepMute (64); }, false },
    };
}

// WithParamInterface adds GetParam without bringing in a second testing::Test, which the class
// already gets through EditingFixture.
class GroupedBlockUndoTest : public EditingFixture,
                             public testing::WithParamInterface<Operation>
{
};

TEST_P (GroupedBlockUndoTest, IsOneStepThatUndoesAndRedoesExactly)
{
    loadShuffle();
    const auto id = GetParam().prepare (editor);
    // Without this the steps left by prepare would still be there, and the canUndo checks could
    // not tell them from the operation's own step.
    editor.clearUndoHistory();

    const auto before = published();
    const auto listedBefore = editor.getGroupedBlocks();

    GetParam().operate (editor, id);

    // An operation without effect has to leave neither a step nor a change in the groove. There is
    // nothing to undo, so the rest of the test does not apply.
    if (! GetParam().changes)
    {
        EXPECT_FALSE (editor.canUndo());
        expectSameContent (*published(), *before);
        return;
    }

    const auto after = published();
    const auto listedAfter = editor.getGroupedBlocks();
    ASSERT_TRUE (editor.canUndo());

    editor.undo();
    EXPECT_FALSE (editor.canUndo()) << "one undo takes the whole operation back";
    expectSameContent (*published(), *before);
    expectSameBlocks (editor.getGroupedBlocks(), listedBefore);

    editor.redo();
    expectSameContent (*published(), *after);
    expectSameBlocks (editor.getGroupedBlocks(), listedAfter);

    // The ids issued next are those the operation left: a block grouped now gets the same id
    // whether or not the operation was undone and redone in between.
    editor.undo();
    editor.redo();
    // Grouping steps 40 and 41 is a step of its own, so two undos take back first this group and
    // then the operation, and one redo restores the operation alone. If the operation itself took
    // id 1000, both groupings have to get 1001.
    const auto nextAfterRedo = editor.createGroupedBlock ({ 40, 41 });
    editor.undo();
    editor.undo();
    editor.redo();
    EXPECT_EQ (editor.createGroupedBlock ({ 40, 41 }), nextAfterRedo);
}

INSTANTIATE_TEST_SUITE_P (Operations, GroupedBlockUndoTest, testing::ValuesIn (operations),
                          [] (const testing::TestParamInfo<Operation>& info)
                          {
                              // GoogleTest accepts only letters, digits and underscores here, so
                              // "mute a step" becomes mute_a_step.
                              auto name = juce::String (info.param.name).replace (" ", "_");
                              return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_").toStdString();
                          });

using GroupedBlockHistoryTest = EditingFixture;

TEST_F (GroupedBlockHistoryTest, AKnobDragOfManyUpdatesIsOneStep)
{
    loadShuffle();
    const auto id = addShapedBlock (editor);
    editor.clearUndoHistory();
    const auto before = published();
    const auto listedBefore = editor.getGroupedBlocks();

    {
        // The group lasts until the closing brace and has to end before the undo below, so that
        // its ten updates count as one finished step.
        const LiveGrooveEditor::ScopedUndoGroup drag (editor, "Change Grouped Block");

        for (int hits = 4; hits <= 12; ++hits)
            editor.updateGroupedBlock (id, hits, 0.05f * (float) hits, 0.0f, 90.0f, 20.0f, GroupedBlock::Linear);

        // Ends the drag on a value outside the loop's 4..12, so the check after redo shows that
        // the last update is restored and not one from the middle.
        editor.updateGroupedBlock (id, 2, 0.0f, 0.0f, 90.0f, 20.0f, GroupedBlock::Linear);
    }

    const auto after = published();
    editor.undo();
    EXPECT_FALSE (editor.canUndo());
    expectSameContent (*published(), *before);
    expectSameBlocks (editor.getGroupedBlocks(), listedBefore);

    editor.redo();
    expectSameContent (*published(), *after);
    EXPECT_EQ (editor.findGroupedBlock (id)->subdivisions, 2);
}

TEST_F (GroupedBlockHistoryTest, StepEditsAroundBlocksUndoInTheirOrder)
{
    loadShuffle();
    const auto loaded = published();

    editor.editStep (20, 0.1f, 0.2f);
    editor.commitEdit();
    const auto edited = published();
    const auto id = addShapedBlock (editor);
    const auto shaped = published();
    // Step 5 lies inside the block, so undoing this edit has to bring back the value that the
    // shaping laid there.
    editor.editMultipleSteps ({ 0, 1, 5 }, { 0.2f, 0.3f, 0.4f }, { 0.1f, 0.1f, 0.1f });
    editor.toggleStepMute (2);

    editor.undo();
    EXPECT_FALSE (published()->isStepMuted (2));
    editor.undo();
    expectSameContent (*published(), *shaped);
    EXPECT_TRUE (editor.findGroupedBlock (id).has_value());
    // Two undos are needed here, because addShapedBlock left one step for shaping and one for
    // grouping.
    editor.undo();
    editor.undo();
    expectSameContent (*published(), *edited);
    EXPECT_TRUE (editor.getGroupedBlocks().empty());
    editor.undo();
    expectSameContent (*published(), *loaded);
    EXPECT_FALSE (editor.canUndo());
}

TEST_F (GroupedBlockHistoryTest, AStateRestoreRebuildsBlocksAndMutesWithoutSteps)
{
    loadShuffle();
    editor.editStep (1, 0.5f, 0.0f);
    editor.commitEdit();

    {
        // Changes made while this object lives take effect but leave no undo step. Clearing the
        // history inside the scope also drops the edit of step 1.
        const LiveGrooveEditor::ScopedUnrecordedChanges restoring (editor);
        editor.clearUndoHistory();
        const auto id = editor.createGroupedBlock ({ 4, 5, 6 });
        editor.setGroupedBlockVelocity (id, 0.4f);
        editor.updateGroupedBlock (id, 3, 0.0f, 0.0f, 100.0f, 0.0f, GroupedBlock::Linear);
        editor.setBlockGridOffset (id, 0.1f);
        editor.toggleStepMute (12);
        EXPECT_FALSE (editor.canUndo());
    }

    // Recording resumes once the restore is over.
    editor.toggleStepMute (13);
    EXPECT_TRUE (editor.canUndo());
    // Takes back only the mute of step 13. The mute of step 12 and the block were made during the
    // restore, so they have to survive.
    editor.undo();
    EXPECT_FALSE (editor.canUndo());
    EXPECT_TRUE (published()->isStepMuted (12));
    EXPECT_EQ (editor.getGroupedBlocks().size(), 1u);
}
