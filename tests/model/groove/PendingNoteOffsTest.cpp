/*
 * Exercises a store of fixed capacity that holds the sample positions at which sounding notes end.
 * Room is set by prepare(); after that add() puts in one position and returns the one that found
 * no room, while takeDue() and takeAll() hand positions to a callback and remove them. The tests
 * pin down the order of hand-out, the behaviour when full, what a second prepare() keeps and that
 * nothing is allocated after preparation.
 */
#include "AllocationCounter.h"
#include "model/groove/PendingNoteOffs.h"

#include <gtest/gtest.h>

namespace
{
    // Collects the callback's values in call order, so a test can compare the order as well as the
    // content.
    std::vector<juce::int64> takeDue (PendingNoteOffs& store, juce::int64 endSample)
    {
        std::vector<juce::int64> ended;
        store.takeDue (endSample, [&] (juce::int64 sample) { ended.push_back (sample); });
        return ended;
    }

    std::vector<juce::int64> takeAll (PendingNoteOffs& store)
    {
        std::vector<juce::int64> ended;
        store.takeAll ([&] (juce::int64 sample) { ended.push_back (sample); });
        return ended;
    }
}

TEST (PendingNoteOffs, HandsOutWhatIsDueBeforeTheBlockEndsAndKeepsTheRestInTheOrderTheNotesBegan)
{
    PendingNoteOffs store;
    store.prepare (8);

    // A long note begun first, shorter ones after it.
    for (const auto sample : { 9000, 1200, 5000, 1100, 7000 })
        EXPECT_FALSE (store.add (sample).has_value());

    // The end is exclusive: 1100 is not yet due in a block that ends at 1100. With an end of 1201
    // both 1200 and 1100 are due, and 1200 comes first because it was added first.
    EXPECT_EQ (takeDue (store, 1100), std::vector<juce::int64> {});
    EXPECT_EQ (takeDue (store, 1201), (std::vector<juce::int64> { 1200, 1100 }));
    EXPECT_EQ (store.size(), 3);
    EXPECT_EQ (takeDue (store, 8000), (std::vector<juce::int64> { 5000, 7000 }));
    EXPECT_EQ (takeAll (store), std::vector<juce::int64> { 9000 });
    EXPECT_TRUE (store.isEmpty());
}

TEST (PendingNoteOffs, AFullStoreEndsItsOldestNoteInsteadOfGrowing)
{
    PendingNoteOffs store;
    store.prepare (3);

    for (const auto sample : { 500, 100, 300 })
        EXPECT_FALSE (store.add (sample).has_value());

    EXPECT_TRUE (store.isFull());
    EXPECT_EQ (store.add (400), std::optional<juce::int64> (500)) << "the oldest note, not the earliest due";
    // The store now holds 100, 300 and 400, so 100 is the oldest and makes room for 200.
    EXPECT_EQ (store.add (200), std::optional<juce::int64> (100));
    EXPECT_EQ (store.size(), 3);
    EXPECT_EQ (takeAll (store), (std::vector<juce::int64> { 300, 400, 200 }));

    // Never prepared: no room at all, so every note ends at once.
    PendingNoteOffs unprepared;
    EXPECT_EQ (unprepared.add (42), std::optional<juce::int64> (42));
    EXPECT_TRUE (unprepared.isEmpty());
}

TEST (PendingNoteOffs, PreparingAgainKeepsTheNotesStillSounding)
{
    PendingNoteOffs store;
    store.prepare (4);

    for (const auto sample : { 10, 20, 30 })
        store.add (sample);

    // Shrinking below the three held notes would lose their ends, so the capacity stays at 3. The
    // store is then full, and the next add pushes out 10.
    store.prepare (1);
    EXPECT_EQ (store.getCapacity(), 3) << "room for everything held";
    EXPECT_EQ (store.add (40), std::optional<juce::int64> (10));

    store.prepare (16);
    EXPECT_EQ (store.getCapacity(), 16);
    EXPECT_EQ (takeAll (store), (std::vector<juce::int64> { 20, 30, 40 }));
}

TEST (PendingNoteOffs, AllocatesNothingAfterPreparation)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "a sanitizer owns the allocation functions";

    PendingNoteOffs store;
    store.prepare (64);
    juce::int64 total = 0;

    const AllocationCounter counter;

    // Each pass adds 100 notes to a store of 64, so the path that pushes out the oldest note runs
    // under the counter as well as takeDue().
    for (juce::int64 block = 0; block < 1000; ++block)
    {
        for (int note = 0; note < 100; ++note)
            store.add (block * 512 + note * 37);

        store.takeDue (block * 512 + 2000, [&] (juce::int64 sample) { total += sample; });
    }

    store.takeAll ([&] (juce::int64 sample) { total += sample; });
    EXPECT_EQ (counter.getCount(), 0);
    EXPECT_GT (total, 0);
}
