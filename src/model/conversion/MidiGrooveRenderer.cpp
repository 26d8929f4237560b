#include "model/conversion/MidiGrooveRenderer.h"

#include "model/groove/DiagnosticLine.h"
#include "model/groove/GrooveNotePlacer.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
    constexpr int channel = 1;
    constexpr int noteNumber = 36;

    /** The tick grid of one rendering. */
    struct TickFrame
    {
        double ticksPerStep;    // ticks per bar / steps per bar, unrounded
        int totalTicks;         // rendered bars * ticks per bar: the controller's tick, where step notes may end

        double lastTick() const noexcept { return totalTicks - 1.0; }
    };

    /** One note before the notes are put in time order. */
    struct Note
    {
        double onTick;
        double offTick;
        float velocity;
    };

    /** Adds the notes in time order, notes that begin together in the order they were found. All of
        them are one pitch on one channel, which a player cannot tell apart: a note ends where its
        length ends or where the next one begins, whichever comes first, as in the playback. A
        note-off left beyond the next note-on would end that note instead. */
    void addNotes (std::vector<Note>& notes, juce::MidiMessageSequence& sequence)
    {
        std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.onTick < b.onTick; });

        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& note = notes[i];
            const auto offTick = i + 1 < notes.size() ? std::min (note.offTick, notes[i + 1].onTick) : note.offTick;
            const auto byte = (juce::uint8) GrooveNotePlacer::toMidiVelocity (note.velocity);

            // Added after every event at its time: a note-off stays before the next note-on it meets.
            sequence.addEvent (juce::MidiMessage::noteOn (channel, noteNumber, byte).withTimeStamp (note.onTick));
            sequence.addEvent (juce::MidiMessage::noteOff (channel, noteNumber).withTimeStamp (offTick));
        }
    }

    void writeStartBlock (const juce::String& divisionName, int bars, int stepsPerBar, const TickFrame& frame)
    {
        writeDiagnosticLine ("\n========== MIDI EXPORT STARTING =========="
                             "\nTemplate: " + divisionName
                             + "\nBars: " + juce::String (bars)
                             + "\nSteps per bar: " + juce::String (stepsPerBar)
                             + "\nExport PPQN: " + juce::String (MidiGrooveRenderer::ticksPerQuarterNote)
                             + " (CRITICAL: Must match import PPQN!)"
                             + "\nTicks per step: " + juce::String (frame.ticksPerStep, 6)
                             + "\nTotal ticks in pattern: " + juce::String (frame.totalTicks)
                             + "\n==========================================\n");
    }

    void writeStepBlock (int step, float timing, float velocity, double baseTick, double offsetTicks,
                         double tick, const TickFrame& frame)
    {
        writeDiagnosticLine ("\n=== EXPORT Step " + juce::String (step) + " ==="
                             + "\n  Stored timing fraction: " + juce::String (timing, 8)
                             + "\n  Stored velocity: " + juce::String (velocity, 4)
                             + "\n  Base tick (grid): " + juce::String (baseTick, 4)
                             + "\n  Timing offset in ticks: " + juce::String (offsetTicks, 4)
                             + "\n  Final tick position: " + juce::String (tick, 4)
                             + "\n  (ticksPerStep=" + juce::String (frame.ticksPerStep, 6)
                             + ", totalTicksInPattern=" + juce::String (frame.totalTicks) + ")");
    }

    /** Adds the hits of every grouped block and returns the steps their spans cover, which the
        steps pass then leaves out. */
    std::set<int> renderGroupedBlocks (const GrooveTemplate& groove, const TickFrame& frame, std::vector<Note>& notes)
    {
        std::set<int> memberSteps;
        const auto last = frame.lastTick();

        for (const auto& block : groove.getGroupedBlocks())
        {
            const auto offset = block.gridOffset * frame.ticksPerStep;
            const auto start = block.startStep * frame.ticksPerStep + offset;
            const auto end = (block.endStep + 1) * frame.ticksPerStep + offset;
            const auto span = end - start;

            for (const auto& hit : groove.calculateGroupedBlockSubdivisions (block, span))
            {
                auto tick = hit.position * span + start;
                tick = tick < start ? start : std::min (tick, end - 1.0);

                // Clamping the hits of a block beyond the rendered bars would pile them all up as
                // zero-length notes on the last tick: they are not part of this export.
                if (tick >= frame.totalTicks)
                    continue;

                tick = tick < 0.0 ? 0.0 : std::min (tick, last);
                notes.push_back ({ tick, std::min (last, tick + hit.length), hit.velocity });
            }

            // The whole span, as the playback silences it: a step between two members that is not
            // one itself sounds neither live nor in the file.
            for (auto step = block.startStep; step <= block.endStep; ++step)
                memberSteps.insert (step);
        }

        return memberSteps;
    }

    void renderSteps (const GrooveTemplate& groove, const TickFrame& frame, int bars, int stepsPerBar,
                      const std::set<int>& blockSteps, std::vector<Note>& notes)
    {
        const auto last = frame.lastTick();

        for (int bar = 0; bar < bars; ++bar)
        {
            for (int k = 0; k < stepsPerBar; ++k)
            {
                const auto step = bar * stepsPerBar + k;

                if (blockSteps.count (step) > 0
                     || ! GrooveTemplate::isInside (groove.getStepVelocities(), step)
                     || ! GrooveTemplate::isInside (groove.getStepTimings(), step))
                    continue;

                const auto velocity = groove.getStepVelocities()[(size_t) step];

                if (velocity < 0.01f || groove.isStepMuted (step))
                    continue;

                const auto timing = groove.getStepTimings()[(size_t) step];
                const auto length = groove.getStepDuration (step);

                const auto baseTick = step * frame.ticksPerStep;
                const auto offsetTicks = timing * frame.ticksPerStep;
                auto tick = baseTick + offsetTicks;
                tick = tick < 0.0 ? 0.0 : std::min (tick, last);

                if (step <= 15)
                    writeStepBlock (step, timing, velocity, baseTick, offsetTicks, tick, frame);

                const auto noteLength = std::max (1.0, length * frame.ticksPerStep);
                notes.push_back ({ tick, std::min ((double) frame.totalTicks, tick + noteLength), velocity });
            }
        }
    }
}

