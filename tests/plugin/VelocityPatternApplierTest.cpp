/*
 * Lays velocity patterns on a live groove engine through VelocityPatternApplier and checks the
 * groove the engine then publishes. Each test brings the engine into a state, calls the fixture's
 * apply, and takes a new copy of the groove to compare steps, mutes and the recorded pattern id.
 * The tests cover how a text finds its pattern and how values, rests and divisions reach the
 * steps. The later ones check how a pattern works together with the engine's velocity depth and
 * its undo history.
 */
#include "StateTestSupport.h"

#include "model/editing/LiveGrooveEditor.h"
#include "patterns/PatternTestSupport.h"
#include "plugin/VelocityPatternApplier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    /** An engine on a 16-by-4 groove whose steps all differ, and a catalogue with a few patterns
        of known values besides the factory ones. */
    class VelocityPatternApplierTest : public testing::Test
    {
    protected:
        VelocityPatternApplierTest()
        {
            // The counter is connected before the edits below, so these count as well. That does
            // no harm, because apply() sets it back to zero.
            engine.onGrooveChanged = [this] { ++grooveChanges; };

            std::vector<int> steps;
            std::vector<float> velocities, timings;

            for (int step = 0; step < 64; ++step)
            {
                steps.push_back (step);
                // The steps run from 0.20 to 0.83 with no value twice, so a step that was left
                // alone can be recognised by its number: step 3 has 0.23, for example.
                velocities.push_back (0.2f + 0.01f * (float) step);
                timings.push_back (0.0f);
            }

            engine.editMultipleSteps (steps, velocities, timings);

            // A division of -1 means that the pattern leaves the engine's division alone. Only
            // "test-triplets" asks for one.
            addPattern ("test-ramp", "Test Ramp", ramp, {}, -1);
            addPattern ("test-rests", "Test Rests", { 0.9f, 0.0f, 0.0f, 0.0f }, { false, true, false }, -1);
            addPattern ("test-silent", "Test Silent", { 0.9f, 0.005f }, {}, -1);
            addPattern ("test-triplets", "Test Triplets", { 1.0f, 0.4f, 0.7f }, {}, Swingloom::EighthTriplets);
            addPattern ("test-empty", "Test Empty", {}, {}, -1);
            addPattern ("test-alias", "Test Ramp Alias", { 0.3f }, {}, -1);
        }

        void addPattern (const juce::String& id, const juce::String& name, const std::vector<float>& values,
                         const std::vector<bool>& rests, int division)
        {
            VelocityPatternsTestAccess::addPatternDef (*patterns, id, name, VelocityPatterns::Experimental, values, rests, division);
        }

        std::optional<juce::String> apply (const juce::String& text)
        {
            // Starting from zero makes the counter show the notifications of this one call,
            // whatever the test did to the engine before.
            grooveChanges = 0;
            return VelocityPatternApplier::apply (text, engine, *patterns);
        }

        // Each call makes a new copy. A copy taken earlier does not follow later edits, which is
        // what makes before and after comparisons possible.
        std::unique_ptr<GrooveTemplate> published() const
        {
            return StateTests::publishedCopy (engine);
        }

        // There are 16 values, with the highest, 1.0, at index 14 and the lowest, 0.25, at index
        // 15. The depth tests rely on both the position and the range.
        static inline const std::vector<float> ramp { 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f, 0.65f,
                                                      0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f, 1.0f, 0.25f };

        LiveGrooveEditor engine;
        // Each test owns its catalogue, so the patterns added here do not reach the shared factory
        // catalogue.
        std::unique_ptr<VelocityPatterns> patterns = PatternTests::buildQuietly();
        int grooveChanges = 0;
    };
}

