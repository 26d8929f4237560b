/*
 * Checks the two ways a MIDI file becomes a GrooveTemplate. The factory path,
 * extractHighResGroove, takes a file, writes trace lines, rounds each note to a sixteenth and
 * averages those that share one. The import path, extractHighResolutionTimingV2, takes a parsed
 * juce::MidiFile, stays silent in the trace, repeats short loops and moves competing notes to free
 * steps. Tests build tracks, write them to a temporary folder and read them back, so the notes
 * pass through real file bytes. The last group feeds both paths damaged or unusable files and
 * compares the groove with a copy taken beforehand.
 */
#include "model/conversion/MidiGrooveExtractor.h"
#include "model/library/TemplateLibrary.h"

#include "DiagnosticCapture.h"
#include "model/GrooveExpectations.h"
#include "TestFiles.h"
#include "model/MidiTestFiles.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Swingloom;

namespace
{
    /** The shape the factory installation hands over: 16 x 4, default pattern. */
    void makeFactoryShape (GrooveTemplate& g)
    {
        // Steps that no note reaches keep this pattern in a factory extraction, which is why the
        // tests below expect velocity 0.8 and timing 0 there.
        g.setNumSteps (16);
        g.setNumBars (4);
        g.initDefaultPattern();
    }

    /** A record unlike any extraction result, to see that a refusal leaves it alone. */
    void makeDistinct (GrooveTemplate& g)
    {
        // The 12 x 3 shape, the names, the uneven step, the mute and the block each differ from
        // the 16 x 4 shape and contents an extraction would leave, so a partial write shows up in
        // a comparison.
        g.setNumSteps (12);
        g.setNumBars (3);
        g.setName ("Keep me");
        g.setCategoryName ("Mine");
        g.setStepVelocity (2, 0.25f);
        g.setStepTiming (2, 0.125f);
        g.setStepMutedDirect (4, true);
        g.addGroupedBlock (makeBlock (6, 9, 1000));
    }

    // Fixture that gives each test its own temporary folder and numbers the files it writes there,
    // so that several files in one test do not overwrite each other.
    class MidiGrooveExtraction  : public testing::Test
    {
    protected:
        juce::File write (const juce::MidiFile& midi)
        {
            return writeMidiFile (temp.getChildFile ("groove" + juce::String (++written) + ".mid"), midi);
        }

        juce::File writeBytes (const juce::MemoryBlock& bytes)
        {
            const auto file = temp.getChildFile ("bytes" + juce::String (++written) + ".mid");
            file.replaceWithData (bytes.getData(), bytes.getSize());
            return file;
        }

        /** Expects the factory extraction to refuse the file with `lastLine` as its last trace line
            and to leave the record alone. */
        void expectFactoryRefusal (const juce::File& file, const juce::String& lastLine)
        {
            GrooveTemplate g, before;
            makeDistinct (g);
            // The copy has to be taken before the extraction, because the same record is handed
            // over to be changed.
            before = g;

            {
                // The capture is confined to this block, so that it holds the lines of this one
                // extraction and the last of them is the reason for the refusal.
                const DiagnosticCapture trace;
                EXPECT_FALSE (MidiGrooveExtractor::extractHighResGroove (file, g));
                EXPECT_EQ (trace.lines()[trace.lines().size() - 1], lastLine);
            }

            expectSameContent (g, before);
        }

        /** The factory extraction of a one-track file, quietly. */
        bool extractFactory (const juce::MidiFile& midi, GrooveTemplate& g)
        {
            const DiagnosticCapture quiet;
            return MidiGrooveExtractor::extractHighResGroove (write (midi), g);
        }

        ScopedTempFolder temp;
        int written = 0;
    };

    // Velocity is the MIDI value divided by 127; timing is the distance from the step in
    // sixteenths, negative when early. Both checks are non-fatal and name the step, so one run
    // shows every step of a loop that is off.
    void expectVelocityAndTiming (const GrooveTemplate& g, int step, float velocity, float timing)
    {
        EXPECT_FLOAT_EQ (g.getStepVelocity (step), velocity) << "step " << step;
        EXPECT_FLOAT_EQ (g.getStepTiming (step), timing) << "step " << step;
    }
}

//==============================================================================
// The factory grooves' extraction.

TEST_F (MidiGrooveExtraction, DrumMachineFileOnExactSixteenths)
{
    GrooveTemplate g;
    makeFactoryShape (g);
    // At 96 ticks per quarter note a sixteenth is 24 ticks, so 64 notes 24 ticks apart fill the
    // four bars with no deviation.
    const auto file = write (makeMidiFile (96, { makeTrack (evenNotes (64, 24, 110)) }));

    const DiagnosticCapture trace;
    ASSERT_TRUE (MidiGrooveExtractor::extractHighResGroove (file, g));

    for (int s = 0; s < 64; ++s)
        expectVelocityAndTiming (g, s, 110.0f / 127.0f, 0.0f);

    const auto lines = trace.lines();
    EXPECT_EQ (lines[0], "Processing " + file.getFileName() + " - Tracks: 1, Format: 96");
    EXPECT_EQ (lines[1], "MIDI file PPQN: 96");
    // The figures follow from 48000 samples per second: at 120 BPM a beat lasts half a second,
    // which is 24000 samples, and 24000 / 96 ticks gives 250 samples per tick.
    EXPECT_EQ (lines[2], "Analyzing at 120.0 BPM with PPQN=96: samples/beat=24000.00, samples/tick=250.0000");
    EXPECT_EQ (lines[3], "Track 0 contains 64 note events");
    EXPECT_EQ (lines[4], "Using primary track index: 0 with 64 note events");
    EXPECT_EQ (lines[lines.size() - 2], "Successfully extracted 64 unique steps and 64 high-res events");
    EXPECT_EQ (lines[lines.size() - 1], "Stored extraction sample rate: 48000.0 Hz");

    // A note block and a final line for each of the first sixteen steps only.
    EXPECT_EQ (lines.indexOf ("=== IMPORT Step 15 ==="), lines.indexOf ("=== IMPORT Step 14 ===") + 9);
    // indexOf gives -1 when no line matches, which is how the missing seventeenth step is told
    // from the present ones.
    EXPECT_EQ (lines.indexOf ("=== IMPORT Step 16 ==="), -1);
    // 110 / 127 is 0.8661, printed as 0.866.
    EXPECT_NE (lines.indexOf ("FINAL Step 15: timing_fraction=0.000000, velocity=0.866 (averaged from 1 note(s))"), -1);
    EXPECT_EQ (trace.text().indexOf ("FINAL Step 16"), -1);
}

