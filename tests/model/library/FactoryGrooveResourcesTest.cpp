/*
 * Verifies the factory groove MIDI files embedded in the binary: their names and order, the hash
 * lookup that finds them, their byte layout and the timing of their notes. Several tests walk the
 * list from getExpectedFiles(), which joins per-file figures to the traits of each machine family.
 * The bytes are read in two ways: readRawEvents() walks them directly for exact layout checks,
 * while readNoteOnTicks() goes through juce::MidiFile for the timing.
 */
#include "BinaryData.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>

namespace
{
    // Holds what the files of one machine have in common. Ticks are in the family's own
    // resolution, so 5 ticks at 960 per quarter take about half the time of 1 tick at 96.
    struct Family
    {
        const char* name;
        int ticksPerQuarter;
        int noteNumber;
        int noteOffVelocity;
        int minNoteLength, maxNoteLength; // ticks
        // Leads are positive numbers for early notes: a range of 2 to 5 allows offsets from -5 to
        // -2.
        int minEvenLead, maxEvenLead;     // ticks the eighth notes after the first lie before the grid
        bool hasTimeSignature;
        // When set, the track name inside a file counts up by one from the family's first number
        // instead of repeating the number in the file's name.
        bool trackNamesCountUp;
        int fileSize;
        // At 96 ticks per quarter a sixteenth has 24 ticks, so a single tick moves the computed
        // swing by 50 / 24, about 2.1 per cent.
        double swingTolerance;            // per cent
    };

    const Family twelveBitClassic   { "12BitClassic",       96, 36, 64,  6,  6, 0, 1, true,  false, 572, 2.5 };
    const Family ninetiesSampler    { "90sSampler",         96, 36, 64, 12, 13, 0, 1, true,  false, 570, 2.5 };
    const Family analogDrumBox      { "AnalogDrumBox",      96, 36, 64,  6,  6, 0, 1, true,  true,  573, 2.5 };
    const Family classicSeq         { "ClassicSeq",         96, 36, 64,  6,  6, 0, 1, true,  false, 569, 1.0 };
    const Family modernSeq          { "ModernSeq",         960, 29,  0, 48, 48, 2, 5, false, false, 616, 0.5 };
    const Family nuclearDrumMachine { "NuclearDrumMachine", 96, 36, 64,  6,  6, 0, 1, true,  false, 577, 1.0 };
    const Family vintageSampler     { "VintageSampler",     96, 36, 64,  6,  6, 0, 1, true,  true,  574, 2.5 };

    struct ExpectedFile
    {
        // Points to one of the family constants above, which live as long as the program, so
        // copies of this struct stay valid.
        const Family* family;
        int number;
        double meanOddOffset; // ticks
        double swing;         // per cent, within the family's tolerance
        juce::String trackName;

        juce::String getStem() const { return family->name + juce::String (number); }

        juce::String getResourceName() const
        {
            // A C++ identifier cannot begin with a digit, so 12BitClassic50 gets a leading
            // underscore and AnalogDrumBox50 does not.
            const auto stem = getStem();
            return (juce::CharacterFunctions::isDigit (stem[0]) ? "_" : "") + stem + "_mid";
        }
    };

    struct FileFigures
    {
        int number;
        double meanOddOffset;
        double swing;
    };

