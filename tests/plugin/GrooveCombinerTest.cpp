/*
 * Combines pairs of library grooves by name and checks the three places where the outcome shows:
 * the copy stored in the library, the groove the engine publishes and the captured log lines. The
 * fixture fills a temporary library, and its combine() returns the name the result was stored
 * under, which the tests then use to fetch it. Expected step values come from the same velocity
 * and timing functions that built the grooves, so a step's value tells which groove it came from.
 * Name building is tested through generateName() as well, whose answer depends on what the library
 * already holds.
 */
#include "plugin/GrooveCombiner.h"

#include "model/editing/LiveGrooveEditor.h"
#include "model/library/TemplateLibrary.h"
#include "plugin/GrooveBlender.h"

#include "DiagnosticCapture.h"
#include "KnownGrooves.h"
#include "LogCapture.h"
#include "TestFiles.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
    using namespace KnownGrooves;

    // Absolute slack for blended step values. Comparisons between the stored and the playing
    // groove are exact instead, since nothing may be recalculated between the two.
    constexpr float tolerance = 1.0e-6f;
    // The combiner's own lines start with this text, which names the processor. The
    // "Sample-accurate mixing" line carries no prefix, so it is expected bare.
    const juce::String prefix ("PulseWeaverAudioProcessor::combineGrooves: ");

    // Both ends are inclusive: blockOf (40, 43, 7) lists steps 40, 41, 42 and 43. The range ends
    // and the index list are filled from the same arguments so that they agree.
    GroupedBlock blockOf (int first, int last, int id)
    {
        GroupedBlock block;
        block.startStep = first;
        block.endStep = last;
        block.subdivisions = 3;
        block.id = id;

        for (int step = first; step <= last; ++step)
            block.stepIndices.push_back (step);

        return block;
    }

    /** A library over a temporary preset root holding two known 16-by-4 grooves and a few others,
        and an editing engine. */
    class GrooveCombinerTest : public ::testing::Test
    {
    protected:
        GrooveCombinerTest()
        {
            // A gets a category, a description, a shortened active length, a mute, a duration and
            // a block, so that the copy test can tell each of them from a plain groove's values.
            auto a = makeA();
            a->setCategoryName ("Funk");
            a->setDescription ("groove A");
            a->setActiveSteps (48);
            a->setStepMutedDirect (5, true);
            a->setStepDuration (6, 0.9f);
            a->addGroupedBlock (blockOf (40, 43, 7));
            store ("Groove A", *a);

            auto b = makeB();
            // Steps 10 and 11 of this block are ones that AlternateEighths takes from B, so the
            // copy test shows that the block stays behind even where B's steps win.
            b->addGroupedBlock (blockOf (8, 11, 8));
            store ("Groove B", *b);

            // Two bars are 32 steps against Groove A's 64, on the same 16-step grid. The triplet
            // pair below has 12 steps per bar and can combine only with each other.
            store ("Short", *makeB (2));
            store ("Triplet", *make (Swingloom::EighthTriplets, 4, velocityOfB, timingOfB));
            store ("Triplet B", *make (Swingloom::EighthTriplets, 4, velocityOfA, timingOfA));
        }

        void store (const juce::String& name, const GrooveTemplate& groove)
        {
            library.saveTemplate (name, groove);
        }

        // Returns an empty string when the pair is refused. Tests that don't care about tempo or
        // sample rate leave the playback at its defaults.
        juce::String combine (const juce::String& a, const juce::String& b, int method,
                              GrooveCombiner::Playback playback = {})
        {
            return combiner.combine (a, b, method, playback);
        }

        // The active groove is dereferenced unchecked, so the engine must have one from
        // construction on: the refusal test reads it before anything has been combined.
        const GrooveTemplate& published() const
        {
            return *engine.getTemplateManager().getActiveForReading();
        }

        ScopedTempFolder folder;
        // Members are built in declaration order, so this has to stand before the library to catch
        // its start-up line. The folder likewise comes before the library that lives in it, and is
        // destroyed after it.
        const DiagnosticCapture diagnostics;    // the library's start-up line, the combination's lines
        TemplateLibrary library { folder.getChildFile ("Presets") };
        LiveGrooveEditor engine;
        GrooveCombiner combiner { library, engine };
    };
}