TEST_F (MidiGrooveExtraction, SwungOffBeatsAtEveryDivision)
{
    struct Case
    {
        int division;
        double lateTicks;   // every odd sixteenth
        double earlyTicks;  // every even sixteenth but the first
    };

    // The tick offsets grow with the division, so the fractions stay the same: 4 of 24, 20 of 120
    // and 40 of 240 are each 1/6 late, and 1 of 24, 5 of 120 and 10 of 240 are each 1/24 early.
    // One expectation therefore serves all three divisions.
    for (const auto& c : { Case { 96, 4, 1 }, Case { 480, 20, 5 }, Case { 960, 40, 10 } })
    {
        const auto sixteenth = c.division / 4.0;
        std::vector<TestNote> notes;

        // The first note stays on tick 0, since an early one would need a negative time.
        for (int i = 0; i < 64; ++i)
            notes.push_back ({ i * sixteenth + (i % 2 == 1 ? c.lateTicks : (i > 0 ? -c.earlyTicks : 0.0)), 110 });

        GrooveTemplate g;
        makeFactoryShape (g);
        ASSERT_TRUE (extractFactory (makeMidiFile (c.division, { makeTrack (notes) }), g));

        for (int s = 0; s < 64; ++s)
            expectVelocityAndTiming (g, s, 110.0f / 127.0f, s % 2 == 1 ? 1.0f / 6.0f : (s > 0 ? -1.0f / 24.0f : 0.0f));
    }
}

TEST_F (MidiGrooveExtraction, EachNoteGoesToItsNearestSixteenth)
{
    struct Case
    {
        int division;
        double tick;
        int step;
        float timing;
    };

    // The step is the tick divided by a quarter of the division, rounded. Tick 28 at 96 is 28 /
    // 24, so step 1 with 4 / 24 = 1/6 left over; tick 36 is 1.5, so step 2 and half a step early.
    // The last case stays one tick short of half-way past step 63, where rounding up would leave
    // the four bars.
    const Case cases[] = {
        { 96, 28, 1, 1.0f / 6.0f },
        { 96, 36, 2, -0.5f },           // exactly half-way goes to the later step
        { 960, 2400, 10, 0.0f },
        { 480, 125, 1, 5.0f / 120.0f },
        { 960, 63 * 240 + 119, 63, 119.0f / 240.0f },
    };

    for (const auto& c : cases)
    {
        GrooveTemplate g;
        makeFactoryShape (g);
        ASSERT_TRUE (extractFactory (makeMidiFile (c.division, { makeTrack ({ { c.tick, 127 } }) }), g));

        for (int s = 0; s < 64; ++s)
        {
            if (s == c.step)
                expectVelocityAndTiming (g, s, 1.0f, c.timing);
            else
                expectVelocityAndTiming (g, s, 0.8f, 0.0f);
        }
    }
}

TEST_F (MidiGrooveExtraction, NotesOnOneSixteenthAreAveraged)
{
    GrooveTemplate g;
    makeFactoryShape (g);
    // The first note is 24 of 240 ticks early (-0.1) and the second 48 late (0.2), so the mean
    // timing is 0.05; the mean velocity is (0.504 + 1) / 2 = 0.752. The second note has another
    // note number, which does not keep it out of the average.
    const auto file = write (makeMidiFile (960, { makeTrack ({ { 3 * 240 - 24, 64 }, { 3 * 240 + 48, 127, 1, 38 } }) }));

    const DiagnosticCapture trace;
    ASSERT_TRUE (MidiGrooveExtractor::extractHighResGroove (file, g));

    expectVelocityAndTiming (g, 3, (64.0f / 127.0f + 1.0f) / 2.0f, 0.05f);
    EXPECT_NE (trace.lines().indexOf ("FINAL Step 3: timing_fraction=0.050000, velocity=0.752 (averaged from 2 note(s))"), -1);
    // Steps and notes are counted separately: two notes were used but they filled a single step.
    EXPECT_NE (trace.lines().indexOf ("Successfully extracted 1 unique steps and 2 high-res events"), -1);
}

TEST_F (MidiGrooveExtraction, NotesFromTheFifthBarOnAreDropped)
{
    GrooveTemplate g;
    makeFactoryShape (g);
    // The note at 63.5 sixteenths starts inside bar four but rounds up to step 64, so it is
    // dropped with the two after it. Step 63 then keeps the default 0.8 instead of 64 / 127.
    const auto file = write (makeMidiFile (96, { makeTrack ({ { 0, 127 }, { 63.5 * 24, 64 }, { 64 * 24, 64 }, { 100 * 24, 64 } }) }));

    const DiagnosticCapture trace;
    ASSERT_TRUE (MidiGrooveExtractor::extractHighResGroove (file, g));

    expectVelocityAndTiming (g, 0, 1.0f, 0.0f);
    expectVelocityAndTiming (g, 63, 0.8f, 0.0f);
    EXPECT_NE (trace.lines().indexOf ("Successfully extracted 1 unique steps and 1 high-res events"), -1);
}

