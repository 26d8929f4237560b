/*
 * Checks the groove record on its own: a grid of steps per bar times bars, held as parallel
 * per-step lists, together with a snapshot of timings and velocities, grouped blocks, descriptive
 * texts and a recursive lock. The tests mostly start from a default record of 16 steps by 4 bars,
 * change it through its public methods and read the lists back. GrooveTemplateFields prepares
 * states such as lists of the wrong length or a stored swing amount. The locking tests need a
 * second thread, because the thread that holds a recursive lock can enter it again.
 */
#include "model/groove/GrooveTemplate.h"

#include "model/GrooveExpectations.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <future>
#include <thread>

using namespace Swingloom;

namespace
{
    // Computed from the two sizes and not from a list, so a list of the wrong length shows up in
    // the comparison.
    size_t totalOf (const GrooveTemplate& g) { return (size_t) (g.getNumSteps() * g.getNumBars()); }

    // Covers the four step lists and the timing snapshot. The velocity snapshot is not looked at
    // here, so tests that depend on it check it themselves.
    void expectGridSized (const GrooveTemplate& g, size_t total)
    {
        EXPECT_EQ (g.getStepVelocities().size(), total);
        EXPECT_EQ (g.getStepTimings().size(), total);
        EXPECT_EQ (g.getStepDurations().size(), total);
        EXPECT_EQ (g.getStepMutes().size(), total);
        EXPECT_EQ (g.getUnmodulatedTimings().size(), total);
    }

    /** A record in which every field differs from the defaults. */
    void fillWithNonDefaults (GrooveTemplate& g)
    {
        // The grid is shaped first, because a change of steps or bars sets the active steps back
        // to the full grid and would wipe out the 30 stored below.
        g.setNumSteps (12);
        g.setNumBars (3);
        g.setTimingDivision (EighthTriplets);
        g.setActiveSteps (30);
        g.setName ("Shuffle");
        g.setCategoryName ("Mine");
        g.setDescription ("late hats");
        g.setStepVelocity (2, 0.25f);
        g.setStepTiming (2, -0.125f);
        g.setStepDuration (2, 0.75f);
        g.setStepMutedDirect (4, true);
        // Runs after the step edits, so that the snapshot takes in the -0.125 at step 2 and
        // differs from the default timings.
        g.saveUnmodulatedTimings();
        g.setVelocityPatternID ("Basic_FourOnFloor");
        GrooveTemplateFields::swingAmount (g) = 0.3f;
        GrooveTemplateFields::velocityDepth (g) = 1.2f;
        GrooveTemplateFields::beatMagnetism (g) = -0.4f;

        auto block = makeBlock (6, 9, 1001);
        block.subdivisions = 5;
        block.tension = -0.5f;
        block.envelopeType = GroupedBlock::SCurve;
        // Out of order and without 8, so a copy that rebuilt the indices from the range 6 to 9
        // would differ from the source.
        block.stepIndices = { 9, 6, 7 };
        g.addGroupedBlock (block);
    }
}

TEST (GrooveTemplate, NewRecordHoldsTheDefaults)
{
    const GrooveTemplate g;

    EXPECT_EQ (g.getNumSteps(), 16);
    EXPECT_EQ (g.getNumBars(), 4);
    EXPECT_EQ (g.getTotalSteps(), 64);
    EXPECT_EQ (g.getActiveSteps(), 64);
    EXPECT_EQ (g.getTimingDivision(), SixteenthNotes);
    expectGridSized (g, 64);
    EXPECT_EQ (g.getStepVelocities(), std::vector<float> (64, 0.8f));
    EXPECT_EQ (g.getStepTimings(), std::vector<float> (64, 0.0f));
    EXPECT_EQ (g.getStepDurations(), std::vector<float> (64, 0.5f));
    EXPECT_EQ (g.getStepMutes(), std::vector<bool> (64, false));
    EXPECT_EQ (g.getUnmodulatedTimings(), g.getStepTimings());
    EXPECT_EQ (g.getUnmodulatedVelocities(), g.getStepVelocities());
    // A new record reads as having an empty name, although an empty name given to setName reads
    // back as "Untitled".
    EXPECT_EQ (g.getName(), "");
    EXPECT_EQ (g.getCategoryName(), "Basic Patterns");
    EXPECT_EQ (g.getDescription(), "");
    EXPECT_EQ (g.getVelocityPatternID(), "");
    EXPECT_EQ (g.getSwingAmount(), 0.0f);
    EXPECT_EQ (g.getVelocityDepth(), 0.8f);
    EXPECT_EQ (g.getBeatMagnetism(), 0.0f);
    EXPECT_TRUE (g.getGroupedBlocks().empty());
    EXPECT_TRUE (g.isPlayable());
}

