#include "plugin/MidiExportFile.h"

#include "plugin/PulseWeaverAudioProcessor.h"
#include "host/BlockDriver.h"
#include "DiagnosticCapture.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr double ticksPerBar = 131068.0;

    std::unique_ptr<juce::MidiFile> exportQuietly (const GrooveTemplate* groove, double tempo = 120.0)
    {
        const DiagnosticCapture quiet;    // the rendering traces every export
        return MidiExportFile::create (groove, tempo);
    }

    /** The time of the all-notes-off controller that closes the rendered bars. */
    double endOfRenderedBars (const juce::MidiFile& file)
    {
        for (const auto* event : *file.getTrack (0))
            if (event->message.isController() && event->message.getControllerNumber() == 123)
                return event->message.getTimeStamp();

        ADD_FAILURE() << "no all-notes-off controller";
        return -1.0;
    }

    std::vector<juce::uint8> bytesOf (const juce::MidiMessage& message)
    {
        return { message.getRawData(), message.getRawData() + message.getRawDataSize() };
    }

    juce::MemoryBlock write (const juce::MidiFile& file)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (file.writeTo (out));
        return out.getMemoryBlock();
    }
}

TEST (MidiExportFile, CoversTheActiveStepsInWholeBarsOfTheDivisionUpToFour)
{
    struct Case
    {
        int division;
        int bars;
        int activeSteps;
        int exportedBars;
    };

    const Case cases[] = {
        { Swingloom::SixteenthNotes, 4, 64, 4 },
        { Swingloom::SixteenthNotes, 4, 40, 3 },
        { Swingloom::SixteenthNotes, 4, 33, 3 },
        { Swingloom::SixteenthNotes, 4, 32, 2 },
        { Swingloom::SixteenthNotes, 4, 1, 1 },
        { Swingloom::ThirtySecondNotes, 8, 200, 4 },    // 7 bars would be needed
        { Swingloom::EighthTriplets, 4, 13, 2 },
        { 99, 4, 20, 2 },                               // out of range: 16 steps per bar
    };

    for (const auto& c : cases)
    {
        GrooveTemplate groove;
        groove.setTimingDivision ((Swingloom::TimingDivision) c.division);
        groove.setNumBars (c.bars);
        groove.setActiveSteps (c.activeSteps);
        ASSERT_EQ (groove.getActiveSteps(), c.activeSteps);

        const auto file = exportQuietly (&groove);
        ASSERT_NE (file, nullptr) << "division " << c.division;
        EXPECT_EQ (file->getNumTracks(), 1);
        EXPECT_EQ (file->getTimeFormat(), 32767);
        EXPECT_EQ (endOfRenderedBars (*file), c.exportedBars * ticksPerBar)
            << "division " << c.division << ", active steps " << c.activeSteps;
    }
}

TEST (MidiExportFile, TempoEventCarriesMicrosecondsPerQuarterNote)
{
    struct Case
    {
        double tempo;
        std::vector<juce::uint8> bytes;
    };

    const Case cases[] = {
        { 90.0, { 0xff, 0x51, 0x03, 0x0a, 0x2c, 0x2a } },   // 666 666
        { 120.0, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 } },  // 500 000
        { 174.5, { 0xff, 0x51, 0x03, 0x05, 0x3f, 0x1f } },  // 343 839.54..., truncated
        { 0.0, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 } },
        { -40.0, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 } },
        { std::numeric_limits<double>::quiet_NaN(), { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 } },
        { std::numeric_limits<double>::infinity(), { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 } },
        { 1.0, { 0xff, 0x51, 0x03, 0xff, 0xff, 0xff } },     // 60 000 000 does not fit three bytes
    };

    const GrooveTemplate groove;

    for (const auto& c : cases)
    {
        const auto file = exportQuietly (&groove, c.tempo);
        ASSERT_NE (file, nullptr);

        const auto& track = *file->getTrack (0);
        ASSERT_GE (track.getNumEvents(), 3);
        EXPECT_EQ (bytesOf (track.getEventPointer (1)->message), c.bytes) << "tempo " << c.tempo;
    }
}

TEST (MidiExportFile, NothingToExportGivesNoFile)
{
    EXPECT_EQ (exportQuietly (nullptr), nullptr);

    GrooveTemplate noBars;
    GrooveTemplateFields::numBars (noBars) = 0;
    EXPECT_EQ (exportQuietly (&noBars), nullptr);

    GrooveTemplate shortTimings;
    GrooveTemplateFields::stepTimings (shortTimings).resize (10);
    EXPECT_EQ (exportQuietly (&shortTimings), nullptr);
}

