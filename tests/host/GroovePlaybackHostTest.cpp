/*
 * Checks when the plug-in's notes start and end, and that it falls silent when the transport
 * stops, gives no position or has an unusable tempo. Each test prepares an instance through the
 * fixture, sets up the play head, runs blocks and compares sample positions. Preparing again
 * starts those positions at 0, but the play head keeps its time and tempo, so loops over several
 * cases set them back themselves. At 120 BPM and 48 kHz a step is 6000 samples, of which a note
 * sounds for 5400.
 */
#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <map>

// The built bundle, loaded as a DAW loads it, plays its default groove: 16 steps per bar over four
// bars, every step at velocity 0.8 on the grid.

namespace
{
    std::vector<HostedMidiEvent> noteOns (const std::vector<HostedMidiEvent>& events)
    {
        std::vector<HostedMidiEvent> ons;
        std::copy_if (events.begin(), events.end(), std::back_inserter (ons),
                      [] (auto& e) { return e.message.isNoteOn(); });
        return ons;
    }

    std::vector<HostedMidiEvent> noteOffs (const std::vector<HostedMidiEvent>& events)
    {
        std::vector<HostedMidiEvent> offs;
        // The false keeps note-ons of velocity 0 from counting as note-offs.
        std::copy_if (events.begin(), events.end(), std::back_inserter (offs),
                      [] (auto& e) { return e.message.isNoteOff (false); });
        return offs;
    }

    class GroovePlaybackHostTest : public ::testing::Test
    {
    protected:
        void start (double sampleRate, int blockSize)
        {
            ASSERT_TRUE (host.createInstance (sampleRate, blockSize)) << host.getLastError();
        }

        PluginHost host;
    };
}

TEST_F (GroovePlaybackHostTest, DefaultGrooveSoundsEverySixThousandSamplesAt120BpmAnd48kHz)
{
    start (48000.0, 6000);
    // A cycle is 64 steps of 6000 samples, 384000 in all, so two cycles give 128 notes. Blocks of
    // exactly one step hold a note's start and its end, which is why the events below alternate
    // between on and off.
    const auto events = host.run (2 * 384000, { 6000 });

    ASSERT_EQ (events.size(), 2u * 128);

    for (size_t n = 0; n < 128; ++n)
    {
        const auto& on = events[2 * n].message;
        const auto& off = events[2 * n + 1].message;

        EXPECT_TRUE (on.isNoteOn()) << n;
        EXPECT_EQ (on.getChannel(), 1);
        EXPECT_EQ (on.getNoteNumber(), 36);
        // 0.8 x 127 is 101.6; the fraction is dropped, not rounded up.
        EXPECT_EQ (on.getVelocity(), 101);
        EXPECT_EQ (events[2 * n].samplePosition, (juce::int64) n * 6000);

        EXPECT_TRUE (off.isNoteOff (false)) << n;
        EXPECT_EQ (off.getNoteNumber(), 36);
        EXPECT_EQ (events[2 * n + 1].samplePosition, (juce::int64) n * 6000 + 5400);
    }

    const auto& audio = host.getLastAudio();

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        EXPECT_EQ (audio.getMagnitude (channel, 0, audio.getNumSamples()), 0.0f);
}

TEST_F (GroovePlaybackHostTest, EveryStepSoundsOnceOnItsSampleAndLastsItsLengthAlsoWhenTheHostRoundsItsPosition)
{
    // Hosts that count musical time in ticks report block positions a few samples off; blocks
    // that continue each other must still play every step once, on its sample, for 5400 samples.
    struct Case { int blockSize; double ticksPerQuarterNote; };
    // A quarter note is 24000 samples here, so a tick is 12.5 samples at 1920 ticks and 25 at 960:
    // a reported position can be off by up to half of that. Zero ticks leaves the position exact.
    const Case cases[] { { 512, 0.0 }, { 1024, 0.0 }, { 256, 1920.0 }, { 64, 1920.0 }, { 1024, 1920.0 },
                         { 64, 960.0 }, { 441, 960.0 }, { 1, 1920.0 } };

    for (const auto& c : cases)
    {
        start (48000.0, c.blockSize);
        // The case before left the play head at 389400, in the middle of a cycle.
        host.getPlayHead().timeInSamples = 0;
        host.getPlayHead().ticksPerQuarterNote = c.ticksPerQuarterNote;

        // One cycle and the last note's length; the next cycle begins at 384000.
        const auto events = host.run (384000 + 5400, { c.blockSize });
        const auto ons = noteOns (events);
        const auto offs = noteOffs (events);
        ASSERT_FALSE (ons.empty());
        ASSERT_EQ (ons.back().samplePosition, 384000);

        // The 65th note starts at 384000 and would end at 389400, the first sample after the run,
        // so it has no note-off here.
        ASSERT_EQ (ons.size(), 65u) << c.blockSize << " " << c.ticksPerQuarterNote;
        ASSERT_EQ (offs.size(), 64u) << c.blockSize << " " << c.ticksPerQuarterNote;

        for (size_t i = 0; i < 64; ++i)
        {
            const auto onset = (juce::int64) i * 6000;
            EXPECT_EQ (ons[i].samplePosition, onset) << c.blockSize << " " << c.ticksPerQuarterNote;
            EXPECT_EQ (offs[i].samplePosition, onset + 5400) << c.blockSize << " " << c.ticksPerQuarterNote;
        }
    }
}

