/*
 * Answers span and membership questions about a block and brings its settings into range, touching
 * nothing but the blocks passed in.
 */
#include "model/groove/GroupedBlock.h"

#include "model/groove/FiniteClamp.h"

#include <algorithm>

bool GroupedBlock::overlaps (const GroupedBlock& other) const noexcept
{
    // Both ends are inclusive, so spans 0..3 and 3..5 overlap: the later start, 3, equals the
    // earlier end.
    return juce::jmax (startStep, other.startStep) <= juce::jmin (endStep, other.endStep);
}

bool GroupedBlock::hasMember (int step) const noexcept
{
    if (stepIndices.empty())
        return startStep <= step && step <= endStep;

    return std::find (stepIndices.begin(), stepIndices.end(), step) != stepIndices.end();
}

void GroupedBlock::limitSettings() noexcept
{
    const GroupedBlock defaults;

    envelopeType = juce::jlimit ((int) Linear, (int) Power, envelopeType);
    // Relies on the envelope limited above: 200 hits become 128 with Power and stay 200 otherwise.
    subdivisions = juce::jlimit (1, envelopeType == Power ? 128 : 256, subdivisions);
    tension = clampFinite (tension, -1.0f, 1.0f, defaults.tension);
    rotation = clampFinite (rotation, -1.0f, 1.0f, defaults.rotation);
    velocity = clampFinite (velocity, 0.0f, 1.0f, defaults.velocity);
    gate = clampFinite (gate, 10.0f, 100.0f, defaults.gate);
    fade = clampFinite (fade, -100.0f, 100.0f, defaults.fade);
    gridOffset = clampFinite (gridOffset, -0.5f, 0.5f, defaults.gridOffset);
}