TEST (MidiExportFile, ZeroTimeStartsWithTheGroovesOwnEventsThenTempoAndTimeSignature)
{
    const GrooveTemplate groove;
    const auto file = exportQuietly (&groove, 90.0);
    ASSERT_NE (file, nullptr);

    const auto& track = *file->getTrack (0);
    ASSERT_GE (track.getNumEvents(), 4);

    const auto& first = track.getEventPointer (0)->message;
    EXPECT_TRUE (first.isNoteOn());
    EXPECT_EQ (first.getTimeStamp(), 0.0);
    EXPECT_TRUE (track.getEventPointer (1)->message.isTempoMetaEvent());
    EXPECT_EQ (track.getEventPointer (1)->message.getTimeStamp(), 0.0);
    EXPECT_EQ (bytesOf (track.getEventPointer (2)->message),
               (std::vector<juce::uint8> { 0xff, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60 }));
    EXPECT_EQ (track.getEventPointer (2)->message.getTimeStamp(), 0.0);
    EXPECT_GT (track.getEventPointer (3)->message.getTimeStamp(), 0.0);

    for (const auto* event : track)
        EXPECT_TRUE (! event->message.isNoteOn() || event->noteOffObject != nullptr);
}

TEST (MidiExportFile, WrittenFileReadsBackWithItsHeaderTempoAndNotes)
{
    GrooveTemplate groove;
    groove.setStepVelocity (1, 0.5f);
    groove.setStepMutedDirect (2, true);
    groove.setStepTiming (4, 0.25f);

    const auto file = exportQuietly (&groove, 90.0);
    ASSERT_NE (file, nullptr);
    const auto data = write (*file);

    // "MThd", length 6, format 1, one track, 32767 ticks per quarter note; then the track.
    const std::vector<juce::uint8> header { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x7f, 0xff, 'M', 'T', 'r', 'k' };
    ASSERT_GE (data.getSize(), header.size());
    EXPECT_EQ (std::vector<juce::uint8> (data.begin(), data.begin() + (long) header.size()), header);

    juce::MemoryInputStream in (data, false);
    juce::MidiFile readBack;
    ASSERT_TRUE (readBack.readFrom (in));
    EXPECT_EQ (readBack.getTimeFormat(), 32767);
    ASSERT_EQ (readBack.getNumTracks(), 1);

    const auto& track = *readBack.getTrack (0);
    std::vector<std::vector<juce::uint8>> metaAtZero;
    std::vector<const juce::MidiMessageSequence::MidiEventHolder*> noteOns;

    for (const auto* event : track)
    {
        const auto& m = event->message;

        if (m.isMetaEvent() && m.getTimeStamp() == 0.0)
            metaAtZero.push_back (bytesOf (m));

        if (m.isNoteOn())
            noteOns.push_back (event);
    }

    ASSERT_GE (metaAtZero.size(), 2u);
    EXPECT_EQ (metaAtZero[0], (std::vector<juce::uint8> { 0xff, 0x51, 0x03, 0x0a, 0x2c, 0x2a }));
    EXPECT_EQ (metaAtZero[1], (std::vector<juce::uint8> { 0xff, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60 }));

    // 64 steps less the muted one, note 36 on channel 1.
    ASSERT_EQ (noteOns.size(), 63u);

    for (const auto* on : noteOns)
    {
        EXPECT_EQ (on->message.getNoteNumber(), 36);
        EXPECT_EQ (on->message.getChannel(), 1);
        ASSERT_NE (on->noteOffObject, nullptr);
    }

    // Step 0 at 0; step 1 at 8191.75 (written as 8192) with velocity 0.5 -> 63; step 2 muted;
    // step 3 at 24575.25 -> 24575; step 4 a quarter of a step late: 4.25 steps = 34814.9375 -> 34815.
    EXPECT_EQ (noteOns[0]->message.getTimeStamp(), 0.0);
    EXPECT_EQ (noteOns[0]->message.getVelocity(), 101);
    EXPECT_EQ (noteOns[0]->noteOffObject->message.getTimeStamp(), 4096.0);    // half a step: 4095.875
    EXPECT_EQ (noteOns[1]->message.getTimeStamp(), 8192.0);
    EXPECT_EQ (noteOns[1]->message.getVelocity(), 63);
    EXPECT_EQ (noteOns[2]->message.getTimeStamp(), 24575.0);
    EXPECT_EQ (noteOns[3]->message.getTimeStamp(), 34815.0);
    EXPECT_EQ (endOfRenderedBars (readBack), 4 * ticksPerBar);
}

//==============================================================================
// The export and the playback of one groove with grouped blocks whose members are not contiguous.

namespace
{
    struct PlayedNote
    {
        double sample;  // from the start of the first bar, at 120 beats per minute and 48 kHz
        int velocity;
        double end = -1.0;  // where its note-off comes; -1 while it sounds
    };

    /** Adds a note-on or note-off to the notes as a synth hears them: one note-on while a note
        sounds, or a note-off while none does, fails the test. */
    void hear (std::vector<PlayedNote>& notes, const juce::MidiMessage& message, double sample)
    {
        const auto sounding = ! notes.empty() && notes.back().end < 0.0;

        if (message.isNoteOn())
        {
            EXPECT_FALSE (sounding) << "a note-on at " << sample << " while the note from " << notes.back().sample
                                    << " still sounds";
            notes.push_back ({ sample, message.getVelocity() });
        }
        else if (message.isNoteOff())
        {
            EXPECT_TRUE (sounding) << "a note-off at " << sample << " while no note sounds";

            if (sounding)
                notes.back().end = sample;
        }
    }