TEST_F (MidiGrooveExtraction, NoteNumberChannelAndTempoDoNotMatter)
{
    GrooveTemplate g;
    makeFactoryShape (g);
    // The two notes differ in channel and note number, and the tempo sits in a track of its own
    // ahead of them; the steps still follow from the ticks alone, 0 and 8 * 24.
    const auto notes = makeTrack ({ { 0, 100, 10, 42 }, { 8 * 24, 50, 3, 60 } });
    ASSERT_TRUE (extractFactory (makeMidiFile (96, { makeConductorTrack (87.0), notes }), g));

    expectVelocityAndTiming (g, 0, 100.0f / 127.0f, 0.0f);
    expectVelocityAndTiming (g, 8, 50.0f / 127.0f, 0.0f);

    // Every other step keeps the caller's default pattern and sounds.
    for (int s = 0; s < 64; ++s)
        if (s != 0 && s != 8)
            expectVelocityAndTiming (g, s, 0.8f, 0.0f);
}

TEST_F (MidiGrooveExtraction, ThePrimaryTrackIsTheBusiestAndTheEarlierOnATie)
{
    // Both tracks hold ten notes 48 ticks apart, which is every second sixteenth at 96 ticks per
    // quarter note. The second is shifted by 24 ticks onto the odd steps and is quieter, so the
    // steps that sound tell which track was read.
    const auto evenSteps = makeTrack (evenNotes (10, 48, 120));
    const auto oddSteps = makeTrack (evenNotes (10, 48, 30, [] (int) { return 24.0; }));

    {
        GrooveTemplate g;
        makeFactoryShape (g);
        // The conductor track comes first and has no notes, so an extraction that simply took
        // track 0 would find nothing.
        const auto file = write (makeMidiFile (96, { makeConductorTrack (120), evenSteps }));
        const DiagnosticCapture trace;
        ASSERT_TRUE (MidiGrooveExtractor::extractHighResGroove (file, g));

        EXPECT_NE (trace.lines().indexOf ("Track 0 contains 0 note events"), -1);
        EXPECT_NE (trace.lines().indexOf ("Using primary track index: 1 with 10 note events"), -1);
        expectVelocityAndTiming (g, 2, 120.0f / 127.0f, 0.0f);
    }
    {
        GrooveTemplate g;
        makeFactoryShape (g);
        // With ten notes each the earlier track wins, and the other is ignored rather than merged:
        // step 3 keeps its default 0.8 and does not become 30 / 127.
        ASSERT_TRUE (extractFactory (makeMidiFile (96, { evenSteps, oddSteps }), g));

        expectVelocityAndTiming (g, 2, 120.0f / 127.0f, 0.0f);
        expectVelocityAndTiming (g, 3, 0.8f, 0.0f);
    }
}

TEST_F (MidiGrooveExtraction, TheGrooveBecomesFourBarsWithEveryStepActiveAndNoneMuted)
{
    GrooveTemplate g;
    // The groove starts with two bars, a muted step and a short active range, so the reset has
    // something to undo. Step 5 is both the muted one and the one that receives the note.
    g.setNumBars (2);
    g.setStepMutedDirect (5, true);
    g.setActiveSteps (7);
    ASSERT_TRUE (extractFactory (makeMidiFile (96, { makeTrack ({ { 5 * 24, 127 } }) }), g));

    EXPECT_EQ (g.getNumSteps(), 16);
    EXPECT_EQ (g.getNumBars(), 4);
    EXPECT_EQ (g.getActiveSteps(), 64);
    EXPECT_EQ (g.getStepMutes(), std::vector<bool> (64, false));
    EXPECT_EQ (g.getStepDurations(), std::vector<float> (64, 0.5f));
    expectVelocityAndTiming (g, 5, 1.0f, 0.0f);
    // Step 40 lies beyond the two bars the groove came with, so its default value shows that the
    // added bars were filled in too.
    expectVelocityAndTiming (g, 40, 0.8f, 0.0f);

    // The snapshot was taken before the notes were written.
    EXPECT_EQ (g.getUnmodulatedVelocities(), std::vector<float> (64, 0.8f));
}

TEST_F (MidiGrooveExtraction, AFileWithoutNoteOnsIsRefusedAfterTheReset)
{
    // MIDI treats a note-on with velocity 0 as a note-off, so neither event counts as a note
    // although the track is not empty.
    juce::MidiMessageSequence offsOnly;
    offsOnly.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 0).withTimeStamp (0));
    offsOnly.addEvent (juce::MidiMessage::noteOff (1, 36, (juce::uint8) 64).withTimeStamp (24));

    GrooveTemplate g;
    makeFactoryShape (g);
    g.setStepMutedDirect (3, true);
    const auto file = write (makeMidiFile (96, { offsOnly }));

    const DiagnosticCapture trace;
    EXPECT_FALSE (MidiGrooveExtractor::extractHighResGroove (file, g));
    EXPECT_EQ (trace.lines()[trace.lines().size() - 1], "No note events found in MIDI file");
    // The mute is gone although the extraction returned false: the reset comes before the search
    // for notes. A caller that needs the old groove after this kind of failure has to keep its own
    // copy, unlike after an unreadable file.
    EXPECT_FALSE (g.isStepMuted (3));
}

TEST_F (MidiGrooveExtraction, AMissingFileIsRefusedAndTheGrooveUntouched)
{
    const auto missing = temp.getChildFile ("nothing here.mid");
    expectFactoryRefusal (missing, "Failed to read MIDI file: " + missing.getFullPathName());
}

//==============================================================================
// The user import's extraction.

namespace
{
    // Runs the import on an already parsed file and checks that it wrote nothing to the trace, in
    // contrast to the factory extraction. Every import test that goes through here makes that
    // check as well.
    bool extractImport (const juce::MidiFile& midi, GrooveTemplate& g)
    {
        const DiagnosticCapture trace;
        const auto result = TemplateLibrary::extractHighResolutionTimingV2 (midi, g);
        EXPECT_EQ (trace.text(), juce::String());
        return result;
    }
}

