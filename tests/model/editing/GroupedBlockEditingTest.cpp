/*
 * Checks that grouping, shaping and dissolving blocks of steps keeps the editor's own block list
 * and the published groove in agreement, and that these changes reach a listener as messages. A
 * test drives the inherited editor, then reads the list through findGroupedBlock or
 * getGroupedBlocks and the groove through published(). Messages are posted rather than called
 * directly, so a test has to run the message loop with deliverPostedMessages before it looks at
 * listener.messages. The inherited calls list records callbacks such as "groove"; tests clear it
 * after their setup so that it shows only what the operation under test caused.
 */
#include "model/EditingFixture.h"
#include "model/GrooveExpectations.h"
#include "model/GrooveTemplateFields.h"

#include <gmock/gmock.h>

#include <limits>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
    /** What the main panel would receive: every block message, as delivered on the message thread. */
    class RecordingListener : public juce::MessageListener
    {
    public:
        // A flat copy of one message, so that tests can compare messages of both types after
        // delivery. For a message that is no BlockUpdatedMessage, subdivisions stays 0 and
        // positions stays empty.
        struct Received
        {
            int type;
            int blockId;
            int subdivisions = 0;
            std::vector<float> positions;
        };

        void handleMessage (const juce::Message& message) override
        {
            // The cast to a reference throws std::bad_cast if something other than a block message
            // arrives, so a stray message cannot be recorded as a block event.
            const auto& blockMessage = dynamic_cast<const BlockMessage&> (message);
            Received received { blockMessage.type, blockMessage.blockId, 0, {} };

            // The cast to a pointer gives null for the other message types, which carry no hits to
            // copy.
            if (const auto* updated = dynamic_cast<const BlockUpdatedMessage*> (&message))
            {
                received.subdivisions = updated->subdivisions;
                received.positions = updated->subdivisionPositions;
            }

            messages.push_back (received);
        }

        std::vector<Received> messages;
    };

    void deliverPostedMessages()
    {
        // Runs the loop for 30 milliseconds on the calling thread, which has to be the message
        // thread. Assertions that no message came are meaningful only after this call.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    // Reduces the recording to its types in order of arrival, so that one ElementsAre can check a
    // whole sequence.
    std::vector<int> typesOf (const std::vector<RecordingListener::Received>& messages)
    {
        std::vector<int> types;

        for (const auto& m : messages)
            types.push_back (m.type);

        return types;
    }
}

class GroupedBlockEditingTest : public EditingFixture
{
protected:
    GroupedBlockEditingTest()  { editor.setBlockListener (&listener); }
    ~GroupedBlockEditingTest() override
    {
        // The listener is a member of this class and is destroyed before the inherited editor, so
        // the editor has to let go of it first. Running the loop then uses up messages still
        // queued, which would otherwise be waiting when the next test starts.
        editor.setBlockListener (nullptr);
        deliverPostedMessages();
    }

    /** The editing copy's block with this id, as published. */
    static const GroupedBlock* publishedBlock (const GrooveTemplate& groove, int id)
    {
        // The result points into the groove passed in, so it is valid only as long as the caller
        // keeps that groove alive. A null result means that no block has the id.
        for (const auto& block : groove.getGroupedBlocks())
            if (block.id == id)
                return &block;

        return nullptr;
    }

    RecordingListener listener;
};

