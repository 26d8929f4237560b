#include "editor/stepgrid/GrooveEditor.h"
#include "editor/HeaviestGroove.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <benchmark/benchmark.h>

// Full paints of the step editor: 1200 x 700, four bars of 28 steps (sixteenth septuplets), 32
// grouped blocks of four hits, a few selected steps, the transport playing. Each paint rebuilds
// the display cache from the published groove; the backdrop was drawn once, by the first paint at
// this size. The shapes (bars, blocks, rings, dots) are kept as images per paint: paintFullEditor
// paints a grid whose shapes the last paint kept (a repaint of the whole window, a paint after an
// edit of a few steps costs about as much), paintFullEditorAfterOneStepEdit has one step's
// velocity changed before every paint, paintFullEditorWithEveryShapeChanged none of the shapes
// kept (as after a new groove).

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

void paintFullEditorWithEveryShapeChanged (benchmark::State& state)
{
    HeaviestGrid grid;

    for (auto _ : state)
    {
        state.PauseTiming();
        grid.editor.setShapesCached (false);
        grid.editor.setShapesCached (true);
        state.ResumeTiming();

        grid.paint();
    }

    grid.count (state);
}
} // namespace

BENCHMARK (paintFullEditor)->Unit (benchmark::kMillisecond);
BENCHMARK (paintFullEditorAfterOneStepEdit)->Unit (benchmark::kMillisecond);
BENCHMARK (paintFullEditorWithEveryShapeChanged)->Unit (benchmark::kMillisecond);