//==============================================================================
TEST_F (GrooveCombinerTest, CheckRefusesEmptyUnknownAndDifferentGrids)
{
    const juce::String differentGrids ("These grooves are on different timing grids - Groove A has 16 steps per bar, Triplet has 12.\n\n"
                                       "Combining lines the two up step by step, so it only makes sense when they share a grid. "
                                       "Pick a pair on the same grid.");
    struct Case
    {
        const char* a;
        const char* b;
        bool combinable;
        juce::String reason;
    };

    const Case cases[] = {
        { "", "Groove B", false, "Load a groove into both slots before combining." },
        { "Groove A", "", false, "Load a groove into both slots before combining." },
        { "Groove A", "Nowhere", false, "One of the grooves could not be loaded." },
        { "Nowhere", "Groove B", false, "One of the grooves could not be loaded." },
        { "Groove A", "Triplet", false, differentGrids },
        { "Groove A", "Short", true, {} },          // bars are not compared
        { "Triplet", "Triplet B", true, {} },
    };

    for (const auto& c : cases)
    {
        // Starts non-empty so that the accepted pairs prove that canCombine() clears the reason
        // rather than leaving the caller's old text in place.
        juce::String reason ("left over");
        EXPECT_EQ (combiner.canCombine (c.a, c.b, reason), c.combinable) << c.a << " + " << c.b;
        EXPECT_EQ (reason, c.reason) << c.a << " + " << c.b;
    }
}

TEST_F (GrooveCombinerTest, ResultIsACopyOfAWithBTakenAtTheMethodsSteps)
{
    const auto name = combine ("Groove A", "Groove B", GrooveBlender::AlternateEighths);
    ASSERT_EQ (name, "Groove_A+Groove_B_Alt");

    const auto* stored = library.getTemplate (name);
    ASSERT_NE (stored, nullptr);
    const auto sl = stored->lock();

    for (int i = 0; i < 64; ++i)
    {
        // Steps go in pairs, two from A and then two from B: step 5 has 5 % 4 = 1 and stays A's,
        // step 6 has 6 % 4 = 2 and is B's.
        const auto fromB = i % 4 == 2 || i % 4 == 3;
        EXPECT_NEAR (stored->getStepVelocity (i), fromB ? velocityOfB (i) : velocityOfA (i), tolerance) << i;
        EXPECT_NEAR (stored->getStepTiming (i), fromB ? timingOfB (i) : timingOfA (i), tolerance) << i;
    }

    // Everything else is A's; B's block is not carried over.
    EXPECT_EQ (stored->getName(), name);
    EXPECT_EQ (stored->getCategoryName(), "Funk");
    EXPECT_EQ (stored->getDescription(), "groove A");
    EXPECT_EQ (stored->getActiveSteps(), 48);
    EXPECT_TRUE (stored->isStepMuted (5));
    // Step 6 takes its velocity and timing from B but keeps A's duration: only those two values
    // are blended.
    EXPECT_FLOAT_EQ (stored->getStepDuration (6), 0.9f);
    ASSERT_EQ (stored->getGroupedBlocks().size(), 1u);
    EXPECT_EQ (stored->getGroupedBlocks()[0].startStep, 40);
    // The unmodulated copies must follow the blend. Left as A's, they would disagree with the
    // steps wherever B was taken.
    EXPECT_EQ (stored->getUnmodulatedTimings(), stored->getStepTimings());
    EXPECT_EQ (stored->getUnmodulatedVelocities(), stored->getStepVelocities());

    // The engine plays it, with neutral live modulation.
    const auto& playing = published();
    const auto pl = playing.lock();
    EXPECT_EQ (playing.getName(), name);
    EXPECT_EQ (playing.getStepVelocities(), stored->getStepVelocities());
    EXPECT_EQ (playing.getStepTimings(), stored->getStepTimings());
    EXPECT_EQ (playing.getActiveSteps(), 48);
    EXPECT_EQ (engine.getSwingAmount(), 0.0f);
    EXPECT_EQ (engine.getVelocityDepth(), 1.0f);
    EXPECT_EQ (engine.getBeatMagnetism(), 0.0f);
}

