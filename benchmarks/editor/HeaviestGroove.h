#pragma once

#include "plugin/PulseWeaverAudioProcessor.h"

/** Puts the heaviest grid the step editor shows into the processor's engine: four bars of 28 steps
    (sixteenth septuplets) with varied velocities and timings, and 32 grouped blocks of four hits. */
inline void loadHeaviestGroove (PulseWeaverAudioProcessor& processor)
{
    auto& engine = *processor.getLiveGrooveEditor();
    engine.setTimingParadigm (Swingloom::SixteenthSeptuplets);

    for (int step = 0; step < 112; ++step)
        engine.editStep (step, 0.2f + 0.7f * (float) (step % 5) / 4.0f, 0.05f * (float) (step % 7 - 3));

    engine.commitEdit();

    for (int k = 0; k < 32; ++k)
    {
        const int id = engine.createGroupedBlock ({ 3 * k, 3 * k + 1, 3 * k + 2 });
        engine.updateGroupedBlock (id, 4, 0.3f, 0.0f);
    }
}
