#include "factory-grooves/FactoryGrooves.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace FactoryGrooves
{
namespace
{
    constexpr int numNotes = 64;         // one per sixteenth over four bars
    constexpr int numNotePairs = numNotes / 2;
    constexpr std::uint8_t noteOnVelocity = 110;

    /** One swing setting of a machine. */
    struct Setting
    {
        int number;           // the number in the file name
        double meanOddOffset; // ticks the off-beat sixteenths lie after their grid positions, on average
        double swing;         // per cent: 50 + 50 * (mean odd offset - mean even offset) / sixteenth
    };

    struct Family
    {
        const char* name;
        int ticksPerQuarter;
        std::uint8_t noteNumber;
        std::uint8_t noteOffVelocity;
        int evenNoteLength, oddNoteLength; // ticks
        int minEvenLead, maxEvenLead;      // ticks the eighth notes after the first lie before the grid
        bool hasTimeSignature;
        bool trackNamesCountUp;            // track names number the files 0, 1, 2... up from the first file's number
        std::vector<Setting> settings;
    };

    /*  The swing figure of a file is the swing its notes measure; where the file name counts
        settings rather than per cent, it is the setting's measured swing. Where the eighth notes
        cannot lie far enough ahead to reach a figure, the file comes as close as they allow.
        Three pairs hold the same notes: 12BitClassic60 and 61 (hence their shared figure),
        12BitClassic54 and VintageSampler54, and ModernSeq58 and 59. */
    const std::vector<Family>& getFamilies()
    {
        static const std::vector<Family> families {
            { "12BitClassic", 96, 36, 64, 6, 6, 0, 1, true, false,
              { { 50, -0.6, 50 }, { 51, -0.6, 51 }, { 52, 0.0, 52 }, { 53, 0.0, 53 }, { 54, 1.0, 54 },
                { 55, 1.0, 55 }, { 56, 2.0, 56 }, { 57, 2.0, 57 }, { 58, 3.0, 58 }, { 59, 4.0, 59 },
                { 60, 4.0, 60.5 }, { 61, 4.0, 60.5 }, { 62, 5.0, 62 }, { 63, 5.1, 63 }, { 64, 6.0, 64 },
                { 65, 6.0, 65 }, { 66, 7.1, 66 }, { 67, 7.0, 67 } } },
            { "90sSampler", 96, 36, 64, 12, 13, 0, 1, true, false,
              { { 50, -0.4, 50 }, { 51, -1.0, 51 }, { 52, 0.3, 52 }, { 53, 0.1, 53 }, { 54, 1.1, 54 },
                { 55, 1.4, 55 }, { 56, 2.3, 56 }, { 57, 2.1, 57 }, { 58, 4.0, 58 }, { 59, 3.0, 59 },
                { 60, 4.4, 60 }, { 61, 5.0, 61 }, { 62, 5.5, 62 }, { 63, 5.2, 63 }, { 64, 6.1, 64 },
                { 65, 6.9, 65 }, { 66, 7.9, 66 }, { 67, 7.6, 67 } } },
            { "AnalogDrumBox", 96, 36, 64, 6, 6, 0, 1, true, true,
              { { 50, -0.5, 50 }, { 52, 0.3, 52 }, { 54, 1.7, 54 }, { 56, 2.3, 56 }, { 58, 3.2, 58 },
                { 60, 4.6, 60 }, { 62, 5.1, 62 }, { 65, 6.3, 65 }, { 67, 7.8, 67 } } },
            { "ClassicSeq", 96, 36, 64, 6, 6, 0, 1, true, false,
              { { 1, -1.0, 50 }, { 2, 1.0, 54 }, { 3, 3.0, 58 }, { 4, 5.0, 62 }, { 5, 7.0, 66 } } },
            { "ModernSeq", 960, 29, 0, 48, 48, 2, 5, false, false,
              { { 50, -3.7, 50 }, { 51, -4.3, 50 }, { 52, -3.6, 50 }, { 53, 6.6, 52 }, { 54, 16.1, 54 },
                { 55, 16.4, 54 }, { 56, 26.5, 56 }, { 57, 26.4, 56 }, { 58, 36.2, 58 }, { 59, 36.2, 58 } } },
            { "NuclearDrumMachine", 96, 36, 64, 6, 6, 0, 1, true, false,
              { { 1, 0.0, 50 }, { 2, 1.0, 54 }, { 3, 3.6, 59 }, { 4, 5.0, 62 }, { 5, 7.0, 67 }, { 6, 9.0, 70 } } },
            { "VintageSampler", 96, 36, 64, 6, 6, 0, 1, true, true,
              { { 50, -1.0, 50 }, { 54, 1.0, 54 }, { 58, 3.0, 58 }, { 62, 5.0, 62 }, { 67, 7.0, 67 } } },
        };

        return families;
    }

    int floorDiv (int numerator, int denominator)
    {
        const auto quotient = numerator / denominator;
        return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1 : quotient;
    }

    /** Spreads `total` ticks over `count` notes as evenly as whole ticks allow: every note gets the
        floor of the mean, and the remainder goes one tick each to notes spaced evenly across the run. */
    std::vector<int> spreadTicks (int total, int count)
    {
        const auto base = floorDiv (total, count);
        const auto remainder = total - base * count;
        std::vector<int> ticks;

        for (int i = 0; i < count; ++i)
            ticks.push_back (base + ((i + 1) * remainder / count > i * remainder / count ? 1 : 0));

        return ticks;
    }

    /** Tick offsets from the grid of the 64 notes. The first note sits exactly on the grid; the
        other eighth notes lie a little ahead of it, by as much as the setting's swing needs; the
        off-beat sixteenths sit within one tick of their mean offset. */
    std::vector<int> makeOffsets (const Family& family, const Setting& setting)
    {
        const auto sixteenth = family.ticksPerQuarter / 4;
        const auto wantedEvenMean = setting.meanOddOffset - (setting.swing - 50.0) / 50.0 * sixteenth;
        const auto numLeadingNotes = numNotePairs - 1;
        const auto totalLead = std::clamp (static_cast<int> (std::lround (-wantedEvenMean * numNotePairs)),
                                           family.minEvenLead * numLeadingNotes,
                                           family.maxEvenLead * numLeadingNotes);
        const auto leads = spreadTicks (totalLead, numLeadingNotes);
        const auto oddOffsets = spreadTicks (static_cast<int> (std::lround (setting.meanOddOffset * numNotePairs)),
                                             numNotePairs);

        std::vector<int> offsets (numNotes, 0);

        for (int pair = 0; pair < numNotePairs; ++pair)
        {
            offsets[(size_t) (2 * pair)] = pair == 0 ? 0 : -leads[(size_t) (pair - 1)];
            offsets[(size_t) (2 * pair + 1)] = oddOffsets[(size_t) pair];
        }

        return offsets;
    }

    /** Events of one track chunk, each with an explicit status byte (no running status). */
    class TrackWriter
    {
    public:
        void addEvent (int tick, std::initializer_list<std::uint8_t> eventBytes)
        {
            writeVariableLength (tick - lastTick);
            lastTick = tick;
            bytes.insert (bytes.end(), eventBytes);
        }

        void addText (int tick, std::uint8_t metaType, const std::string& text)
        {
            addEvent (tick, { 0xff, metaType });
            writeVariableLength (static_cast<int> (text.size()));
            bytes.insert (bytes.end(), text.begin(), text.end());
        }

        const std::vector<std::uint8_t>& getBytes() const { return bytes; }

    private:
        void writeVariableLength (int value)
        {
            std::vector<std::uint8_t> groups { static_cast<std::uint8_t> (value & 0x7f) };

            while ((value >>= 7) > 0)
                groups.insert (groups.begin(), static_cast<std::uint8_t> (0x80 | (value & 0x7f)));

            bytes.insert (bytes.end(), groups.begin(), groups.end());
        }

        std::vector<std::uint8_t> bytes;
        int lastTick = 0;
    };

    void appendBigEndian (std::vector<std::uint8_t>& bytes, std::uint32_t value, int numBytes)
    {
        for (int shift = 8 * (numBytes - 1); shift >= 0; shift -= 8)
            bytes.push_back (static_cast<std::uint8_t> ((value >> shift) & 0xff));
    }

    void appendChunk (std::vector<std::uint8_t>& bytes, const char* type, const std::vector<std::uint8_t>& content)
    {
        bytes.insert (bytes.end(), type, type + 4);
        appendBigEndian (bytes, static_cast<std::uint32_t> (content.size()), 4);
        bytes.insert (bytes.end(), content.begin(), content.end());
    }

    std::vector<std::uint8_t> makeMidiFile (const Family& family, const std::vector<int>& offsets, const std::string& trackName)
    {
        constexpr std::uint8_t noteOn = 0x90, noteOff = 0x80;  // channel 1
        const auto sixteenth = family.ticksPerQuarter / 4;

        TrackWriter track;
        track.addText (0, 0x03, trackName);

        if (family.hasTimeSignature)
            for (int copy = 0; copy < 2; ++copy)
                track.addEvent (0, { 0xff, 0x58, 0x04, 4, 2, 36, 8 }); // 4/4, 36 clocks per click, 8 32nds per quarter

        int lastNoteOff = 0;

        for (int note = 0; note < numNotes; ++note)
        {
            const auto onTick = note * sixteenth + offsets[(size_t) note];
            lastNoteOff = onTick + (note % 2 == 0 ? family.evenNoteLength : family.oddNoteLength);
            track.addEvent (onTick, { noteOn, family.noteNumber, noteOnVelocity });
            track.addEvent (lastNoteOff, { noteOff, family.noteNumber, family.noteOffVelocity });
        }

        track.addEvent (lastNoteOff, { 0xff, 0x2f, 0x00 });

        std::vector<std::uint8_t> header;
        appendBigEndian (header, 0, 2);  // format 0
        appendBigEndian (header, 1, 2);  // one track
        appendBigEndian (header, static_cast<std::uint32_t> (family.ticksPerQuarter), 2);

        std::vector<std::uint8_t> file;
        appendChunk (file, "MThd", header);
        appendChunk (file, "MTrk", track.getBytes());
        return file;
    }
}

std::vector<GrooveFile> makeAllFiles()
{
    std::vector<GrooveFile> files;

    for (const auto& family : getFamilies())
    {
        for (size_t index = 0; index < family.settings.size(); ++index)
        {
            const auto& setting = family.settings[index];
            const auto stem = family.name + std::to_string (setting.number);
            const auto trackNumber = family.trackNamesCountUp ? family.settings.front().number + static_cast<int> (index)
                                                              : setting.number;

            files.push_back ({ stem + ".mid",
                               makeMidiFile (family, makeOffsets (family, setting),
                                             family.name + std::to_string (trackNumber)) });
        }
    }

    return files;
}
}