TEST_F (GrooveCombinerTest, StepsBeyondAShorterBKeepA)
{
    const auto name = combine ("Groove A", "Short", GrooveBlender::AlternateBars);
    const auto* stored = library.getTemplate (name);
    ASSERT_NE (stored, nullptr);

    for (int i = 0; i < 64; ++i)
    {
        // Odd bars are B's turn, counting from 0, but B ends at step 32. Step 20 is in bar 1 and
        // comes from B; step 50 is in bar 3, where B has nothing, so A's value stays.
        const auto fromB = i >= 16 && i < 32;
        EXPECT_NEAR (stored->getStepVelocity (i), fromB ? velocityOfB (i) : velocityOfA (i), tolerance) << i;
    }
}

TEST_F (GrooveCombinerTest, RefusalsAndFailuresChangeNothingAndSaySoInTheDiagnosticLog)
{
    struct Case
    {
        const char* a;
        const char* b;
        juce::String line;
    };

    // The log gets only the first line of a refusal: the different-grids reason ends here after
    // the step counts, without the advice that canCombine() adds below it.
    const Case cases[] = {
        { "", "Groove B", prefix + "Empty groove names provided" },
        { "Groove A", "", prefix + "Empty groove names provided" },
        { "Groove A", "Nowhere", prefix + "refused - One of the grooves could not be loaded." },
        { "Groove A", "Triplet", prefix + "refused - These grooves are on different timing grids - Groove A has 16 steps per bar, Triplet has 12." },
    };

    const auto namesBefore = library.getTemplateNames();
    const auto playingBefore = published().getName();

    for (const auto& c : cases)
    {
        const DiagnosticCapture log;
        EXPECT_EQ (combine (c.a, c.b, GrooveBlender::Mix5050), juce::String());
        ASSERT_GE (log.lines().size(), 1) << c.a << " + " << c.b;
        EXPECT_EQ (log.lines()[0], c.line);
        EXPECT_FALSE (log.text().contains ("Successfully combined"));
    }

    // The names are compared as a whole list, so a result stored under an unexpected name would
    // show up too.
    EXPECT_EQ (library.getTemplateNames(), namesBefore);
    EXPECT_EQ (published().getName(), playingBefore);
}

TEST_F (GrooveCombinerTest, ProgressGoesToTheLogger)
{
    const LogCapture log;
    // The second rate and the tempo are the ones used: 44100 * 60 / 90 = 29400 samples per beat,
    // and a quarter of that is the 7350 in the expected line.
    combine ("Groove A", "Groove B", GrooveBlender::AlternateBars, { 48000.0, 44100.0, 90.0 });

    const juce::String expected[] = {
        prefix + "Starting SAMPLE-ACCURATE combination - Groove A + Groove B (method 3)",
        "Sample-accurate mixing: SR=44100Hz, BPM=90.00, samples/PPQ=7350.0000",
        prefix + "Applying ALTERNATE BARS",
        prefix + "Successfully combined Groove A and Groove B using method 3 -> Groove_A+Groove_B_Bar (sample-accurate precision)"
    };
    // Comparing the joined text checks order, wording and number of lines at once, and a failure
    // prints the whole log.
    EXPECT_EQ (log.lines().joinIntoString ("\n"), juce::StringArray (expected, 4).joinIntoString ("\n"));
}

TEST_F (GrooveCombinerTest, UnknownMethodsMixHalfAndHalf)
{
    for (const auto method : { 0, 99 })
    {
        const LogCapture log;
        const auto name = combine ("Groove A", "Groove B", method);
        // Only the start is compared because the first pass stores the plain name, so the second
        // pass gets a numbered one.
        EXPECT_TRUE (name.startsWith ("Groove_A+Groove_B_Cmb")) << name;
        ASSERT_EQ (log.lines().size(), 4);
        EXPECT_EQ (log.lines()[2], prefix + "Unknown method " + juce::String (method) + ", defaulting to SAMPLE-ACCURATE MIX");

        const auto* stored = library.getTemplate (name);
        ASSERT_NE (stored, nullptr);

        for (int i = 0; i < 64; ++i)
        {
            EXPECT_NEAR (stored->getStepVelocity (i), 0.5f * (velocityOfA (i) + velocityOfB (i)), tolerance) << i;
            EXPECT_NEAR (stored->getStepTiming (i), 0.5f * (timingOfA (i) + timingOfB (i)), tolerance) << i;
        }
    }
}

