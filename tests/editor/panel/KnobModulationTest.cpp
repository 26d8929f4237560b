/*
 * Checks what velocity depth, swing and magnetism do to the groove the engine publishes. The tests
 * give the engine base velocities, call the KnobModulation setters and read the outcome through a
 * ScopedReader on the template manager, so the published steps are checked as well as the stored
 * amounts. Depth is tried on a table of small cases first and then on a real pattern over a row of
 * changes, because each change must start from the base and not from the last result. No message
 * loop is needed.
 */
#include "editor/panel/KnobModulation.h"
#include "model/editing/LiveGrooveEditor.h"
#include "patterns/PatternTestSupport.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
    // Cuts the velocities at the groove's total step count, so a 16-step groove gives 16 values
    // however long the container is. The values are copied while the reader is still held.
    std::vector<float> publishedVelocities (const LiveGrooveEditor& engine)
    {
        const GrooveTemplateManager::ScopedReader reader (engine.getTemplateManager());
        return { reader->getStepVelocities().begin(), reader->getStepVelocities().begin() + reader->getTotalSteps() };
    }

    /** A 16 x 1 groove with the given velocities repeated over its steps. */
    std::unique_ptr<GrooveTemplate> makeGroove (const std::vector<float>& cycle)
    {
        auto groove = std::make_unique<GrooveTemplate>();
        groove->setName ("Depth");
        groove->setNumSteps (16);
        groove->setNumBars (1);

        // The cycle must not be empty, since the index is taken modulo its size. { 0.6, 0 } gives
        // 0.6 on the even steps and 0 on the odd ones.
        for (int i = 0; i < 16; ++i)
            groove->setStepVelocity (i, cycle[(size_t) i % cycle.size()]);

        return groove;
    }

    struct DepthCase
    {
        const char* name;
        std::vector<float> velocities;   // repeated over 16 steps
        float percent;
        std::vector<float> expected;     // repeated over 16 steps
    };

    class VelocityDepthTable : public testing::TestWithParam<DepthCase> {};
}

TEST_P (VelocityDepthTable, ScalesAroundTheMiddleOfTheSoundingRange)
{
    const auto& c = GetParam();
    LiveGrooveEditor engine;
    engine.loadGrooveForEditing (*makeGroove (c.velocities));

    KnobModulation::setVelocityDepthPercent (engine, c.percent);

    const auto velocities = publishedVelocities (engine);
    ASSERT_EQ (velocities.size(), 16u);

    for (size_t i = 0; i < velocities.size(); ++i)
        EXPECT_NEAR (velocities[i], c.expected[i % c.expected.size()], 1.0e-5f) << "step " << i;

    // The engine stores a factor, not a percentage, and holds it between 0 and 2: 150 % is stored
    // as 1.5 and 500 % as 2.
    EXPECT_FLOAT_EQ (engine.getVelocityDepth(), juce::jlimit (0.0f, 2.0f, c.percent / 100.0f));
}

