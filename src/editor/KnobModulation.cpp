#include "editor/KnobModulation.h"

#include "model/editing/LiveGrooveEditor.h"
#include "model/groove/GrooveTemplate.h"

void KnobModulation::setSwing (LiveGrooveEditor& engine, float swing)
{
    engine.setSwingAmount (swing);
}

void KnobModulation::setBeatMagnetism (LiveGrooveEditor& engine, float magnetism)
{
    engine.setBeatMagnetism (magnetism);
}

void KnobModulation::setVelocityDepthPercent (LiveGrooveEditor& engine, float percent)
{
    // The engine rescales from its snapshot under its own lock, so changes never compound.
    engine.setVelocityDepth (juce::jlimit (0.0f, 2.0f, std::isfinite (percent) ? percent / 100.0f : 1.0f));
}

void KnobModulation::scaleVelocitiesFromSnapshot (GrooveTemplate& groove, float depth)
{
    const juce::ScopedLock gl (groove.getLock());

    const auto count = juce::jmin ((size_t) juce::jmax (0, groove.numSteps * groove.numBars),
                                   groove.stepVelocities.size());

    // Without a snapshot the current velocities, which may already carry an earlier depth, would be
    // the base: every change would compound on the last one.
    if (groove.unmodulatedVelocities.size() < count)
        groove.unmodulatedVelocities = groove.stepVelocities;

    const auto& base = groove.unmodulatedVelocities;
    auto lo = 1.0f;
    auto hi = 0.0f;

    for (size_t i = 0; i < count; ++i)
    {
        if (base[i] > 0.0f)
        {
            lo = juce::jmin (lo, base[i]);
            hi = juce::jmax (hi, base[i]);
        }
    }

    const auto range = hi - lo;

    for (size_t i = 0; i < count; ++i)
    {
        const auto b = base[i];
        float v = 0.0f;

        if (b > 0.0f)
            v = range < 0.01f ? b * depth
                              : (((b - lo) / range - 0.5f) * depth + 0.5f) * range + lo;

        groove.setStepVelocityDirect ((int) i, juce::jlimit (0.0f, 1.0f, v));
    }
}
