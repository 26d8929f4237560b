#include "editor/stepgrid/GrooveEditor.h"
#include "editor/HeaviestGroove.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <benchmark/benchmark.h>

// Full paints of the step editor: 1200 x 700, four bars of 28 steps (sixteenth septuplets), 32
// grouped blocks of four hits, a few selected steps, the transport playing. Each paint rebuilds
// the display cache from the published groove and lists what it shows (the ruler, the buttons,
// the bars, rings and blocks). The backdrop with all of it over it is kept as one image: paintFullEditor paints a grid that has not changed since
// the last paint (a repaint of the whole window), paintFullEditorAfterOneStepEdit has one step's
// velocity changed before every paint, paintFullEditorWithEveryStepChanged every step's and every
// block's hits (as after a new groove), and paintFullEditorFromNothingKept draws the backdrop too (as after a
// resize).

namespace
{
struct HeaviestGrid
{
    HeaviestGrid()
    {
        loadHeaviestGroove (processor);
        editor.setSize (1200, 700);
        editor.selectSteps ({ 100, 101, 105 });
        editor.updatePlaybackPosition (37.0, true);
    }

    void paint()
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (600, 350));
    }

    void count (benchmark::State& state)
    {
        state.counters["blocks"] = (double) processor.getLiveGrooveEditor()->getGroupedBlocks().size();
        state.counters["steps"] = (double) editor.getTotalSteps();
    }

    PulseWeaverAudioProcessor processor;
    GrooveEditor editor { &processor };
    juce::Image image { juce::Image::ARGB, 1200, 700, true };
};

void paintFullEditor (benchmark::State& state)
{
    HeaviestGrid grid;

    for (auto _ : state)
        grid.paint();

    grid.count (state);
}

void paintFullEditorAfterOneStepEdit (benchmark::State& state)
{
    HeaviestGrid grid;
    auto& engine = *grid.processor.getLiveGrooveEditor();
    int edits = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        engine.editStep (104, (edits++ % 2) == 0 ? 0.3f : 0.6f, 0.0f);
        engine.commitEdit();
        state.ResumeTiming();

        grid.paint();
    }

    grid.count (state);
}

void paintFullEditorWithEveryStepChanged (benchmark::State& state)
{
    HeaviestGrid grid;
    auto& engine = *grid.processor.getLiveGrooveEditor();
    const auto blocks = engine.getGroupedBlocks();
    int edits = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        const float velocity = (edits++ % 2) == 0 ? 0.3f : 0.6f;

        for (int step = 0; step < grid.editor.getTotalSteps(); ++step)
            engine.editStep (step, velocity, 0.0f);

        engine.commitEdit();

        for (const auto& block : blocks)
            engine.updateGroupedBlock (block.id, velocity < 0.5f ? 5 : 4, 0.3f, 0.0f);
        state.ResumeTiming();

        grid.paint();
    }

    grid.count (state);
}

void paintFullEditorFromNothingKept (benchmark::State& state)
{
    HeaviestGrid grid;

    for (auto _ : state)
    {
        state.PauseTiming();
        grid.editor.setLayerCached (false);
        grid.editor.setLayerCached (true);
        state.ResumeTiming();

        grid.paint();
    }

    grid.count (state);
}
} // namespace

BENCHMARK (paintFullEditor)->Unit (benchmark::kMillisecond);
BENCHMARK (paintFullEditorAfterOneStepEdit)->Unit (benchmark::kMillisecond);
BENCHMARK (paintFullEditorWithEveryStepChanged)->Unit (benchmark::kMillisecond);
BENCHMARK (paintFullEditorFromNothingKept)->Unit (benchmark::kMillisecond);
