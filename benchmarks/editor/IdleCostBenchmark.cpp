#include "editor/PulseWeaverEditor.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "plugin/RunningPlayHead.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <thread>

// What an open editor costs while the transport plays: ten seconds of the message loop (the main
// panel's 33 ms timer, the repaints it causes, the processor's change messages) next to the same
// ten seconds with the processor alone. In both, a thread of the benchmark calls processBlock in
// real time, 512 samples at 48 kHz every 10.67 ms, as a host's audio thread does.
//
// The figures are CPU milliseconds per second of wall time: the whole process, the message thread
// (the benchmark's own thread, which runs the message loop), the audio thread (its wake-ups
// included), and the rest: mostly the framework's timer thread, which also drives an open
// window's repaints at the display's rate. The X server's own drawing runs in another process and
// is not counted. Needs a display: run it under scripts/with-temp-home.sh, which starts Xvfb, as
// scripts/with-temp-home.sh build/swingloom_benchmarks --benchmark_filter=BM_Playing

#if JUCE_LINUX
namespace juce
{
    // One step of the framework's own message loop (what MessageManager::runDispatchLoop repeats),
    // declared as the framework declares it for itself: it sleeps until an event arrives.
   #if JUCE_MAJOR_VERSION >= 8
    namespace detail { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }
    using detail::dispatchNextMessageOnSystemQueue;
   #else
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
   #endif
}
#endif

namespace
{
    constexpr int blockSize = 512;
    constexpr int measuredMilliseconds = 10000;
    constexpr int settleMilliseconds = 500;

    double secondsOf (clockid_t clock)
    {
        timespec now {};
        clock_gettime (clock, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    /** Runs the message loop for the given time as a host's main thread does, asleep between events.
        (runDispatchLoopUntil wakes every millisecond to look for messages, a cost of its own that
        would be counted against the editor.) */
    void runMessageLoopFor (int milliseconds)
    {
       #if JUCE_LINUX
        // The loop ends on this message itself: a deadline checked between messages could pass
        // unseen while the loop sleeps, with no message left to wake it.
        bool timeIsUp = false;
        juce::Timer::callAfterDelay (milliseconds, [&timeIsUp] { timeIsUp = true; });

        while (! timeIsUp)
            juce::dispatchNextMessageOnSystemQueue (false);
       #else
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
       #endif
    }

    /** Calls processBlock in real time from a thread of its own while it lives, as a host's audio
        thread would. Its CPU clock can be read from any thread. */
    class HostAudioThread
    {
    public:
        explicit HostAudioThread (PulseWeaverAudioProcessor& processorToDrive)
            : processor (processorToDrive), thread ([this] { run(); })
        {
            pthread_getcpuclockid (thread.native_handle(), &cpuClock);
        }

        ~HostAudioThread()
        {
            keepRunning = false;
            thread.join();
            processor.setPlayHead (nullptr);
        }

        double getCpuSeconds() const { return secondsOf (cpuClock); }

    private:
        void run()
        {
            RunningPlayHead playHead;
            processor.setPlayHead (&playHead);
            juce::AudioBuffer<float> audio (2, blockSize);
            juce::MidiBuffer midi;
            midi.ensureSize (1 << 16);

            const auto blockDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                std::chrono::duration<double> (blockSize / RunningPlayHead::sampleRate));
            auto nextBlock = std::chrono::steady_clock::now();

            while (keepRunning)
            {
                midi.clear();
                processor.processBlock (audio, midi);
                playHead.advance (blockSize);

                nextBlock += blockDuration;
                std::this_thread::sleep_until (nextBlock);
            }
        }

        PulseWeaverAudioProcessor& processor;
        std::atomic<bool> keepRunning { true };
        clockid_t cpuClock {};
        std::thread thread;
    };

    /** The processor's editor as a host opens it, shown in a window of its own. */
    class OpenEditorWindow
    {
    public:
        explicit OpenEditorWindow (PulseWeaverAudioProcessor& processorToUse)
            : processor (processorToUse),
              editor (dynamic_cast<PulseWeaverEditor*> (processor.createEditorIfNeeded()))
        {
            editor->setTopLeftPosition (16, 16);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        ~OpenEditorWindow()
        {
            editor->removeFromDesktop();
            processor.editorBeingDeleted (editor.get());
        }

    private:
        PulseWeaverAudioProcessor& processor;
        std::unique_ptr<PulseWeaverEditor> editor;
    };

    void runTransportFor10Seconds (benchmark::State& state, bool withEditor)
    {
        // Without DISPLAY the framework would fall back to display :0, which is nobody's to use here.
        if (withEditor && juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        {
            state.SkipWithError ("the editor needs a display: run under scripts/with-temp-home.sh with Xvfb installed");
            return;
        }

        PulseWeaverAudioProcessor processor;
        processor.setPlayConfigDetails (0, 2, RunningPlayHead::sampleRate, blockSize);
        processor.prepareToPlay (RunningPlayHead::sampleRate, blockSize);

        std::unique_ptr<OpenEditorWindow> window;

        if (withEditor)
            window = std::make_unique<OpenEditorWindow> (processor);

        for (auto _ : state)
        {
            const HostAudioThread audioThread (processor);

            // The first paint of the window and the start-up messages are not the idle cost.
            runMessageLoopFor (settleMilliseconds);

            const auto wallBefore = secondsOf (CLOCK_MONOTONIC);
            const auto processBefore = secondsOf (CLOCK_PROCESS_CPUTIME_ID);
            const auto messageBefore = secondsOf (CLOCK_THREAD_CPUTIME_ID);
            const auto audioBefore = audioThread.getCpuSeconds();

            runMessageLoopFor (measuredMilliseconds);

            const auto wall = secondsOf (CLOCK_MONOTONIC) - wallBefore;
            const auto process = secondsOf (CLOCK_PROCESS_CPUTIME_ID) - processBefore;
            const auto message = secondsOf (CLOCK_THREAD_CPUTIME_ID) - messageBefore;
            const auto audio = audioThread.getCpuSeconds() - audioBefore;

            const auto perSecond = [wall] (double cpuSeconds) { return benchmark::Counter (cpuSeconds / wall * 1000.0); };
            state.counters["cpu_ms/s"] = perSecond (process);
            state.counters["message_ms/s"] = perSecond (message);
            state.counters["audio_ms/s"] = perSecond (audio);
            state.counters["rest_ms/s"] = perSecond (process - message - audio);
        }

        window.reset();
        processor.releaseResources();
    }

    void BM_PlayingWithProcessorAlone (benchmark::State& state) { runTransportFor10Seconds (state, false); }
    void BM_PlayingWithEditorOpen (benchmark::State& state)     { runTransportFor10Seconds (state, true); }
}

BENCHMARK (BM_PlayingWithProcessorAlone)->Iterations (1)->UseRealTime()->MeasureProcessCPUTime()->Unit (benchmark::kSecond);
BENCHMARK (BM_PlayingWithEditorOpen)->Iterations (1)->UseRealTime()->MeasureProcessCPUTime()->Unit (benchmark::kSecond);