TEST_F (GroupedBlockEditingTest, GroupingStepsMakesOneBlockInBothCopiesAndAnnouncesIt)
{
    // Step 2 is made silent and step 3 gets 0.6, while step 4 keeps 0.8. The block's velocity then
    // shows whether silent members are left out: (0.8 + 0.6) / 2 is 0.7, whereas a mean over all
    // three would be about 0.47.
    editor.editMultipleSteps ({ 2, 3 }, { 0.0f, 0.6f }, { 0.0f, 0.0f });
    calls.clear();

    // The steps are given out of order on purpose. The span must come from the smallest and
    // largest index, 2 and 4, while stepIndices keeps the order of the call.
    const auto id = editor.createGroupedBlock ({ 4, 2, 3 });

    EXPECT_EQ (id, 1000);
    EXPECT_THAT (calls, IsEmpty());
    EXPECT_THAT (listener.messages, IsEmpty()) << "messages arrive later, on the message thread";

    const auto listed = editor.findGroupedBlock (1000);
    ASSERT_TRUE (listed.has_value());
    EXPECT_EQ (listed->startStep, 2);
    EXPECT_EQ (listed->endStep, 4);
    EXPECT_THAT (listed->stepIndices, ElementsAre (4, 2, 3));
    EXPECT_FLOAT_EQ (listed->velocity, 0.7f) << "the mean of the sounding members 0.8 and 0.6";
    EXPECT_EQ (listed->subdivisions, 1);
    EXPECT_EQ (listed->gate, 100.0f);
    EXPECT_EQ (listed->envelopeType, GroupedBlock::Linear);

    // Holding the published groove in a local keeps the block that played points to alive for the
    // checks below.
    const auto groove = published();
    const auto* played = publishedBlock (*groove, 1000);
    ASSERT_NE (played, nullptr);
    EXPECT_EQ (played->startStep, 2);
    EXPECT_EQ (played->endStep, 4);
    EXPECT_FLOAT_EQ (played->velocity, 0.7f);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (4), 0.8f) << "the members keep their values until the first update";

    deliverPostedMessages();
    ASSERT_EQ (listener.messages.size(), 1u);
    EXPECT_EQ (listener.messages[0].type, BlockMessage::BlockCreated);
    EXPECT_EQ (listener.messages[0].blockId, 1000);

    // Ids count up from 1000 in a new editor, so the second block gets 1001.
    EXPECT_EQ (editor.createGroupedBlock ({ 10, 11 }), 1001);
}

TEST_F (GroupedBlockEditingTest, AGroupOfSilentStepsStartsAtVelocitySevenTenths)
{
    // A velocity of 0.01 counts as silent too: were it a sounding member, the mean would be 0.01
    // and not the fallback of 0.7.
    editor.editMultipleSteps ({ 8, 9 }, { 0.0f, 0.01f }, { 0.0f, 0.0f });
    const auto id = editor.createGroupedBlock ({ 8, 9 });
    EXPECT_FLOAT_EQ (editor.findGroupedBlock (id)->velocity, 0.7f);
}

TEST_F (GroupedBlockEditingTest, RefusedGroupsChangeNothingAndAnnounceNothing)
{
    // Only steps 0 and 4 are members, but the block covers the span 0..4. The cases below rely on
    // the difference between a member and a step that is merely covered.
    ASSERT_EQ (editor.createGroupedBlock ({ 0, 4 }), 1000);
    deliverPostedMessages();
    listener.messages.clear();
    // Taken after the valid block was made, so the later comparison shows that the refusals alone
    // left the groove as it was.
    const auto before = published();

    const std::vector<std::vector<int>> refused = {
        {},             // nothing selected
        { 64 },         // beyond the last step
        { -1, 3 },      // below the first step
        { 4, 5 },       // a member of block 1000
        { 2 },          // inside block 1000's span, though not one of its members
        { 3, 9 },       // a span that reaches over block 1000's end
    };

    for (const auto& steps : refused)
        EXPECT_EQ (editor.createGroupedBlock (steps), -1) << testing::PrintToString (steps);

    deliverPostedMessages();
    EXPECT_THAT (listener.messages, IsEmpty());
    EXPECT_EQ (editor.getGroupedBlocks().size(), 1u);
    expectSameContent (*published(), *before);

    EXPECT_EQ (editor.createGroupedBlock ({ 5, 6 }), 1001) << "no id was spent on a refusal";
}

