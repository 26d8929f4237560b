/*
 * Checks how two grooves are combined into one, step by step, for both velocity and timing. Known
 * grooves A and B give a computable value for each step, and tables state for each method which
 * steps come from B or how much B weighs there. The methods fall into groups that take whole
 * steps, mix at fixed weights, follow a repeating curve or draw at random. Most groups also run
 * with a B of only two bars, because they treat its missing steps differently. The last tests pin
 * the method numbers, labels and curves.
 */
#include "plugin/GrooveBlender.h"

#include "KnownGrooves.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    using namespace KnownGrooves;

    constexpr double samplesPerSixteenth = 6000.0;     // 48 kHz at 120 beats per minute
    constexpr float tolerance = 1.0e-6f;

    // Holds one pair of source grooves for many blends. A has 64 steps; B has 16 for each bar
    // asked for, so two bars end at step 31.
    struct Grooves
    {
        explicit Grooves (int barsOfB) : a (makeA()), b (makeB (barsOfB)) {}

        // The result starts as a clone of A, which gives it A's size before blending. The
        // generator is taken by value, so repeated calls start from the same seed and give
        // repeatable results.
        std::unique_ptr<GrooveTemplate> blend (int method, juce::Random random = juce::Random (1)) const
        {
            auto result = a->clone();
            GrooveBlender::blend (method, *a, *b, *result, samplesPerSixteenth, random);
            return result;
        }

        std::unique_ptr<GrooveTemplate> a;
        std::unique_ptr<GrooveTemplate> b;
    };

    void expectStep (const GrooveTemplate& result, int step, float velocity, float timing, int method)
    {
        EXPECT_NEAR (result.getStepVelocity (step), velocity, tolerance) << "method " << method << ", step " << step;
        EXPECT_NEAR (result.getStepTiming (step), timing, tolerance) << "method " << method << ", step " << step;
    }

    //==============================================================================
    struct TakingCase
    {
        int method;
        std::set<int> stepsOfB;     // over 64 steps of A and of B
    };

    // In a name such as 4+2, A keeps the first 4 steps and B supplies the next 2, and the cycle of
    // 6 repeats from step 0. It need not fit the bar: the last full cycle ends at step 59, so
    // steps 60 to 63 belong to A again. 10+2 ends the same way after five cycles of 12. Both 6+2
    // methods take the same steps.
    const TakingCase takingCases[] = {
        { GrooveBlender::AlternateEighths, { 2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30, 31, 34, 35, 38, 39, 42, 43, 46, 47, 50, 51, 54, 55, 58, 59, 62, 63 } },
        { GrooveBlender::AlternateBars, { 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63 } },
        { GrooveBlender::Pattern6Plus2, { 6, 7, 14, 15, 22, 23, 30, 31, 38, 39, 46, 47, 54, 55, 62, 63 } },
        { GrooveBlender::Pattern4Plus4, { 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31, 36, 37, 38, 39, 44, 45, 46, 47, 52, 53, 54, 55, 60, 61, 62, 63 } },
        { GrooveBlender::Pattern4Plus2, { 4, 5, 10, 11, 16, 17, 22, 23, 28, 29, 34, 35, 40, 41, 46, 47, 52, 53, 58, 59 } },
        { GrooveBlender::Pattern14Plus2, { 14, 15, 30, 31, 46, 47, 62, 63 } },
        { GrooveBlender::Pattern30Plus2, { 30, 31, 62, 63 } },
        { GrooveBlender::Pattern6Plus2Alt, { 6, 7, 14, 15, 22, 23, 30, 31, 38, 39, 46, 47, 54, 55, 62, 63 } },
        { GrooveBlender::Pattern10Plus2, { 10, 11, 22, 23, 34, 35, 46, 47, 58, 59 } },
        { GrooveBlender::Pattern10Plus6, { 10, 11, 12, 13, 14, 15, 26, 27, 28, 29, 30, 31, 42, 43, 44, 45, 46, 47, 58, 59, 60, 61, 62, 63 } },
    };

    struct FixedCase
    {
        int method;
        float weightOfA;
        float weightOfB;
    };

    // The last four entries are numbers that no method has. They must behave like an even mix
    // rather than leave the result as plain A.
    const FixedCase fixedCases[] = {
        { GrooveBlender::Mix5050, 0.5f, 0.5f },
        { GrooveBlender::ADominant, 0.75f, 0.25f },
        { GrooveBlender::BDominant, 0.25f, 0.75f },
        { 0, 0.5f, 0.5f },
        { 29, 0.5f, 0.5f },
        { 99, 0.5f, 0.5f },
        { -3, 0.5f, 0.5f },
    };

    // Lists only chosen steps, each with the share of B expected there; A gets the rest.
    struct EnvelopeCase
    {
        int method;
        std::vector<std::pair<int, float>> weightOfBAtStep;
    };

    // The position p is the step modulo the curve length, divided by that length. A sweep uses p
    // itself: step 13 with length 8 gives 5/8 = 0.625. Ease-in gives p squared, so 0.25 becomes
    // 0.0625; ease-out gives 1 - (1 - p) squared, so 0.25 becomes 0.4375. The S-curve fits 3p² -
    // 2p³, which is 0.15625 at 0.25. The return sweep peaks at half its length, and B to A is 1 -
    // p. At p = 0 a curve restarts, so step 32 of a two-bar sweep is pure A again.
    const EnvelopeCase envelopeCases[] = {
        { GrooveBlender::SweepAToB1Beat,    { { 0, 0.0f }, { 1, 0.25f }, { 2, 0.5f }, { 3, 0.75f }, { 61, 0.25f } } },
        { GrooveBlender::SweepAToB2Beats,   { { 0, 0.0f }, { 4, 0.5f }, { 7, 0.875f }, { 8, 0.0f }, { 13, 0.625f } } },
        { GrooveBlender::SweepAToB1Bar,     { { 0, 0.0f }, { 4, 0.25f }, { 15, 0.9375f }, { 16, 0.0f }, { 40, 0.5f } } },
        { GrooveBlender::SweepAToB2Bars,    { { 8, 0.25f }, { 16, 0.5f }, { 31, 0.96875f }, { 32, 0.0f }, { 56, 0.75f } } },
        { GrooveBlender::EaseInSweep1Beat,  { { 1, 0.0625f }, { 2, 0.25f }, { 3, 0.5625f }, { 4, 0.0f } } },
        { GrooveBlender::EaseInSweep2Beats, { { 2, 0.0625f }, { 4, 0.25f }, { 6, 0.5625f }, { 12, 0.25f } } },
        { GrooveBlender::EaseInSweep1Bar,   { { 4, 0.0625f }, { 8, 0.25f }, { 12, 0.5625f }, { 24, 0.25f } } },
        { GrooveBlender::EaseInSweep2Bars,  { { 8, 0.0625f }, { 16, 0.25f }, { 24, 0.5625f }, { 48, 0.25f } } },
        { GrooveBlender::EaseInSweep4Bars,  { { 16, 0.0625f }, { 32, 0.25f }, { 48, 0.5625f }, { 63, 0.968994140625f } } },
        { GrooveBlender::SweepAToB4Bars,    { { 16, 0.25f }, { 32, 0.5f }, { 48, 0.75f }, { 63, 0.984375f } } },
        { GrooveBlender::EaseOutSweep2Bars, { { 8, 0.4375f }, { 16, 0.75f }, { 24, 0.9375f }, { 40, 0.4375f } } },
        { GrooveBlender::SCurveSweep2Bars,  { { 8, 0.15625f }, { 16, 0.5f }, { 24, 0.84375f }, { 32, 0.0f } } },
        { GrooveBlender::ReturnSweep2Bars,  { { 0, 0.0f }, { 8, 0.5f }, { 16, 1.0f }, { 24, 0.5f }, { 32, 0.0f }, { 48, 1.0f } } },
        { GrooveBlender::SweepBToA2Bars,    { { 0, 1.0f }, { 8, 0.75f }, { 16, 0.5f }, { 32, 1.0f }, { 63, 0.03125f } } },
    };
}