    /** Every embedded file in list order, with the timing its machine is known for. */
    std::vector<ExpectedFile> getExpectedFiles()
    {
        // For families whose file number is also the expected swing: { 54, 1 } becomes number 54,
        // offset 1 tick, swing 54 per cent. The other families give all three figures.
        const auto percent = [] (std::initializer_list<std::pair<int, double>> offsets)
        {
            std::vector<FileFigures> figures;

            for (const auto& [number, offset] : offsets)
                figures.push_back ({ number, offset, (double) number });

            return figures;
        };

        // The order of families and files has to match namedResourceList, which is compared index
        // by index. The rows hold 18, 18, 9, 5, 10, 6 and 5 files, 71 in all.
        const std::vector<std::pair<const Family*, std::vector<FileFigures>>> table {
            { &twelveBitClassic, percent ({ { 50, -0.6 }, { 51, -0.6 }, { 52, 0 }, { 53, 0 }, { 54, 1 }, { 55, 1 },
                                            { 56, 2 }, { 57, 2 }, { 58, 3 }, { 59, 4 }, { 60, 4 }, { 61, 4 },
                                            { 62, 5 }, { 63, 5.1 }, { 64, 6 }, { 65, 6 }, { 66, 7.1 }, { 67, 7 } }) },
            { &ninetiesSampler, percent ({ { 50, -0.4 }, { 51, -1 }, { 52, 0.3 }, { 53, 0.1 }, { 54, 1.1 }, { 55, 1.4 },
                                           { 56, 2.3 }, { 57, 2.1 }, { 58, 4 }, { 59, 3 }, { 60, 4.4 }, { 61, 5 },
                                           { 62, 5.5 }, { 63, 5.2 }, { 64, 6.1 }, { 65, 6.9 }, { 66, 7.9 }, { 67, 7.6 } }) },
            { &analogDrumBox, percent ({ { 50, -0.5 }, { 52, 0.3 }, { 54, 1.7 }, { 56, 2.3 }, { 58, 3.2 },
                                         { 60, 4.6 }, { 62, 5.1 }, { 65, 6.3 }, { 67, 7.8 } }) },
            { &classicSeq, { { 1, -1, 50 }, { 2, 1, 54 }, { 3, 3, 58 }, { 4, 5, 62 }, { 5, 7, 66 } } },
            { &modernSeq, { { 50, -3.7, 50 }, { 51, -4.3, 50 }, { 52, -3.6, 50 }, { 53, 6.6, 52 }, { 54, 16.1, 54 },
                            { 55, 16.4, 54 }, { 56, 26.5, 56 }, { 57, 26.4, 56 }, { 58, 36.2, 58 }, { 59, 36.2, 58 } } },
            { &nuclearDrumMachine, { { 1, 0, 50 }, { 2, 1, 54 }, { 3, 3.6, 59 }, { 4, 5, 62 }, { 5, 7, 67 }, { 6, 9, 70 } } },
            { &vintageSampler, percent ({ { 50, -1 }, { 54, 1 }, { 58, 3 }, { 62, 5 }, { 67, 7 } }) },
        };

        std::vector<ExpectedFile> files;

        for (const auto& [family, figures] : table)
        {
            for (size_t i = 0; i < figures.size(); ++i)
            {
                // AnalogDrumBox65 is the eighth file of its family, so its track name carries 50 +
                // 7 = 57.
                const auto trackNumber = family->trackNamesCountUp ? figures.front().number + (int) i : figures[i].number;
                files.push_back ({ family, figures[i].number, figures[i].meanOddOffset, figures[i].swing,
                                   family->name + juce::String (trackNumber) });
            }
        }

        return files;
    }

    struct RawEvent
    {
        // Absolute position in the track, the sum of the delta times up to this event.
        int tick;
        std::vector<juce::uint8> bytes; // status byte first

        bool operator== (const RawEvent& other) const { return tick == other.tick && bytes == other.bytes; }
    };

    // Puts the most significant byte first: 0x03 0xc0 gives 3 * 256 + 192 = 960. The result is an
    // int, so a four-byte value has to stay below 2 to the power 31.
    int readBigEndian (const juce::uint8* bytes, int numBytes)
    {
        int value = 0;

        for (int i = 0; i < numBytes; ++i)
            value = (value << 8) | bytes[i];

        return value;
    }

