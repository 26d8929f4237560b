// Restores a host's state chunk into a live processor and plays a few blocks of it. Whatever the
// bytes, the restore must not crash, hang or leak, and what plays must be well-formed MIDI: notes
// 0..127 at velocities 1..127, every event inside its block.

#include "FuzzSupport.h"
#include "host/BlockDriver.h"
#include "plugin/PulseWeaverAudioProcessor.h"

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSizes[] = { 4096, 1, 4096, 333, 4096, 2048 };
    constexpr int maxBlockSize = 4096;

    /** One processor for the whole run, as constructing one installs the factory grooves. Every
        input starts from the same state, restored first, so that a finding replays alone. */
    class Harness
    {
    public:
        Harness()
        {
            // A processor writes no state until it has one, restored or settled.
            processor.setStateInformation (nullptr, 0);
            processor.getStateInformation (initialState);
            FuzzSupport::require (initialState.getSize() > 0, "the processor wrote no state");
            processor.setPlayHead (&playHead);
            processor.prepareToPlay (sampleRate, maxBlockSize);
            playHead.bpm = 240.0;
            playHead.sampleRate = sampleRate;
        }

        void run (const std::uint8_t* data, std::size_t size)
        {
            processor.setStateInformation (initialState.getData(), (int) initialState.getSize());
            processor.setStateInformation (data, (int) size);
            playHead.timeInSamples = 0;

            for (const auto numSamples : blockSizes)
            {
                audio.setSize (2, numSamples, false, false, true);
                audio.clear();
                midi.clear();
                processor.processBlock (audio, midi);
                checkEvents (numSamples);
                playHead.timeInSamples += numSamples;
            }
        }

    private:
        void checkEvents (int numSamples) const
        {
            for (const auto metadata : midi)
            {
                FuzzSupport::require (metadata.samplePosition >= 0 && metadata.samplePosition < numSamples,
                                      "an event outside its block");

                const auto message = metadata.getMessage();
                const auto* bytes = message.getRawData();

                for (int i = 1; i < message.getRawDataSize(); ++i)
                    FuzzSupport::require (bytes[i] < 128, "a MIDI data byte with its top bit set");

                if (message.isNoteOn (true))
                {
                    FuzzSupport::require (message.getNoteNumber() >= 0 && message.getNoteNumber() <= 127, "a note outside 0..127");
                    FuzzSupport::require (message.getVelocity() >= 1 && message.getVelocity() <= 127, "a note-on velocity outside 1..127");
                }
            }
        }

        PulseWeaverAudioProcessor processor;
        TestPlayHead playHead;
        juce::MemoryBlock initialState;
        juce::AudioBuffer<float> audio { 2, maxBlockSize };
        juce::MidiBuffer midi;
    };
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Harness harness;
    harness.run (data, size);
    return 0;
}
