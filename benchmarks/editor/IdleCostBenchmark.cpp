#include "editor/window/PulseWeaverEditor.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "plugin/RunningPlayHead.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <thread>

// What an open editor costs: ten seconds of the message loop (the main panel's 33 ms timer, the
// repaints it causes, the processor's change messages) with the processor alone, with an empty
// editor window of the same size whose 33 ms timer does nothing (the floor any plug-in window
// pays), and with the Swingloom editor. The empty window and the Swingloom editor are measured
// one after the other in the same run, and their ratio is reported. In every case a thread of the
// benchmark calls processBlock in real time, 512 samples at 48 kHz every 10.67 ms, as a host's
// audio thread does, with the transport playing at 120 bpm or stopped.
//
// The figures are CPU milliseconds per second of wall time: the whole process, the message thread
// (the benchmark's own thread, which runs the message loop), the audio thread (its wake-ups
// included), and the rest: mostly the framework's timer thread, which also drives an open
// window's repaints at the display's rate. The X server's own drawing runs in another process and
// is not counted. Needs a display: run it under scripts/with-temp-home.sh, which starts Xvfb, as
// scripts/with-temp-home.sh build/swingloom_benchmarks --benchmark_filter=EditorAgainstEmptyWindow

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
        HostAudioThread (PulseWeaverAudioProcessor& processorToDrive, bool transportPlaying)
            : processor (processorToDrive), playing (transportPlaying), thread ([this] { run(); })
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
            RunningPlayHead playHead (playing);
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
        const bool playing;
        std::atomic<bool> keepRunning { true };
        clockid_t cpuClock {};
        std::thread thread;
    };

    /** The floor of any plug-in window: an editor of the Swingloom editor's size that fills itself
        with one colour and runs a 33 ms timer that does nothing. */
    class EmptyEditor final : public juce::AudioProcessorEditor,
                              private juce::Timer
    {
    public:
        explicit EmptyEditor (juce::AudioProcessor& processorToUse) : juce::AudioProcessorEditor (processorToUse)
        {
            setSize (GrooveUI::designWidth, GrooveUI::designHeight);
            startTimer (33);
        }

        ~EmptyEditor() override { stopTimer(); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    private:
        void timerCallback() override {}
    };

    enum class Window { none, empty, swingloom };

    /** An editor shown in a window of its own, as a host shows it: the processor's own, or the
        empty one. */
    class OpenEditorWindow
    {
    public:
        OpenEditorWindow (PulseWeaverAudioProcessor& processorToUse, Window kind)
            : processor (processorToUse),
              editor (kind == Window::swingloom ? processor.createEditorIfNeeded()
                                                : new EmptyEditor (processorToUse))
        {
            // The pointer rests outside the window, as while the user works in the host.
            juce::Desktop::setMousePosition ({ 4, 4 });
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
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    /** CPU seconds and the wall time they were spent in. */
    struct IdleCost
    {
        double wall = 0.0, process = 0.0, message = 0.0, audio = 0.0;

        IdleCost& operator+= (const IdleCost& other) noexcept
        {
            wall += other.wall; process += other.process; message += other.message; audio += other.audio;
            return *this;
        }

        /** CPU milliseconds per second of wall time. */
        double perSecond (double cpuSeconds) const noexcept { return cpuSeconds / wall * 1000.0; }
    };

    IdleCost measure (PulseWeaverAudioProcessor& processor, Window window, bool playing, int milliseconds)
    {
        std::unique_ptr<OpenEditorWindow> shown;

        if (window != Window::none)
            shown = std::make_unique<OpenEditorWindow> (processor, window);

        const HostAudioThread audioThread (processor, playing);

        // The first paint of the window and the start-up messages are not the idle cost.
        runMessageLoopFor (settleMilliseconds);

        const auto wallBefore = secondsOf (CLOCK_MONOTONIC);
        const auto processBefore = secondsOf (CLOCK_PROCESS_CPUTIME_ID);
        const auto messageBefore = secondsOf (CLOCK_THREAD_CPUTIME_ID);
        const auto audioBefore = audioThread.getCpuSeconds();

        runMessageLoopFor (milliseconds);

        return { secondsOf (CLOCK_MONOTONIC) - wallBefore,
                 secondsOf (CLOCK_PROCESS_CPUTIME_ID) - processBefore,
                 secondsOf (CLOCK_THREAD_CPUTIME_ID) - messageBefore,
                 audioThread.getCpuSeconds() - audioBefore };
    }

    bool hasDisplay (benchmark::State& state)
    {
        // Without DISPLAY the framework would fall back to display :0, which is nobody's to use here.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
            return true;

        state.SkipWithError ("the editor needs a display: run under scripts/with-temp-home.sh with Xvfb installed");
        return false;
    }

    PulseWeaverAudioProcessor& preparedProcessor (PulseWeaverAudioProcessor& processor)
    {
        processor.setPlayConfigDetails (0, 2, RunningPlayHead::sampleRate, blockSize);
        processor.prepareToPlay (RunningPlayHead::sampleRate, blockSize);
        return processor;
    }

    void BM_PlayingWithProcessorAlone (benchmark::State& state)
    {
        PulseWeaverAudioProcessor processor;
        preparedProcessor (processor);

        for (auto _ : state)
        {
            const auto cost = measure (processor, Window::none, true, measuredMilliseconds);
            state.counters["cpu_ms/s"] = cost.perSecond (cost.process);
            state.counters["message_ms/s"] = cost.perSecond (cost.message);
            state.counters["audio_ms/s"] = cost.perSecond (cost.audio);
            state.counters["rest_ms/s"] = cost.perSecond (cost.process - cost.message - cost.audio);
        }

        processor.releaseResources();
    }

    /** The Swingloom editor against the empty window, side by side in one run: ten seconds of each,
        in turns of five so that a change in the machine's load meets both alike. Argument 1 plays,
        0 stops the transport. "ratio" is the whole process's CPU with the Swingloom editor over
        that with the empty window. */
    void BM_EditorAgainstEmptyWindow (benchmark::State& state)
    {
        if (! hasDisplay (state))
            return;

        const bool playing = state.range (0) != 0;
        PulseWeaverAudioProcessor processor;
        preparedProcessor (processor);

        for (auto _ : state)
        {
            IdleCost empty, editor;

            for (int turn = 0; turn < 2; ++turn)
            {
                empty += measure (processor, Window::empty, playing, measuredMilliseconds / 2);
                editor += measure (processor, Window::swingloom, playing, measuredMilliseconds / 2);
            }

            state.counters["empty_cpu_ms/s"] = empty.perSecond (empty.process);
            state.counters["editor_cpu_ms/s"] = editor.perSecond (editor.process);
            state.counters["empty_message_ms/s"] = empty.perSecond (empty.message);
            state.counters["editor_message_ms/s"] = editor.perSecond (editor.message);
            state.counters["editor_audio_ms/s"] = editor.perSecond (editor.audio);
            state.counters["ratio"] = editor.perSecond (editor.process) / empty.perSecond (empty.process);
        }

        processor.releaseResources();
    }
}

BENCHMARK (BM_PlayingWithProcessorAlone)->Iterations (1)->UseRealTime()->MeasureProcessCPUTime()->Unit (benchmark::kSecond);
BENCHMARK (BM_EditorAgainstEmptyWindow)->ArgName ("playing")->Arg (1)->Arg (0)
    ->Iterations (1)->UseRealTime()->MeasureProcessCPUTime()->Unit (benchmark::kSecond);
