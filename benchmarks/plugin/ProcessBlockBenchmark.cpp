#include "plugin/PulseWeaverAudioProcessor.h"
#include "plugin/RunningPlayHead.h"

#include <benchmark/benchmark.h>

// processBlock at 48 kHz, 120 bpm, 512-sample blocks over a running transport, for a plain
// 64-step groove and for grooves full of grouped blocks.

namespace
{
    /** A 16-by-4 groove whose 64 steps are cut into equal grouped blocks with the given hits. */
    std::unique_ptr<GrooveTemplate> makeBlockGroove (const std::vector<int>& subdivisions)
    {
        auto groove = std::make_unique<GrooveTemplate>();
        groove->setNumSteps (16);
        groove->setNumBars (4);
        groove->initDefaultPattern();

        const auto count = (int) subdivisions.size();
        const auto length = 64 / count;

        for (int k = 0; k < count; ++k)
        {
            GroupedBlock block;
            block.startStep = k * length;
            block.endStep = k * length + length - 1;
            block.subdivisions = subdivisions[(size_t) k];
            block.gate = 100.0f;
            block.velocity = 0.85f;
            block.id = k + 1;
            groove->addGroupedBlock (block);
        }

        return groove;
    }

    std::unique_ptr<GrooveTemplate> makeSteppedGroove()
    {
        auto groove = std::make_unique<GrooveTemplate>();
        groove->setNumSteps (16);
        groove->setNumBars (4);
        groove->initDefaultPattern();

        for (int step = 0; step < 64; ++step)
        {
            groove->setStepVelocity (step, 0.3f + 0.7f * (float) ((step * 7) % 16) / 15.0f);
            groove->setStepTiming (step, step % 2 == 1 ? 0.12f : 0.0f);
        }

        return groove;
    }

    /** Plays the groove, or, without one, the named groove of the processor's library. */
    void processBlocks (benchmark::State& state, std::unique_ptr<GrooveTemplate> groove, const juce::String& libraryGroove = {})
    {
        PulseWeaverAudioProcessor processor;

        if (groove == nullptr)
        {
            auto& library = processor.getTemplateLibrary();
            const auto* stored = library.getTemplate (libraryGroove);

            if (stored == nullptr)
            {
                state.SkipWithError ("the factory groove is not installed");
                return;
            }

            processor.getLiveGrooveEditor()->loadGrooveForEditing (*stored);
        }
        else
        {
            processor.getLiveGrooveEditor()->loadGrooveForEditing (*groove);
        }

        processor.setPlayConfigDetails (0, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        RunningPlayHead playHead;
        processor.setPlayHead (&playHead);
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (1 << 16);
        juce::int64 events = 0;

        for (auto _ : state)
        {
            midi.clear();
            processor.processBlock (audio, midi);
            events += midi.getNumEvents();
            playHead.advance (512);
        }

        state.counters["events/block"] = benchmark::Counter ((double) events / (double) state.iterations());
        processor.releaseResources();
    }
}

static void BM_ProcessBlock_64Steps (benchmark::State& state)
{
    processBlocks (state, makeSteppedGroove());
}
BENCHMARK (BM_ProcessBlock_64Steps);

// The heaviest factory prime groove, as the factory installation wrote it: eight half-bar blocks
// of 23, 29, 31 and 37 hits, twice, tapered.
static void BM_ProcessBlock_HeaviestPrimeGroove (benchmark::State& state)
{
    processBlocks (state, nullptr, "Primes Half-Bar 23-29-31-37 Tapered");
}
BENCHMARK (BM_ProcessBlock_HeaviestPrimeGroove);

// Beyond anything shipped: the whole groove as 32 two-step blocks of 256 hits each.
static void BM_ProcessBlock_MostHitsTheEngineAllows (benchmark::State& state)
{
    processBlocks (state, makeBlockGroove (std::vector<int> (32, 256)));
}
BENCHMARK (BM_ProcessBlock_MostHitsTheEngineAllows);
