#include "model/conversion/MidiGrooveExtractor.h"

#include "model/conversion/LoopStepPlacement.h"
#include "model/groove/DiagnosticLine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace
{
    constexpr int stepsExtracted = 64;          // four bars of sixteenths
    constexpr double referenceTempo = 120.0;    // beats per minute
    constexpr double referenceSampleRate = 48000.0;
    constexpr double samplesPerQuarterNote = referenceSampleRate * 60.0 / referenceTempo;
    constexpr double samplesPerSixteenth = samplesPerQuarterNote / 4.0;

    bool isExtractedStep (int step) noexcept    { return step >= 0 && step < stepsExtracted; }

    /** The nearest whole number of units, halves away from zero; nothing when it cannot be held in
        an int (a position that is not finite, or a tick far beyond any groove). */
    std::optional<int> nearestWhole (double units) noexcept
    {
        const auto rounded = std::round (units);

        if (! (rounded >= (double) std::numeric_limits<int>::min() && rounded <= (double) std::numeric_limits<int>::max()))
            return std::nullopt;

        return (int) rounded;
    }

    int countNoteOns (const juce::MidiMessageSequence& track)
    {
        return (int) std::count_if (track.begin(), track.end(),
                                    [] (const juce::MidiMessageSequence::MidiEventHolder* e) { return e->message.isNoteOn(); });
    }

    //==============================================================================
    /** One note-on of the primary track, placed at the reference rate. */
    struct ReferenceNote
    {
        double tick;
        double sample;
        int step;               // nearest sixteenth
        double offsetSamples;   // from that sixteenth's grid position
        float fraction;         // the offset in sixteenths, -0.5..0.5
        float velocity;         // 0..1
    };

    /** Places every note-on of the track, or nothing when one cannot be placed. */
    std::optional<std::vector<ReferenceNote>> placeNotes (const juce::MidiMessageSequence& track, double samplesPerTick)
    {
        std::vector<ReferenceNote> notes;

        for (const auto* event : track)
        {
            const auto& message = event->message;

            if (! message.isNoteOn())
                continue;

            ReferenceNote note;
            note.tick = message.getTimeStamp();
            note.sample = note.tick * samplesPerTick;
            const auto step = nearestWhole (note.sample / samplesPerSixteenth);

            if (! step.has_value())
                return std::nullopt;

            note.step = *step;
            note.offsetSamples = note.sample - note.step * samplesPerSixteenth;
            note.fraction = juce::jlimit (-0.5f, 0.5f, (float) (note.offsetSamples / samplesPerSixteenth));
            note.velocity = (float) message.getVelocity() * (1.0f / 127.0f);
            notes.push_back (note);
        }

        return notes;
    }

    /** Makes the groove a consistent four-bar grid of its own steps per bar before any note is
        written: every step active, none muted, the snapshot taken from the values as they stand. */
    void resetForExtraction (GrooveTemplate& groove)
    {
        groove.resetGridForExtraction();

        groove.setNumBars (4);
        groove.expandStepArrays (groove.getNumSteps());
        groove.saveUnmodulatedTimings();
    }

    void writeNoteBlock (const ReferenceNote& note, double samplesPerTick)
    {
        writeDiagnosticLine ("\n=== IMPORT Step " + juce::String (note.step) + " ==="
                             + "\n  Raw tick position: " + juce::String (note.tick, 4)
                             + "\n  Calculated sample position: " + juce::String (note.sample, 4)
                             + "\n  Expected grid sample: " + juce::String (note.step * samplesPerSixteenth, 4)
                             + "\n  Offset from grid: " + juce::String (note.offsetSamples, 4) + " samples"
                             + "\n  Offset as fraction: " + juce::String (note.fraction, 8)
                             + "\n  Velocity: " + juce::String (note.velocity, 4)
                             + "\n  (samplesPerTick=" + juce::String (samplesPerTick, 6)
                             + ", samplesPerSixteenth=" + juce::String (samplesPerSixteenth, 6) + ")");
    }

    //==============================================================================
    constexpr int stepsPerBar = 16;
    constexpr int barsExtracted = stepsExtracted / stepsPerBar;

    /** How a file's notes fill the groove: a file shorter than the four bars is a loop that plays
        in every bar. One or two bars repeat across the four; three bars keep a groove of three,
        which repeating could only break. */
    struct Loop
    {
        int bars;           // 1..4
        int steps;          // bars x 16
        int grooveBars;     // 3 for a three-bar loop, else 4
        bool wrapsRound;    // false when the file goes on past the four bars taken
    };

    /** The loop's length in whole 4/4 bars: up to the bar of the last note-on, or up to the file's
        last event when that lies further (a loop whose last bar is quiet). An end less than a
        sixteenth past a bar line is a last note held over the loop's end, not another bar. */
    Loop loopOf (double lastNoteOnTick, double fileEndTick, double ticksPerSixteenth)
    {
        const auto ticksPerBar = stepsPerBar * ticksPerSixteenth;
        const auto byNotes = std::floor (lastNoteOnTick / ticksPerBar) + 1.0;
        const auto byEnd = std::ceil ((fileEndTick - ticksPerSixteenth) / ticksPerBar);
        const auto length = std::max (byNotes, byEnd);
        const auto bars = (int) juce::jlimit (1.0, (double) barsExtracted, length);
        return { bars, bars * stepsPerBar, bars == 3 ? 3 : barsExtracted, length <= barsExtracted };
    }
}

