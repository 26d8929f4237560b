/*
 * Checks the MIDI sequence that MidiGrooveRenderer::render builds from a GrooveTemplate, together
 * with the trace it writes on the way. Most tests set up a groove, render it through
 * renderQuietly, and flatten the result with notesOf into on, off and velocity values whose index
 * follows the order of the sounding notes, not the step numbers. Expected positions are step
 * numbers multiplied by the ticks of a sixteenth. Later tests read the sequence event by event to
 * see that notes do not overlap, send it through a MIDI file and the importer, and probe the
 * groove's lock from a second thread while the trace is being written.
 */
#include "model/conversion/MidiGrooveRenderer.h"

#include "model/groove/GrooveNotePlacer.h"
#include "model/library/TemplateLibrary.h"

#include "DiagnosticCapture.h"
#include "model/GrooveExpectations.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace Swingloom;

namespace
{
    // A quarter note of 32767 ticks divided by four. The fraction .75 is exact in binary, so
    // multiples of it by a step number can be compared with EXPECT_EQ.
    constexpr double ticksPerSixteenth = 8191.75;
    // 64 steps of 8191.75 ticks; one bar is 131068.
    constexpr int fourBars = 524272;

    struct RenderedNote
    {
        double on;
        double off;
        int velocity;
    };

    /** The note-ons in sequence order with the time of their matched note-off. */
    std::vector<RenderedNote> notesOf (const juce::MidiMessageSequence& sequence)
    {
        std::vector<RenderedNote> notes;

        for (const auto* event : sequence)
        {
            if (! event->message.isNoteOn())
                continue;

            // A note-on without a partner fails the test but still yields a note, with an off time
            // of -1, so the indices of the later notes do not shift.
            EXPECT_NE (event->noteOffObject, nullptr);
            const auto off = event->noteOffObject != nullptr ? event->noteOffObject->message.getTimeStamp() : -1.0;
            notes.push_back ({ event->message.getTimeStamp(), off, event->message.getVelocity() });
        }

        return notes;
    }

    std::unique_ptr<juce::MidiMessageSequence> renderQuietly (const GrooveTemplate& groove, int bars, int stepsPerBar)
    {
        // Has to live across the render call, because it takes the lines that render logs.
        const DiagnosticCapture quiet;
        return MidiGrooveRenderer::render (groove, bars, stepsPerBar);
    }

    void expectEndsWithAllNotesOff (const juce::MidiMessageSequence& sequence, double tick)
    {
        // ASSERT leaves only this helper; the calling test carries on. It is needed because the
        // next line would ask for the event at index -1 of an empty sequence.
        ASSERT_GT (sequence.getNumEvents(), 0);
        const auto& last = sequence.getEventPointer (sequence.getNumEvents() - 1)->message;
        EXPECT_TRUE (last.isAllNotesOff());
        EXPECT_EQ (last.getChannel(), 1);
        EXPECT_EQ (last.getTimeStamp(), tick);
    }
}

TEST (MidiGrooveRenderer, DefaultGrooveGivesOneNotePerStepAndTheClosingController)
{
    const GrooveTemplate groove;
    const auto sequence = renderQuietly (groove, 4, 16);

    // 64 note-ons, 64 note-offs and the closing all-notes-off make 129 events.
    ASSERT_EQ (sequence->getNumEvents(), 129);
    const auto notes = notesOf (*sequence);
    ASSERT_EQ (notes.size(), 64u);

    // The default step lasts half a step, 4095.875 ticks, and its velocity of 0.8 gives 0.8 * 127
    // = 101.6, cut down to 101 rather than rounded up.
    for (size_t s = 0; s < notes.size(); ++s)
    {
        EXPECT_EQ (notes[s].on, (double) s * ticksPerSixteenth) << "step " << s;
        EXPECT_EQ (notes[s].off, (double) s * ticksPerSixteenth + 4095.875) << "step " << s;
        EXPECT_EQ (notes[s].velocity, 101) << "step " << s;
    }

    for (const auto* event : *sequence)
    {
        const auto& m = event->message;

        if (m.isNoteOnOrOff())
        {
            EXPECT_EQ (m.getChannel(), 1);
            EXPECT_EQ (m.getNoteNumber(), 36);
        }

        if (m.isNoteOff())
        {
            // The third byte of a note-off is its release velocity.
            EXPECT_EQ (m.getRawData()[2], 0);
        }
    }

    expectEndsWithAllNotesOff (*sequence, fourBars);
}

