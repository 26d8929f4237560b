#include "editor/GrooveEditor.h"
#include "editor/PulseWeaverEditor.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <benchmark/benchmark.h>

// One tick of an open, idle editor at 1200 x 700: the main panel's 33 ms timer callback and the
// repaint it causes. With the transport stopped every tick repaints the whole step editor, so the
// painted area is the step editor's rectangle of the panel, children and overlays included.

namespace
{
    void BM_IdleEditorTick (benchmark::State& state)
    {
        PulseWeaverAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);

        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
        auto& panel = *dynamic_cast<PulseWeaverEditor&> (*window).getGrooveUI();
        const auto dirty = panel.getGrooveEditor()->getBounds();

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
}

BENCHMARK (BM_IdleEditorTick)->Unit (benchmark::kMicrosecond);