std::optional<juce::MidiFile> MidiGrooveExtractor::readMidiFile (const juce::File& file)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return std::nullopt;

    // Read with a bound of its own rather than trusting the reported size, which a device or a
    // file still being written does not give.
    juce::MemoryBlock data;
    stream.readIntoMemoryBlock (data, (ssize_t) maxFileBytes + 1);

    if ((juce::int64) data.getSize() > maxFileBytes)
        return std::nullopt;

    juce::MemoryInputStream bytes (data, false);
    juce::MidiFile midi;

    if (! midi.readFrom (bytes, false))
        return std::nullopt;

    return midi;
}

bool MidiGrooveExtractor::extractHighResGroove (const juce::File& midiFile, GrooveTemplate& groove)
{
    const auto path = midiFile.getFullPathName();
    const auto read = readMidiFile (midiFile);

    if (! read.has_value())
    {
        writeDiagnosticLine ("Failed to read MIDI file: " + path);
        return false;
    }

    const auto& midi = *read;

    if (midi.getNumTracks() == 0)
    {
        writeDiagnosticLine ("MIDI file has no tracks: " + path);
        return false;
    }

    const int timeFormat = midi.getTimeFormat();
    writeDiagnosticLine ("Processing " + midiFile.getFileName() + " - Tracks: " + juce::String (midi.getNumTracks())
                         + ", Format: " + juce::String (timeFormat));

    // Frame-based timing has no quarter note to measure against, and zero ticks per quarter note
    // would turn every position into infinity or NaN.
    if (timeFormat <= 0)
    {
        writeDiagnosticLine ("Unsupported MIDI time format " + juce::String (timeFormat)
                             + " (ticks per quarter note needed): " + path);
        return false;
    }

    const auto samplesPerTick = samplesPerQuarterNote / timeFormat;

    std::vector<int> noteCounts;
    auto primaryTrack = 0;

    for (int i = 0; i < midi.getNumTracks(); ++i)
    {
        noteCounts.push_back (countNoteOns (*midi.getTrack (i)));

        if (noteCounts.back() > noteCounts[(size_t) primaryTrack])
            primaryTrack = i;
    }

    // Every note is placed before the groove is touched, so that a refusal leaves it as it was.
    const auto placed = placeNotes (*midi.getTrack (primaryTrack), samplesPerTick);

    if (! placed.has_value())
    {
        writeDiagnosticLine ("MIDI note positions out of range: " + path);
        return false;
    }

    resetForExtraction (groove);

    writeDiagnosticLine ("MIDI file PPQN: " + juce::String (timeFormat));
    writeDiagnosticLine ("Analyzing at " + juce::String (referenceTempo, 1) + " BPM with PPQN=" + juce::String (timeFormat)
                         + ":" + " samples/beat=" + juce::String (samplesPerQuarterNote, 2)
                         + ", samples/tick=" + juce::String (samplesPerTick, 4));

    for (size_t i = 0; i < noteCounts.size(); ++i)
        writeDiagnosticLine ("Track " + juce::String ((int) i) + " contains " + juce::String (noteCounts[i]) + " note events");

    if (noteCounts[(size_t) primaryTrack] == 0)
    {
        writeDiagnosticLine ("No note events found in MIDI file");
        return false;
    }

    writeDiagnosticLine ("Using primary track index: " + juce::String (primaryTrack) + " with "
                         + juce::String (noteCounts[(size_t) primaryTrack]) + " note events");

    std::map<int, std::vector<std::pair<double, float>>> notesByStep;   // step -> (fraction, velocity)
    auto notesOnSteps = 0;

    for (const auto& note : *placed)
    {
        if (! isExtractedStep (note.step))
            continue;

        notesByStep[note.step].emplace_back (note.fraction, note.velocity);
        ++notesOnSteps;

        if (note.step < 16)
            writeNoteBlock (note, samplesPerTick);
    }

    for (const auto& [step, notes] : notesByStep)
    {
        auto fractionSum = 0.0f;
        auto velocitySum = 0.0f;

        for (const auto& [fraction, velocity] : notes)
        {
            fractionSum = (float) (fractionSum + fraction);
            velocitySum += velocity;
        }

        const auto count = (float) notes.size();
        const auto meanFraction = fractionSum / count;
        const auto meanVelocity = velocitySum / count;

        groove.setStepVelocity (step, meanVelocity);
        groove.setStepTiming (step, meanFraction);

        if (step < 16)
            writeDiagnosticLine ("FINAL Step " + juce::String (step) + ": timing_fraction=" + juce::String (meanFraction, 6)
                                 + ", velocity=" + juce::String (meanVelocity, 3)
                                 + " (averaged from " + juce::String ((int) notes.size()) + " note(s))");
    }

    writeDiagnosticLine ("Successfully extracted " + juce::String ((int) notesByStep.size()) + " unique steps and "
                         + juce::String (notesOnSteps) + " high-res events");
    writeDiagnosticLine ("Stored extraction sample rate: " + juce::String (referenceSampleRate, 1) + " Hz");
    return true;
}