TEST_F (GroupedBlockEditingTest, UpdatesAreClampedAndStoredInBothCopies)
{
    const auto id = editor.createGroupedBlock ({ 4, 5, 6, 7 });

    // The arguments after the id are subdivisions, tension and rotation. Each one lies outside its
    // range: 0 hits become 1, tension 2 becomes 1 and rotation -3 becomes -1.
    editor.updateGroupedBlock (id, 0, 2.0f, -3.0f);

    // The braces copy both blocks into the list, so the loop does not depend on the temporary
    // groove that published() returns.
    for (const auto& block : { *editor.findGroupedBlock (id), *publishedBlock (*published(), id) })
    {
        EXPECT_EQ (block.subdivisions, 1);
        EXPECT_EQ (block.tension, 1.0f);
        EXPECT_EQ (block.rotation, -1.0f);
    }

    // The longer form adds gate, fade and envelope type. Gate 5 rises to its minimum of 10, fade
    // 150 drops to 100, and 200 hits are cut to 128 because of the curve chosen in the same call.
    editor.updateGroupedBlock (id, 200, 0.0f, 0.0f, 5.0f, 150.0f, 4);

    for (const auto& block : { *editor.findGroupedBlock (id), *publishedBlock (*published(), id) })
    {
        EXPECT_EQ (block.subdivisions, 128) << "the Power curve holds at most 128 hits";
        EXPECT_EQ (block.envelopeType, GroupedBlock::Power);
        EXPECT_EQ (block.gate, 10.0f);
        EXPECT_EQ (block.fade, 100.0f);
    }

    // A type above the last one counts as Power, so the limit of 128 hits has to be applied to the
    // type after clamping, not to the 7 that was passed.
    editor.updateGroupedBlock (id, 300, 0.0f, 0.0f, 100.0f, -150.0f, 7);
    const auto block = *editor.findGroupedBlock (id);
    EXPECT_EQ (block.envelopeType, GroupedBlock::Power);
    EXPECT_EQ (block.subdivisions, 128);
    EXPECT_EQ (block.fade, -100.0f);

    // A type below the first one counts as Linear, which allows 256 hits. The same request for 300
    // therefore ends at 256 here and at 128 above.
    editor.updateGroupedBlock (id, 300, 0.0f, 0.0f, 100.0f, 0.0f, -2);
    EXPECT_EQ (editor.findGroupedBlock (id)->envelopeType, GroupedBlock::Linear);
    EXPECT_EQ (editor.findGroupedBlock (id)->subdivisions, 256);

    deliverPostedMessages();
    EXPECT_THAT (typesOf (listener.messages), ElementsAre (BlockMessage::BlockCreated, BlockMessage::BlockUpdated,
                                                          BlockMessage::BlockUpdated, BlockMessage::BlockUpdated,
                                                          BlockMessage::BlockUpdated));
    // Index 0 is the creation and index 1 the first update, so index 2 belongs to the request for
    // 200 hits. The message carries the clamped count, with one position for each hit.
    EXPECT_EQ (listener.messages[2].subdivisions, 128);
    EXPECT_EQ (listener.messages[2].positions.size(), 128u);
}

TEST_F (GroupedBlockEditingTest, AnUpdateProjectsTheHitsOntoTheSteps)
{
    const auto id = editor.createGroupedBlock ({ 4, 5, 6, 7 });
    calls.clear();

    // Two hits over four steps lie at 0 and 0.5 of the block, that is on steps 4 + 0 * 4 = 4 and 4
    // + 0.5 * 4 = 6. The steps without a hit are silenced.
    editor.updateGroupedBlock (id, 2, 0.0f, 0.0f);

    // An update publishes the groove and posts its message without causing a recorded callback,
    // unlike ungrouping and the grid offset.
    EXPECT_THAT (calls, IsEmpty());
    const auto groove = published();
    EXPECT_FLOAT_EQ (groove->getStepVelocity (4), 0.8f);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (5), 0.0f);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (6), 0.8f);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (7), 0.0f);

    for (int step = 4; step <= 7; ++step)
        EXPECT_FLOAT_EQ (groove->getStepTiming (step), 0.0f) << "step " << step;

    deliverPostedMessages();
    ASSERT_EQ (listener.messages.size(), 2u);
    EXPECT_EQ (listener.messages[1].blockId, id);
    EXPECT_THAT (listener.messages[1].positions, ElementsAre (0.0f, 0.5f));
}

TEST_F (GroupedBlockEditingTest, ProjectedHitsFadeAcrossTheBlock)
{
    // Three even hits over six steps fall on steps 0, 2 and 4, so reading these three is enough to
    // follow the fade.
    const auto expectHits = [this] (float first, float second, float third)
    {
        const auto groove = published();
        EXPECT_NEAR (groove->getStepVelocity (0), first, 1e-4f);
        EXPECT_NEAR (groove->getStepVelocity (2), second, 1e-4f);
        EXPECT_NEAR (groove->getStepVelocity (4), third, 1e-4f);
    };

    const auto id = editor.createGroupedBlock ({ 0, 1, 2, 3, 4, 5 });
    ASSERT_FLOAT_EQ (editor.findGroupedBlock (id)->velocity, 0.8f);

    // A fade of 100 runs from the block's 0.8 down to 1/127, not to zero, so the last hit still
    // sounds. The middle hit lies halfway: (0.8 + 0.00787) / 2 is about 0.4039. A negative fade
    // runs the other way.
    editor.updateGroupedBlock (id, 3, 0.0f, 0.0f, 100.0f, 100.0f, GroupedBlock::Linear);
    expectHits (0.8f, 0.4039f, 1.0f / 127.0f);

    editor.updateGroupedBlock (id, 3, 0.0f, 0.0f, 100.0f, -100.0f, GroupedBlock::Linear);
    expectHits (1.0f / 127.0f, 0.4039f, 0.8f);
}