TEST (GrooveTemplate, SizesAreClampedAndResizeEveryList)
{
    // value is what the setter receives; steps and bars are both sizes expected afterwards. Steps
    // are held within 1 to 256 and bars within 1 to 8, so 300 steps become 256 and the lists grow
    // to 256 * 4 = 1024 entries.
    struct Case { const char* call; int value; int steps; int bars; };
    const Case cases[] = {
        { "steps", 0, 1, 4 },     { "steps", -5, 1, 4 },   { "steps", 1, 1, 4 },
        { "steps", 300, 256, 4 }, { "steps", 256, 256, 4 }, { "steps", 8, 8, 4 },
        { "bars", 0, 16, 1 },     { "bars", -3, 16, 1 },   { "bars", 12, 16, 8 },
        { "bars", 8, 16, 8 },     { "bars", 2, 16, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.call) + " " + juce::String (c.value));
        GrooveTemplate g;

        // Wrapped in juce::String because == between two char pointers would compare addresses and
        // not text.
        if (juce::String (c.call) == "steps")
            g.setNumSteps (c.value);
        else
            g.setNumBars (c.value);

        EXPECT_EQ (g.getNumSteps(), c.steps);
        EXPECT_EQ (g.getNumBars(), c.bars);
        EXPECT_EQ (g.getActiveSteps(), c.steps * c.bars);
        expectGridSized (g, (size_t) (c.steps * c.bars));
    }
}

TEST (GrooveTemplate, ResizingKeepsEntriesByFlatIndex)
{
    GrooveTemplate g;
    g.setStepVelocity (5, 0.3f);
    g.setStepTiming (5, 0.2f);
    // Step 40 belongs to the third bar of 16 and lies past the 32 entries that remain after
    // halving, so it is cut off. Step 5 lies within them and keeps its index.
    g.setStepVelocity (40, 0.1f);
    g.setStepMutedDirect (40, true);

    // Halving the steps per bar keeps the first two old bars; they now fill all four new bars.
    g.setNumSteps (8);
    expectGridSized (g, 32);
    EXPECT_EQ (g.getActiveSteps(), 32);
    EXPECT_FLOAT_EQ (g.getStepVelocity (5), 0.3f);
    EXPECT_FLOAT_EQ (g.getStepTiming (5), 0.2f);

    // Growing again appends default entries: step 40 comes back as a default step.
    g.setNumSteps (16);
    expectGridSized (g, 64);
    EXPECT_EQ (g.getActiveSteps(), 64);
    EXPECT_FLOAT_EQ (g.getStepVelocity (40), 0.8f);
    EXPECT_FLOAT_EQ (g.getStepTiming (40), 0.0f);
    EXPECT_FLOAT_EQ (g.getStepDuration (40), 0.5f);
    EXPECT_FALSE (g.isStepMuted (40));
    EXPECT_FLOAT_EQ (g.getStepVelocity (5), 0.3f);
}