//==============================================================================
TEST (GrooveBlender, TakingMethodsTakeBAtTheirStepsAndKeepAElsewhere)
{
    const Grooves grooves (4);

    for (const auto& c : takingCases)
    {
        const auto result = grooves.blend (c.method);
        ASSERT_EQ (result->getTotalSteps(), 64);

        for (int i = 0; i < 64; ++i)
        {
            if (c.stepsOfB.count (i) != 0)
                expectStep (*result, i, velocityOfB (i), timingOfB (i), c.method);
            else
                expectStep (*result, i, velocityOfA (i), timingOfA (i), c.method);
        }
    }
}

TEST (GrooveBlender, TakingMethodsKeepAWhereBHasNoSteps)
{
    // B now ends after step 31. Later steps keep A even where the table names B, so with
    // alternating bars step 48 stays A instead of falling silent.
    const Grooves grooves (2);

    for (const auto& c : takingCases)
    {
        const auto result = grooves.blend (c.method);

        for (int i = 0; i < 64; ++i)
        {
            if (i < 32 && c.stepsOfB.count (i) != 0)
                expectStep (*result, i, velocityOfB (i), timingOfB (i), c.method);
            else
                expectStep (*result, i, velocityOfA (i), timingOfA (i), c.method);
        }
    }
}

