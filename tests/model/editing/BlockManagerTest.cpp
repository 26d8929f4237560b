/*
 * Checks what callers of the block list rely on: the list issues its own ids counting up from
 * 1000, blocks go in and come out as copies, and an edit reaches a stored block through its id.
 * Results are read back through getBlocks or findBlock, so the tests can change those copies
 * without touching the list. The last test edits on one thread while another keeps taking copies.
 * The message test stands apart and fixes type numbers and fields.
 */
#include "model/editing/BlockManager.h"
#include "model/editing/BlockMessage.h"

#include "model/GrooveExpectations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>

namespace
{
    // Works on one copy and keeps its order, so a comparison covers both which blocks are left and
    // how they are arranged.
    std::vector<int> idsOf (const BlockManager& list)
    {
        std::vector<int> ids;

        for (const auto& b : list.getBlocks())
            ids.push_back (b.id);

        return ids;
    }
}

TEST (GroupedBlock, ANewBlockHoldsTheDefaults)
{
    const GroupedBlock b;
    EXPECT_EQ (b.subdivisions, 8);
    EXPECT_EQ (b.tension, 0.0f);
    EXPECT_EQ (b.rotation, 0.0f);
    EXPECT_EQ (b.velocity, 0.7f);
    EXPECT_EQ (b.gate, 100.0f);
    EXPECT_EQ (b.fade, 0.0f);
    EXPECT_EQ (b.envelopeType, GroupedBlock::Linear);
    EXPECT_EQ (b.id, -1);
    EXPECT_EQ (b.gridOffset, 0.0f);
    EXPECT_TRUE (b.stepIndices.empty());
    EXPECT_EQ ((int) GroupedBlock::Power, 4);
}

TEST (BlockManager, IssuesIdsFrom1000WhateverTheBlockCarried)
{
    BlockManager list;
    auto block = makeBlock (0, 3, 7);
    block.stepIndices = { 3, 0 };

    EXPECT_EQ (list.addBlock (block), 1000);
    // This block carries 1000, which is already taken, and still gets the next id: a carried id
    // neither counts nor moves the counter.
    EXPECT_EQ (list.addBlock (makeBlock (4, 5, 1000)), 1001);
    EXPECT_EQ (list.addBlock (makeBlock (0, 3, 1001)), 1002);   // the list does not test overlaps

    const auto blocks = list.getBlocks();
    ASSERT_EQ (blocks.size(), 3u);
    EXPECT_EQ (blocks[0].id, 1000);
    EXPECT_EQ (blocks[0].stepIndices, (std::vector<int> { 3, 0 }));
    // The list numbers its own copy, so the caller's block keeps its 7.
    EXPECT_EQ (block.id, 7);

    list.clear();
    EXPECT_TRUE (list.getBlocks().empty());
    // Numbering restarts, so an id kept from before a clear can name a different block afterwards.
    EXPECT_EQ (list.addBlock (block), 1000);
}

TEST (BlockManager, RemovesTheFirstBlockWithTheIdAndKeepsTheOrder)
{
    BlockManager list;

    for (int i = 0; i < 3; ++i)
        list.addBlock (makeBlock (i * 4, i * 4 + 3));

    list.removeBlock (5);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 1000, 1001, 1002 }));

    list.removeBlock (1001);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 1000, 1002 }));

    // Ids keep counting after a removal: only clearing restarts them.
    EXPECT_EQ (list.addBlock (makeBlock (20, 21)), 1003);
}

TEST (BlockManager, LooksUpAndUpdatesCopiesByIdOnly)
{
    BlockManager list;
    list.addBlock (makeBlock (0, 3));
    const auto id = list.addBlock (makeBlock (4, 7));

    auto found = list.findBlock (id);
    ASSERT_TRUE (found.has_value());
    EXPECT_EQ (found->startStep, 4);
    EXPECT_FALSE (list.findBlock (999).has_value());

    found->subdivisions = 3;    // a copy: the list is untouched
    EXPECT_EQ (list.findBlock (id)->subdivisions, 8);

    // The callback gets the stored block by reference, so its change lasts; the result tells
    // whether the id was found.
    EXPECT_TRUE (list.updateBlock (id, [] (GroupedBlock& b) { b.subdivisions = 5; }));
    EXPECT_EQ (list.findBlock (id)->subdivisions, 5);
    EXPECT_FALSE (list.updateBlock (999, [] (GroupedBlock& b) { b.subdivisions = 1; }));
}

TEST (BlockMessage, CarriesItsTypeAndFields)
{
    const BlockCreatedMessage created (1000, 4, 0.5f, 0.25f);
    const BlockUpdatedMessage updated (1001, 2, -0.5f, 0.0f, { 0.0f, 0.5f });
    const BlockDeletedMessage deleted (1002);
    const CreateBlockMessage create ({ 1, 2, 3 });

    EXPECT_EQ (created.type, 3);
    EXPECT_EQ (created.blockId, 1000);
    EXPECT_EQ (created.subdivisions, 4);
    EXPECT_EQ (updated.type, 4);
    EXPECT_EQ (updated.subdivisionPositions, (std::vector<float> { 0.0f, 0.5f }));
    EXPECT_EQ (deleted.type, 5);
    EXPECT_EQ (deleted.blockId, 1002);
    EXPECT_EQ (create.type, 0);
    EXPECT_EQ (create.stepIndices, (std::vector<int> { 1, 2, 3 }));
}

TEST (BlockListConcurrency, CopiesTakenWhileTheEngineEditsAreConsistent)
{
    BlockManager list;
    std::atomic<bool> editing { true };
    std::atomic<int> broken { 0 }, copies { 0 };

    // Asks for a thread of its own: a deferred task would not start until get(), when all edits
    // are done.
    auto reader = std::async (std::launch::async, [&]
    {
        // At least one copy, however late the thread starts on a loaded machine.
        do
        {
            const auto blocks = list.getBlocks();
            std::set<int> ids;

            // Rotation and tension are written one after the other in a single update, so a copy
            // that caught round 10 halfway would hold 0.002 in only one of them.
            for (const auto& b : blocks)
                if (b.id < BlockManager::firstBlockId || ! ids.insert (b.id).second || b.tension != b.rotation)
                    ++broken;

            ++copies;
        }
        while (editing.load());
    });

    for (int round = 0; round < 5000; ++round)
    {
        const auto id = list.addBlock (makeBlock (round, round));
        list.updateBlock (id, [round] (GroupedBlock& b) { b.tension = b.rotation = (float) round / 5000.0f; });

        if (round % 3 == 0)
            list.removeBlock (id);

        // Ids start at 1000 again while the reader may still hold an older copy, so duplicates can
        // only be looked for within one copy.
        if (round % 1000 == 999)
            list.clear();
    }

    // Must come before get(): the reader loops until it sees false, so waiting first would never
    // end.
    editing = false;
    reader.get();

    EXPECT_EQ (broken.load(), 0);
    EXPECT_GT (copies.load(), 0);
}
