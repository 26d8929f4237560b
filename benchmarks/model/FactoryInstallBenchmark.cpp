#include "model/library/FactoryPresetInstaller.h"
#include "model/library/TemplateLibrary.h"

#include "DiscardedStandardError.h"
#include "TestFiles.h"

#include <benchmark/benchmark.h>

#include <memory>

// What a plug-in instance costs its host while it is being built: the first start-up installs the
// factory set and then reads it, every later one only checks the marker and reads. Timed on the
// wall clock, since most of the time is spent waiting for the file system to write files through.
// Standard error is discarded: a host rarely shows it, and a terminal would be timed with it.

namespace
{
    /** Times startUp (presetsRoot) on a preset root that is new for every iteration. */
    template <typename StartUp>
    void timeInFreshPresetRoot (benchmark::State& state, StartUp&& startUp)
    {
        const DiscardedStandardError quiet;

        for (auto _ : state)
        {
            state.PauseTiming();
            auto root = std::make_unique<ScopedTempFolder>();
            state.ResumeTiming();

            startUp (root->getFolder());

            state.PauseTiming();
            root.reset();
            state.ResumeTiming();
        }
    }

    void firstStartUp (benchmark::State& state)
    {
        timeInFreshPresetRoot (state, [] (const juce::File& root)
        {
            const TemplateLibrary library (root);
            benchmark::DoNotOptimize (library.getTemplateNames().size());
        });
    }

    void firstInstallation (benchmark::State& state)
    {
        timeInFreshPresetRoot (state, [] (const juce::File& root)
        {
            FactoryPresetInstaller (root.getChildFile ("Factory")).installIfNeeded();
        });
    }

    void laterStartUp (benchmark::State& state)
    {
        const DiscardedStandardError quiet;
        const ScopedTempFolder root;
        const TemplateLibrary installing (root.getFolder());

        for (auto _ : state)
        {
            const TemplateLibrary library (root.getFolder());
            benchmark::DoNotOptimize (library.getTemplateNames().size());
        }
    }

    void laterInstallationCheck (benchmark::State& state)
    {
        const DiscardedStandardError quiet;
        const ScopedTempFolder root;
        const FactoryPresetInstaller installer (root.getChildFile ("Factory"));
        installer.installIfNeeded();

        for (auto _ : state)
            installer.installIfNeeded();
    }
}

BENCHMARK (firstStartUp)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (laterStartUp)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (firstInstallation)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (laterInstallationCheck)->Unit (benchmark::kMicrosecond)->UseRealTime();
