/*
 * Passes knob values on to the editing engine, converting velocity depth from percent to a factor.
 */
#include "editor/panel/KnobModulation.h"

#include "model/editing/LiveGrooveEditor.h"
#include <cmath>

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
    // 150 becomes 1.5; NaN or infinity becomes 1.0, the groove's own dynamics.
    engine.setVelocityDepth (std::isfinite (percent) ? percent / 100.0f : 1.0f);
}