TEST (MidiGrooveRenderer, RendersOnlyTheRequestedBars)
{
    const GrooveTemplate groove;

    for (const auto bars : { 1, 2, 3 })
    {
        const auto sequence = renderQuietly (groove, bars, 16);
        const auto notes = notesOf (*sequence);
        ASSERT_EQ (notes.size(), (size_t) bars * 16);
        // For one bar the last note begins at 15 * 8191.75 = 122876.25.
        EXPECT_EQ (notes.back().on, (bars * 16 - 1) * ticksPerSixteenth);
        expectEndsWithAllNotesOff (*sequence, bars * 131068);
    }
}

TEST (MidiGrooveRenderer, TheGroovesDivisionDecidesTheStepsPerBar)
{
    GrooveTemplate groove;
    const DiagnosticCapture trace;
    // Asks for 8 steps while the groove keeps its default sixteenth division, so the division has
    // to win and 16 notes come out.
    const auto sequence = MidiGrooveRenderer::render (groove, 1, 8);

    EXPECT_EQ (notesOf (*sequence).size(), 16u);
    // Index 0 means that the correction is logged before anything else, ahead of the export
    // header.
    EXPECT_EQ (trace.lines().indexOf ("GrooveTemplate::createMidiSequence: Correcting steps per bar from 8 to 16 "
                                      "for timing division: 1/16 Notes"), 0);
}

TEST (MidiGrooveRenderer, StepTicksAreNeverRounded)
{
    struct Case
    {
        TimingDivision division;
        double ticksPerStep;
    };

    // 131068 / 64 is 2047.9375 exactly, but 131068 / 12 is 10922.33 recurring. Since the
    // comparison is exact, a position must be the product of step and step length; adding the
    // length up step by step could drift away from it.
    for (const auto& c : { Case { SixtyFourthNotes, 2047.9375 }, Case { EighthTriplets, 131068.0 / 12.0 } })
    {
        GrooveTemplate groove;
        groove.setTimingDivision (c.division);
        const auto steps = getStepsPerBar (c.division);
        const auto notes = notesOf (*renderQuietly (groove, 4, steps));

        ASSERT_EQ (notes.size(), (size_t) steps * 4) << c.division;

        for (size_t k = 0; k < notes.size(); ++k)
            EXPECT_EQ (notes[k].on, (double) k * c.ticksPerStep) << "division " << c.division << " step " << k;
    }
}

TEST (MidiGrooveRenderer, TimingsAndLengthsStayInsideThePattern)
{
    // Step 0 would begin 0.3 of a step before the pattern and is held at tick 0. Step 63 begins at
    // 63.5 steps, tick 520176.125, and with its full length would run to 64.5 steps, so it is cut
    // at 64, tick 524272.
    GrooveTemplate groove;
    groove.setStepTiming (0, -0.3f);
    groove.setStepTiming (5, 0.25f);
    groove.setStepDuration (5, 0.1f);
    groove.setStepTiming (63, 0.5f);
    groove.setStepDuration (63, 1.0f);

    const auto notes = notesOf (*renderQuietly (groove, 4, 16));
    ASSERT_EQ (notes.size(), 64u);

    EXPECT_EQ (notes[0].on, 0.0);
    EXPECT_EQ (notes[5].on, 5.25 * ticksPerSixteenth);
    // The length is stored as a float, so the expected value widens 0.1f instead of using 0.1, and
    // the subtraction may cost a last bit, hence DOUBLE_EQ.
    EXPECT_DOUBLE_EQ (notes[5].off - notes[5].on, (double) 0.1f * ticksPerSixteenth);
    EXPECT_EQ (notes[63].on, 520176.125);
    EXPECT_EQ (notes[63].off, fourBars);
}

TEST (MidiGrooveRenderer, QuietAndMutedStepsAreLeftOut)
{
    GrooveTemplate groove;
    // The threshold applies to the stored velocity, not to the MIDI value: 0.0099 * 127 and 0.01 *
    // 127 would both be cut to 1, yet only the second step sounds.
    groove.setStepVelocity (1, 0.0099f);
    groove.setStepVelocity (2, 0.01f);
    groove.setStepVelocity (3, 1.0f);
    groove.setStepMutedDirect (4, true);

    const auto notes = notesOf (*renderQuietly (groove, 1, 16));
    ASSERT_EQ (notes.size(), 14u);
    // With steps 1 and 4 missing, the notes at index 1, 2 and 3 belong to steps 2, 3 and 5.
    EXPECT_EQ (notes[1].on, 2 * ticksPerSixteenth);
    EXPECT_EQ (notes[1].velocity, 1);
    EXPECT_EQ (notes[2].velocity, 127);
    EXPECT_EQ (notes[3].on, 5 * ticksPerSixteenth);
}