TEST_F (GroovePlaybackHostTest, BlockStartingJustBeforeAStepPlacesItInsideAndItsNoteOffLater)
{
    start (48000.0, 512);
    // The step at 6000 on the play head lies 100 samples into this block, and positions count from
    // the driver's start, hence 100 and not 6000. The note ends at 100 + 5400, well after the
    // block.
    host.getPlayHead().timeInSamples = 5900;
    const auto first = host.processBlock (512);

    ASSERT_EQ (first.size(), 1u);
    EXPECT_TRUE (first[0].message.isNoteOn());
    EXPECT_EQ (first[0].samplePosition, 100);
    EXPECT_EQ (first[0].message.getVelocity(), 101);

    // Ends at position 5912, before the next step at 6100, so the note-off is the only event left.
    const auto rest = host.run (5400, { 512 });
    ASSERT_EQ (rest.size(), 1u);
    EXPECT_TRUE (rest[0].message.isNoteOff (false));
    EXPECT_EQ (rest[0].samplePosition, 5500);
}

TEST_F (GroovePlaybackHostTest, StoppingTheTransportEndsTheSoundingNoteAtOnce)
{
    start (48000.0, 512);
    ASSERT_EQ (noteOns (host.processBlock (512)).size(), 1u);

    host.getPlayHead().isPlaying = false;
    const auto stopped = host.processBlock (512);
    // The note-off comes on the first sample of the stopped block, 512, instead of at 5400, where
    // the note would have ended.
    ASSERT_EQ (stopped.size(), 1u);
    EXPECT_TRUE (stopped[0].message.isNoteOff (false));
    EXPECT_EQ (stopped[0].samplePosition, 512);

    // This stretch passes 5400, so a second note-off for the same note would show up.
    EXPECT_TRUE (host.run (12000, { 512 }).empty());
}

TEST_F (GroovePlaybackHostTest, StoppedTransportPlaysNothingAndDropsIncomingMidi)
{
    start (48000.0, 512);
    host.getPlayHead().isPlaying = false;

    juce::MidiBuffer incoming;
    incoming.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    EXPECT_TRUE (host.processBlock (512, incoming).empty());
    EXPECT_TRUE (host.run (48000, { 512 }).empty());

    // A play head without a position counts as stopped too.
    host.getPlayHead().isPlaying = true;
    // The transport is set playing again first, so that only the absent position can silence the
    // block.
    host.getPlayHead().hasPosition = false;
    EXPECT_TRUE (host.processBlock (512, incoming).empty());
}

TEST_F (GroovePlaybackHostTest, HostWithoutTempoPlaysAt120)
{
    start (48000.0, 480);
    host.getPlayHead().hasTempo = false;
    const auto ons = noteOns (host.run (48000, { 480 }));

    // One second at 120 BPM holds eight steps, from 0 to 42000; the ninth would fall on 48000,
    // just past the run.
    ASSERT_EQ (ons.size(), 8u);

    for (size_t i = 0; i < ons.size(); ++i)
        EXPECT_EQ (ons[i].samplePosition, (juce::int64) i * 6000);
}

TEST_F (GroovePlaybackHostTest, UnusableTempoPlaysNothing)
{
    start (48000.0, 512);

    // The transport keeps playing, but at 0 BPM the musical position stands still, and at -90 it
    // runs backwards by 1.5 quarter notes a second.
    for (const auto tempo : { 0.0, -90.0 })
    {
        host.getPlayHead().bpm = tempo;
        EXPECT_TRUE (host.run (48000, { 512 }).empty()) << tempo;
    }
}

TEST_F (GroovePlaybackHostTest, EveryStepSoundsOncePerCycleWhateverTheBlockSizes)
{
    struct Case { double tempo; double sampleRate; std::vector<int> blocks; };
    const Case cases[] {
        { 120.0, 48000.0, { 511 } },
        { 133.7, 44100.0, { 441, 1, 1023, 64 } },
        { 97.3, 96000.0, { 4096, 17, 999 } },
        { 174.0, 44100.0, { 127 } },
    };

    for (const auto& c : cases)
    {
        // 4096 is the largest block in the cases, and no block may exceed the size the instance
        // was prepared for.
        start (c.sampleRate, 4096);
        host.getPlayHead().bpm = c.tempo;
        host.getPlayHead().timeInSamples = 0;

        // Exactly two cycles of 64 sixteenths: the third cycle starts on the first sample after.
        const auto samplesPerStep = c.sampleRate * 15.0 / c.tempo;
        // A sixteenth lasts 15 / tempo seconds: at 133.7 BPM and 44.1 kHz that is about 4947.64
        // samples, and 128 of them are 633298.43. Rounding down keeps the third cycle's first step
        // out.
        const auto ons = noteOns (host.run ((juce::int64) std::floor (128.0 * samplesPerStep), c.blocks));

        std::map<juce::int64, int> perStep;

        // Each onset counts for its nearest step, so a missed step leaves the map short of 128
        // entries and a doubled one raises a count to 2.
        for (const auto& on : ons)
            ++perStep[(juce::int64) std::llround ((double) on.samplePosition / samplesPerStep)];

        EXPECT_EQ (perStep.size(), 128u) << c.tempo;

        for (const auto& [step, count] : perStep)
            EXPECT_EQ (count, 1) << "tempo " << c.tempo << ", step " << step;

        // Steps fall between samples, so an onset may sit on either neighbouring sample: step 1 at
        // 4947.64 may sound at 4947 or 4948.
        for (const auto& on : ons)
            EXPECT_LT (std::abs ((double) on.samplePosition - std::round ((double) on.samplePosition / samplesPerStep) * samplesPerStep), 1.0);
    }
}