TEST (GrooveBlender, FixedMixesWeighBothGroovesAndCountMissingStepsOfBAsSilent)
{
    for (const auto barsOfB : { 4, 2 })
    {
        const Grooves grooves (barsOfB);

        for (const auto& c : fixedCases)
        {
            const auto result = grooves.blend (c.method);

            for (int i = 0; i < 64; ++i)
            {
                // Past its end B counts as zero velocity and zero timing, and the weights are not
                // rescaled. With a two-bar B, an even mix therefore leaves step 40 at half of A's
                // velocity, unlike the methods that take whole steps.
                const auto hasB = i < 16 * barsOfB;
                const auto vB = hasB ? velocityOfB (i) : 0.0f;
                const auto tB = hasB ? timingOfB (i) : 0.0f;
                expectStep (*result, i,
                            c.weightOfA * velocityOfA (i) + c.weightOfB * vB,
                            c.weightOfA * timingOfA (i) + c.weightOfB * tB,
                            c.method);
            }
        }
    }
}

TEST (GrooveBlender, EnvelopesBlendAIntoBAlongTheirCurve)
{
    for (const auto barsOfB : { 4, 2 })
    {
        const Grooves grooves (barsOfB);

        for (const auto& c : envelopeCases)
        {
            const auto result = grooves.blend (c.method);

            for (const auto& [i, w] : c.weightOfBAtStep)
            {
                // Missing steps of B are zero here as well, so A fades out as the weight rises.
                // With a two-bar B, the return sweep reaches weight 1 at step 48 and the expected
                // velocity there is 0.
                const auto hasB = i < 16 * barsOfB;
                const auto vB = hasB ? velocityOfB (i) : 0.0f;
                const auto tB = hasB ? timingOfB (i) : 0.0f;
                expectStep (*result, i,
                            w * vB + (1.0f - w) * velocityOfA (i),
                            w * tB + (1.0f - w) * timingOfA (i),
                            c.method);
            }
        }
    }
}

TEST (GrooveBlender, RandomMixTakesAOrBByOneDrawPerStep)
{
    for (const auto barsOfB : { 4, 2 })
    {
        const Grooves grooves (barsOfB);
        const auto result = grooves.blend (GrooveBlender::RandomMix, juce::Random (20240611));

        // A second generator with the same seed replays the draws. This works only if the blender
        // draws once per step, in step order, and uses that one draw for both velocity and timing;
        // an extra draw would shift the sequence.
        juce::Random draws (20240611);
        int taken = 0;

        for (int i = 0; i < 64; ++i)
        {
            const auto keepsA = draws.nextBool();

            // A draw of true keeps A. A draw of false takes B only where B has a step, so a short
            // B leaves A in place.
            if (! keepsA && i < 16 * barsOfB)
            {
                expectStep (*result, i, velocityOfB (i), timingOfB (i), GrooveBlender::RandomMix);
                ++taken;
            }
            else
            {
                expectStep (*result, i, velocityOfA (i), timingOfA (i), GrooveBlender::RandomMix);
            }
        }

        // A blend that merely copied A would fail here, so the draws are shown to reach B at least
        // once.
        EXPECT_GT (taken, 0);
    }
}

TEST (GrooveBlender, ResultKeepsTheSizeOfA)
{
    // A shorter than B: only A's 32 steps are combined; B's bar 2 (steps 16..31) is taken.
    const auto a = makeA (2);
    const auto b = makeB (4);

    auto result = a->clone();
    // Not seeded, because the steps taken by alternating bars must not depend on the generator.
    juce::Random random;
    GrooveBlender::blend (GrooveBlender::AlternateBars, *a, *b, *result, samplesPerSixteenth, random);

    ASSERT_EQ (result->getTotalSteps(), 32);
    // The stored velocities must match the step count too, so B's extra bars may not have
    // lengthened them.
    ASSERT_EQ (result->getStepVelocities().size(), 32u);

    for (int i = 0; i < 32; ++i)
    {
        if (i >= 16)
            expectStep (*result, i, velocityOfB (i), timingOfB (i), GrooveBlender::AlternateBars);
        else
            expectStep (*result, i, velocityOfA (i), timingOfA (i), GrooveBlender::AlternateBars);
    }
}

