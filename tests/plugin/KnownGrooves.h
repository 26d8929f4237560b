#pragma once

#include "model/groove/GrooveTemplate.h"

#include <memory>

/** Two known grooves for the combination tests. Every step differs from every other, so a step
    taken from the wrong index shows. */
namespace KnownGrooves
{
    inline float velocityOfA (int i)   { return 0.40f + 0.005f * (float) i; }
    inline float timingOfA (int i)     { return 0.002f * (float) i - 0.05f; }
    inline float velocityOfB (int i)   { return 0.90f - 0.01f * (float) i; }
    inline float timingOfB (int i)     { return 0.004f * (float) i - 0.3f; }

    /** A groove of the division's steps per bar and the given bars, every step set. */
    inline std::unique_ptr<GrooveTemplate> make (Swingloom::TimingDivision division, int bars,
                                                 float (*velocity) (int), float (*timing) (int))
    {
        auto groove = std::make_unique<GrooveTemplate>();
        groove->setTimingDivision (division);
        groove->setNumBars (bars);

        for (int i = 0; i < groove->getTotalSteps(); ++i)
        {
            groove->setStepVelocity (i, velocity (i));
            groove->setStepTiming (i, timing (i));
        }

        return groove;
    }

    inline std::unique_ptr<GrooveTemplate> makeA (int bars = 4)
    {
        return make (Swingloom::SixteenthNotes, bars, velocityOfA, timingOfA);
    }

    inline std::unique_ptr<GrooveTemplate> makeB (int bars = 4)
    {
        return make (Swingloom::SixteenthNotes, bars, velocityOfB, timingOfB);
    }
}