TEST (MidiGrooveRenderer, GroupedBlockHitsReplaceTheirSteps)
{
    GrooveTemplate groove;
    auto block = makeBlock (0, 3, 1000);
    block.subdivisions = 4;
    // 0.5 * 127 = 63.5 gives 63, which tells the hits of the block from plain steps at 101.
    block.velocity = 0.5f;
    groove.addGroupedBlock (block);

    const auto notes = notesOf (*renderQuietly (groove, 1, 16));
    // Four hits of the block and the twelve steps outside it; if steps 0 to 3 sounded as well
    // there would be 20 notes.
    ASSERT_EQ (notes.size(), 4u + 12u);

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (notes[i].on, (double) i * ticksPerSixteenth) << "hit " << i;
        EXPECT_EQ (notes[i].velocity, 63) << "hit " << i;
    }

    EXPECT_EQ (notes[4].on, 4 * ticksPerSixteenth);
    EXPECT_EQ (notes[4].velocity, 101);
}

TEST (MidiGrooveRenderer, ABlockSilencesItsWholeSpanWhateverItsMembers)
{
    GrooveTemplate groove;
    auto block = makeBlock (2, 9, 1000);
    block.subdivisions = 2;
    // Deliberately sparse, to show that neither the number nor the place of the hits comes from
    // this list.
    block.stepIndices = { 2, 5, 9 };
    groove.addGroupedBlock (block);

    const auto notes = notesOf (*renderQuietly (groove, 1, 16));

    // Two hits over steps 2..9, at 2 and 6, and the steps outside the span: 3, 4, 6, 7 and 8 lie
    // between the members and stay silent, as they do in the playback.
    std::vector<double> sixteenths;

    for (const auto& note : notes)
        sixteenths.push_back (note.on / ticksPerSixteenth);

    EXPECT_EQ (sixteenths, (std::vector<double> { 0, 1, 2, 6, 10, 11, 12, 13, 14, 15 }));
}

TEST (MidiGrooveRenderer, BlockHitsAreClampedToTheStartOfThePattern)
{
    GrooveTemplate groove;
    auto block = makeBlock (0, 1, 1000);
    block.subdivisions = 2;
    // The offset counts in steps: the hits due at 0 and 1 move to -0.5 and 0.5, and the first is
    // held at 0.
    block.gridOffset = -0.5f;
    groove.addGroupedBlock (block);

    const auto notes = notesOf (*renderQuietly (groove, 1, 16));
    EXPECT_EQ (notes[0].on, 0.0);
    EXPECT_EQ (notes[1].on, 0.5 * ticksPerSixteenth);
}

TEST (MidiGrooveRenderer, BlockHitsBeyondTheRenderedBarsAreLeftOut)
{
    GrooveTemplate groove;
    // Lies wholly in bar three, past the single bar rendered below.
    auto beyond = makeBlock (32, 35, 1000);
    beyond.subdivisions = 4;
    groove.addGroupedBlock (beyond);

    auto straddling = makeBlock (12, 19, 1001);
    // Eight hits over the eight steps 12 to 19, so one falls on each step and the bar line splits
    // them four and four.
    straddling.subdivisions = 8;
    straddling.velocity = 1.0f;
    groove.addGroupedBlock (straddling);

    const auto sequence = renderQuietly (groove, 1, 16);
    const auto notes = notesOf (*sequence);

    // Steps 0..11, then the four hits of the straddling block that fall in bar one; the hits on
    // steps 16..19 and the whole block in bar three are not exported.
    ASSERT_EQ (notes.size(), 12u + 4u);

    for (size_t i = 12; i < 16; ++i)
    {
        EXPECT_EQ (notes[i].on, (double) i * ticksPerSixteenth);
        EXPECT_EQ (notes[i].velocity, 127);
    }

    // One tick before the bar ends at 131068.
    EXPECT_EQ (notes[15].off, 131067.0);

    expectEndsWithAllNotesOff (*sequence, 131068);
}