TEST_F (MidiGrooveExtraction, ImportQuantisesOneBarOfSixteenthsAndPlaysItInEveryBar)
{
    std::vector<TestNote> notes;

    // Velocities climb from 10 to 115 in steps of 7, so each sixteenth has its own value and a
    // step copied to the wrong place in a later bar is noticed.
    for (int i = 0; i < 16; ++i)
        notes.push_back ({ i * 120.0, 10 + i * 7 });

    GrooveTemplate g;
    ASSERT_TRUE (extractImport (readMidiFile (write (makeMidiFile (480, { makeTrack (notes) }))), g));

    EXPECT_EQ (g.getNumSteps(), 16);
    EXPECT_EQ (g.getNumBars(), 4);
    EXPECT_EQ (g.getActiveSteps(), 64);

    for (int s = 0; s < 64; ++s)
        expectVelocityAndTiming (g, s, (float) (10 + (s % 16) * 7) / 127.0f, 0.0f);

    // The import leaves the unmodulated copies equal to the steps it wrote, while the factory
    // extraction leaves the default 0.8 in them.
    EXPECT_EQ (g.getUnmodulatedTimings(), g.getStepTimings());
    EXPECT_EQ (g.getUnmodulatedVelocities(), g.getStepVelocities());
}

namespace
{
    /** The track, marked as lasting until endTick (as a sequencer marks a loop's length). */
    juce::MidiMessageSequence lastingUntil (juce::MidiMessageSequence track, double endTick)
    {
        // The track is taken by value, so the caller's sequence gets no end marker. The import
        // reads the file's length from it, which lets a test state a length that the notes alone
        // do not give.
        track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (endTick));
        return track;
    }

    // One step expected to sound: its index in the whole groove, the MIDI velocity from 0 to 127
    // and the timing in sixteenths.
    struct Sounding
    {
        int step;
        int velocity;
        float timing;
    };

    /** Expects exactly these steps to sound, with their velocities and timings. */
    void expectSoundingSteps (const GrooveTemplate& g, const std::vector<Sounding>& sounding)
    {
        // Walks every step of the groove, so unlisted ones are checked too: they must have
        // velocity 0 and timing 0. The import silences steps without a note, where the factory
        // extraction keeps the default pattern. If a step were listed twice, the first entry would
        // count.
        for (int s = 0; s < g.getTotalSteps(); ++s)
        {
            const auto found = std::find_if (sounding.begin(), sounding.end(), [s] (const Sounding& n) { return n.step == s; });

            if (found != sounding.end())
                expectVelocityAndTiming (g, s, (float) found->velocity / 127.0f, found->timing);
            else
                expectVelocityAndTiming (g, s, 0.0f, 0.0f);
        }
    }
}

TEST_F (MidiGrooveExtraction, ImportPlacesNotesOffTheGrid)
{
    struct Case
    {
        int division;
        double tick;
        int step;       // -1: ignored
        float timing;
    };

    // Half-way cases differ from the factory rule: tick 60 of 120 stays on step 0 at 0.5, where
    // the factory extraction would choose step 1 at -0.5. Past the middle of the last step the
    // note wraps: 150 of 240 ticks is 0.625 after step 63, so 0.375 before the end of the loop,
    // which is step 0 at -0.375.
    const Case cases[] = {
        { 480, 125, 1, 5.0f / 120.0f },
        { 480, 60, 0, 0.5f },                   // exactly half-way stays on its own step, late
        { 96, 5 * 24 + 3, 5, 3.0f / 24.0f },
        { 96, 7 * 24 - 11, 7, -11.0f / 24.0f },
        { 960, 63 * 240 + 119, 63, 119.0f / 240.0f },
        { 960, 63 * 240 + 120, 63, 0.5f },      // half-way through the last step
        { 960, 63 * 240 + 150, 0, -0.375f },    // nearest the loop's end: the next round's first step, early
        { 480, 64 * 120 + 4, -1, 0.0f },        // bar five
    };

    for (const auto& c : cases)
    {
        // Four bars long, so that the file is no loop to repeat.
        const auto track = lastingUntil (makeTrack ({ { c.tick, 127 } }), 16.0 * c.division);
        GrooveTemplate g;
        // The import succeeds even for the note in bar five; that note is left out and every step
        // is silent. No step equals -1, so the loop below then expects silence throughout.
        ASSERT_TRUE (extractImport (readMidiFile (write (makeMidiFile (c.division, { track }))), g));

        for (int s = 0; s < 64; ++s)
        {
            if (s == c.step)
                expectVelocityAndTiming (g, s, 1.0f, c.timing);
            else
                expectVelocityAndTiming (g, s, 0.0f, 0.0f);
        }
    }
}