    constexpr double exportRate = 48000.0;
    constexpr double samplesPerTick = exportRate / 2.0 / 32767.0;  // a quarter note lasts half a second

    /** The notes of the written and re-read file, in time order. */
    std::vector<PlayedNote> exportedNotes (const PulseWeaverAudioProcessor& processor)
    {
        std::unique_ptr<juce::MidiFile> file;

        {
            const DiagnosticCapture quiet;
            file = processor.createMidiFileFromGroove();
        }

        if (file == nullptr)
        {
            ADD_FAILURE() << "nothing exported";
            return {};
        }

        const auto data = write (*file);
        juce::MemoryInputStream in (data, false);
        juce::MidiFile readBack;
        EXPECT_TRUE (readBack.readFrom (in));

        std::vector<PlayedNote> notes;

        for (const auto* event : *readBack.getTrack (0))
            hear (notes, event->message, event->message.getTimeStamp() * samplesPerTick);

        return notes;
    }

    /** The notes the processor plays over the given bars from the song's start, in time order. */
    std::vector<PlayedNote> playedNotes (PulseWeaverAudioProcessor& processor, int bars)
    {
        processor.setPlayConfigDetails (0, 2, exportRate, 480);
        processor.prepareToPlay (exportRate, 480);

        TestPlayHead playHead;
        playHead.sampleRate = exportRate;
        BlockDriver driver (processor, playHead, 480);

        std::vector<PlayedNote> notes;

        for (const auto& event : driver.run ((juce::int64) bars * 96000, { 480, 317, 64 }))
            hear (notes, event.message, (double) event.samplePosition);

        return notes;
    }

    struct BlockEdit
    {
        std::vector<int> members;
        int subdivisions;
        float tension;
        float gate;
        float fade;
        int envelope;
    };

    struct ExportCase
    {
        const char* name;
        Swingloom::TimingDivision division;
        std::vector<BlockEdit> blocks;
        float swing = 0.0f;
    };
}

TEST (MidiExportFile, HoldsTheNotesThePlaybackPlays)
{
    const ExportCase cases[] = {
        { "one block with a gap between its members", Swingloom::SixteenthNotes,
          { { { 1, 4, 6 }, 5, 0.0f, 80.0f, 0.0f, GroupedBlock::Linear } } },
        { "curved and faded blocks in several bars", Swingloom::SixteenthNotes,
          { { { 8, 11 }, 3, 0.6f, 50.0f, -40.0f, GroupedBlock::Exponential },
            { { 20, 22, 27 }, 7, -0.3f, 100.0f, 60.0f, GroupedBlock::SCurve },
            { { 50, 53, 55, 60 }, 9, 0.2f, 30.0f, 0.0f, GroupedBlock::Logarithmic } } },
        { "a triplet grid", Swingloom::EighthTriplets,
          { { { 2, 5 }, 4, 0.4f, 70.0f, 20.0f, GroupedBlock::Power },
            { { 13, 15, 19 }, 6, 0.0f, 90.0f, 0.0f, GroupedBlock::Linear } } },
        { "a strong swing, late steps running into early ones", Swingloom::SixteenthNotes,
          { { { 40, 43 }, 5, 0.3f, 100.0f, 0.0f, GroupedBlock::Linear } }, 0.8f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PulseWeaverAudioProcessor processor;
        auto& engine = *processor.getLiveGrooveEditor();
        engine.setTimingParadigm (c.division);

        // Uneven steps, so that a note in the wrong place or of the wrong step shows. The first
        // step stays on time: played early it would wrap to the end of the loop, which a file
        // starting at its first bar cannot hold.
        for (int step = 0; step < 64; ++step)
            engine.editStep (step, 0.3f + (float) (step % 7) / 10.0f, (float) ((step + 2) % 5) / 10.0f - 0.2f);

        engine.commitEdit();

        for (const auto& b : c.blocks)
        {
            const auto id = engine.createGroupedBlock (b.members);
            ASSERT_GE (id, 1000);
            engine.updateGroupedBlock (id, b.subdivisions, b.tension, 0.0f, b.gate, b.fade, b.envelope);
        }

        engine.setSwingAmount (c.swing);

        const auto exported = exportedNotes (processor);
        const auto played = playedNotes (processor, 4);
        ASSERT_FALSE (played.empty());
        ASSERT_EQ (exported.size(), played.size());

        // The file rounds to whole ticks, the playback down to whole samples.
        for (size_t i = 0; i < played.size(); ++i)
        {
            EXPECT_NEAR (exported[i].sample, played[i].sample, 1.5) << "note " << i;
            EXPECT_EQ (exported[i].velocity, played[i].velocity) << "note " << i;
        }

        // Both end every note by the next one's beginning; the file's steps last their stored
        // length, the played ones ninety per cent of a step.
        for (size_t i = 0; i + 1 < played.size(); ++i)
        {
            EXPECT_LE (played[i].end, played[i + 1].sample) << "note " << i;
            EXPECT_LE (exported[i].end, exported[i + 1].sample) << "note " << i;
        }
    }
}
