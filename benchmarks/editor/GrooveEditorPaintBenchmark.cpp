#include "editor/stepgrid/GrooveEditor.h"
#include "editor/HeaviestGroove.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <benchmark/benchmark.h>

// One full paint of the step editor, as after an edit of the whole grid: 1200 x 700, four
// bars of 28 steps (sixteenth septuplets), 32 grouped blocks of four hits, a few selected steps,
// the transport playing. Each paint rebuilds the display cache from the published groove; what
// never changes was drawn once, by the first paint at this size.

namespace
{
void paintFullEditor (benchmark::State& state)
{
    PulseWeaverAudioProcessor processor;
    loadHeaviestGroove (processor);
    auto& engine = *processor.getLiveGrooveEditor();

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