    /** Walks the single track chunk byte by byte. A juce::MidiFile accepts running status, so
        only a raw walk shows that every event carries its own status byte. */
    std::vector<RawEvent> readRawEvents (const char* data, int size)
    {
        const auto* bytes = reinterpret_cast<const juce::uint8*> (data);
        std::vector<RawEvent> events;

        // The header chunk fills 14 bytes, and the track's tag and length end at byte 22, so a
        // 572-byte file must state a track length of 550. Size is tested first to keep the two
        // reads after it inside the buffer.
        if (size < 22 || std::memcmp (bytes + 14, "MTrk", 4) != 0 || 22 + readBigEndian (bytes + 18, 4) != size)
        {
            ADD_FAILURE() << "no single track chunk filling the file";
            return events;
        }

        int pos = 22, tick = 0;

        // Reads seven bits per byte, highest first, until a byte has its top bit clear: 0x81 0x48
        // gives 128 + 72 = 200. It moves the shared pos past the bytes it reads.
        const auto readVariableLength = [&]
        {
            int value = 0;

            while (pos < size)
            {
                const auto byte = bytes[pos++];
                value = (value << 7) | (byte & 0x7f);

                if ((byte & 0x80) == 0)
                    break;
            }

            return value;
        };

        while (pos < size)
        {
            tick += readVariableLength();
            const auto status = bytes[pos];

            // A byte below 0x80 is a data byte, so the event has left out its status. The walk
            // stops here instead of guessing where the next event starts.
            if (status < 0x80)
            {
                ADD_FAILURE() << "running status at byte " << pos;
                return events;
            }

            // Marks the status byte, so the stored bytes include it but not the delta time before
            // it.
            const auto start = pos++;

            if (status == 0xff)
            {
                ++pos; // meta type
                // Since C++17 the right-hand side is evaluated first, so pos has already passed
                // the length bytes when the payload length is added.
                pos += readVariableLength();
            }
            else
            {
                // A program change, for example, has only one data byte and would put the walk out
                // of step.
                pos += 2; // every event here is a note-on or note-off
            }

            // If a length runs past the end of the data, std::min keeps the copy inside the buffer
            // and the loop ends with this event.
            events.push_back ({ tick, { bytes + start, bytes + std::min (pos, size) } });
        }

        return events;
    }

    const char* getResource (const ExpectedFile& file, int& size)
    {
        // The temporary string lives until the call returns, so the raw pointer into it stays
        // valid for the lookup.
        return BinaryData::getNamedResource (file.getResourceName().toRawUTF8(), size);
    }

    /** Note-on ticks, read the way the MIDI extraction reads the file. */
    std::vector<int> readNoteOnTicks (const char* data, int size, int& formatType, int& ticksPerQuarter)
    {
        // Passing false makes the stream read the resource in place instead of copying it.
        juce::MemoryInputStream stream (data, (size_t) size, false);
        juce::MidiFile midiFile;
        std::vector<int> ticks;

        // An unreadable file or one with several tracks gives an empty list, which callers notice
        // because they expect 64 notes.
        if (! midiFile.readFrom (stream, true, &formatType) || midiFile.getNumTracks() != 1)
            return ticks;

        ticksPerQuarter = midiFile.getTimeFormat();

        // Without an argument isNoteOn() skips note-ons of velocity 0, which count as note-offs.
        // The time stamps are still in ticks, as nothing converts them to seconds.
        for (const auto* holder : *midiFile.getTrack (0))
            if (holder->message.isNoteOn())
                ticks.push_back (juce::roundToInt (holder->message.getTimeStamp()));

        return ticks;
    }

    /** The hash the resource lookup switches on: bytes taken as signed 8-bit values. */
    juce::uint32 resourceHash (const char* name)
    {
        juce::uint32 hash = 0;

        // The cast makes 0xe8 count as -24 even on platforms where plain char is unsigned. The sum
        // is unsigned, so overflow wraps.
        for (; *name != 0; ++name)
            hash = hash * 31 + (juce::uint32) (signed char) *name;

        return hash;
    }
}

TEST (FactoryGrooveResources, ListHoldsTheSeventyOneNamesInOrder)
{
    const auto expected = getExpectedFiles();
    // Both sizes must hold before the loop, which indexes the two lists up to 70.
    ASSERT_EQ (expected.size(), 71u);
    ASSERT_EQ (BinaryData::namedResourceListSize, 71);

    for (int i = 0; i < 71; ++i)
        EXPECT_EQ (juce::String (BinaryData::namedResourceList[i]), expected[(size_t) i].getResourceName()) << "index " << i;

    // Literal names do not depend on getResourceName(), so a mistake in that helper would show
    // here. Index 36 is the first file after two families of 18.
    EXPECT_STREQ (BinaryData::namedResourceList[0], "_12BitClassic50_mid");
    EXPECT_STREQ (BinaryData::namedResourceList[36], "AnalogDrumBox50_mid");
    EXPECT_STREQ (BinaryData::namedResourceList[70], "VintageSampler67_mid");
}