TEST_F (GrooveCombinerTest, MissingTempoOrSampleRateStillMixes)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    // The first four rows spoil the tempo, which then counts as 120; the last two spoil the second
    // sample rate, and 48000 is used. Each row therefore ends at 48000 * 60 / 120 / 4 = 6000
    // samples.
    const GrooveCombiner::Playback playbacks[] = {
        { 48000.0, 48000.0, 0.0 },
        { 48000.0, 48000.0, -120.0 },
        { 48000.0, 48000.0, nan },
        { 48000.0, 48000.0, inf },
        { 48000.0, 0.0, 120.0 },
        { 48000.0, nan, 120.0 },
    };

    // One method weighs all steps alike and the other changes the weight from step to step, so a
    // NaN let into either calculation would surface in the finite checks.
    for (const auto method : { (int) GrooveBlender::Mix5050, (int) GrooveBlender::SCurveSweep2Bars })
    {
        for (const auto& playback : playbacks)
        {
            const LogCapture log;
            const auto name = combine ("Groove A", "Groove B", method, playback);
            const auto* stored = library.getTemplate (name);
            ASSERT_NE (stored, nullptr);
            EXPECT_EQ (log.lines()[1], "Sample-accurate mixing: SR=48000Hz, BPM=120.00, samples/PPQ=6000.0000");

            for (int i = 0; i < 64; ++i)
            {
                ASSERT_TRUE (std::isfinite (stored->getStepTiming (i))) << "step " << i;
                ASSERT_TRUE (std::isfinite (stored->getStepVelocity (i))) << "step " << i;
            }

            // Half and half at the S-curve's middle as everywhere in the mix.
            EXPECT_NEAR (stored->getStepTiming (16), 0.5f * (timingOfA (16) + timingOfB (16)), tolerance);
        }
    }
}

TEST_F (GrooveCombinerTest, ResultPlaysInItsOwnTimingDivision)
{
    int divisionSwitches = 0;
    engine.onTimingParadigmChanged = [&divisionSwitches] (Swingloom::TimingDivision) { ++divisionSwitches; };

    const auto name = combine ("Triplet", "Triplet B", GrooveBlender::Pattern4Plus4);
    ASSERT_TRUE (name.isNotEmpty());
    EXPECT_EQ (divisionSwitches, 1);
    EXPECT_EQ (engine.getTimingParadigm(), Swingloom::EighthTriplets);

    const auto* stored = library.getTemplate (name);
    const auto& playing = published();
    const auto pl = playing.lock();
    EXPECT_EQ (playing.getTimingDivision(), Swingloom::EighthTriplets);
    EXPECT_EQ (playing.getNumSteps(), 12);
    EXPECT_EQ (playing.getTotalSteps(), 48);
    EXPECT_EQ (playing.getStepVelocities(), stored->getStepVelocities());

    // Back on the engine's grid already: no switch, which would throw the engine's grid away.
    combine ("Triplet", "Triplet B", GrooveBlender::Pattern4Plus4);
    EXPECT_EQ (divisionSwitches, 1);

    // A division outside the known ones plays as sixteenth notes.
    auto odd = makeA();
    // Only the label changes; the groove keeps A's 16 steps per bar, which is why it can still
    // combine with Groove B.
    GrooveTemplateFields::timingDivision (*odd) = (Swingloom::TimingDivision) 99;
    store ("Odd", *odd);
    ASSERT_TRUE (combine ("Odd", "Groove B", GrooveBlender::Mix5050).isNotEmpty());
    EXPECT_EQ (divisionSwitches, 2);
    EXPECT_EQ (engine.getTimingParadigm(), Swingloom::SixteenthNotes);
    // The unknown division has to be mapped to sixteenths before it is compared with the engine's.
    // Compared raw, 99 would differ every time and force a switch on each combination.
    combine ("Odd", "Groove B", GrooveBlender::Mix5050);
    EXPECT_EQ (divisionSwitches, 2);

    // A groove read from a file says sixteenth notes whatever its grid: the grid decides.
    auto fromFile = make (Swingloom::EighthTriplets, 4, velocityOfA, timingOfA);
    GrooveTemplateFields::timingDivision (*fromFile) = Swingloom::SixteenthNotes;
    store ("Triplet File", *fromFile);
    ASSERT_TRUE (combine ("Triplet File", "Triplet B", GrooveBlender::Mix5050).isNotEmpty());
    // The engine was on sixteenths, so going by the label would have left the count at 2. The
    // third switch shows that the 12 steps per bar decided.
    EXPECT_EQ (divisionSwitches, 3);
    EXPECT_EQ (engine.getTimingParadigm(), Swingloom::EighthTriplets);

    // The callback refers to a local counter while the engine belongs to the fixture and outlives
    // this body, so it is removed before the counter goes.
    engine.onTimingParadigmChanged = nullptr;
}