TEST (GrooveBlender, MixesAreClampedIntoTheStepRanges)
{
    GrooveTemplate a, b;

    for (int i = 0; i < 64; ++i)
    {
        // Both grooves sit at the upper limits of 1.0 for velocity and 0.5 for timing, where the
        // smallest overshoot of a weighted sum would leave the range.
        a.setStepVelocity (i, 1.0f);
        b.setStepVelocity (i, 1.0f);
        a.setStepTiming (i, 0.5f);
        b.setStepTiming (i, 0.5f);
    }

    for (const auto method : { (int) GrooveBlender::BDominant, (int) GrooveBlender::SCurveSweep2Bars })
    {
        auto result = a.clone();
        juce::Random random;
        GrooveBlender::blend (method, a, b, *result, samplesPerSixteenth, random);

        for (int i = 0; i < 64; ++i)
        {
            // The limits are compared without tolerance, since even a tiny excess is an error. The
            // near checks then make sure that clamping did not pull the values noticeably lower.
            EXPECT_LE (result->getStepVelocity (i), 1.0f);
            EXPECT_LE (result->getStepTiming (i), 0.5f);
            EXPECT_NEAR (result->getStepVelocity (i), 1.0f, tolerance);
            EXPECT_NEAR (result->getStepTiming (i), 0.5f, tolerance);
        }
    }
}

