#include "editor/stepgrid/GrooveEditor.h"
#include "editor/window/PulseWeaverEditor.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <benchmark/benchmark.h>

// One tick of an open editor at 1200 x 700: the main panel's 33 ms timer callback, and the repaint
// of the step editor's ruler (children and overlays included) that a tick causes when the playhead
// moves to another step. The second figure leaves the step editor out, which shows the panel's own
// share. An idle tick (transport stopped, nothing changed) repaints nothing: the third figure is
// the timer callback alone.

namespace
{
    void runIdleTicks (benchmark::State& state, bool withStepEditor, bool withRepaint = true)
    {
        PulseWeaverAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);

        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
        auto& panel = *dynamic_cast<PulseWeaverEditor&> (*window).getGrooveUI();
        auto& stepEditor = *panel.getGrooveEditor();
        const auto dirty = stepEditor.getRulerArea() + stepEditor.getPosition();
        stepEditor.setVisible (withStepEditor);

        juce::Image canvas (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);

        for (auto _ : state)
        {
            panel.timerCallback();

            if (! withRepaint)
                continue;

            juce::Graphics g (canvas);
            g.reduceClipRegion (dirty);
            panel.paintEntireComponent (g, true);
        }

        processor.editorBeingDeleted (window.get());
        window.reset();
        processor.releaseResources();
    }

    void BM_IdleEditorTick (benchmark::State& state)             { runIdleTicks (state, true); }
    void BM_IdleEditorTickWithoutStepEditor (benchmark::State& state) { runIdleTicks (state, false); }
    void BM_IdleEditorTickWithoutRepaint (benchmark::State& state) { runIdleTicks (state, true, false); }
}

BENCHMARK (BM_IdleEditorTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_IdleEditorTickWithoutStepEditor)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_IdleEditorTickWithoutRepaint)->Unit (benchmark::kMicrosecond);
