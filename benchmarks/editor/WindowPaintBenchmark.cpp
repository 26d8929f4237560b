#include "editor/stepgrid/GrooveEditor.h"
#include "editor/HeaviestGroove.h"
#include "editor/window/PulseWeaverEditor.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

// The whole editor window at 1200 x 700: opening it the first time, from createEditor until the
// window's first paint is on the screen, and one full paint of an open window showing the
// heaviest grid (four bars of 28 steps, 32 grouped blocks).
//
// The first open is cold only in a process that has opened no editor before: run it alone, as
// scripts/with-temp-home.sh build/swingloom_benchmarks --benchmark_filter=BM_FirstOpenToFirstPaint
// (it needs the display that script starts).

namespace
{
    bool hasDisplay (benchmark::State& state)
    {
        // Without DISPLAY the framework would fall back to display :0, which is nobody's to use here.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
            return true;

        state.SkipWithError ("the editor needs a display: run under scripts/with-temp-home.sh with Xvfb installed");
        return false;
    }

    void BM_FirstOpenToFirstPaint (benchmark::State& state)
    {
        if (! hasDisplay (state))
            return;

        PulseWeaverAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);

        for (auto _ : state)
        {
            using Clock = std::chrono::steady_clock;
            const auto millisecondsSince = [] (Clock::time_point t) { return std::chrono::duration<double, std::milli> (Clock::now() - t).count(); };
            const auto start = Clock::now();

            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            const auto created = millisecondsSince (start);

            editor->setTopLeftPosition (16, 16);
            editor->addToDesktop (0);
            editor->setVisible (true);
            const auto shown = millisecondsSince (start);

            editor->getPeer()->performAnyPendingRepaintsNow();
            const auto painted = millisecondsSince (start);

            state.SetIterationTime (painted / 1000.0);
            state.counters["create_ms"] = created;
            state.counters["show_ms"] = shown - created;
            state.counters["paint_ms"] = painted - shown;

            editor->removeFromDesktop();
            processor.editorBeingDeleted (editor.get());
        }

        processor.releaseResources();
    }

    void BM_FullWindowPaint (benchmark::State& state)
    {
        PulseWeaverAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        loadHeaviestGroove (processor);

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto& panel = *dynamic_cast<PulseWeaverEditor&> (*editor).getGrooveUI();
        panel.getGrooveEditor()->selectSteps ({ 100, 101, 105 });
        panel.getGrooveEditor()->updatePlaybackPosition (37.0, true);

        juce::Image canvas (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (canvas);
            editor->paintEntireComponent (g, true);
            benchmark::DoNotOptimize (canvas.getPixelAt (600, 350));
        }

        processor.editorBeingDeleted (editor.get());
        editor.reset();
        processor.releaseResources();
    }
}

BENCHMARK (BM_FirstOpenToFirstPaint)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FullWindowPaint)->Unit (benchmark::kMillisecond);