TEST_F (GroupedBlockEditingTest, UngroupingResetsTheWholeSpanAndAnnouncesIt)
{
    // Steps 5 and 6 are covered but are not members. The loop below checks them as well, because
    // ungrouping resets the whole span and not only the listed steps.
    const auto id = editor.createGroupedBlock ({ 4, 7 });
    editor.updateGroupedBlock (id, 3, 0.5f, 0.1f);
    calls.clear();

    editor.ungroupBlock (id);

    EXPECT_THAT (calls, ElementsAre ("groove"));
    EXPECT_TRUE (editor.getGroupedBlocks().empty());
    const auto groove = published();
    EXPECT_TRUE (groove->getGroupedBlocks().empty());

    for (int step = 4; step <= 7; ++step)
    {
        EXPECT_FLOAT_EQ (groove->getStepVelocity (step), 0.787f) << "step " << step;
        EXPECT_FLOAT_EQ (groove->getStepTiming (step), 0.0f) << "step " << step;
    }

    deliverPostedMessages();
    ASSERT_FALSE (listener.messages.empty());
    // Only the last message is checked, since the creation and the update were posted before it.
    EXPECT_EQ (listener.messages.back().type, BlockMessage::BlockDeleted);
    EXPECT_EQ (listener.messages.back().blockId, id);
}

TEST_F (GroupedBlockEditingTest, UnknownIdsChangeNoBlock)
{
    editor.createGroupedBlock ({ 1, 2 });
    deliverPostedMessages();
    listener.messages.clear();
    calls.clear();
    const auto before = published();

    editor.updateGroupedBlock (5, 4, 0.0f, 0.0f);
    editor.updateGroupedBlock (5, 4, 0.0f, 0.0f, 50.0f, 0.0f, 1);
    editor.ungroupBlock (5);
    EXPECT_THAT (calls, IsEmpty());

    // The offset is the exception among the calls with an unknown id: it still causes the "groove"
    // callback, though the content compared below stays the same.
    editor.setBlockGridOffset (5, 0.2f);
    EXPECT_THAT (calls, ElementsAre ("groove")) << "a grid offset publishes even for an unknown id";

    deliverPostedMessages();
    EXPECT_THAT (listener.messages, IsEmpty());
    expectSameContent (*published(), *before);
}

TEST_F (GroupedBlockEditingTest, AGridOffsetIsClampedAndStoredInBothCopies)
{
    const auto id = editor.createGroupedBlock ({ 8, 9 });
    calls.clear();

    // The offset is limited to 0.5 upwards, so 0.9 is cut, while -0.25 below passes unchanged.
    editor.setBlockGridOffset (id, 0.9f);

    EXPECT_THAT (calls, ElementsAre ("groove"));
    EXPECT_EQ (editor.findGroupedBlock (id)->gridOffset, 0.5f);
    EXPECT_EQ (publishedBlock (*published(), id)->gridOffset, 0.5f);

    editor.setBlockGridOffset (id, -0.25f);
    EXPECT_EQ (publishedBlock (*published(), id)->gridOffset, -0.25f);
}