std::unique_ptr<juce::MidiMessageSequence> MidiGrooveRenderer::render (const GrooveTemplate& groove,
                                                                      int numBars, int stepsPerBar)
{
    auto sequence = std::make_unique<juce::MidiMessageSequence>();

    // The rendering and its trace work on a private copy, which nobody else can reach: the groove
    // may be the one the audio thread is playing, and that must only wait for the copy.
    GrooveTemplate copy;
    copy = groove;

    if (! copy.isPlayable())
    {
        writeDiagnosticLine ("GrooveTemplate::createMidiSequence: Invalid pattern");
        return sequence;
    }

    const auto division = copy.getTimingDivision();
    const juce::String divisionName (Swingloom::getTimingDivisionName (division));
    const auto steps = Swingloom::getStepsPerBar (division);

    if (stepsPerBar != steps)
        writeDiagnosticLine ("GrooveTemplate::createMidiSequence: Correcting steps per bar from "
                             + juce::String (stepsPerBar) + " to " + juce::String (steps)
                             + " for timing division: " + divisionName);

    const auto bars = juce::jmax (1, numBars);
    const TickFrame frame { ticksPerBar / (double) steps, bars * ticksPerBar };
    writeStartBlock (divisionName, bars, steps, frame);

    std::vector<Note> notes;
    const auto blockSteps = renderGroupedBlocks (copy, frame, notes);
    renderSteps (copy, frame, bars, steps, blockSteps, notes);
    addNotes (notes, *sequence);
    sequence->addEvent (juce::MidiMessage::allNotesOff (channel).withTimeStamp (frame.totalTicks));
    sequence->updateMatchedPairs();

    writeDiagnosticLine ("GrooveTemplate::createMidiSequence: Created " + juce::String (sequence->getNumEvents())
                         + " MIDI events for " + divisionName);
    return sequence;
}
