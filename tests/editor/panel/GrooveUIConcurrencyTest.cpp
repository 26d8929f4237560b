/*
 * Restores a plug-in state on one thread and processes audio on another while the message thread
 * pumps the open panel, then checks that panel and engine agree on the restored groove. A separate
 * engine builds the state chunk, and a scripted play head gives the audio loop a moving transport.
 * Both threads are joined before the closing comparisons, so those read settled values.
 */
#include "editor/EditorTestSupport.h"
#include "plugin/PluginState.h"
#include "ui/controls/ActiveStepsSlider.h"

#include <thread>

using namespace EditorTest;

namespace
{
    class FixedPlayHead final : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (playing.load());
            info.setBpm (120.0);
            info.setPpqPosition (quarterNotes.load());
            // At 120 BPM a quarter note lasts 0.5 s, so 24000 samples per quarter means 48 kHz:
            // position 0.5 gives sample 12000.
            info.setTimeInSamples ((juce::int64) (quarterNotes.load() * 24000.0));
            return info;
        }

        std::atomic<bool> playing { true };
        std::atomic<double> quarterNotes { 0.0 };
    };

    /** The plug-in's state as a host would store it after the user picked eighth notes and 24
        active steps, with the swing knob turned. */
    juce::MemoryBlock eighthNoteState (const VelocityPatterns& patterns)
    {
        LiveGrooveEditor engine;
        engine.setTimingParadigm (Swingloom::EighthNotes);
        engine.setActiveStepCount (24);
        engine.setSwingAmount (0.4f);

        juce::MemoryBlock chunk;
        PluginState::write ({ "Restored", "", 0, 1.0f }, engine, patterns, chunk);
        return chunk;
    }

    class GrooveUIConcurrency : public EditorFixture {};
}

TEST_F (GrooveUIConcurrency, OtherThreadsReachThePanelOnlyThroughTheChangeMask)
{
    // A host thread restores the state over and over while the audio thread plays; the message
    // thread runs the panel meanwhile. What the panel shows at the end is the restored groove.
    const auto state = eighthNoteState (*processor.getVelocityPatterns());
    FixedPlayHead playHead;
    processor.setPlayHead (&playHead);

    std::atomic<bool> stopAudio { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (double position = 0.0; ! stopAudio.load(); position += 0.5)
        {
            playHead.quarterNotes = position;
            processor.processBlock (buffer, midi);
            midi.clear();
        }
    });

    std::atomic<bool> restoring { true };
    std::thread host ([&]
    {
        for (int i = 0; i < 25; ++i)
        {
            processor.setStateInformation (state.getData(), (int) state.getSize());
            juce::Thread::sleep (2);
        }

        // Set after the last restore, so the wait below cannot end between two of them.
        restoring = false;
    });

    auto* slider = findChild<ActiveStepsSlider> (panel(), "ActiveStepsSlider");
    // Eighth notes give the slider a maximum of 32 instead of the 64 it opens with.
    const auto settled = pumpUntil ([&] { return ! restoring.load() && slider->getMaximum() == 32.0 && (int) slider->getValue() == 24; }, 10000);
    host.join();
    pump (100);

    stopAudio = true;
    // The audio loop must have ended before the play head is taken away and goes out of scope with
    // this test.
    audio.join();
    processor.setPlayHead (nullptr);

    // Checked only after both joins, because returning early with a joinable thread would
    // terminate the program.
    EXPECT_TRUE (settled);
    EXPECT_EQ (engine().getActiveStepCount(), 24);
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::EighthNotes);

    for (auto* child : panel().getChildren())
        if (auto* knob = dynamic_cast<ParameterKnob*> (child))
        {
            // Velocity depth is a factor in the engine and a percentage on its knob: 1.0 shows as
            // 100.
            const auto expected = knobName (*knob) == "Swing" ? engine().getSwingAmount()
                                : knobName (*knob) == "Magnetism" ? engine().getBeatMagnetism()
                                                                  : engine().getVelocityDepth() * 100.0f;
            EXPECT_NEAR (knob->getValue(), expected, 0.01f) << knobName (*knob);
        }
}
