#include "model/conversion/AudioGrooveExtractor.h"
#include "model/groove/GrooveTemplate.h"

#include "model/TestAudio.h"
#include "TestFiles.h"

#include <benchmark/benchmark.h>

// What a user waits for after dropping a drum loop on the editor: four bars at 120 beats per
// minute and 48 kHz, stereo 24-bit WAV, read, analysed and placed. The file is written once; the
// operating system keeps it cached, so the time is the decoding and the analysis.

namespace
{
    void importFourBarLoop (benchmark::State& state)
    {
        constexpr double tempo = 120.0;
        constexpr double sampleRate = 48000.0;

        const std::vector<TestAudio::Note> bar { { 0 }, { 2, 0.0, 0.3f }, { 4 }, { 6, 0.2, 0.3f }, { 7, 0.0, 0.15f },
                                                 { 8 }, { 10, 0.0, 0.3f }, { 12 }, { 14, 0.2, 0.3f } };
        const auto hits = TestAudio::repeatBar (bar, tempo, 4, 0.0);
        const auto mono = TestAudio::render (hits, TestAudio::Sound::drum, sampleRate, 960.0 / tempo + 0.2, 0.001f);

        const ScopedTempFolder folder;
        const auto file = TestAudio::write (folder.getChildFile ("loop.wav"), { mono, mono }, sampleRate);

        for (auto _ : state)
        {
            GrooveTemplate groove;
            benchmark::DoNotOptimize (AudioGrooveExtractor::extractGrooveFromAudio (file, groove, tempo));
        }
    }
}

BENCHMARK (importFourBarLoop)->Unit (benchmark::kMillisecond);