INSTANTIATE_TEST_SUITE_P (KnobModulation, VelocityDepthTable, testing::Values (
    DepthCase { "FullDepthKeepsTheBase",  { 0.2f, 0.8f, 0.0f, 0.5f }, 100.0f, { 0.2f, 0.8f, 0.0f, 0.5f } },
    DepthCase { "ZeroPullsToTheMiddle",   { 0.2f, 0.8f, 0.0f, 0.5f }, 0.0f,   { 0.5f, 0.5f, 0.0f, 0.5f } },
    DepthCase { "DoubleSpreadsAndClamps", { 0.2f, 0.8f, 0.0f, 0.5f }, 200.0f, { 0.0f, 1.0f, 0.0f, 0.5f } },
    DepthCase { "EqualVelocitiesMultiply", { 0.6f, 0.0f },            150.0f, { 0.9f, 0.0f } },
    DepthCase { "EqualVelocitiesClampAt1", { 0.8f },                  150.0f, { 1.0f } },
    DepthCase { "OutOfRangeDepthIsHeld",  { 0.2f, 0.8f },             500.0f, { 0.0f, 1.0f } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (KnobModulation, DepthScalesAVelocityPatternsAccentsAndGivesThemBackExactly)
{
    // A pattern's velocities are the base the depth scales: 0 % pulls its accents to one level,
    // 200 % doubles each one's distance from the middle, and 100 % gives them back after any
    // number of changes.
    PulseWeaverAudioProcessor processor;
    auto& engine = *processor.getLiveGrooveEditor();

    const auto patternId = PatternTests::stronglyAccentedPatternId (*processor.getVelocityPatterns());
    ASSERT_TRUE (patternId.isNotEmpty());

    processor.applyVelocityPattern (patternId);
    const auto patterned = publishedVelocities (engine);
    const auto [lo, hi] = std::minmax_element (patterned.begin(), patterned.end());
    // With hardly any spread, the results at 0 %, 100 % and 200 % would lie too close together to
    // tell apart.
    ASSERT_GT (*hi - *lo, 0.3f);
    // Taken over all steps, so it matches the engine's middle only for a pattern without silent
    // steps.
    const auto middle = (*lo + *hi) / 2.0f;

    const auto expectEach = [&patterned, &engine] (const char* what, const std::function<float (float)>& expected)
    {
        const auto velocities = publishedVelocities (engine);
        // A failed size check leaves only this lambda, but it keeps the loop below from indexing
        // past the shorter list.
        ASSERT_EQ (velocities.size(), patterned.size()) << what;

        for (size_t i = 0; i < velocities.size(); ++i)
            EXPECT_NEAR (velocities[i], expected (patterned[i]), 1.0e-5f) << what << ", step " << i;
    };

    KnobModulation::setVelocityDepthPercent (engine, 0.0f);
    expectEach ("0 %", [middle] (float) { return middle; });

    KnobModulation::setVelocityDepthPercent (engine, 200.0f);
    expectEach ("200 %", [middle] (float v) { return juce::jlimit (0.0f, 1.0f, middle + 2.0f * (v - middle)); });

    // Each 0 % flattens the published accents completely, so the final 100 % can bring them back
    // only from a base that was kept apart.
    for (const auto percent : { 0.0f, 60.0f, 0.0f, 180.0f, 100.0f })
        KnobModulation::setVelocityDepthPercent (engine, percent);

    expectEach ("back at 100 %", [] (float v) { return v; });
}

TEST (KnobModulation, SwingAndMagnetismAreStoredInRangeAndPublished)
{
    LiveGrooveEditor engine;
    engine.loadGrooveForEditing (*makeGroove ({ 0.8f }));

    int published = 0;
    // Bound after the load, so that only the knob changes are counted.
    engine.onGrooveChanged = [&published] { ++published; };

    KnobModulation::setSwing (engine, 0.5f);
    EXPECT_FLOAT_EQ (engine.getSwingAmount(), 0.5f);
    {
        const GrooveTemplateManager::ScopedReader reader (engine.getTemplateManager());
        EXPECT_NEAR (reader->getStepTiming (1), 0.125f, 1.0e-6f);   // an odd step a quarter of the swing late
        EXPECT_NEAR (reader->getStepTiming (0), 0.0f, 1.0e-6f);
    }

    KnobModulation::setBeatMagnetism (engine, 3.0f);
    EXPECT_FLOAT_EQ (engine.getBeatMagnetism(), 1.0f);

    // With both amounts back at 0 every step must return to its base timing, with nothing left
    // over from the earlier settings.
    KnobModulation::setSwing (engine, 0.0f);
    KnobModulation::setBeatMagnetism (engine, 0.0f);
    {
        const GrooveTemplateManager::ScopedReader reader (engine.getTemplateManager());
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR (reader->getStepTiming (i), 0.0f, 1.0e-6f) << "step " << i;
    }

    // Two swing and two magnetism calls were made, and each one publishes exactly once, even where
    // the value was held in range.
    EXPECT_EQ (published, 4);
}
