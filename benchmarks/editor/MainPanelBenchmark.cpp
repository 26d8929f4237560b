#include "editor/GrooveEditor.h"
#include "editor/PulseWeaverEditor.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <benchmark/benchmark.h>

// One tick of an open, idle editor at 1200 x 700: the main panel's 33 ms timer callback and the
// repaint it causes. With the transport stopped every tick repaints the whole step editor, so the
// painted area is the step editor's rectangle of the panel, children and overlays included.
// The second figure leaves the step editor out, which shows the panel's own share; the step
// editor's painting has a benchmark of its own.

namespace
{
    void runIdleTicks (benchmark::State& state, bool withStepEditor)
    {
        PulseWeaverAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);

        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
        auto& panel = *dynamic_cast<PulseWeaverEditor&> (*window).getGrooveUI();
        auto& stepEditor = *panel.getGrooveEditor();
        const auto dirty = stepEditor.getBounds();
        stepEditor.setVisible (withStepEditor);

        juce::Image canvas (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);

        for (auto _ : state)
        {
            panel.timerCallback();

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
}

BENCHMARK (BM_IdleEditorTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_IdleEditorTickWithoutStepEditor)->Unit (benchmark::kMicrosecond);