namespace
{
    /** Reads the sequence as a player would and fails the test on a note-on while a note sounds, a
        note-off while none does, or a note-on not linked to the note-off that follows it. */
    void expectOneNoteAtATime (const juce::MidiMessageSequence& sequence)
    {
        // The note-on that still waits for its note-off, or null while nothing sounds. When one
        // note ends on the tick where the next begins, the note-off has to come first in the
        // sequence, or the next note-on is reported as an overlap.
        const juce::MidiMessageSequence::MidiEventHolder* sounding = nullptr;

        for (const auto* event : sequence)
        {
            const auto& m = event->message;

            if (m.isNoteOn())
            {
                // The message operands are evaluated only when the check fails, so sounding is not
                // null where it is dereferenced.
                EXPECT_EQ (sounding, nullptr) << "a note-on at " << m.getTimeStamp() << " while the note from "
                                              << sounding->message.getTimeStamp() << " still sounds";
                sounding = event;
            }
            else if (m.isNoteOff())
            {
                // ASSERT rather than EXPECT, since the next line dereferences sounding.
                ASSERT_NE (sounding, nullptr) << "a note-off at " << m.getTimeStamp() << " while no note sounds";
                EXPECT_EQ (sounding->noteOffObject, event) << "the note from " << sounding->message.getTimeStamp();
                sounding = nullptr;
            }
        }

        EXPECT_EQ (sounding, nullptr) << "a note never ends";
    }
}