TEST (FactoryGrooveResources, EveryNameHasItsOwnHashAndFindsItsFile)
{
    std::set<juce::uint32> hashes;

    for (const auto& file : getExpectedFiles())
    {
        const auto name = file.getResourceName();
        const auto hash = resourceHash (name.toRawUTF8());
        EXPECT_NE (hash, 0u) << name;  // an empty name hashes to 0 and must find nothing
        // The insertion fails if the hash was seen before. The lookup goes by the hash alone, so
        // two names sharing one could not be told apart.
        EXPECT_TRUE (hashes.insert (hash).second) << name;

        int size = -1;
        const auto* data = getResource (file, size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_EQ (size, file.family->fileSize) << name;
        EXPECT_EQ (std::memcmp (data, "MThd", 4), 0) << name;
    }
}

TEST (FactoryGrooveResources, FirstFileIsA572ByteMidiFile)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("_12BitClassic50_mid", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (size, 572);
    EXPECT_EQ (std::memcmp (data, "MThd", 4), 0);
}

TEST (FactoryGrooveResources, UnknownNullAndEmptyNamesFindNothing)
{
    // Near misses of a real name: no underscore, other case, a dot for the underscore, one
    // character too many.
    const char* const unknownNames[] = { "12BitClassic50_mid", "_12BitClassic50_MID", "_12BitClassic50.mid",
                                         "_12BitClassic50_mid_", "12BitClassic50.mid", "", nullptr };

    for (const auto* name : unknownNames)
    {
        // The non-zero start value shows that a failed lookup sets the size to 0 and does not just
        // leave it alone.
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0) << (name != nullptr ? name : "null");
    }
}

TEST (FactoryGrooveResources, LookupComparesOnlyTheSignedByteHash)
{
    int size = 0;
    const auto* target = BinaryData::getNamedResource ("_12BitClassic50_mid", size);
    ASSERT_NE (target, nullptr);

    // "...id" and "...jE" hash alike with multiplier 31: 31 * 'i' + 'd' == 31 * 'j' + 'E'.
    const char sameHashAscii[] = "_12BitClassic50_mjE";
    // 31 * 'm' + (signed) 0xe8 == 31 * 'i' + 'd' only when the byte above 127 counts negative.
    const char sameHashSignedByte[] = "_12BitClassic50_mm\xe8";
    // Confirms that the names really collide, without which the lookups below would show nothing.
    // The three endings each add 3355 to the hash: 31 * 105 + 100, 31 * 106 + 69 and 31 * 109 -
    // 24.
    ASSERT_EQ (resourceHash (sameHashAscii), resourceHash ("_12BitClassic50_mid"));
    ASSERT_EQ (resourceHash (sameHashSignedByte), resourceHash ("_12BitClassic50_mid"));

    for (const auto* name : { sameHashAscii, sameHashSignedByte })
    {
        size = 0;
        // The same address comes back for names that are not in the list, so it is the distinct
        // hashes of the real names that keep the lookup correct.
        EXPECT_EQ (BinaryData::getNamedResource (name, size), target) << name;
        EXPECT_EQ (size, 572) << name;
    }
}