bool MidiGrooveExtractor::extractByTicks (const juce::MidiFile& midiFile, GrooveTemplate& groove)
{
    // Frame-based timing has no quarter note to measure against, and zero ticks per quarter note
    // would turn every position into infinity or NaN.
    const int timeFormat = midiFile.getTimeFormat();

    if (timeFormat <= 0)
        return false;

    const auto ticksPerSixteenth = timeFormat * 4 * 0.0625;
    std::vector<LoopStepPlacement::Note> notes;
    auto fileEnd = 0.0;

    for (int i = 0; i < midiFile.getNumTracks(); ++i)
    {
        for (const auto* event : *midiFile.getTrack (i))
        {
            const auto& message = event->message;
            fileEnd = std::max (fileEnd, message.getTimeStamp());

            if (! message.isNoteOn())
                continue;

            if (! nearestWhole (message.getTimeStamp() / ticksPerSixteenth).has_value())
                return false;

            notes.push_back ({ message.getTimeStamp(), (float) message.getVelocity() / 127.0f });
        }
    }

    if (notes.empty())
        return false;

    // In time order, and loudest last among simultaneous notes, which the placement makes one.
    std::sort (notes.begin(), notes.end(), [] (const LoopStepPlacement::Note& a, const LoopStepPlacement::Note& b)
    {
        return a.tick != b.tick ? a.tick < b.tick : a.velocity < b.velocity;
    });

    const auto loop = loopOf (notes.back().tick, fileEnd, ticksPerSixteenth);
    const auto totalSteps = loop.grooveBars * stepsPerBar;

    groove.setNumSteps (stepsPerBar);
    groove.setNumBars (loop.grooveBars);
    groove.setActiveSteps (totalSteps);

    for (int step = 0; step < totalSteps; ++step)
    {
        groove.setStepVelocity (step, 0.0f);
        groove.setStepTiming (step, 0.0f);
    }

    for (const auto& note : LoopStepPlacement::place (notes, ticksPerSixteenth, loop.steps, loop.wrapsRound))
    {
        for (auto repeat = note.step; repeat < totalSteps; repeat += loop.steps)
        {
            groove.setStepVelocity (repeat, note.velocity);
            groove.setStepTiming (repeat, note.timing);
        }
    }

    groove.saveUnmodulatedTimings();
    return true;
}
