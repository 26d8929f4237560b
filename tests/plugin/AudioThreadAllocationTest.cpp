/*
 * Checks that audio processing makes no heap allocation once the first block has run. The first
 * test covers the counting tool itself, which must see both C++ new and the malloc behind JUCE
 * containers, on its own thread only. The second sets up demanding grooves, then drives the
 * processor through several thousand blocks while transport, tempo, groove and step count change,
 * summing the allocations made inside processBlock.
 */
#include "AllocationCounter.h"
#include "host/BlockDriver.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "plugin/RecordingMidiOutputPort.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Kept out of the optimiser's sight, so that a new and its delete cannot be elided.
    int* volatile escaped = nullptr;

    void allocateOnce()
    {
        escaped = new int (2);
        delete escaped;
    }
}

TEST (AllocationCounter, CountsHeapAllocationsOfItsOwnThreadOnly)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "a sanitizer owns the allocation functions";

    const AllocationCounter counter;
    EXPECT_EQ (counter.getCount(), 0);

    allocateOnce();
    EXPECT_EQ (counter.getCount(), 1);

    juce::Array<int> growing;
    growing.add (1);
    EXPECT_EQ (counter.getCount(), 2) << "JUCE's containers allocate through malloc";

    // Starts at -1 so that a thread body that never ran cannot pass for a count. The join below
    // has to come before the value is read.
    long otherThreadCount = -1;
    std::thread ([&otherThreadCount]
    {
        const AllocationCounter inner;
        allocateOnce();
        otherThreadCount = inner.getCount();
    }).join();

    EXPECT_EQ (otherThreadCount, 1);
}

TEST (AudioThreadAllocation, ProcessBlockAllocatesNothingAfterTheFirstBlock)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "a sanitizer owns the allocation functions";

    PulseWeaverAudioProcessor processor;
    auto& engine = *processor.getLiveGrooveEditor();

    // The heaviest shapes the engine makes: a curved block and a Power block of 128 hits.
    const auto curved = engine.createGroupedBlock ({ 8, 9, 10, 11 });
    ASSERT_GE (curved, 1000);
    engine.updateGroupedBlock (curved, 64, 0.3f, 0.1f, 50.0f, -30.0f, GroupedBlock::SCurve);
    const auto power = engine.createGroupedBlock ({ 20, 21, 22, 23, 24, 25, 26, 27 });
    ASSERT_GE (power, 1000);
    engine.updateGroupedBlock (power, 128, 0.5f, 0.0f, 100.0f, 40.0f, GroupedBlock::Power);
    engine.toggleStepMute (2);

    const auto record = std::make_shared<MidiOutputRecord>();
    processor.setMidiOutputPort (std::make_unique<RecordingMidiOutputPort> (record));
    processor.setMidiChannel (10);
    processor.setMidiNote (40);

    processor.setPlayConfigDetails (0, 2, 48000.0, 4096);
    processor.prepareToPlay (48000.0, 4096);

    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    juce::AudioBuffer<float> audio (2, 4096);
    juce::MidiBuffer midi;
    // Reserves event storage up front; otherwise growth of the test's own buffer inside
    // processBlock could be counted.
    midi.ensureSize (1 << 16);

    long allocations = 0;
    int events = 0;
    const int blockSizes[] { 512, 1, 4096, 333, 64, 2048, 7 };

    const auto processSome = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto size = blockSizes[i % (int) std::size (blockSizes)];
            // The last argument avoids reallocation, so the storage for 4096 samples is reused as
            // the size changes.
            audio.setSize (2, size, false, false, true);
            midi.clear();

            if (i % 5 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (3, 70, (juce::uint8) 90), 0);

            {
                // The narrow scope keeps the resizing and the input event above out of the count.
                const AllocationCounter counter;
                processor.processBlock (audio, midi);
                allocations += counter.getCount();
            }

            events += midi.getNumEvents();
            playHead.timeInSamples += size;
        }
    };

    // The first block may allocate, so its count is discarded.
    processSome (1);
    allocations = 0;

    processSome (3000);

    // Transport stops, tempo changes, the position jumps back.
    playHead.isPlaying = false;
    processSome (20);
    playHead.isPlaying = true;
    playHead.bpm = 173.5;
    playHead.timeInSamples = 1234;
    processSome (2000);

    // A host that rounds its position to ticks, and a new groove while notes sound.
    playHead.ticksPerQuarterNote = 1920.0;
    processSome (500);
    ASSERT_TRUE (processor.loadTemplate ("Swing58"));
    processSome (500);

    // A pattern shorter than a block plays once per block.
    engine.setTimingParadigm (Swingloom::SixtyFourthNotes);
    // At 173.5 beats per minute and 48 kHz a 64th note lasts about 1037 samples, so the blocks of
    // 2048 and 4096 samples are longer than this one-step pattern.
    engine.setActiveStepCount (1);
    processSome (200);

    EXPECT_EQ (allocations, 0);
    // An idle engine would allocate nothing either, so these lower bounds show that notes were
    // really produced and sent.
    EXPECT_GT (events, 1000);
    EXPECT_GT (record->sent.size(), 1000u);
}
