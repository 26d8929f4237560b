#include "editor/stepgrid/RulerPlayhead.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A host position a hair before a step's start (1.3333333 for the second eighth triplet)
    // still shows that step.
    constexpr double stepTolerance = 1.0e-6;
}

int RulerPlayhead::stepAt (double positionInSixteenths, int stepsPerBar, int loopSteps) noexcept
{
    const auto loop = std::max (1, loopSteps);
    const auto perBar = stepsPerBar > 0 ? stepsPerBar : 16;
    auto inSteps = std::fmod (positionInSixteenths * (double) perBar / 16.0 + stepTolerance, (double) loop);

    if (! std::isfinite (inSteps))
        return 0;

    if (inSteps < 0.0)
        inSteps += loop;

    return std::clamp ((int) inSteps, 0, loop - 1);
}

float RulerPlayhead::gridFraction (int step, int gridSteps) noexcept
{
    if (step <= 0 || gridSteps <= 0)
        return 0.0f;

    return std::min (1.0f, (float) step / (float) gridSteps);
}