TEST_F (VelocityPatternApplierTest, NoneOrNothingResetsEveryStepUnmuted)
{
    for (const auto* text : { "None", "" })
    {
        // The first and last step are muted so that the reset has mutes to clear at both ends. In
        // the second round the toggles mute them again, because the first reset unmuted them.
        engine.toggleStepMute (3);
        engine.toggleStepMute (63);

        EXPECT_EQ (apply (text), juce::String ("None")) << '"' << text << '"';

        const auto groove = published();
        EXPECT_EQ (groove->getStepVelocities(), std::vector<float> (64, 0.8f));
        EXPECT_EQ (groove->getStepMutes(), std::vector<bool> (64, false));
        EXPECT_EQ (groove->getVelocityPatternID(), "");
        // Velocities, mutes and pattern id all change, yet listeners hear of it once.
        EXPECT_EQ (grooveChanges, 1);
    }
}

TEST_F (VelocityPatternApplierTest, ValuesRepeatFromTheFirstStepAcrossBarLines)
{
    // With 12 steps in a bar and 16 values in the pattern, a pattern that restarted at each bar
    // line would give itself away at step 12.
    engine.setTimingParadigm (Swingloom::EighthTriplets);

    EXPECT_EQ (apply ("test-ramp"), juce::String ("test-ramp"));

    const auto groove = published();
    ASSERT_EQ (groove->getTotalSteps(), 48);

    for (int step = 0; step < 48; ++step)
        EXPECT_FLOAT_EQ (groove->getStepVelocity (step), ramp[(size_t) step % ramp.size()]) << step;

    // A restart at the bar would put 0.3 on step 12, where 0.9 is expected. The pattern begins
    // again at step 16, in the middle of the second bar.
    EXPECT_FLOAT_EQ (groove->getStepVelocity (12), ramp[12]);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (16), ramp[0]);
    EXPECT_EQ (grooveChanges, 1);
}

TEST_F (VelocityPatternApplierTest, DepthMovesTheValuesTowardsTheMiddle)
{
    const struct
    {
        float depth;
        float expected;     // for the value 0.3
    } cases[] = { { 1.0f, 0.3f }, { 0.5f, 0.4f }, { 0.0f, 0.5f } };

    for (const auto& c : cases)
    {
        // The depth is set first because apply() is what works it into the steps. The engine has
        // no link to the catalogue in this fixture.
        patterns->setVelocityPatternDepth (c.depth);
        apply ("test-ramp");
        // The value moves along 0.5 + (value - 0.5) * depth. At depth 0.5, 0.3 becomes 0.5 - 0.2 *
        // 0.5 = 0.4, and at depth 0 every value ends at 0.5.
        EXPECT_FLOAT_EQ (published()->getStepVelocity (0), c.expected) << c.depth;
        EXPECT_FLOAT_EQ (published()->getStepVelocity (14), (1.0f - 0.5f) * c.depth + 0.5f) << c.depth;
    }
}

TEST_F (VelocityPatternApplierTest, ASilentValueWithoutRestMarksMutesOnlyStepsThatSounded)
{
    // The pattern's second value, 0.005, falls on every odd step and counts as silent although it
    // is not zero. Step 3 is made silent beforehand to show the case in which there is nothing to
    // mute.
    engine.editMultipleSteps ({ 3 }, { 0.0f }, { 0.0f });
    apply ("test-silent");

    const auto groove = published();
    EXPECT_FLOAT_EQ (groove->getStepVelocity (0), 0.9f);
    EXPECT_FALSE (groove->isStepMuted (0));
    EXPECT_TRUE (groove->isStepMuted (1)) << "it sounded";
    EXPECT_FLOAT_EQ (groove->getStepVelocity (1), 0.21f) << "a muted step keeps its velocity";
    EXPECT_FALSE (groove->isStepMuted (3)) << "it was silent already";
    EXPECT_FLOAT_EQ (groove->getStepVelocity (3), 0.0f);
}