TEST (GrooveTemplate, OnlyABarCountChangeRenewsTheSnapshot)
{
    GrooveTemplate g;
    g.setStepVelocity (0, 0.3f);
    g.setStepTiming (1, 0.2f);

    g.setNumSteps (8);
    // The edits are in the step lists, but the snapshot still shows the defaults: changing the
    // steps per bar resizes it without copying the current values in.
    EXPECT_FLOAT_EQ (g.getUnmodulatedVelocities()[0], 0.8f);
    EXPECT_FLOAT_EQ (g.getUnmodulatedTimings()[1], 0.0f);

    // Going from 4 bars to 2 is a real change, so the snapshot is taken again from the current
    // lists and now holds both edits.
    g.setNumBars (2);
    EXPECT_FLOAT_EQ (g.getUnmodulatedVelocities()[0], 0.3f);
    EXPECT_FLOAT_EQ (g.getUnmodulatedTimings()[1], 0.2f);
}

TEST (GrooveTemplate, UnchangedSizesChangeNothingNotEvenActiveSteps)
{
    GrooveTemplate g;
    g.setActiveSteps (10);
    g.setStepTiming (3, 0.4f);

    // These calls pass the sizes the record already has. If they ran through the resize path, the
    // active steps would jump from 10 to 64.
    g.setNumSteps (16);
    g.setNumBars (4);
    g.setNumBars (4);

    EXPECT_EQ (g.getActiveSteps(), 10);
    EXPECT_FLOAT_EQ (g.getUnmodulatedTimings()[3], 0.0f);   // no fresh snapshot either

    g.setNumBars (9);   // clamps to 8: a change
    // 8 bars of 16 steps make 128, which replaces the 10 stored earlier.
    EXPECT_EQ (g.getActiveSteps(), 128);
    EXPECT_FLOAT_EQ (g.getUnmodulatedTimings()[3], 0.4f);
}

TEST (GrooveTemplate, TimingDivisionSetsTheStepsPerBarOnlyWhenTheyDiffer)
{
    // The record keeps its 4 bars, so entries is steps times 4: division 9 gives 48 * 4 = 192 and
    // division 10 gives 5 * 4 = 20. The active steps stay at the 10 set beforehand unless the
    // steps per bar change; then they become the new grid size.
    struct Case { int division; int steps; int entries; int active; };
    const Case cases[] = {
        { 9, 48, 192, 192 },     // 1/32 triplets
        { 28, 16, 64, 10 },      // 4:3 polyrhythm has 16 steps: grid and active steps untouched
        { 0, 16, 64, 10 },       // out of range counts as 16
        { 29, 16, 64, 10 },
        { 10, 5, 20, 20 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.division);
        GrooveTemplate g;
        g.setActiveSteps (10);
        g.setTimingDivision ((TimingDivision) c.division);

        // The division is stored as given, even 0 or 29. The fallback to 16 affects the steps per
        // bar and not the stored value.
        EXPECT_EQ ((int) g.getTimingDivision(), c.division);
        EXPECT_EQ (g.getNumSteps(), c.steps);
        EXPECT_EQ (g.getActiveSteps(), c.active);
        expectGridSized (g, (size_t) c.entries);
    }
}

TEST (GrooveTemplate, ActiveStepsAreClampedToTheGrid)
{
    // Both limits are inclusive: 1 at the bottom and the grid total at the top, which is 64 for a
    // default record.
    const std::pair<int, int> cases[] = { { 0, 1 }, { -7, 1 }, { 1, 1 }, { 33, 33 }, { 64, 64 }, { 65, 64 }, { 1000, 64 } };

    for (const auto& [given, stored] : cases)
    {
        GrooveTemplate g;
        g.setActiveSteps (given);
        EXPECT_EQ (g.getActiveSteps(), stored) << "given " << given;
    }
}