TEST_F (MidiGrooveExtraction, ImportPlaysAFileShorterThanFourBarsAsTheLoopItIs)
{
    constexpr double sixteenth = 120.0;     // at 480 ticks per quarter note
    constexpr double bar = 16 * sixteenth;

    struct Case
    {
        const char* name;
        std::vector<TestNote> notes;
        double endTick;                     // 0: the file ends with its last note-off
        int grooveBars;
        std::vector<Sounding> sounding;     // every other step is silent
    };

    // The loop length is the file's length in whole bars, and loops of one or two bars fill four.
    // A note held from 15 to 16.5 sixteenths does not make a second bar, so it repeats at 15, 31,
    // 47 and 63. A note 0.4 before the end of two bars lies at 31.6, nearest to step 32, which is
    // step 0 of the next round, so it opens each round at -0.4. Three bars do not go evenly into
    // four and stay three.
    const Case cases[] = {
        { "one bar repeats in each of four",
          { { 0, 100 }, { 4 * sixteenth, 60 }, { 10 * sixteenth + 30, 90 } }, 0, 4,
          { { 0, 100, 0 }, { 4, 60, 0 }, { 10, 90, 0.25f }, { 16, 100, 0 }, { 20, 60, 0 }, { 26, 90, 0.25f },
            { 32, 100, 0 }, { 36, 60, 0 }, { 42, 90, 0.25f }, { 48, 100, 0 }, { 52, 60, 0 }, { 58, 90, 0.25f } } },
        { "two bars repeat as two",
          { { 0, 127 }, { bar + 4 * sixteenth, 64 } }, 0, 4,
          { { 0, 127, 0 }, { 20, 64, 0 }, { 32, 127, 0 }, { 52, 64, 0 } } },
        { "a quiet second bar that the file's end marks",
          { { 0, 127 } }, 2 * bar, 4,
          { { 0, 127, 0 }, { 32, 127, 0 } } },
        { "a last note held over the bar line starts no bar",
          { { 15 * sixteenth, 80, 1, 36, 1.5 * sixteenth } }, 0, 4,
          { { 15, 80, 0 }, { 31, 80, 0 }, { 47, 80, 0 }, { 63, 80, 0 } } },
        { "the next round's downbeat played early opens the loop",
          { { 4 * sixteenth, 50 }, { 2 * bar - 0.4 * sixteenth, 90 } }, 0, 4,
          { { 0, 90, -0.4f }, { 4, 50, 0 }, { 32, 90, -0.4f }, { 36, 50, 0 } } },
        { "three bars make a groove of three",
          { { 0, 100 }, { 2 * bar + 8 * sixteenth, 70 } }, 0, 3,
          { { 0, 100, 0 }, { 40, 70, 0 } } },
        { "four bars and more stand as they are",
          { { 0, 100 }, { 3 * bar, 70 }, { 4 * bar, 40 } }, 0, 4,
          { { 0, 100, 0 }, { 48, 70, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto track = c.endTick > 0 ? lastingUntil (makeTrack (c.notes), c.endTick) : makeTrack (c.notes);
        GrooveTemplate g;
        ASSERT_TRUE (extractImport (readMidiFile (write (makeMidiFile (480, { track }))), g));

        EXPECT_EQ (g.getNumSteps(), 16);
        EXPECT_EQ (g.getNumBars(), c.grooveBars);
        // All steps of the groove are active, so three bars give 48 and not 64.
        EXPECT_EQ (g.getActiveSteps(), 16 * c.grooveBars);
        // This check is fatal because expectSoundingSteps runs up to the groove's own step count;
        // with a wrong total it would test the wrong range.
        ASSERT_EQ (g.getTotalSteps(), 16 * c.grooveBars);
        expectSoundingSteps (g, c.sounding);

        EXPECT_EQ (g.getUnmodulatedTimings(), g.getStepTimings());
        EXPECT_EQ (g.getUnmodulatedVelocities(), g.getStepVelocities());
    }
}

TEST_F (MidiGrooveExtraction, ImportKeepsEveryNoteAFreeStepCanCarry)
{
    // Positions in sixteenths, at 480 ticks per quarter note; each file lasts four bars unless it
    // is a one-bar loop, whose steps then sound in every bar.
    struct Note
    {
        double at;
        int velocity;
    };

    struct Case
    {
        const char* name;
        std::vector<Note> notes;
        bool oneBarLoop;
        std::vector<Sounding> sounding;     // of the first bar (of every bar for a loop); every other step is silent
    };

    // Timing is clamped to half a step, and how far the clamp moves a note decides whether it may
    // stay. At 4.35 with step 4 taken, step 5 would need -0.65 and gets -0.5, a shift of 0.15,
    // which is accepted. At 4.25 it would need -0.75, a shift of 0.25, and the note is dropped. At
    // 3.675 the nearest step is 4, but the note goes to step 3 as 0.5, since the note at 4.35 has
    // no other step left while 5 is taken.
    const Case cases[] = {
        { "an off-beat half a step late keeps its own step beside the on-beat",
          { { 0, 100 }, { 1.5, 60 }, { 2, 90 } }, false,
          { { 0, 100, 0 }, { 1, 60, 0.5f }, { 2, 90, 0 } } },
        { "an off-beat nearer the next, sounding, step stays on its own, clamped",
          { { 0, 100 }, { 1.6, 60 }, { 2, 90 } }, false,
          { { 0, 100, 0 }, { 1, 60, 0.5f }, { 2, 90, 0 } } },
        { "an off-beat nearer the next, silent, step plays there early",
          { { 0, 100 }, { 1.6, 60 }, { 3, 90 } }, false,
          { { 0, 100, 0 }, { 2, 60, -0.4f }, { 3, 90, 0 } } },
        { "of two notes on one step the nearer keeps it and the other takes the free step on its side",
          { { 4, 100 }, { 4.35, 60 } }, false,
          { { 4, 100, 0 }, { 5, 60, -0.5f } } },
        { "an early note on a taken step moves back to the free step before it",
          { { 3.65, 60 }, { 4, 100 } }, false,
          { { 3, 60, 0.5f }, { 4, 100, 0 } } },
        { "a note that would play as a beat of its own far from where it was written stays out",
          { { 4, 100 }, { 4.25, 60 } }, false,
          { { 4, 100, 0 } } },
        { "a note with both steps in reach taken stays out",
          { { 1, 100 }, { 1.6, 60 }, { 2, 90 } }, false,
          { { 1, 100, 0 }, { 2, 90, 0 } } },
        { "a note moves off its nearest step so that another can have it",
          { { 3.675, 60 }, { 4.35, 70 }, { 5, 100 } }, false,
          { { 3, 60, 0.5f }, { 4, 70, 0.35f }, { 5, 100, 0 } } },
        { "the loop's last off-beat stays in the loop rather than displace its first note",
          { { 0, 100 }, { 8, 90 }, { 15.6, 60 } }, true,
          { { 0, 100, 0 }, { 8, 90, 0 }, { 15, 60, 0.5f } } },
        { "the loop's first step goes to a note of the loop before one past its end",
          { { 0.6, 60 }, { 1, 100 }, { 15.6, 70 } }, true,
          { { 0, 60, 0.5f }, { 1, 100, 0 }, { 15, 70, 0.5f } } },
        { "notes at one time make one step, the loudest",
          { { 2, 40 }, { 2, 120 }, { 2, 80 }, { 2.2, 50 } }, false,
          { { 2, 120, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<TestNote> notes;

        // A sixteenth is 120 ticks here. Each note gets its own note number, so notes that start
        // at one time are separate keys and their note-offs cannot be mixed up.
        for (const auto& n : c.notes)
            notes.push_back ({ n.at * 120.0, n.velocity, 1, 36 + (int) notes.size() });

        // 16 quarter notes of 480 ticks are four bars. Without that end marker the file would
        // count as a one-bar loop and repeat.
        const auto track = c.oneBarLoop ? makeTrack (notes) : lastingUntil (makeTrack (notes), 16 * 480.0);
        GrooveTemplate g;
        ASSERT_TRUE (extractImport (readMidiFile (write (makeMidiFile (480, { track }))), g));

        auto sounding = c.sounding;

        // The listed steps are those of bar one; bars two to four are added 16, 32 and 48 steps
        // later. The loop reads c.sounding and appends to the copy, since growing the vector being
        // walked would invalidate its iterators.
        if (c.oneBarLoop)
            for (const auto& n : c.sounding)
                for (int bar = 1; bar < 4; ++bar)
                    sounding.push_back ({ n.step + 16 * bar, n.velocity, n.timing });

        expectSoundingSteps (g, sounding);
    }
}

TEST_F (MidiGrooveExtraction, ImportTakesTheLaterAndAmongSimultaneousNotesTheLouder)
{
    // Across tracks and channels, written with the louder note first.
    const auto first = makeTrack ({ { 118, 50 }, { 480, 90, 2 } });
    // Ticks 118 and 122 are equally far from step 1 at 120, so nearness cannot decide and the
    // later note wins although it is quieter, 20 against 50. At ticks 480 and 960 the notes
    // coincide and the louder wins, 90 over 40 and 100 over 99, whichever track or channel it is
    // in.
    const auto second = makeTrack ({ { 122, 20, 5, 40 }, { 480, 40, 9, 70 }, { 960, 100 } });
    const auto third = makeTrack ({ { 960, 99, 16, 80 } });

    GrooveTemplate g;
    ASSERT_TRUE (extractImport (readMidiFile (write (makeMidiFile (480, { first, second, third }))), g));

    expectVelocityAndTiming (g, 1, 20.0f / 127.0f, 2.0f / 120.0f);
    expectVelocityAndTiming (g, 4, 90.0f / 127.0f, 0.0f);
    expectVelocityAndTiming (g, 8, 100.0f / 127.0f, 0.0f);
}

TEST_F (MidiGrooveExtraction, ImportIgnoresTempoAndTimeSignatures)
{
    // At 384 ticks per quarter note a sixteenth is 96 ticks, so the second note falls on step 3,
    // 10 / 96 late.
    const auto notes = makeTrack ({ { 0, 100, 10, 42 }, { 3 * 96 + 10, 64, 3, 60 } });

    GrooveTemplate plain, conducted;
    ASSERT_TRUE (extractImport (readMidiFile (write (makeMidiFile (384, { notes }))), plain));
    // The same notes now follow a conductor track, so they sit in the second track; the two
    // grooves must still match in full.
    ASSERT_TRUE (extractImport (readMidiFile (write (makeMidiFile (384, { makeConductorTrack (200), notes }))), conducted));

    expectSameContent (plain, conducted);
    expectVelocityAndTiming (plain, 3, 64.0f / 127.0f, 10.0f / 96.0f);
}

TEST_F (MidiGrooveExtraction, ImportWritesOnlyTheGrid)
{
    // Starts from a record with its own shape, mute, block and names and sets a few more fields,
    // so the checks below can separate what the import replaces (shape, velocities, timings) from
    // what it must keep. The factory extraction, by contrast, clears the mutes.
    GrooveTemplate g;
    makeDistinct (g);
    g.setTimingDivision (EighthTriplets);
    g.setStepDuration (1, 0.9f);
    g.setDescription ("kept");
    // The accessor returns a reference, so the swing amount is set by assigning to it.
    GrooveTemplateFields::swingAmount (g) = 0.4f;

    ASSERT_TRUE (extractImport (readMidiFile (write (makeMidiFile (96, { makeTrack ({ { 24, 127 } }) }))), g));

    EXPECT_EQ (g.getNumSteps(), 16);
    EXPECT_EQ (g.getNumBars(), 4);
    EXPECT_EQ (g.getName(), "Keep me");
    EXPECT_EQ (g.getCategoryName(), "Mine");
    EXPECT_EQ (g.getDescription(), "kept");
    EXPECT_EQ (g.getTimingDivision(), EighthTriplets);
    EXPECT_TRUE (g.isStepMuted (4));
    EXPECT_FLOAT_EQ (g.getStepDuration (1), 0.9f);
    EXPECT_EQ (g.getGroupedBlocks().size(), 1u);
    EXPECT_FLOAT_EQ (g.getSwingAmount(), 0.4f);
    expectVelocityAndTiming (g, 1, 1.0f, 0.0f);
    // makeDistinct gave step 2 velocity 0.25 and timing 0.125; no note falls on it, so both must
    // be cleared.
    expectVelocityAndTiming (g, 2, 0.0f, 0.0f);
}

TEST_F (MidiGrooveExtraction, ImportOfAFileWithoutNoteOnsLeavesTheGrooveAlone)
{
    // Both events are note-ons by status but have velocity 0, on two channels, so they count as
    // note-offs and no note remains.
    juce::MidiMessageSequence silent;
    silent.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 0).withTimeStamp (0));
    silent.addEvent (juce::MidiMessage::noteOn (4, 50, (juce::uint8) 0).withTimeStamp (96));

    GrooveTemplate g, before;
    makeDistinct (g);
    before = g;
    // Unlike the factory extraction, which has already reset the groove when it finds no notes,
    // the import must leave the record exactly as it was.
    EXPECT_FALSE (extractImport (readMidiFile (write (makeMidiFile (96, { makeConductorTrack (100), silent }))), g));
    expectSameContent (g, before);
}

//==============================================================================
// Files that must be refused without harm.

namespace
{
    juce::MemoryBlock bytesOf (const std::vector<int>& values)
    {
        juce::MemoryBlock block;

        for (const auto v : values)
        {
            // The values are given as ints so that bytes above 0x7f can be listed without a
            // narrowing error; only the low eight bits are kept.
            const auto byte = (char) v;
            block.append (&byte, 1);
        }

        return block;
    }

    /** A file at one tick per quarter note whose second note-on lies three of the longest
        possible delta times after the first: about 805 million quarter notes, a sixteenth
        number beyond any int. `deltas` long gaps: 2 still count, 3 do not. */
    juce::MemoryBlock farNoteFile (int deltas)
    {
        // The first note: delta time 0, then a note-on for note 36 at velocity 100 on channel 1.
        std::vector<int> track { 0x00, 0x90, 0x24, 0x64 };

        for (int i = 0; i < deltas; ++i)
        {
            // These four bytes are the largest delta time MIDI can write, 268435455 ticks. At one
            // tick per quarter note there are four sixteenths to a tick: two gaps give 2147483640,
            // just inside a 32-bit int, and three give 3221225460, which is beyond it.
            track.insert (track.end(), { 0xff, 0xff, 0xff, 0x7f });
            // Each delta time has to be followed by an event, so an empty text event separates the
            // gaps and the second note-on follows the last one.
            track.insert (track.end(), i + 1 < deltas ? std::initializer_list<int> { 0xff, 0x01, 0x00 }
                                                      : std::initializer_list<int> { 0x90, 0x24, 0x64 });
        }

        track.insert (track.end(), { 0x00, 0xff, 0x2f, 0x00 });

        // The header states format 0, one track and one tick per quarter note. The track length is
        // written into the lowest byte alone, so the track must stay under 256 bytes; with three
        // gaps it has 29.
        std::vector<int> file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 1, 'M', 'T', 'r', 'k', 0, 0, 0, (int) track.size() };
        file.insert (file.end(), track.begin(), track.end());
        return bytesOf (file);
    }
}

TEST_F (MidiGrooveExtraction, ReadableFilesWithoutUsableNotesAreRefusedWithTheGrooveUntouched)
{
    const auto notes = makeTrack ({ { 0, 100 }, { 80, 100 } });

    auto smpte = makeMidiFile (96, { notes });
    // Stored as the negative frame rate in the high byte and the subframes in the low one: -25 *
    // 256 + 40 = -6360, the number in the expected message. The negative sign marks it as not
    // being ticks per quarter note.
    smpte.setSmpteTimeFormat (25, 40);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* diagnostic;
        int tracks;
    };

    const auto toBytes = [] (const juce::MidiFile& midi)
    {
        juce::MemoryOutputStream out;
        midi.writeTo (out);
        return out.getMemoryBlock();
    };

    // Each file is well formed, so the refusal comes from what it holds, and each has its own
    // trace line ending in the path. The last one is a bare 14-byte header that announces no
    // tracks.
    const Case cases[] = {
        { "SMPTE timing", toBytes (smpte), "Unsupported MIDI time format -6360 (ticks per quarter note needed): ", 1 },
        { "zero ticks per quarter note", toBytes (makeMidiFile (0, { notes })), "Unsupported MIDI time format 0 (ticks per quarter note needed): ", 1 },
        { "a note too far out to count", farNoteFile (3), "MIDI note positions out of range: ", 1 },
        { "no track", bytesOf ({ 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 0, 0, 96 }), "MIDI file has no tracks: ", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeBytes (c.bytes);
        expectFactoryRefusal (file, c.diagnostic + file.getFullPathName());

        const auto midi = readMidiFile (file);
        // Confirms that the file was parsed, so that the import below refuses the content and not
        // an empty result of a failed read. It is fatal for that reason.
        ASSERT_EQ (midi.getNumTracks(), c.tracks);
        GrooveTemplate g, before;
        makeDistinct (g);
        before = g;
        EXPECT_FALSE (extractImport (midi, g));
        expectSameContent (g, before);
    }
}

TEST_F (MidiGrooveExtraction, ANoteFarOutButCountableIsOnlySkipped)
{
    // With two gaps the second note's sixteenth number still fits an int, so it is merely outside
    // the groove: both paths succeed with the first note alone.
    const auto file = writeBytes (farNoteFile (2));

    GrooveTemplate factory;
    makeFactoryShape (factory);
    {
        const DiagnosticCapture trace;
        ASSERT_TRUE (MidiGrooveExtractor::extractHighResGroove (file, factory));
        EXPECT_NE (trace.lines().indexOf ("Successfully extracted 1 unique steps and 1 high-res events"), -1);
    }
    expectVelocityAndTiming (factory, 0, 100.0f / 127.0f, 0.0f);

    GrooveTemplate imported;
    ASSERT_TRUE (extractImport (readMidiFile (file), imported));
    expectVelocityAndTiming (imported, 0, 100.0f / 127.0f, 0.0f);
    // The import silences step 1, while the factory extraction would have left the default pattern
    // there.
    expectVelocityAndTiming (imported, 1, 0.0f, 0.0f);
}

TEST_F (MidiGrooveExtraction, UnreadableFilesAreRefusedWithTheGrooveUntouched)
{
    juce::MemoryOutputStream out;
    makeMidiFile (96, { makeTrack (evenNotes (64, 24, 110)) }).writeTo (out);
    const auto good = out.getMemoryBlock();

    const auto cut = [&good] (size_t size) { return juce::MemoryBlock (good.getData(), size); };
    // Changes one byte of a good copy. The offsets used below follow the file layout: the header
    // length starts at 4, the format's low byte is 9, the track count's low byte is 11, and the
    // first track's length starts at 18, after the 14-byte header and the track id.
    const auto patched = [&good] (size_t index, int value)
    {
        auto copy = good;
        copy[index] = (char) value;
        return copy;
    };
    const auto withTail = [&good] (const char* tail)
    {
        auto copy = good;
        copy.append (tail, strlen (tail));
        return copy;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    // Each entry breaks one rule of the layout, mostly by a size or count that disagrees with the
    // bytes present. Cutting at 10 ends inside the 14-byte header. The text entry gives its
    // length, 23, so the terminating null is not written.
    const Case cases[] = {
        { "empty", {} },
        { "text", juce::MemoryBlock ("just some text, no MIDI", 23) },
        { "header cut short", cut (10) },
        { "track cut short", cut (good.getSize() - 5) },
        { "track longer than the file", patched (18, 0x7f) },
        { "header claims two tracks", patched (11, 2) },
        { "format 0 with two tracks", [&] { auto c = patched (11, 2); c[9] = 0; return c; }() },
        { "header length beyond the file", patched (4, 0x7f) },
        { "unknown format", patched (9, 7) },
        { "junk after the last track", withTail ("junk") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // All of these end in the same message, because the file is rejected while being read,
        // before the extraction touches the groove.
        const auto file = writeBytes (c.bytes);
        expectFactoryRefusal (file, "Failed to read MIDI file: " + file.getFullPathName());
    }
}

TEST_F (MidiGrooveExtraction, FilesAreReadUpToTheSizeLimit)
{
    // The limit is inclusive: a file of exactly maxFileBytes is read and its first event is still
    // a note-on, while one more byte is enough to refuse it.
    const auto largest = writeMidiFileOfSize (temp.getChildFile ("largest.mid"), MidiGrooveExtractor::maxFileBytes);
    const auto read = MidiGrooveExtractor::readMidiFile (largest);
    ASSERT_TRUE (read.has_value());
    ASSERT_EQ (read->getNumTracks(), 1);
    EXPECT_TRUE (read->getTrack (0)->getEventPointer (0)->message.isNoteOn());

    const auto oversized = writeMidiFileOfSize (temp.getChildFile ("oversized.mid"), MidiGrooveExtractor::maxFileBytes + 1);
    EXPECT_FALSE (MidiGrooveExtractor::readMidiFile (oversized).has_value());
    expectFactoryRefusal (oversized, "Failed to read MIDI file: " + oversized.getFullPathName());
}

TEST_F (MidiGrooveExtraction, EveryTruncationOfAFileIsRefused)
{
    juce::MemoryOutputStream out;
    makeMidiFile (96, { makeConductorTrack (120), makeTrack (evenNotes (16, 24, 110)) }).writeTo (out, 1);
    const auto good = out.getMemoryBlock();

    // Tries every length from 0 to one byte short of the whole. This includes the cut right after
    // the first track, where the bytes present are complete and only the header's count of two
    // tracks shows that something is gone.
    for (size_t size = 0; size < good.getSize(); ++size)
    {
        SCOPED_TRACE ("cut at " + std::to_string (size));
        const auto file = writeBytes (juce::MemoryBlock (good.getData(), size));
        expectFactoryRefusal (file, "Failed to read MIDI file: " + file.getFullPathName());
    }
}

TEST_F (MidiGrooveExtraction, CorruptTracksNeverGiveAnInvalidGroove)
{
    juce::MemoryOutputStream out;
    makeMidiFile (96, { makeConductorTrack (120), makeTrack (evenNotes (64, 24, 110)) }).writeTo (out, 1);
    const auto good = out.getMemoryBlock();
    // Skips the 14-byte file header and the first track's 8-byte header, so changes start at byte
    // 22. The second track's header lies further on and can be hit.
    const auto firstTrackByte = 14 + 8;
    // The seed is fixed, so each run tries the same 300 variants and a failure can be repeated.
    juce::Random random (1234);

    for (int variant = 0; variant < 300; ++variant)
    {
        auto bytes = good;

        // Overwrites one to eight random bytes after the first track header. The same place can be
        // drawn twice, and a new value can equal the old one.
        for (int flips = 1 + random.nextInt (8); --flips >= 0;)
            bytes[firstTrackByte + random.nextInt ((int) good.getSize() - firstTrackByte)] = (char) random.nextInt (256);

        const auto file = writeBytes (bytes);
        const DiagnosticCapture quiet;

        GrooveTemplate factory;
        makeFactoryShape (factory);

        // Either answer is accepted for a damaged file; only a groove reported as extracted has to
        // be valid.
        if (MidiGrooveExtractor::extractHighResGroove (file, factory))
        {
            ASSERT_EQ (factory.getStepVelocities().size(), 64u);
            ASSERT_EQ (factory.getStepTimings().size(), 64u);

            for (int s = 0; s < 64; ++s)
            {
                // Written as two comparisons that must both hold, so a NaN fails as well, since
                // every comparison with it is false.
                ASSERT_TRUE (factory.getStepVelocities()[(size_t) s] >= 0.0f && factory.getStepVelocities()[(size_t) s] <= 1.0f);
                ASSERT_TRUE (factory.getStepTimings()[(size_t) s] >= -0.5f && factory.getStepTimings()[(size_t) s] <= 0.5f);
            }
        }

        juce::MidiFile midi;
        juce::FileInputStream in (file);

        // Parses with JUCE directly and not through MidiGrooveExtractor::readMidiFile, so the
        // import is tried on whatever JUCE accepts, independently of what the factory path made of
        // the same bytes.
        if (midi.readFrom (in))
        {
            GrooveTemplate imported;

            if (TemplateLibrary::extractHighResolutionTimingV2 (midi, imported))
            {
                for (int s = 0; s < 64; ++s)
                {
                    ASSERT_TRUE (imported.getStepVelocities()[(size_t) s] >= 0.0f && imported.getStepVelocities()[(size_t) s] <= 1.0f);
                    ASSERT_TRUE (imported.getStepTimings()[(size_t) s] >= -0.5f && imported.getStepTimings()[(size_t) s] <= 0.5f);
                }
            }
        }
    }
}