TEST_F (VelocityPatternApplierTest, RestMarksDecideWhichSilentValuesMute)
{
    // Step 2 lies on a zero value that is not marked as a rest, so its mute has to survive: the
    // pattern neither sets nor clears it.
    engine.toggleStepMute (2);
    apply ("test-rests");

    const auto groove = published();

    // "bar" here counts repeats of the four-value pattern: 16 repeats of 4 steps cover the 64
    // steps.
    for (int bar = 0; bar < 16; ++bar)
    {
        const auto first = bar * 4;
        EXPECT_FLOAT_EQ (groove->getStepVelocity (first), 0.9f);
        EXPECT_TRUE (groove->isStepMuted (first + 1)) << "marked as a rest";
        EXPECT_FLOAT_EQ (groove->getStepVelocity (first + 1), 0.2f + 0.01f * (float) (first + 1));
        EXPECT_EQ (groove->isStepMuted (first + 2), first + 2 == 2) << "not a rest: the step stays as it was";
        EXPECT_FLOAT_EQ (groove->getStepVelocity (first + 2), 0.2f + 0.01f * (float) (first + 2));
        // The pattern has four values but only three rest marks, and a missing mark counts as no
        // rest.
        EXPECT_FALSE (groove->isStepMuted (first + 3)) << "beyond the marks: the step stays as it was";
    }
}

TEST_F (VelocityPatternApplierTest, APatternThatNeedsADivisionSwitchesToItFirst)
{
    // The block is built for 16 steps in a bar and has no place in the triplet grid, so it shows
    // whether the switch clears the blocks.
    engine.createGroupedBlock ({ 4, 5, 6 });

    apply ("test-triplets");

    EXPECT_EQ (engine.getTimingParadigm(), Swingloom::EighthTriplets);
    EXPECT_TRUE (engine.getGroupedBlocks().empty());

    const auto groove = published();
    EXPECT_EQ (groove->getNumSteps(), 12);
    // The engine and the published groove are both asked about blocks, since the audio side reads
    // the published one.
    EXPECT_TRUE (groove->getGroupedBlocks().empty());
    EXPECT_FLOAT_EQ (groove->getStepVelocity (0), 1.0f);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (1), 0.4f);
    // 47 % 3 is 2, so the last step gets the third value. The pattern therefore fills the whole
    // new length of 48 steps.
    EXPECT_FLOAT_EQ (groove->getStepVelocity (47), 0.7f);
}

TEST_F (VelocityPatternApplierTest, ADisplayNameWorksLikeItsIdAndIsRecordedAsGiven)
{
    EXPECT_EQ (apply ("Test Ramp"), juce::String ("Test Ramp"));
    EXPECT_FLOAT_EQ (published()->getStepVelocity (1), ramp[1]);
    EXPECT_EQ (published()->getVelocityPatternID(), "Test Ramp");

    // A category and a display name joined by "||" find the pattern as well, and this text too is
    // recorded as it was given.
    EXPECT_EQ (apply ("Experimental||Test Silent"), juce::String ("Experimental||Test Silent"));
    EXPECT_FLOAT_EQ (published()->getStepVelocity (0), 0.9f);

    // An id wins over a display name.
    addPattern ("Test Ramp", "Shadow", { 0.1f }, {}, -1);
    // The text now matches the id of one pattern and the display name of another. Step 1 had 0.35
    // through the display name and gets 0.1 through the id.
    apply ("Test Ramp");
    EXPECT_FLOAT_EQ (published()->getStepVelocity (1), 0.1f);
}

TEST_F (VelocityPatternApplierTest, ATextThatNamesNoPatternWithValuesChangesNothing)
{
    const auto before = published();

    // "test-empty" exists but has no values to lay. The last two texts differ from valid ones only
    // in letter case, so matching is case-sensitive.
    for (const auto* text : { "no such pattern", "test-empty", "none", "Test ramp" })
    {
        EXPECT_FALSE (apply (text).has_value()) << text;
        EXPECT_EQ (grooveChanges, 0) << text;
        EXPECT_EQ (published()->getStepVelocities(), before->getStepVelocities()) << text;
    }
}