TEST (GrooveTemplate, StepAccessorsClampAndAnswerDefaultsOutOfRange)
{
    // A value that is not finite is stored as the step's default.
    static constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    // Both constants are static, so the lambdas in the table can use them without capturing them.
    static constexpr auto inf = std::numeric_limits<float>::infinity();

    // write changes a fresh record and read fetches the one value that must then equal expected.
    // For writes outside the grid, read looks at the nearest real entry, to show that the write
    // was dropped and not moved to the edge.
    struct Case
    {
        const char* what;
        std::function<void (GrooveTemplate&)> write;
        std::function<float (const GrooveTemplate&)> read;
        float expected;
    };

    // Several rows store another value first, so that a wrong rule would be visible. With 0.1 at
    // step 63, a read at 64 that clamped its index would return 0.1 and not 0.8. With 0.3 at step
    // 5, a NaN write that was merely ignored would leave 0.3 and not the default.
    const Case cases[] = {
        { "velocity above 1", [] (auto& g) { g.setStepVelocity (5, 1.7f); }, [] (auto& g) { return g.getStepVelocity (5); }, 1.0f },
        { "velocity below 0", [] (auto& g) { g.setStepVelocity (5, -0.2f); }, [] (auto& g) { return g.getStepVelocity (5); }, 0.0f },
        { "timing below -0.5", [] (auto& g) { g.setStepTiming (5, -0.9f); }, [] (auto& g) { return g.getStepTiming (5); }, -0.5f },
        { "timing above 0.5", [] (auto& g) { g.setStepTiming (5, 0.9f); }, [] (auto& g) { return g.getStepTiming (5); }, 0.5f },
        { "duration below 0.1", [] (auto& g) { g.setStepDuration (2, 0.05f); }, [] (auto& g) { return g.getStepDuration (2); }, 0.1f },
        { "duration above 1", [] (auto& g) { g.setStepDuration (2, 3.0f); }, [] (auto& g) { return g.getStepDuration (2); }, 1.0f },
        { "velocity past the end", [] (auto& g) { g.setStepVelocity (64, 0.5f); }, [] (auto& g) { return g.getStepVelocities().back(); }, 0.8f },
        { "timing before the start", [] (auto& g) { g.setStepTiming (-1, 0.3f); }, [] (auto& g) { return g.getStepTimings().front(); }, 0.0f },
        { "velocity read at -1", [] (auto&) {}, [] (auto& g) { return g.getStepVelocity (-1); }, 0.8f },
        { "velocity read at 64", [] (auto& g) { g.setStepVelocity (63, 0.1f); }, [] (auto& g) { return g.getStepVelocity (64); }, 0.8f },
        { "timing read at 64", [] (auto& g) { g.setStepTiming (63, 0.3f); }, [] (auto& g) { return g.getStepTiming (64); }, 0.0f },
        { "duration read at -1", [] (auto&) {}, [] (auto& g) { return g.getStepDuration (-1); }, 0.5f },
        { "mute read at 64", [] (auto& g) { g.setStepMutedDirect (63, true); }, [] (auto& g) { return g.isStepMuted (64) ? 1.0f : 0.0f; }, 0.0f },
        { "velocity NaN", [] (auto& g) { g.setStepVelocity (5, 0.3f); g.setStepVelocity (5, nan); }, [] (auto& g) { return g.getStepVelocity (5); }, 0.8f },
        { "velocity infinite", [] (auto& g) { g.setStepVelocityDirect (5, 0.3f); g.setStepVelocityDirect (5, inf); }, [] (auto& g) { return g.getStepVelocity (5); }, 0.8f },
        { "timing NaN", [] (auto& g) { g.setStepTimingDirect (5, 0.3f); g.setStepTimingDirect (5, nan); }, [] (auto& g) { return g.getStepTiming (5); }, 0.0f },
        { "timing infinite", [] (auto& g) { g.setStepTiming (5, 0.3f); g.setStepTiming (5, -inf); }, [] (auto& g) { return g.getStepTiming (5); }, 0.0f },
        { "duration NaN", [] (auto& g) { g.setStepDuration (2, 0.9f); g.setStepDuration (2, nan); }, [] (auto& g) { return g.getStepDuration (2); }, 0.5f },
    };

    for (const auto& c : cases)
    {
        GrooveTemplate g;
        c.write (g);
        EXPECT_FLOAT_EQ (c.read (g), c.expected) << c.what;
        // Writing at index 64 must not lengthen the list either.
        EXPECT_EQ (g.getStepVelocities().size(), 64u) << c.what;
    }
}