TEST (MidiGrooveRenderer, OverlappingNotesEndWhereTheNextNoteBegins)
{
    // A note-off left where a long or late note's length ends would end the next note instead.
    struct Case
    {
        const char* name;
        int bars;
        std::function<void (GrooveTemplate&)> arrange;
        std::function<double (int step)> expectedOff;     // in steps, of the note of the step
    };

    const auto fullLengths = [] (GrooveTemplate& groove)
    {
        for (int step = 0; step < 64; ++step)
            groove.setStepDuration (step, 1.0f);
    };

    // Early step: step 1 begins at 0.75 and cuts step 0 there, then keeps its half length to 1.25.
    // Swing 0.8: odd steps are late, so an even step ends by its own length and an odd one is cut
    // by the next even step, both at step + 1. Swing -0.8: odd steps begin 0.2 early, so step 0 is
    // cut at 0.8 while step 1 runs its full length from 0.8 to 1.8.
    const Case cases[] {
        { "a full-length note before an early step", 1,
          [] (GrooveTemplate& groove) { groove.setStepDuration (0, 1.0f); groove.setStepTiming (1, -0.25f); },
          [] (int step) { return step == 0 ? 0.75 : step == 1 ? 1.25 : step + 0.5; } },
        { "full lengths at a swing of 0.8", 4,
          [&] (GrooveTemplate& groove) { fullLengths (groove); groove.applyTimingModulation (0.8f, 0.0f); },
          [] (int step) { return step + 1.0; } },
        { "full lengths at a swing of -0.8", 4,
          [&] (GrooveTemplate& groove) { fullLengths (groove); groove.applyTimingModulation (-0.8f, 0.0f); },
          [] (int step) { return step + 0.8; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GrooveTemplate groove;
        c.arrange (groove);

        const auto sequence = renderQuietly (groove, c.bars, 16);
        expectOneNoteAtATime (*sequence);
        // Shortening a note must not drop it: each step still gives a note-on and a note-off, plus
        // the closing controller.
        EXPECT_EQ (sequence->getNumEvents(), c.bars * 16 * 2 + 1);

        const auto notes = notesOf (*sequence);
        ASSERT_EQ (notes.size(), (size_t) c.bars * 16);

        // Timings are floats: a swung tick is a little off its decimal value.
        for (int step = 0; step < (int) notes.size(); ++step)
            EXPECT_NEAR (notes[(size_t) step].off, c.expectedOff (step) * ticksPerSixteenth, 0.01) << "step " << step;
    }
}

TEST (MidiGrooveRenderer, ALateBlocksHitsEndBeforeTheStepAfterTheBlockBegins)
{
    GrooveTemplate groove;

    // Full lengths make the plain steps reach as far as the next note, so those around the block
    // are put to the test too.
    for (int step = 0; step < 64; ++step)
        groove.setStepDuration (step, 1.0f);

    GroupedBlock block;
    block.startStep = 4;
    block.endStep = 7;
    block.subdivisions = 5;
    block.tension = 0.6f;
    block.gridOffset = 0.45f;
    block.id = 1000;
    groove.addGroupedBlock (block);
    // Makes sure that the groove took the block; otherwise the render would show plain steps only.
    ASSERT_EQ (groove.getGroupedBlocks().size(), 1u);

    const auto sequence = renderQuietly (groove, 1, 16);
    expectOneNoteAtATime (*sequence);

    const auto notes = notesOf (*sequence);
    // Steps 0 to 3 and 8 to 15 give twelve notes and the block gives five, in place of its four
    // steps.
    ASSERT_EQ (notes.size(), 12u + 5u);

    // The block's last hit, late by 0.45 of a step, runs into step 8.
    const auto& lastHit = notes[4 + 4];
    EXPECT_EQ (lastHit.off, 8 * ticksPerSixteenth);
}

TEST (MidiGrooveRenderer, AGrooveThatCannotPlayGivesAnEmptySequence)
{
    GrooveTemplate groove;
    // Shortens the velocities behind the groove's own setters, which leaves a pattern that render
    // refuses.
    GrooveTemplateFields::stepVelocities (groove).resize (40);

    const DiagnosticCapture trace;
    const auto sequence = MidiGrooveRenderer::render (groove, 4, 16);

    // A refusal still returns a sequence, so a caller can use it without a null check; it lacks
    // even the closing all-notes-off.
    ASSERT_NE (sequence, nullptr);
    EXPECT_EQ (sequence->getNumEvents(), 0);
    EXPECT_EQ (trace.lines()[0], "GrooveTemplate::createMidiSequence: Invalid pattern");
}

TEST (MidiGrooveRenderer, WritesItsTrace)
{
    GrooveTemplate groove;
    groove.setStepTiming (1, 0.25f);
    groove.setStepMutedDirect (2, true);

    const DiagnosticCapture trace;
    // The sequence is dropped on purpose, as only the logged lines matter here.
    MidiGrooveRenderer::render (groove, 4, 16);
    const auto lines = trace.lines();

    const juce::StringArray start { "", "========== MIDI EXPORT STARTING ==========", "Template: 1/16 Notes", "Bars: 4",
                                    "Steps per bar: 16", "Export PPQN: 32767 (CRITICAL: Must match import PPQN!)",
                                    "Ticks per step: 8191.750000", "Total ticks in pattern: 524272",
                                    "==========================================", "" };

    for (int i = 0; i < start.size(); ++i)
        EXPECT_EQ (lines[i], start[i]) << "line " << i;

    const auto step1 = lines.indexOf ("=== EXPORT Step 1 ===");
    // A missing header would give -1, and the offsets below would then read unrelated lines.
    ASSERT_GT (step1, 0);
    EXPECT_EQ (lines[step1 + 1], "  Stored timing fraction: 0.25000000");
    EXPECT_EQ (lines[step1 + 2], "  Stored velocity: 0.8000");
    EXPECT_EQ (lines[step1 + 3], "  Base tick (grid): 8191.7500");
    EXPECT_EQ (lines[step1 + 4], "  Timing offset in ticks: 2047.9375");
    // The grid position plus the offset: 8191.75 + 0.25 * 8191.75 = 10239.6875.
    EXPECT_EQ (lines[step1 + 5], "  Final tick position: 10239.6875");
    EXPECT_EQ (lines[step1 + 6], "  (ticksPerStep=8191.750000, totalTicksInPattern=524272)");

    // Only the sounding steps among the first sixteen are traced.
    EXPECT_EQ (lines.indexOf ("=== EXPORT Step 2 ==="), -1);
    // Four bars are rendered, so step 16 does sound; it is only left out of the trace.
    EXPECT_EQ (lines.indexOf ("=== EXPORT Step 16 ==="), -1);
    // The first match of the common prefix must be the header of step 0, so no other step is
    // traced before it.
    EXPECT_EQ (trace.text().indexOf ("=== EXPORT Step"), trace.text().indexOf ("=== EXPORT Step 0 ==="));
    // The muted step 2 leaves 63 notes: 63 * 2 + 1 = 127.
    EXPECT_EQ (lines[lines.size() - 1], "GrooveTemplate::createMidiSequence: Created 127 MIDI events for 1/16 Notes");
}

TEST (MidiGrooveRenderer, LeavesTheGrooveAsItWas)
{
    GrooveTemplate groove;
    groove.setStepTiming (3, 0.2f);
    groove.addGroupedBlock (makeBlock (8, 11, 1000));
    GrooveTemplate before;
    // The copy has to be taken after the edits and before the render, so that it holds a groove
    // with a shifted step and a block to compare against.
    before = groove;

    renderQuietly (groove, 4, 16);
    expectSameContent (groove, before);
}

TEST (MidiGrooveRenderer, AnExportedGrooveImportsBackOntoItsSteps)
{
    GrooveTemplate groove;
    groove.setStepTiming (3, 0.25f);
    groove.setStepTiming (6, -0.4f);
    groove.setStepVelocity (5, 0.5f);
    groove.setStepVelocity (9, 0.0f);

    juce::MidiFile exported;
    // The timestamps are counted in the renderer's resolution, so the file has to declare the same
    // one; with another, the steps would be read back at the wrong places.
    exported.setTicksPerQuarterNote (MidiGrooveRenderer::ticksPerQuarterNote);
    // The file keeps its own copy of the track, so the temporary sequence may go at the end of
    // this line.
    exported.addTrack (*renderQuietly (groove, 4, 16));

    juce::MemoryOutputStream out;
    ASSERT_TRUE (exported.writeTo (out, 0));
    // getMemoryBlock returns a temporary, so the stream must keep its own copy (true); otherwise
    // it would read memory already released.
    juce::MemoryInputStream in (out.getMemoryBlock(), true);
    juce::MidiFile reread;
    ASSERT_TRUE (reread.readFrom (in));

    GrooveTemplate imported;
    ASSERT_TRUE (TemplateLibrary::extractHighResolutionTimingV2 (reread, imported));

    // The file holds whole ticks: a timing comes back within half a tick.
    for (int s = 0; s < 64; ++s)
    {
        // Velocity passes through seven bits: a default step of 0.8 is written as 101 and comes
        // back as 101 / 127, about 0.795. Step 9 was left out of the export, so it comes back as
        // 0.
        const auto expectedVelocity = s == 9 ? 0.0f : GrooveNotePlacer::toMidiVelocity (groove.getStepVelocity (s)) / 127.0f;
        EXPECT_FLOAT_EQ (imported.getStepVelocity (s), expectedVelocity) << "step " << s;
        // Step 3 lies at 3.25 * 8191.75 = 26623.1875 and is stored as 26623, which is well inside
        // the tolerance of about 0.00006 of a step.
        EXPECT_NEAR (imported.getStepTiming (s), groove.getStepTiming (s), 0.5 / ticksPerSixteenth) << "step " << s;
    }
}

namespace
{
    /** A logger that, at every line, asks another thread whether it can take the groove's lock,
        as the audio thread would. Installed while it lives. */
    class LockProbe  : private juce::Logger
    {
    public:
        // The current logger is remembered before the body replaces it, and the members are all
        // built by the time a line can arrive.
        explicit LockProbe (const GrooveTemplate& g)  : groove (g), previous (juce::Logger::getCurrentLogger())
        {
            juce::Logger::setCurrentLogger (this);
        }

        // Without this the global logger would go on pointing at a destroyed object.
        ~LockProbe() override { juce::Logger::setCurrentLogger (previous); }

        // blocked is raised on the probing thread; the test reads both counters once render has
        // returned.
        std::atomic<int> probes { 0 }, blocked { 0 };

    private:
        void logMessage (const juce::String&) override
        {
            // Another thread has to ask, because a re-entrant lock would let the rendering thread
            // in again and hide that it is held.
            std::thread audio ([this]
            {
                if (! groove.tryLock().isLocked())
                    ++blocked;
            });
            // Render waits here inside its logging call, so the answer describes the lock exactly
            // at this line of the trace. Destroying the thread object without joining would end
            // the program.
            audio.join();
            ++probes;
        }

        // Held by reference, so the groove must be declared before the probe and outlive it.
        const GrooveTemplate& groove;
        juce::Logger* const previous;
    };
}

TEST (MidiGrooveRendererConcurrency, NeverHoldsTheGroovesLockWhileWritingItsTrace)
{
    const GrooveTemplate groove;
    const LockProbe probe (groove);
    const auto sequence = MidiGrooveRenderer::render (groove, 4, 16);

    EXPECT_EQ (sequence->getNumEvents(), 129);
    // Shows that the probe really saw the trace; with no lines logged, the check for zero blocked
    // attempts would pass without testing anything.
    EXPECT_GT (probe.probes.load(), 16);
    EXPECT_EQ (probe.blocked.load(), 0);
}