TEST (FactoryGrooveResources, EveryFileIsFormatZeroWithItsFamilysLayout)
{
    for (const auto& file : getExpectedFiles())
    {
        SCOPED_TRACE (file.getStem().toStdString());
        const auto& family = *file.family;
        int size = 0;
        const auto* data = getResource (file, size);
        ASSERT_NE (data, nullptr);
        EXPECT_EQ (size, family.fileSize);

        const auto* bytes = reinterpret_cast<const juce::uint8*> (data);
        EXPECT_EQ (std::memcmp (bytes, "MThd", 4), 0);
        // The header states its data length, always 6, and then the format, the track count and
        // the ticks per quarter in two bytes each.
        EXPECT_EQ (readBigEndian (bytes + 4, 4), 6);
        EXPECT_EQ (readBigEndian (bytes + 8, 2), 0);
        EXPECT_EQ (readBigEndian (bytes + 10, 2), 1);
        EXPECT_EQ (readBigEndian (bytes + 12, 2), family.ticksPerQuarter);

        int formatType = -1, ticksPerQuarter = 0;
        EXPECT_EQ (readNoteOnTicks (data, size, formatType, ticksPerQuarter).size(), 64u);
        EXPECT_EQ (formatType, 0);
        EXPECT_EQ (ticksPerQuarter, family.ticksPerQuarter);

        const auto events = readRawEvents (data, size);
        // The track name comes first, followed by two time signatures in families that have them.
        // With 64 pairs of note-on and note-off and the end of track this makes 132 events, or 130
        // without signatures.
        const auto numMeta = family.hasTimeSignature ? 3u : 1u;
        ASSERT_EQ (events.size(), numMeta + 128u + 1u);

        const auto name = file.trackName.toStdString();
        // A track name event is 0xff 0x03, the length and the text. A single length byte is enough
        // for names shorter than 128 bytes.
        std::vector<juce::uint8> nameEvent { 0xff, 0x03, (juce::uint8) name.size() };
        nameEvent.insert (nameEvent.end(), name.begin(), name.end());
        EXPECT_EQ (events[0], (RawEvent { 0, nameEvent }));

        // The payload starts with numerator 4 and the denominator as a power of two, 2 to the
        // power 2, which is 4/4 time.
        for (size_t i = 1; i < numMeta; ++i)
            EXPECT_EQ (events[i], (RawEvent { 0, { 0xff, 0x58, 0x04, 0x04, 0x02, 0x24, 0x08 } }));

        for (size_t note = 0; note < 64; ++note)
        {
            // Each note-off directly follows its note-on, so with three meta events note 10 is
            // found at events 23 and 24.
            const auto& on = events[numMeta + 2 * note];
            const auto& off = events[numMeta + 2 * note + 1];
            const auto noteNumber = (juce::uint8) family.noteNumber;
            EXPECT_EQ (on.bytes, (std::vector<juce::uint8> { 0x90, noteNumber, 110 })) << "note " << note;
            EXPECT_EQ (off.bytes, (std::vector<juce::uint8> { 0x80, noteNumber, (juce::uint8) family.noteOffVelocity })) << "note " << note;
            EXPECT_GE (off.tick - on.tick, family.minNoteLength) << "note " << note;
            EXPECT_LE (off.tick - on.tick, family.maxNoteLength) << "note " << note;
        }

        // The track ends on the tick of the last note-off, with no silence after it.
        EXPECT_EQ (events.back(), (RawEvent { events[events.size() - 2].tick, { 0xff, 0x2f, 0x00 } }));
    }
}

