#include "host/PluginHost.h"

#include <benchmark/benchmark.h>

#include <memory>

// What a DAW pays to add one more instance to a session: it scans the bundle and builds an
// instance, while the session's first instance lives. Swingloom's bundle side by side with an empty
// JUCE plug-in's (the SwingloomEmpty_VST3 target, built on request only:
// cmake --build build --target SwingloomEmpty_VST3). Letting the instance go is not timed.

namespace
{
    void loadLaterInstances (benchmark::State& state, const juce::File& bundle)
    {
        if (! bundle.isDirectory())
        {
            state.SkipWithError ("the bundle is not built");
            return;
        }

        PluginHost first (bundle);

        if (! first.createInstance (48000.0, 512))
        {
            state.SkipWithError (first.getLastError().toRawUTF8());
            return;
        }

        for (auto _ : state)
        {
            auto host = std::make_unique<PluginHost> (bundle);
            const auto created = host->createInstance (48000.0, 512);

            state.PauseTiming();
            const auto error = host->getLastError();
            host.reset();
            state.ResumeTiming();

            if (! created)
            {
                state.SkipWithError (error.toRawUTF8());
                return;
            }
        }
    }
}

static void BM_BundleLoad_LaterInstance_Swingloom (benchmark::State& state)
{
    loadLaterInstances (state, PluginHost::getBuiltBundle());
}
BENCHMARK (BM_BundleLoad_LaterInstance_Swingloom)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_BundleLoad_LaterInstance_EmptyPlugin (benchmark::State& state)
{
    loadLaterInstances (state, juce::File (SWINGLOOM_EMPTY_VST3_BUNDLE));
}
BENCHMARK (BM_BundleLoad_LaterInstance_EmptyPlugin)->Unit (benchmark::kMillisecond)->UseRealTime();
