/*
 * Adds small random shifts to a groove's step timing and velocity, driven by one seeded generator.
 * humanise() hands the pass to the engine as a callback; humaniseSteps() walks the steps in order,
 * and uniform() and gaussian() draw from the shared generator. Since each draw advances it, the
 * order and number of draws decide the result: adding, dropping or swapping one changes what later
 * steps get for the same seed.
 */
#include "editor/panel/GrooveHumaniser.h"

#include "model/editing/LiveGrooveEditor.h"
#include "model/groove/GrooveTemplate.h"
#include "model/groove/DiagnosticLine.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr double referenceTempo = 120.0;
    constexpr double beatsPerBar = 4.0;
    constexpr double fallbackSampleRate = 48000.0;

    constexpr double barStartChance = 0.15;
    constexpr double beatChance = 0.2;
    constexpr double barStartSpreadSamples = 8.0;
    constexpr double beatSpreadSamples = 10.0;
    constexpr double offStepSpreadSamples = 15.0;
    constexpr double offStepLimitSamples = 45.0;
    constexpr double lateDamping = 0.2;
    // Measured in steps, unlike the spreads above, which are in samples.
    constexpr float timingLimit = 0.4f;

    constexpr double velocitySpread = 0.05;
    constexpr double velocityJitterLimit = 0.15;
    // Higher than the sounding threshold below, so a step at 0.05 comes out at 0.1 or more.
    constexpr float lowestVelocity = 0.1f;
    constexpr float soundingThreshold = 0.01f;
}

std::optional<std::uint32_t> GrooveHumaniser::seedFromSystem()
{
    try
    {
        std::random_device device ("/dev/urandom");
        return static_cast<std::uint32_t> (device());
    }
    catch (const std::exception& e)
    {
        writeDiagnosticLine ("GrooveHumaniser::seedFromSystem: no random device: " + juce::String (e.what()));
        return std::nullopt;
    }
}

GrooveHumaniser::GrooveHumaniser (std::uint32_t seed)
    : generator (seed)
{
}

double GrooveHumaniser::uniform()
{
    return std::generate_canonical<double, std::numeric_limits<double>::digits> (generator);
}

double GrooveHumaniser::gaussian (double spread)
{
    return std::normal_distribution<double> (0.0, spread) (generator);
}

void GrooveHumaniser::humaniseSteps (GrooveTemplate& groove, double sampleRate)
{
    const auto rate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : fallbackSampleRate;

    int stepsPerBar, total;
    {
        // Held only for this read; the loop takes the lock anew for each step, so other threads
        // can get in between.
        const auto sl = groove.lock();
        stepsPerBar = groove.getNumSteps();
        total = groove.getTotalSteps();
    }

    // One step at the reference tempo, in samples, computed in single precision like the rest of
    // the grid; the spreads below are fractions of it.
    const auto samplesPerStep = (double) ((float) rate * 60.0f / (float) referenceTempo * (float) beatsPerBar / (float) stepsPerBar);
    // At 48000 Hz and 16 steps per bar a step is 6000 samples, so a spread of 15 samples becomes
    // 0.0025 of a step.
    const auto inSteps = [samplesPerStep] (double samples) { return samples / samplesPerStep; };

    const auto moveTiming = [] (float timing, double jitter)
    {
        // The limit applies to the sum, not the shift: a timing of 0.399 moved by 0.4 * 0.005
        // would reach 0.401 and stops at 0.4.
        return juce::jlimit (-timingLimit, timingLimit, timing + intensity * (float) jitter);
    };

    for (int i = 0; i < total; ++i)
    {
        const auto sl = groove.lock();
        auto velocity = groove.getStepVelocity (i);

        // Skipped before any draw, so silent steps use up no random numbers.
        if (velocity <= soundingThreshold)
            continue;

        const auto timing = groove.getStepTiming (i);
        // With 16 steps per bar, step 20 has position 4 and takes the beat branch; with 32,
        // position 16 counts as a bar start too.
        const auto position = i % stepsPerBar;
        std::optional<float> movedTiming;

        if (position % 16 == 0)
        {
            if (uniform() < barStartChance)
            {
                auto jitter = gaussian (inSteps (barStartSpreadSamples));

                if (jitter > 0.0)
                    jitter *= lateDamping;

                movedTiming = moveTiming (timing, jitter);
            }
        }
        else if (position % 4 == 0)
        {
            if (uniform() < beatChance)
                movedTiming = moveTiming (timing, gaussian (inSteps (beatSpreadSamples)));
        }
        else if (position % 2 == 1)
        {
            const auto limit = inSteps (offStepLimitSamples);
            movedTiming = moveTiming (timing, juce::jlimit (-limit, limit, gaussian (inSteps (offStepSpreadSamples))));
        }

        if (movedTiming.has_value())
            groove.setStepTiming (i, *movedTiming);

        // Limited before scaling, so the jitter moves a velocity by at most 0.4 * 0.15 = 0.06;
        // only the floor of 0.1 can raise it further.
        const auto jitter = juce::jlimit (-velocityJitterLimit, velocityJitterLimit, gaussian (velocitySpread));
        velocity = juce::jlimit (lowestVelocity, 1.0f, velocity + intensity * (float) jitter);
        groove.setStepVelocity (i, velocity);
    }
}

void GrooveHumaniser::humanise (LiveGrooveEditor& engine, std::uint32_t seed)
{
    GrooveHumaniser humaniser (seed);
    const auto sampleRate = engine.getSampleRate();

    // The callback refers to the local humaniser, so it must not be kept beyond this call.
    engine.humanise ([&humaniser, sampleRate] (GrooveTemplate& editingCopy) { humaniser.humaniseSteps (editingCopy, sampleRate); },
                     minOffsetSamples, maxOffsetSamples, intensity);
}