TEST (GrooveTemplate, PlainSettersWriteAtThePresentSizeDirectOnesResizeFirst)
{
    GrooveTemplate g;
    // One list is made shorter than the 64-step grid and the other longer, so the direct setters
    // have to resize in both directions.
    GrooveTemplateFields::stepVelocities (g).resize (10);
    GrooveTemplateFields::stepTimings (g).resize (100, 0.25f);

    // Step 20 lies in the grid but past the 10 entries present, so the plain setter leaves the
    // list alone and does not grow it.
    g.setStepVelocity (20, 0.5f);
    EXPECT_EQ (g.getStepVelocities().size(), 10u);

    // The direct setter first brings the list to 64 entries, filling the new ones with 0.8, and
    // then clamps 1.5 to 1.
    g.setStepVelocityDirect (20, 1.5f);
    ASSERT_EQ (g.getStepVelocities().size(), 64u);
    EXPECT_FLOAT_EQ (g.getStepVelocities()[20], 1.0f);
    EXPECT_FLOAT_EQ (g.getStepVelocities()[63], 0.8f);

    // The plain setter goes by the length of the list, now 100, and not by the grid, so step 80 is
    // still a valid target.
    g.setStepTiming (80, 0.1f);
    EXPECT_FLOAT_EQ (g.getStepTimings()[80], 0.1f);

    g.setStepTimingDirect (80, 0.1f);   // drops entries down to the grid; 80 is now outside
    EXPECT_EQ (g.getStepTimings().size(), 64u);
    g.setStepTimingDirect (3, -2.0f);
    EXPECT_FLOAT_EQ (g.getStepTimings()[3], -0.5f);
}

