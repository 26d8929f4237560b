#include "plugin/PulseWeaverAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

// What a host pays for each further instance in a session: a processor built while the session's
// first one lives (it installed the factory grooves, outside the timing). Letting it go is not
// timed: the double buffer then waits for the audio thread on purpose. Timed on the wall clock,
// since reading the preset folders waits on the file system.

static void BM_ProcessorConstruction_LaterInstance (benchmark::State& state)
{
    const auto first = std::make_unique<PulseWeaverAudioProcessor>();

    for (auto _ : state)
    {
        auto processor = std::make_unique<PulseWeaverAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());

        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ProcessorConstruction_LaterInstance)->Unit (benchmark::kMillisecond)->UseRealTime();