TEST_F (VelocityPatternApplierTest, EveryFactoryPatternAppliesToAPlayableGroove)
{
    // The engine is not reset between patterns, so each one is laid over the result of the one
    // before, including a division that it may have switched to.
    for (const auto& [id, pattern] : PatternTests::factoryCatalogue().getPatterns())
    {
        EXPECT_EQ (apply (id), id);
        EXPECT_TRUE (StateTests::isPlayableAndInRange (engine, *patterns, {})) << id;
        EXPECT_EQ (published()->getVelocityPatternID(), id);
    }
}

TEST_F (VelocityPatternApplierTest, ThePatternIsTheBaseTheVelocityDepthScales)
{
    // The ramp runs from 0.25 to 1: the depth scales each value around 0.625.
    for (const auto depth : { 0.0f, 0.4f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (juce::String ("depth ") + juce::String (depth));
        engine.setVelocityDepth (depth);
        apply ("test-ramp");

        // The centre is the middle of the pattern's own range, (0.25 + 1) / 2 = 0.625. At depth
        // 0.4, 0.3 becomes 0.625 - 0.325 * 0.4 = 0.495. At depth 2 it would fall to -0.025 and is
        // limited to 0.
        const auto scaled = [depth] (float v) { return juce::jlimit (0.0f, 1.0f, 0.625f + (v - 0.625f) * depth); };
        auto groove = published();

        for (int step = 0; step < 64; ++step)
            ASSERT_NEAR (groove->getStepVelocity (step), scaled (ramp[(size_t) step % ramp.size()]), 1.0e-5f) << "step " << step;

        // Later changes of the live modulation keep the scaled pattern; a neutral depth gives it
        // back as laid.
        engine.setSwingAmount (0.3f);
        EXPECT_NEAR (published()->getStepVelocity (3), scaled (ramp[3]), 1.0e-5f);
        engine.setSwingAmount (0.0f);
        // At depth 0 all steps were equal, and at 2 some were cut off, so the ramp cannot be
        // calculated back from them. It returns only because the engine keeps the unscaled pattern
        // as its base.
        engine.setVelocityDepth (1.0f);
        groove = published();

        for (int step = 0; step < 64; ++step)
            ASSERT_FLOAT_EQ (groove->getStepVelocity (step), ramp[(size_t) step % ramp.size()]) << "step " << step;
    }
}

TEST_F (VelocityPatternApplierTest, APatternLaidUnderADepthKeepsTheRestsUnscaled)
{
    // The groove's steps run 0.2..0.83; a depth of 0 pulls them all to 0.515. The pattern's rests
    // keep their own velocities, not the scaled ones, and count in the range the depth works on.
    engine.setVelocityDepth (0.0f);
    ASSERT_NEAR (published()->getStepVelocity (1), 0.515f, 1.0e-5f);
    apply ("test-rests");
    // A neutral depth shows the base that was stored. If the pattern had taken over the scaled
    // steps, step 1 would now be at 0.515 and not at 0.21.
    engine.setVelocityDepth (1.0f);

    const auto groove = published();
    EXPECT_FLOAT_EQ (groove->getStepVelocity (0), 0.9f);
    EXPECT_TRUE (groove->isStepMuted (1));
    EXPECT_NEAR (groove->getStepVelocity (1), 0.21f, 1.0e-5f) << "the rest's own velocity";
    EXPECT_FALSE (groove->isStepMuted (2)) << "not marked as a rest";
}

TEST_F (VelocityPatternApplierTest, AResetWithAVelocityDepthScalesTheResetStepsNotTheGrooveBefore)
{
    engine.setVelocityDepth (0.5f);
    apply ("None");

    const auto groove = published();

    // All reset steps are equal, so any depth must leave them equal. Differences would mean that
    // the old groove, with its 64 different values, was still the base.
    for (int step = 1; step < 64; ++step)
        EXPECT_FLOAT_EQ (groove->getStepVelocity (step), groove->getStepVelocity (0)) << step;
}

TEST_F (VelocityPatternApplierTest, APatternOrAResetIsOneUndoStepThatGivesBackTheGrooveBeforeIt)
{
    struct Case { const char* text; float depth; };

    for (const auto& c : { Case { "test-ramp", 1.0f }, Case { "test-rests", 1.0f }, Case { "test-silent", 1.0f },
                           Case { "None", 1.0f }, Case { "test-ramp", 0.5f }, Case { "None", 1.4f } })
    {
        SCOPED_TRACE (juce::String (c.text) + " at depth " + juce::String (c.depth));
        // An empty history gives the two undos at the end of the loop a known bottom to reach.
        engine.clearUndoHistory();
        engine.setVelocityDepth (c.depth);
        // The mute is an edit of its own before the pattern, to show that undoing the pattern does
        // not take it back as well.
        engine.toggleStepMute (5);
        const auto before = published();

        ASSERT_TRUE (apply (c.text).has_value());
        const auto after = published();
        // A pattern that changed nothing would pass the undo checks below without proving
        // anything.
        ASSERT_NE (after->getStepVelocities(), before->getStepVelocities());

        engine.undo();
        auto undone = published();
        EXPECT_EQ (undone->getStepVelocities(), before->getStepVelocities());
        EXPECT_EQ (undone->getStepMutes(), before->getStepMutes());
        EXPECT_EQ (undone->getVelocityPatternID(), before->getVelocityPatternID());
        EXPECT_TRUE (engine.canUndo()) << "the mute before the pattern is a step of its own";

        engine.redo();
        const auto redone = published();
        EXPECT_EQ (redone->getStepVelocities(), after->getStepVelocities());
        EXPECT_EQ (redone->getStepMutes(), after->getStepMutes());
        EXPECT_EQ (redone->getVelocityPatternID(), after->getVelocityPatternID());

        // Back to where the next case starts: the groove before the pattern, the mute undone too.
        engine.undo();
        // The first undo takes back the pattern that was redone, the second the mute.
        engine.undo();
        EXPECT_FALSE (engine.canUndo());
        // The depth is put back by hand: two undos empty the history, so the change of depth was
        // not one of its steps.
        engine.setVelocityDepth (1.0f);
    }
}

TEST_F (VelocityPatternApplierTest, APatternThatSwitchesTheDivisionIsOneUndoStepBackToTheGrooveBefore)
{
    // The id is kept because undo has to bring back the same block under it, not a similar block
    // with a new id.
    const auto id = engine.createGroupedBlock ({ 20, 21, 22 });
    const auto before = published();
    const auto blocksBefore = engine.getGroupedBlocks();

    apply ("test-triplets");
    const auto after = published();
    ASSERT_EQ (after->getNumSteps(), 12);

    // One undo has to reverse both parts of the change, the switch of division and the values laid
    // after it.
    engine.undo();
    const auto undone = published();
    EXPECT_EQ (undone->getNumSteps(), 16);
    EXPECT_EQ (undone->getStepVelocities(), before->getStepVelocities());
    EXPECT_EQ (undone->getStepMutes(), before->getStepMutes());
    EXPECT_EQ (undone->getVelocityPatternID(), before->getVelocityPatternID());
    // The engine holds its division and blocks beside the published groove, so both sides are
    // checked for agreement.
    EXPECT_EQ (engine.getTimingParadigm(), Swingloom::SixteenthNotes);
    ASSERT_EQ (engine.getGroupedBlocks().size(), blocksBefore.size());
    EXPECT_EQ (engine.getGroupedBlocks()[0].id, id) << "the block comes back under its id";
    ASSERT_EQ (undone->getGroupedBlocks().size(), 1u);

    engine.redo();
    const auto redone = published();
    EXPECT_EQ (redone->getNumSteps(), 12);
    EXPECT_EQ (redone->getStepVelocities(), after->getStepVelocities());
    EXPECT_EQ (redone->getVelocityPatternID(), "test-triplets");
    EXPECT_EQ (engine.getTimingParadigm(), Swingloom::EighthTriplets);
    // Redo has to drop the restored block again, since it belongs to the 16-step grid.
    EXPECT_TRUE (engine.getGroupedBlocks().empty());
}
