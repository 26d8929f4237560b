/*
 * Exercises a pair of groove records, one handed out for reading and one for editing, whose roles
 * publish() exchanges. The tests take the record pointers before publishing, so comparing
 * addresses afterwards shows whether the roles moved, while comparing content shows whether the
 * edit was copied across. GrooveTemplateFields reaches past the setters to bring the editing
 * record into states that decide whether a publish goes through.
 */
#include "model/groove/GrooveTemplateManager.h"

#include "model/GrooveExpectations.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace
{
    void expectDefault16By4 (const GrooveTemplate& g)
    {
        expectSameContent (g, GrooveTemplate());
    }
}

TEST (GrooveTemplateManager, StartsWithTwoDefaultRecordsTheFirstPublished)
{
    GrooveTemplateManager manager;
    auto* published = manager.getActiveForReading();
    auto* editing = manager.getInactiveForWriting();

    ASSERT_NE (published, nullptr);
    ASSERT_NE (editing, nullptr);
    EXPECT_NE (published, editing);
    EXPECT_EQ (manager.getInactiveForWriting(), editing);
    expectDefault16By4 (*published);
    expectDefault16By4 (*editing);
}

TEST (GrooveTemplateManager, PublishingSwapsTheRolesAndLeavesBothEqual)
{
    GrooveTemplateManager manager;
    auto* first = manager.getActiveForReading();
    auto* editing = manager.getInactiveForWriting();

    editing->setStepVelocity (3, 0.1f);
    editing->setName ("Edited");
    editing->addGroupedBlock (makeBlock (4, 7, 1000));
    EXPECT_FLOAT_EQ (first->getStepVelocity (3), 0.8f);     // not heard before the publish

    manager.publish();

    EXPECT_EQ (manager.getActiveForReading(), editing);
    // The record that was read before is now the editing one and has received the edit, so the
    // next round of edits starts from what is being heard.
    ASSERT_EQ (manager.getInactiveForWriting(), first);
    expectSameContent (*first, *editing);
    EXPECT_FLOAT_EQ (first->getStepVelocity (3), 0.1f);

    // A publish without an edit still flips the roles.
    manager.publish();
    EXPECT_EQ (manager.getActiveForReading(), first);
    EXPECT_EQ (manager.getInactiveForWriting(), editing);
    expectSameContent (*first, *editing);
}

TEST (GrooveTemplateManager, AnUnplayableEditingCopyIsNotPublished)
{
    struct Case { const char* what; std::function<void (GrooveTemplate&)> spoil; };
    const Case cases[] = {
        { "velocities short", [] (auto& g) { GrooveTemplateFields::stepVelocities (g).resize (63); } },
        { "timings short", [] (auto& g) { GrooveTemplateFields::stepTimings (g).resize (10); } },
        { "no steps", [] (auto& g) { GrooveTemplateFields::numSteps (g) = 0; } },
        { "no bars", [] (auto& g) { GrooveTemplateFields::numBars (g) = 0; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        GrooveTemplateManager manager;
        auto* published = manager.getActiveForReading();
        auto* editing = manager.getInactiveForWriting();
        // A valid edit made before the spoiling one. If publish() copied anything before checking,
        // step 0 of the published record would read 0.2 instead of 0.8.
        editing->setStepVelocity (0, 0.2f);
        c.spoil (*editing);

        manager.publish();

        EXPECT_EQ (manager.getActiveForReading(), published);
        EXPECT_EQ (manager.getInactiveForWriting(), editing);
        expectDefault16By4 (*published);    // nothing was copied into it
    }
}

TEST (GrooveTemplateManager, OnlyVelocitiesTimingsAndSizesAreValidated)
{
    GrooveTemplateManager manager;
    auto* editing = manager.getInactiveForWriting();
    // None of these changes touches velocities, timings or the two sizes, so the publish must go
    // through. The block covers steps 70 to 80, beyond the 64 steps of the default grid.
    GrooveTemplateFields::stepMutes (*editing).clear();
    GrooveTemplateFields::stepDurations (*editing).clear();
    GrooveTemplateFields::activeSteps (*editing) = 0;
    editing->addGroupedBlock (makeBlock (70, 80));

    manager.publish();

    EXPECT_EQ (manager.getActiveForReading(), editing);
}