TEST_F (GroupedBlockEditingTest, BlockValuesThatAreNotFiniteCountAsTheDefaults)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const auto id = editor.createGroupedBlock ({ 4, 5, 6, 7 });
    // Gives the block values other than the defaults first, so that the checks below can tell a
    // reset to the defaults from values that were merely kept.
    editor.updateGroupedBlock (id, 4, 0.5f, 0.5f, 50.0f, 50.0f, GroupedBlock::SCurve);
    editor.setBlockGridOffset (id, 0.25f);

    // Infinities are not clamped to the end of the range: rotation becomes 0 rather than 1, and
    // fade 0 rather than -100. Gate falls back to 100, its default.
    editor.updateGroupedBlock (id, 4, nan, inf, nan, -inf, GroupedBlock::SCurve);
    editor.setBlockGridOffset (id, nan);

    for (const auto& block : { *editor.findGroupedBlock (id), *publishedBlock (*published(), id) })
    {
        EXPECT_EQ (block.tension, 0.0f);
        EXPECT_EQ (block.rotation, 0.0f);
        EXPECT_EQ (block.gate, 100.0f);
        EXPECT_EQ (block.fade, 0.0f);
        EXPECT_EQ (block.gridOffset, 0.0f);
    }

    // The short form has to treat such values in the same way, and one bad value must not affect
    // its neighbour: tension still takes 0.5.
    editor.updateGroupedBlock (id, 4, 0.5f, nan);
    EXPECT_EQ (editor.findGroupedBlock (id)->tension, 0.5f);
    EXPECT_EQ (editor.findGroupedBlock (id)->rotation, 0.0f);

    const auto groove = published();

    for (int step = 4; step <= 7; ++step)
    {
        EXPECT_TRUE (std::isfinite (groove->getStepVelocity (step))) << "step " << step;
        EXPECT_TRUE (std::isfinite (groove->getStepTiming (step))) << "step " << step;
    }
}

TEST_F (GroupedBlockEditingTest, ClearingTheListLeavesThePlayingBlocksUntilTheDivisionChanges)
{
    editor.createGroupedBlock ({ 1, 2 });
    editor.createGroupedBlock ({ 5, 6 });
    calls.clear();

    // Clearing empties the editor's list only. The published groove keeps its two blocks until
    // setTimingParadigm drops them, after which ids start at 1000 again.
    editor.clearAllBlocks();

    EXPECT_THAT (calls, ElementsAre ("groove"));
    EXPECT_TRUE (editor.getGroupedBlocks().empty());
    EXPECT_EQ (published()->getGroupedBlocks().size(), 2u);

    editor.setTimingParadigm (Swingloom::SixteenthNotes);
    EXPECT_TRUE (published()->getGroupedBlocks().empty());
    EXPECT_EQ (editor.createGroupedBlock ({ 1, 2 }), 1000);
}

TEST_F (GroupedBlockEditingTest, WithoutAListenerNothingIsSent)
{
    editor.setBlockListener (nullptr);

    const auto id = editor.createGroupedBlock ({ 3, 4 });
    editor.updateGroupedBlock (id, 2, 0.0f, 0.0f);
    editor.ungroupBlock (id);

    // Attaching the listener again before the loop runs shows that nothing was kept back for a
    // later listener.
    editor.setBlockListener (&listener);
    deliverPostedMessages();
    EXPECT_THAT (listener.messages, IsEmpty());
}

TEST_F (GroupedBlockEditingTest, ProjectedAndUngroupedValuesSurviveTheNextDepthScaling)
{
    // Every velocity at 0.5; ungrouping sets 0.787, so depth 1.5 afterwards spreads the range
    // 0.5..0.787 around its middle: 0.85875 for the ungrouped steps, 0.42825 for the others.
    auto flat = makeGroove();
    // Writes the velocities straight into the template's field, so the groove loaded next starts
    // from a range of one single value.
    std::fill (GrooveTemplateFields::stepVelocities (*flat).begin(), GrooveTemplateFields::stepVelocities (*flat).end(), 0.5f);
    editor.loadGrooveForEditing (*flat);

    const auto id = editor.createGroupedBlock ({ 4, 5, 6, 7 });
    // Two hits leave step 5 silent before ungrouping sets it to 0.787. The depth has to scale that
    // last value; a leftover 0 or 0.5 would give another result for step 5.
    editor.updateGroupedBlock (id, 2, 0.0f, 0.0f);
    editor.ungroupBlock (id);
    editor.setVelocityDepth (1.5f);

    EXPECT_NEAR (editor.getStepVelocity (5), 0.85875f, 1e-5f);
    EXPECT_NEAR (editor.getStepVelocity (8), 0.42825f, 1e-5f);
}