TEST (GrooveTemplate, MutingAStepOfAMisSizedListClearsEveryOtherFlag)
{
    GrooveTemplate g;
    // All ten flags are set. A list that was only extended to 64 would keep them, and the loop
    // below would find steps 0 to 9 muted instead of step 3 alone.
    GrooveTemplateFields::stepMutes (g).assign (10, true);

    g.setStepMutedDirect (3, true);

    ASSERT_EQ (g.getStepMutes().size(), 64u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (g.isStepMuted (i), i == 3) << i;

    // A list of the right size keeps its flags.
    g.setStepMutedDirect (7, true);
    g.setStepMutedDirect (3, false);
    EXPECT_TRUE (g.isStepMuted (7));
    EXPECT_FALSE (g.isStepMuted (3));
}

TEST (GrooveTemplate, InitDefaultPatternResetsTheGridButNotTheRest)
{
    GrooveTemplate g;
    fillWithNonDefaults (g);
    // Kept for comparison because initDefaultPattern resets the timing snapshot but leaves the
    // velocity snapshot as it was.
    const auto velocitiesBefore = g.getUnmodulatedVelocities();

    g.initDefaultPattern();

    const auto total = totalOf (g);
    expectGridSized (g, total);
    EXPECT_EQ (g.getStepVelocities(), std::vector<float> (total, 0.8f));
    EXPECT_EQ (g.getStepTimings(), std::vector<float> (total, 0.0f));
    EXPECT_EQ (g.getStepDurations(), std::vector<float> (total, 0.5f));
    EXPECT_EQ (g.getStepMutes(), std::vector<bool> (total, false));
    EXPECT_EQ (g.getUnmodulatedTimings(), g.getStepTimings());
    EXPECT_EQ (g.getActiveSteps(), (int) total);

    EXPECT_EQ (g.getUnmodulatedVelocities(), velocitiesBefore);
    EXPECT_EQ (g.getName(), "Shuffle");
    EXPECT_EQ (g.getGroupedBlocks().size(), 1u);
    EXPECT_EQ (g.getVelocityPatternID(), "Basic_FourOnFloor");
    EXPECT_FLOAT_EQ (g.getSwingAmount(), 0.3f);
}

TEST (GrooveTemplate, EmptyNamesAndCategoriesReadAsTheirDefaults)
{
    GrooveTemplate g;
    g.setName ("");
    g.setCategoryName ("");
    g.setDescription ("");
    EXPECT_EQ (g.getName(), "Untitled");
    EXPECT_EQ (g.getCategoryName(), "User Creations");
    // Reading the field itself shows that setCategoryName stored the substitute, so it is not just
    // the getter that supplies it.
    EXPECT_EQ (GrooveTemplateFields::categoryName (g), "User Creations");
    EXPECT_EQ (g.getDescription(), "");

    GrooveTemplate withoutCategory;
    // Emptying the field directly goes round the setter. Assignment has to carry the empty text
    // over as it is, while the getter supplies the substitute on reading; a copy made through the
    // getter or the setter would store "User Creations" instead.
    GrooveTemplateFields::categoryName (withoutCategory) = {};
    GrooveTemplate copy;
    copy = withoutCategory;
    EXPECT_EQ (GrooveTemplateFields::categoryName (copy), "");
    EXPECT_EQ (copy.getCategoryName(), "User Creations");
}

TEST (GrooveTemplate, BlocksThatShareAStepWithAHeldBlockAreRefused)
{
    // A block covers both of its end steps. Against the held block 7 to 10, the range 4 to 7
    // collides at step 7 and 10 to 12 at step 10, while 6 to 6 and 11 to 20 are mere neighbours.
    // The range 0 to 20 encloses the held block, so testing only whether its ends fall inside 7 to
    // 10 would miss it.
    struct Case { int first; int last; bool accepted; };
    const Case cases[] = {
        { 4, 7, false }, { 10, 12, false }, { 8, 9, false }, { 0, 20, false }, { 7, 7, false },
        { 0, 3, true },  { 11, 20, true },  { 6, 6, true },
    };

    for (const auto& c : cases)
    {
        GrooveTemplate g;
        g.addGroupedBlock (makeBlock (7, 10, 1));
        g.addGroupedBlock (makeBlock (c.first, c.last, 2));

        const auto& blocks = g.getGroupedBlocks();
        ASSERT_EQ (blocks.size(), c.accepted ? 2u : 1u) << c.first << ".." << c.last;
        // On a collision the block already held stays, and the newcomer does not replace it.
        EXPECT_EQ (blocks.front().id, 1);
    }
}

TEST (GrooveTemplate, RemovingABlockIdRemovesEveryBlockCarryingIt)
{
    GrooveTemplate g;
    // Ids need not be unique: the second block with id 5 is accepted because its steps are free.
    // Another id stands between the two, so a removal that stopped at the first match would leave
    // one behind.
    g.addGroupedBlock (makeBlock (0, 1, 5));
    g.addGroupedBlock (makeBlock (2, 3, 6));
    g.addGroupedBlock (makeBlock (4, 5, 5));
    g.addGroupedBlock (makeBlock (6, 7, 7));

    g.removeGroupedBlock (99);
    EXPECT_EQ (g.getGroupedBlocks().size(), 4u);

    g.removeGroupedBlock (5);
    ASSERT_EQ (g.getGroupedBlocks().size(), 2u);
    // The remaining blocks keep the order in which they were added.
    EXPECT_EQ (g.getGroupedBlocks()[0].id, 6);
    EXPECT_EQ (g.getGroupedBlocks()[1].id, 7);
}

TEST (GrooveTemplate, AssignmentAndCloneCopyEveryField)
{
    GrooveTemplate source;
    fillWithNonDefaults (source);

    GrooveTemplate assigned;
    assigned = source;
    expectSameContent (assigned, source);

    const auto cloned = source.clone();
    expectSameContent (*cloned, source);

    // The copies are deep: changing the source's block members leaves them alone.
    GrooveTemplateFields::groupedBlocks (source)[0].stepIndices.push_back (8);
    // The source block now has four indices. Finding three here shows that the assigned record
    // owns its own list.
    EXPECT_EQ (assigned.getGroupedBlocks()[0].stepIndices.size(), 3u);
}

TEST (GrooveTemplate, SelfAssignmentChangesNothingEvenUnderTheLock)
{
    GrooveTemplate g;
    fillWithNonDefaults (g);
    // Source and destination are the same object in this test, so the earlier content has to be
    // kept in a separate record to compare against.
    const auto before = g.clone();

    {
        const auto held = g.lock();
        // The reference passes the same object to the assignment without writing g = g, which some
        // compilers warn about.
        auto& alias = g;
        g = alias;
    }

    expectSameContent (g, *before);
}

TEST (GrooveTemplate, TheLockIsRecursive)
{
    GrooveTemplate g;
    // The attempt has to come from another thread, since on this one a recursive lock would let
    // tryLock succeed again. get() waits for the answer, so it reflects the moment of the call.
    const auto otherThreadCanEnter = [&g]
    {
        return std::async (std::launch::async, [&g] { return g.tryLock().isLocked(); }).get();
    };

    {
        const auto outer = g.lock();

        {
            const auto inner = g.lock();    // a plain mutex would deadlock here
            g.setNumBars (2);               // takes the lock a third time, then again for the snapshot
        }

        // The inner lock has gone out of scope but the outer one remains, so the record must still
        // be closed to other threads. It opens once every level has been released.
        EXPECT_FALSE (otherThreadCanEnter());
    }

    EXPECT_TRUE (otherThreadCanEnter());
    EXPECT_EQ (g.getNumBars(), 2);
}

TEST (GrooveTemplate, AssignmentLocksTheSourceBeforeTheDestination)
{
    GrooveTemplate source;
    fillWithNonDefaults (source);
    GrooveTemplate destination;

    // These promises fix the order of the threads. The first reports that the holder has the
    // destination locked; without waiting for it, the copier could finish before the lock was in
    // place. The second tells the holder when to let go.
    std::promise<void> destinationHeld, releaseDestination;
    auto holder = std::async (std::launch::async, [&]
    {
        const auto sl = destination.lock();
        destinationHeld.set_value();
        releaseDestination.get_future().wait();
    });
    destinationHeld.get_future().wait();

    auto copier = std::async (std::launch::async, [&] { destination = source; });

    // The copier blocks on the destination; it must already hold the source by then.
    auto sourceTaken = false;
    // Limits the polling. If the assignment locked the destination first, it would block there
    // with the source still free, and this loop would never see the source taken. The deadline
    // turns that into a failed expectation.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);

    while (! sourceTaken && std::chrono::steady_clock::now() < deadline)
    {
        // The lock returned by tryLock is a temporary that ends with the condition, so the source
        // is free again during the sleep and the copier can take it.
        if (source.tryLock().isLocked())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        else
        {
            sourceTaken = true;
        }
    }

    // The destination is released before anything is checked, whether or not the source was seen
    // taken. The copier waits for the holder, so both get() calls below would otherwise hang.
    releaseDestination.set_value();
    holder.get();
    copier.get();

    EXPECT_TRUE (sourceTaken);
    expectSameContent (destination, source);
}

TEST (GrooveTemplate, UpdateStepPropertiesWritesRawValuesAndTakesTheStoredSwingOut)
{
    // unmodulated is what the timing snapshot must hold after the call. Odd or even is decided by
    // the position within the bar: step 13 of 12 per bar is position 1, so it loses the swing
    // share, while step 5 of 5 per bar is position 0 and does not. A swing of 0.4 accounts for 0.1
    // of timing, which leaves 0.2 - 0.1 = 0.1.
    struct Case { int numSteps; float swing; int step; float velocity; float timing; float unmodulated; };
    const Case cases[] = {
        { 16, 0.4f, 3, 0.9f, 0.2f, 0.1f },     // odd position: the stored swing is taken out
        { 16, 0.4f, 2, 0.9f, 0.2f, 0.2f },     // even position
        { 16, 0.0f, 3, 0.9f, 0.2f, 0.2f },     // no stored swing
        { 16, 0.4f, 4, 1.5f, 0.9f, 0.9f },     // unclamped
        { 12, 0.4f, 13, 0.5f, 0.2f, 0.1f },    // position 1 of bar 2
        { 5, 0.4f, 5, 0.5f, 0.2f, 0.2f },      // position 0 of bar 2, although the index is odd
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        GrooveTemplate g;
        g.setNumSteps (c.numSteps);
        GrooveTemplateFields::swingAmount (g) = c.swing;

        g.updateStepProperties (c.step, c.velocity, c.timing);

        EXPECT_FLOAT_EQ (g.getStepVelocities()[(size_t) c.step], c.velocity);
        EXPECT_FLOAT_EQ (g.getStepTimings()[(size_t) c.step], c.timing);
        EXPECT_FLOAT_EQ (g.getUnmodulatedTimings()[(size_t) c.step], c.unmodulated);
        // The timing snapshot follows the edit, but the velocity snapshot keeps its old value.
        EXPECT_FLOAT_EQ (g.getUnmodulatedVelocities()[(size_t) c.step], 0.8f);
    }

    // Raw, but never NaN: a value that is not finite is written as the default.
    GrooveTemplate g;
    // Finite values go in first, so the defaults found afterwards prove that the second call wrote
    // them and was not simply ignored.
    g.updateStepProperties (2, 0.4f, 0.3f);
    g.updateStepProperties (2, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (g.getStepVelocities()[2], 0.8f);
    EXPECT_FLOAT_EQ (g.getStepTimings()[2], 0.0f);
    EXPECT_FLOAT_EQ (g.getUnmodulatedTimings()[2], 0.0f);
}

TEST (GrooveTemplate, UpdateStepPropertiesIgnoresStepsOutsideEitherList)
{
    GrooveTemplate g;
    // The timings now end at index 9 while the velocities still reach 63, so step 20 is valid for
    // one list only.
    GrooveTemplateFields::stepTimings (g).resize (10);
    const auto before = g.clone();

    g.updateStepProperties (20, 0.5f, 0.1f);   // inside the velocities, past the timings
    g.updateStepProperties (64, 0.5f, 0.1f);
    g.updateStepProperties (-1, 0.5f, 0.1f);

    // A step has to fit both lists before either is written. Storing just the velocity of step 20
    // would already make the record differ from its clone.
    expectSameContent (g, *before);

    // Index 9 is the last entry of the shortened timings and is accepted: the call goes by the
    // lengths as they are and does not need a full grid.
    g.updateStepProperties (9, 0.5f, 0.1f);
    EXPECT_FLOAT_EQ (g.getStepVelocities()[9], 0.5f);
    EXPECT_FLOAT_EQ (g.getStepTimings()[9], 0.1f);
}

TEST (GrooveTemplate, PlayableNeedsVelocitiesAndTimingsForTheWholeGrid)
{
    // The two lists may be longer than the grid, such as 70 entries for 64 steps, but not even one
    // entry shorter. A size of zero is refused separately, because any list would be long enough
    // for an empty grid. Mutes, durations and active steps have no say in the answer.
    struct Case { const char* what; std::function<void (GrooveTemplate&)> change; bool playable; };
    const Case cases[] = {
        { "default", [] (auto&) {}, true },
        { "short velocities", [] (auto& g) { GrooveTemplateFields::stepVelocities (g).resize (63); }, false },
        { "short timings", [] (auto& g) { GrooveTemplateFields::stepTimings (g).resize (63); }, false },
        { "long lists", [] (auto& g) { GrooveTemplateFields::stepTimings (g).resize (70); GrooveTemplateFields::stepVelocities (g).resize (70); }, true },
        { "no steps", [] (auto& g) { GrooveTemplateFields::numSteps (g) = 0; }, false },
        { "no bars", [] (auto& g) { GrooveTemplateFields::numBars (g) = 0; }, false },
        { "short mutes and durations", [] (auto& g) { GrooveTemplateFields::stepMutes (g).clear(); GrooveTemplateFields::stepDurations (g).clear(); }, true },
        { "no active steps", [] (auto& g) { GrooveTemplateFields::activeSteps (g) = 0; }, true },
    };

    for (const auto& c : cases)
    {
        GrooveTemplate g;
        c.change (g);
        EXPECT_EQ (g.isPlayable(), c.playable) << c.what;
    }
}