//==============================================================================
TEST (GrooveBlender, MethodsAreNumberedOneToTwentyEightWithTheirTagsAndDescriptions)
{
    struct MethodCase
    {
        GrooveBlender::CombinationMethod method;
        int value;
        const char* tag;
        const char* description;
    };

    // Pins the number of each method together with its texts, so reordering the enum fails here.
    // Methods 1 to 8 have tags of their own, while 9 to 28 share "Cmb". From 15 on, the
    // description is built from the method number and the curve length: method 20 reads "method
    // 20" and "length 8 steps".
    const MethodCase cases[] = {
        { GrooveBlender::Mix5050, 1, "Mix", "SAMPLE-ACCURATE 50/50 MIX" },
        { GrooveBlender::AlternateEighths, 2, "Alt", "ALTERNATE STEPS (pairs)" },
        { GrooveBlender::AlternateBars, 3, "Bar", "ALTERNATE BARS" },
        { GrooveBlender::Pattern6Plus2, 4, "6+2", "6+2 PATTERN" },
        { GrooveBlender::Pattern4Plus4, 5, "4+4", "4+4 PATTERN" },
        { GrooveBlender::ADominant, 6, "A75", "A DOMINANT" },
        { GrooveBlender::BDominant, 7, "B75", "B DOMINANT" },
        { GrooveBlender::RandomMix, 8, "Rnd", "RANDOM MIX" },
        { GrooveBlender::Pattern4Plus2, 9, "Cmb", "4+2 PATTERN" },
        { GrooveBlender::Pattern14Plus2, 10, "Cmb", "14+2 PATTERN" },
        { GrooveBlender::Pattern30Plus2, 11, "Cmb", "30+2 PATTERN" },
        { GrooveBlender::Pattern6Plus2Alt, 12, "Cmb", "6+2 PATTERN (Alt)" },
        { GrooveBlender::Pattern10Plus2, 13, "Cmb", "10+2 PATTERN" },
        { GrooveBlender::Pattern10Plus6, 14, "Cmb", "10+6 PATTERN" },
        { GrooveBlender::SweepAToB1Beat, 15, "Cmb", "ENVELOPE method 15 (length 4 steps, cycling)" },
        { GrooveBlender::SweepAToB2Beats, 16, "Cmb", "ENVELOPE method 16 (length 8 steps, cycling)" },
        { GrooveBlender::SweepAToB1Bar, 17, "Cmb", "ENVELOPE method 17 (length 16 steps, cycling)" },
        { GrooveBlender::SweepAToB2Bars, 18, "Cmb", "ENVELOPE method 18 (length 32 steps, cycling)" },
        { GrooveBlender::EaseInSweep1Beat, 19, "Cmb", "ENVELOPE method 19 (length 4 steps, cycling)" },
        { GrooveBlender::EaseInSweep2Beats, 20, "Cmb", "ENVELOPE method 20 (length 8 steps, cycling)" },
        { GrooveBlender::EaseInSweep1Bar, 21, "Cmb", "ENVELOPE method 21 (length 16 steps, cycling)" },
        { GrooveBlender::EaseInSweep2Bars, 22, "Cmb", "ENVELOPE method 22 (length 32 steps, cycling)" },
        { GrooveBlender::EaseInSweep4Bars, 23, "Cmb", "ENVELOPE method 23 (length 64 steps, cycling)" },
        { GrooveBlender::SweepAToB4Bars, 24, "Cmb", "ENVELOPE method 24 (length 64 steps, cycling)" },
        { GrooveBlender::EaseOutSweep2Bars, 25, "Cmb", "ENVELOPE method 25 (length 32 steps, cycling)" },
        { GrooveBlender::SCurveSweep2Bars, 26, "Cmb", "ENVELOPE method 26 (length 32 steps, cycling)" },
        { GrooveBlender::ReturnSweep2Bars, 27, "Cmb", "ENVELOPE method 27 (length 32 steps, cycling)" },
        { GrooveBlender::SweepBToA2Bars, 28, "Cmb", "ENVELOPE method 28 (length 32 steps, cycling)" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ ((int) c.method, c.value);
        EXPECT_TRUE (GrooveBlender::isKnownMethod (c.value));
        EXPECT_EQ (GrooveBlender::getNameTag (c.value), c.tag) << c.value;
        EXPECT_EQ (GrooveBlender::describe (c.value), c.description) << c.value;
    }

    // Covers both sides of the valid range, with 0 and 29 as the nearest misses. Unknown numbers
    // get the same "Cmb" tag as many real methods, so a tag cannot tell whether a method exists;
    // isKnownMethod can.
    for (const auto unknown : { -1, 0, 29, 99 })
    {
        EXPECT_FALSE (GrooveBlender::isKnownMethod (unknown));
        EXPECT_EQ (GrooveBlender::getNameTag (unknown), "Cmb");
        EXPECT_FALSE (GrooveBlender::getEnvelope (unknown).has_value());
    }
}

TEST (GrooveBlender, EnvelopeMethodsCarryTheirCurves)
{
    using Envelope = Swingloom::GrooveEnvelope;

    // Uses plain numbers instead of the enum names, so each curve is tied to the method's numeric
    // value. Lengths are in steps: 4 is a beat and 16 a bar.
    const std::pair<int, Envelope> cases[] = {
        { 15, { Envelope::SweepAToB, 4, Envelope::Cycling } },
        { 16, { Envelope::SweepAToB, 8, Envelope::Cycling } },
        { 17, { Envelope::SweepAToB, 16, Envelope::Cycling } },
        { 18, { Envelope::SweepAToB, 32, Envelope::Cycling } },
        { 19, { Envelope::EaseIn, 4, Envelope::Cycling } },
        { 20, { Envelope::EaseIn, 8, Envelope::Cycling } },
        { 21, { Envelope::EaseIn, 16, Envelope::Cycling } },
        { 22, { Envelope::EaseIn, 32, Envelope::Cycling } },
        { 23, { Envelope::EaseIn, 64, Envelope::Cycling } },
        { 24, { Envelope::SweepAToB, 64, Envelope::Cycling } },
        { 25, { Envelope::EaseOut, 32, Envelope::Cycling } },
        { 26, { Envelope::SCurve, 32, Envelope::Cycling } },
        { 27, { Envelope::Return, 32, Envelope::Cycling } },
        { 28, { Envelope::SweepBToA, 32, Envelope::Cycling } },
    };

    for (const auto& [method, expected] : cases)
    {
        const auto envelope = GrooveBlender::getEnvelope (method);
        // Must stop the test on failure, because the optional is dereferenced next.
        ASSERT_TRUE (envelope.has_value()) << method;
        EXPECT_EQ (envelope->type, expected.type) << method;
        EXPECT_EQ (envelope->length, expected.length) << method;
        EXPECT_EQ (envelope->mode, expected.mode) << method;
    }

    // Methods 1 to 14 take, mix or draw and must report no curve. Together with the table this
    // covers all 28 numbers.
    for (int method = 1; method <= 14; ++method)
        EXPECT_FALSE (GrooveBlender::getEnvelope (method).has_value()) << method;
}