TEST (FactoryGrooveResources, NotesSitOnTheirSixteenthsWithTheMachinesSwing)
{
    for (const auto& file : getExpectedFiles())
    {
        SCOPED_TRACE (file.getStem().toStdString());
        const auto& family = *file.family;
        int size = 0, formatType = -1, ticksPerQuarter = 0;
        const auto* data = getResource (file, size);
        ASSERT_NE (data, nullptr);
        const auto ticks = readNoteOnTicks (data, size, formatType, ticksPerQuarter);
        ASSERT_EQ (ticks.size(), 64u);

        const auto sixteenth = ticksPerQuarter / 4;
        // Distances from the grid in ticks, negative when early. Even notes fall on the eighths
        // and odd notes between them carry the swing: at 96 ticks per quarter, note 1 at tick 31
        // has an offset of 31 - 24 = 7.
        std::vector<int> evenOffsets, oddOffsets;

        for (int note = 0; note < 64; ++note)
        {
            const auto tick = ticks[(size_t) note];
            // The extraction assigns each note to its nearest sixteenth: note i must land on step i.
            EXPECT_EQ (juce::roundToInt (tick * 4.0 / ticksPerQuarter), note) << "note " << note;
            (note % 2 == 0 ? evenOffsets : oddOffsets).push_back (tick - note * sixteenth);
        }

        // The first note starts the track and cannot come before tick 0, so the lead range is
        // checked from the next even note on.
        EXPECT_EQ (evenOffsets[0], 0);

        for (size_t i = 1; i < evenOffsets.size(); ++i)
        {
            EXPECT_LE (evenOffsets[i], -family.minEvenLead) << "even note " << 2 * i;
            EXPECT_GE (evenOffsets[i], -family.maxEvenLead) << "even note " << 2 * i;
        }

        const auto mean = [] (const std::vector<int>& values)
        {
            return std::accumulate (values.begin(), values.end(), 0.0) / (double) values.size();
        };

        const auto meanOdd = mean (oddOffsets);
        EXPECT_NEAR (meanOdd, file.meanOddOffset, 0.05);

        // Each off-beat stays within one tick of the mean, so the mean cannot hide a swing that
        // varies over the file.
        for (size_t i = 0; i < oddOffsets.size(); ++i)
            EXPECT_LE (std::abs (oddOffsets[i] - meanOdd), 1.0) << "odd note " << 2 * i + 1;

        // Swing is the share of an eighth note that its first sixteenth takes up, with 50 as even
        // timing. An odd mean of 7 ticks and an even mean of 0 would give 50 + 50 * 7 / 24 = 64.6.
        const auto swing = 50.0 + 50.0 * (meanOdd - mean (evenOffsets)) / sixteenth;
        EXPECT_NEAR (swing, file.swing, family.swingTolerance);
    }
}

TEST (FactoryGrooveResources, ModernSeqNotesAre240TicksApart)
{
    for (int number = 50; number <= 59; ++number)
    {
        const auto name = "ModernSeq" + juce::String (number) + "_mid";
        int size = 0, formatType = -1, ticksPerQuarter = 0;
        const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << name;
        const auto ticks = readNoteOnTicks (data, size, formatType, ticksPerQuarter);
        ASSERT_EQ (ticks.size(), 64u) << name;
        EXPECT_EQ (ticksPerQuarter, 960) << name;

        // The eighth notes lead the grid by a few ticks and the off-beats trail it by their swing,
        // but across the four bars both advance by one sixteenth of 240 ticks per note.
        EXPECT_NEAR ((ticks[62] - ticks[2]) / 60.0, 240.0, 0.1) << name;
        // Notes 1 and 63 are both off-beats, so their swing cancels out over the 62 steps between
        // them. The line above starts at note 2 because note 0 has no lead.
        EXPECT_NEAR ((ticks[63] - ticks[1]) / 62.0, 240.0, 0.1) << name;
    }
}

TEST (FactoryGrooveResources, ThreePairsShareTheirNotes)
{
    const std::pair<const char*, const char*> pairs[] = { { "_12BitClassic54_mid", "VintageSampler54_mid" },
                                                          { "_12BitClassic60_mid", "_12BitClassic61_mid" },
                                                          { "ModernSeq58_mid", "ModernSeq59_mid" } };

    const auto notesOf = [] (const char* name)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        auto events = readRawEvents (data, size);
        // Meta events are dropped because the track names differ within each pair and would make
        // equal notes compare as unequal.
        events.erase (std::remove_if (events.begin(), events.end(), [] (const RawEvent& e) { return e.bytes[0] == 0xff; }),
                      events.end());
        return events;
    };

    for (const auto& [first, second] : pairs)
    {
        const auto firstNotes = notesOf (first);
        // The count rules out two empty lists passing as equal. The comparison after it covers
        // ticks as well as bytes, so the timing has to match too.
        EXPECT_EQ (firstNotes.size(), 128u) << first;
        EXPECT_TRUE (firstNotes == notesOf (second)) << first << " and " << second;
    }
}
