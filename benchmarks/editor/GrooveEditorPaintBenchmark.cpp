#include "editor/GrooveEditor.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <benchmark/benchmark.h>

// One full paint of the step editor as the main panel repaints it every 33 ms: 1200 x 700, four
// bars of 28 steps (sixteenth septuplets), 32 grouped blocks of four hits, a few selected steps,
// the transport playing. Each paint rebuilds the display cache from the published groove.

namespace
{
void paintFullEditor (benchmark::State& state)
{
    PulseWeaverAudioProcessor processor;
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

    GrooveEditor editor (&processor);
    editor.setSize (1200, 700);
    editor.selectSteps ({ 100, 101, 105 });
    editor.updatePlaybackPosition (37.0, true);

    juce::Image image (juce::Image::ARGB, 1200, 700, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (600, 350));
    }

    state.counters["blocks"] = (double) engine.getGroupedBlocks().size();
    state.counters["steps"] = (double) editor.getTotalSteps();
}
} // namespace

BENCHMARK (paintFullEditor)->Unit (benchmark::kMillisecond);