TEST_F (GroupedBlockEditingTest, ASessionOfEditsBlocksAndUndo)
{
    // Load, edit a step, swing, group, shape the block, undo and redo all three, dissolve the block.
    editor.loadGrooveForEditing (*makeGroove());
    const auto loaded = published();

    editor.editStep (1, 0.9f, 0.1f);
    editor.commitEdit();
    EXPECT_FLOAT_EQ (editor.getStepVelocity (1), 0.9f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (1), 0.1f);

    // A swing of 0.4 delays steps 1 and 3 by 0.1 each, so the edited step goes from 0.1 to 0.2.
    editor.setSwingAmount (0.4f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (1), 0.2f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (3), loaded->getStepTiming (3) + 0.1f);

    const auto id = editor.createGroupedBlock ({ 8, 9, 10, 11 });
    ASSERT_EQ (id, 1000);
    EXPECT_EQ (published()->getGroupedBlocks().size(), 1u);

    editor.updateGroupedBlock (id, 4, 0.0f, 0.0f, 80.0f, 0.0f, GroupedBlock::Linear);
    const auto shaped = published();
    EXPECT_EQ (publishedBlock (*shaped, id)->subdivisions, 4);
    EXPECT_EQ (publishedBlock (*shaped, id)->gate, 80.0f);

    // Four even hits over four steps put one hit on each step, and with a fade of 0 they all have
    // the block's velocity.
    for (int step = 8; step <= 11; ++step)
        EXPECT_FLOAT_EQ (shaped->getStepVelocity (step), editor.findGroupedBlock (id)->velocity) << "step " << step;

    // Shaping, grouping and the step edit come undone one by one, the swing staying on.
    editor.undo();
    EXPECT_EQ (editor.findGroupedBlock (id)->subdivisions, 1);
    EXPECT_EQ (publishedBlock (*published(), id)->gate, 100.0f);
    editor.undo();
    EXPECT_TRUE (editor.getGroupedBlocks().empty());
    EXPECT_TRUE (published()->getGroupedBlocks().empty());
    editor.undo();
    EXPECT_FLOAT_EQ (editor.getStepVelocity (1), loaded->getStepVelocity (1));
    EXPECT_FLOAT_EQ (editor.getStepTiming (1), loaded->getStepTiming (1) + 0.1f) << "the swing stays on";
    EXPECT_TRUE (editor.canUndo()) << "the load before the edits is a step of its own";

    editor.redo();
    editor.redo();
    editor.redo();
    EXPECT_FLOAT_EQ (editor.getStepVelocity (1), 0.9f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (1), 0.2f);
    EXPECT_EQ (editor.findGroupedBlock (id)->subdivisions, 4);

    // A step of the history re-applies the swing, the block's hits on the steps included; the
    // shaping itself laid them unswung.
    const auto redone = published();
    EXPECT_EQ (redone->getStepVelocities(), shaped->getStepVelocities());
    EXPECT_EQ (redone->getUnmodulatedTimings(), shaped->getUnmodulatedTimings());
    EXPECT_EQ (publishedBlock (*redone, id)->subdivisions, 4);

    for (int step = 0; step < 64; ++step)
    {
        // The steps of the block are left out because their played timing differs: redo swings
        // them, shaping did not. Step 9 is checked below, where 0 plus the swing gives 0.1.
        if (step < 8 || step > 11)
        {
            EXPECT_FLOAT_EQ (redone->getStepTiming (step), shaped->getStepTiming (step)) << "step " << step;
        }
    }

    EXPECT_FLOAT_EQ (redone->getStepTiming (9), 0.1f);

    editor.ungroupBlock (id);
    const auto dissolved = published();
    EXPECT_TRUE (dissolved->getGroupedBlocks().empty());
    EXPECT_FLOAT_EQ (dissolved->getStepVelocity (8), 0.787f);
    EXPECT_FLOAT_EQ (dissolved->getStepTiming (8), 0.0f);
    EXPECT_FLOAT_EQ (dissolved->getStepTiming (9), 0.0f) << "the dissolved span plays unswung until the swing is set again";

    deliverPostedMessages();
    // The undone update and grouping are announced; the block that comes back with the redo is
    // not created again, only its shaping is announced.
    EXPECT_THAT (typesOf (listener.messages), ElementsAre (BlockMessage::BlockCreated, BlockMessage::BlockUpdated,
                                                          BlockMessage::BlockUpdated, BlockMessage::BlockDeleted,
                                                          BlockMessage::BlockUpdated, BlockMessage::BlockDeleted));
}