//==============================================================================
TEST_F (GrooveCombinerTest, NamesJoinShortenedNamesAndTheMethodsTag)
{
    struct Case
    {
        const char* a;
        const char* b;
        int method;
        const char* name;
    };

    // Each name is cut to 8 characters, trimmed, and only then has its blanks turned into
    // underscores: "A B C D E" becomes "A B C D " and then "A_B_C_D". Trimming last would leave
    // underscores at the end.
    const Case cases[] = {
        { "Deep House Groove", "Funk 1", 1, "Deep_Hou+Funk_1_Mix" },
        { "Kick    Pattern", "Hat", 5, "Kick+Hat_4+4" },         // trailing blanks of the 8 go
        { "A B C D E", "x", 7, "A_B_C_D+x_B75" },
        { "Swing67", "Straight", 8, "Swing67+Straight_Rnd" },
        { "Swing67", "Straight", 14, "Swing67+Straight_Cmb" },
        { "Swing67", "Straight", 28, "Swing67+Straight_Cmb" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (combiner.generateName (c.a, c.b, c.method), c.name);
}

TEST_F (GrooveCombinerTest, NamesAreNumberedPastGroovesTheLibraryHolds)
{
    // An empty groove will do, since only the names held by the library matter here.
    const GrooveTemplate groove;
    library.saveTemplate ("Deep_Hou+Funk_1_Mix", groove);
    EXPECT_EQ (combiner.generateName ("Deep House Groove", "Funk 1", 1), "Deep_Hou+Funk_1_Mix_1");

    for (int n = 1; n <= 97; ++n)
        library.saveTemplate ("Deep_Hou+Funk_1_Mix_" + juce::String (n), groove);

    EXPECT_EQ (combiner.generateName ("Deep House Groove", "Funk 1", 1), "Deep_Hou+Funk_1_Mix_98");

    // 98 is the last number tried in order. Once it is taken, a stamp below 10000 follows, whose
    // value the test can't predict, so only its form and range are checked.
    library.saveTemplate ("Deep_Hou+Funk_1_Mix_98", groove);
    const auto stamped = combiner.generateName ("Deep House Groove", "Funk 1", 1);
    ASSERT_TRUE (stamped.startsWith ("Deep_Hou+Funk_1_Mix_")) << stamped;
    const auto stamp = stamped.fromLastOccurrenceOf ("_", false, false);
    EXPECT_TRUE (stamp.containsOnly ("0123456789")) << stamped;
    EXPECT_LT (stamp.getIntValue(), 10000);

    // A stamp the library holds steps on to a free one: with every stamp but one taken, that one
    // comes, and with all of them taken the numbers go on past the stamps.
    for (int n = 0; n < 10000; ++n)
        if (n != 4321)
            library.saveTemplate ("Deep_Hou+Funk_1_Mix_" + juce::String (n), groove);

    // The search may start at any stamp, so to find 4321 from a higher one it has to wrap round
    // past 9999.
    EXPECT_EQ (combiner.generateName ("Deep House Groove", "Funk 1", 1), "Deep_Hou+Funk_1_Mix_4321");
    library.saveTemplate ("Deep_Hou+Funk_1_Mix_4321", groove);
    EXPECT_EQ (combiner.generateName ("Deep House Groove", "Funk 1", 1), "Deep_Hou+Funk_1_Mix_10000");

    // Two combinations in a row get two names.
    const auto first = combine ("Groove A", "Groove B", GrooveBlender::ADominant);
    // The first result is already stored by now, so the same inputs lead to the suffix _1 instead
    // of overwriting it.
    const auto second = combine ("Groove A", "Groove B", GrooveBlender::ADominant);
    EXPECT_EQ (first, "Groove_A+Groove_B_A75");
    EXPECT_EQ (second, "Groove_A+Groove_B_A75_1");
    EXPECT_NE (library.getTemplate (first), nullptr);
    EXPECT_NE (library.getTemplate (second), nullptr);
}
