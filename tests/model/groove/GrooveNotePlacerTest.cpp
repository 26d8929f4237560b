#include "model/groove/GrooveNotePlacer.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
    /** A note-on or note-off at its position counted from the start of a run. */
    struct PlacedEvent
    {
        juce::int64 sample;
        int velocity;   // 0 for a note-off

        bool operator== (const PlacedEvent& other) const { return sample == other.sample && velocity == other.velocity; }
        bool operator< (const PlacedEvent& other) const
        {
            return sample != other.sample ? sample < other.sample : velocity < other.velocity;
        }
    };

    std::ostream& operator<< (std::ostream& os, const PlacedEvent& e)
    {
        return os << (e.velocity > 0 ? "on@" : "off@") << e.sample << "/" << e.velocity;
    }

    std::unique_ptr<GrooveTemplate> makeGroove (Swingloom::TimingDivision division = Swingloom::SixteenthNotes,
                                                int activeSteps = 64)
    {
        auto groove = std::make_unique<GrooveTemplate>();
        groove->setTimingDivision (division);
        groove->setNumBars (4);
        groove->initDefaultPattern();
        groove->setActiveSteps (activeSteps);
        return groove;
    }

    /** A grouped block over first..last (both included) with the given hits, else defaults. */
    GroupedBlock spanning (int first, int last, int subdivisions)
    {
        GroupedBlock block;
        block.startStep = first;
        block.endStep = last;
        block.subdivisions = subdivisions;
        return block;
    }

    /** How a host reports a block's musical position. */
    enum class Host
    {
        exact,          // from the block's first sample, in double precision
        ticks1920,      // rounded to 1/1920 of a quarter note, as Ardour does
        ticks960,       // rounded to 1/960 of a quarter note
        singleFloat,    // in single precision
        jittery         // from a sample up to one before or after the block's first
    };

    const char* nameOf (Host host)
    {
        switch (host)
        {
            case Host::exact:       return "exact";
            case Host::ticks1920:   return "ticks1920";
            case Host::ticks960:    return "ticks960";
            case Host::singleFloat: return "singleFloat";
            case Host::jittery:     return "jittery";
        }

        return "?";
    }

    /** Plays contiguous blocks as a host does: each block's position in sixteenths is worked out
        from its first sample, as PPQ = seconds * tempo / 60, and reported as the host does. Block
        sizes are used in turn. */
    struct BlockRun
    {
        double tempo = 120.0;
        double sampleRate = 48000.0;
        juce::int64 firstSample = 0;
        juce::int64 numSamples = 0;
        std::vector<int> blockSizes { 512 };
        Host host = Host::exact;
    };

    double reportedPosition16 (const BlockRun& run, juce::int64 sample, juce::Random& random)
    {
        if (run.host == Host::jittery)
            sample += random.nextInt (3) - 1;

        const auto ppq = (double) sample / run.sampleRate * run.tempo / 60.0;

        switch (run.host)
        {
            case Host::ticks1920:   return std::round (ppq * 1920.0) / 1920.0 * 4.0;
            case Host::ticks960:    return std::round (ppq * 960.0) / 960.0 * 4.0;
            case Host::singleFloat: return (double) (float) ppq * 4.0;
            case Host::exact:
            case Host::jittery:     break;
        }

        return ppq * 4.0;
    }

    /** Placed events at absolute samples on the placer's own timeline: the first block starts
        where the host's first position puts it (run.firstSample for an exact host), every later
        one where the block before it ended. anchor receives the first block's start. */
    std::vector<PlacedEvent> play (GrooveNotePlacer& placer, const GrooveTemplate& groove, const BlockRun& run,
                                   std::vector<bool>* blockResults = nullptr, juce::int64* anchor = nullptr)
    {
        std::vector<PlacedEvent> placed;
        juce::Random random (run.firstSample);
        auto sample = run.firstSample;
        const auto end = run.firstSample + run.numSamples;
        const auto samplesPerSixteenth = run.sampleRate * 15.0 / run.tempo;
        const auto start = (juce::int64) std::round (reportedPosition16 (run, sample, random) * samplesPerSixteenth);
        random.setSeed (run.firstSample);

        if (anchor != nullptr)
            *anchor = start;

        for (size_t i = 0; sample < end; ++i)
        {
            const auto size = (int) std::min<juce::int64> (run.blockSizes[i % run.blockSizes.size()], end - sample);
            const auto complete = placer.place (groove, { reportedPosition16 (run, sample, random), run.tempo,
                                                          run.sampleRate, size });

            if (blockResults != nullptr)
                blockResults->push_back (complete);

            for (const auto& e : placer.getEvents())
            {
                EXPECT_GE (e.sampleOffset, 0);
                EXPECT_LT (e.sampleOffset, size);
                placed.push_back ({ start + (sample - run.firstSample) + e.sampleOffset, e.velocity });
            }

            sample += size;
        }

        return placed;
    }

    std::vector<PlacedEvent> noteOns (const std::vector<PlacedEvent>& events)
    {
        std::vector<PlacedEvent> ons;
        std::copy_if (events.begin(), events.end(), std::back_inserter (ons), [] (auto& e) { return e.velocity > 0; });
        return ons;
    }

    std::vector<PlacedEvent> noteOffs (const std::vector<PlacedEvent>& events)
    {
        std::vector<PlacedEvent> offs;
        std::copy_if (events.begin(), events.end(), std::back_inserter (offs), [] (auto& e) { return e.velocity == 0; });
        return offs;
    }

    class GrooveNotePlacerTest : public ::testing::Test
    {
    protected:
        void SetUp() override { placer.prepare(); }

        GrooveNotePlacer placer;
    };
}

//==============================================================================
TEST_F (GrooveNotePlacerTest, DefaultGridPlaysEverySixThousandSamplesAt120BpmAnd48kHz)
{
    const auto groove = makeGroove();
    const auto events = play (placer, *groove, { 120.0, 48000.0, 0, 2 * 384000, { 12000 } });

    ASSERT_EQ (events.size(), 2u * 2 * 64);

    for (size_t n = 0; n < 128; ++n)
    {
        const auto onset = (juce::int64) n * 6000;
        EXPECT_EQ (events[2 * n], (PlacedEvent { onset, 101 })) << "step " << n % 64;
        EXPECT_EQ (events[2 * n + 1], (PlacedEvent { onset + 5400, 0 })) << "step " << n % 64;
    }
}

TEST_F (GrooveNotePlacerTest, ActiveStepsShortenTheCycle)
{
    const auto groove = makeGroove (Swingloom::SixteenthNotes, 12);
    const auto ons = noteOns (play (placer, *groove, { 120.0, 48000.0, 0, 3 * 72000, { 512 } }));

    ASSERT_EQ (ons.size(), 36u);

    for (size_t n = 0; n < ons.size(); ++n)
        EXPECT_EQ (ons[n].sample, (juce::int64) n * 6000);
}

TEST_F (GrooveNotePlacerTest, NoteKeepsItsOffsetAndItsNoteOffFollowsInTheBlockWhereItsLengthEnds)
{
    const auto groove = makeGroove();

    // 100 samples before step 4: the note-on at offset 100, its note-off 5400 samples later, at
    // sample 5500 of the run: offset 380 of the eleventh 512-sample block, before step 5 begins.
    std::vector<std::vector<juce::MidiMessage>> blocks;

    for (int block = 0; block < 11; ++block)
    {
        const auto position16 = (23900.0 + block * 512.0) / 6000.0;
        EXPECT_TRUE (placer.place (*groove, { position16, 120.0, 48000.0, 512 }));

        juce::MidiBuffer midi;
        placer.addTo (midi);
        blocks.emplace_back();

        for (const auto metadata : midi)
        {
            blocks.back().push_back (metadata.getMessage());
            blocks.back().back().setTimeStamp (metadata.samplePosition);
        }

        EXPECT_EQ (placer.getNumHeldNotes(), block < 10 ? 1 : 0) << block;
    }

    ASSERT_EQ (blocks[0].size(), 1u);
    EXPECT_TRUE (blocks[0][0].isNoteOn());
    EXPECT_EQ (blocks[0][0].getTimeStamp(), 100.0);
    EXPECT_EQ (blocks[0][0].getChannel(), 1);
    EXPECT_EQ (blocks[0][0].getNoteNumber(), 36);
    EXPECT_EQ (blocks[0][0].getVelocity(), 101);

    for (int block = 1; block < 11; ++block)
        EXPECT_EQ (blocks[(size_t) block].size(), block == 10 ? 1u : 0u) << block;

    const auto& off = blocks[10][0];
    EXPECT_EQ (off.getTimeStamp(), 380.0);
    EXPECT_EQ (off.getRawData()[0], 0x80);
    EXPECT_EQ (off.getNoteNumber(), 36);
    EXPECT_EQ (off.getVelocity(), 0);
}

TEST (GrooveNotePlacer, MidiVelocitiesAreTruncatedIntoOneTo127)
{
    struct Case
    {
        float velocity;
        int byte;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (const auto& c : { Case { 1.0f, 127 }, Case { 0.8f, 101 }, Case { 0.5f, 63 }, Case { 0.01f, 1 },
                           Case { 0.0f, 1 }, Case { -1.0f, 1 }, Case { 2.0f, 127 },
                           Case { nan, 1 }, Case { inf, 127 }, Case { -inf, 1 } })
        EXPECT_EQ (GrooveNotePlacer::toMidiVelocity (c.velocity), c.byte) << c.velocity;
}

TEST_F (GrooveNotePlacerTest, VelocitiesAndMutesDecideWhetherAndHowLoudAStepPlays)
{
    struct Case { float velocity; bool muted; int expected; };   // expected 0: silent
    const Case cases[] {
        { 0.009f, false, 0 },
        { 0.01f, false, 1 },
        { 0.8f, false, 101 },
        { 1.0f, false, 127 },
        { 1.0f, true, 0 },
        { 0.0f, false, 0 },
        { std::numeric_limits<float>::quiet_NaN(), false, 0 },
    };

    for (const auto& c : cases)
    {
        auto groove = makeGroove();
        GrooveTemplateFields::stepVelocities (*groove)[0] = c.velocity;
        groove->setStepMutedDirect (0, c.muted);

        GrooveNotePlacer fresh;
        fresh.prepare();
        EXPECT_TRUE (fresh.place (*groove, { 0.0, 120.0, 48000.0, 512 }));

        if (c.expected == 0)
        {
            EXPECT_TRUE (fresh.getEvents().empty()) << c.velocity;
            EXPECT_EQ (fresh.getNumHeldNotes(), 0) << c.velocity;
        }
        else
        {
            ASSERT_EQ (fresh.getEvents().size(), 1u) << c.velocity;
            EXPECT_EQ (fresh.getEvents()[0].velocity, c.expected) << c.velocity;
            EXPECT_EQ (fresh.getNumHeldNotes(), 1) << c.velocity;
        }
    }
}

TEST_F (GrooveNotePlacerTest, HalfStepTimingsWrapAroundTheCycle)
{
    // Step 0 half a step early sounds half a step before every cycle start, the last active step
    // half a step late half a step before the next cycle's first step: both at 384000 - 3000.
    for (const auto& [step, timing] : { std::pair { 0, -0.5f }, std::pair { 63, 0.5f } })
    {
        auto groove = makeGroove();
        GrooveTemplateFields::stepVelocities (*groove).assign (64, 0.0f);
        GrooveTemplateFields::stepVelocities (*groove)[(size_t) step] = 1.0f;
        GrooveTemplateFields::stepTimings (*groove)[(size_t) step] = timing;

        const auto ons = noteOns (play (placer, *groove, { 120.0, 48000.0, 0, 3 * 384000, { 441 } }));

        ASSERT_EQ (ons.size(), 3u) << step;
        EXPECT_EQ (ons[0].sample, 381000) << step;
        EXPECT_EQ (ons[1].sample, 765000) << step;
        EXPECT_EQ (ons[2].sample, 1149000) << step;
    }
}

TEST_F (GrooveNotePlacerTest, GroupedBlockPlaysItsHitsWithTheirOwnLengthsInPlaceOfItsSteps)
{
    auto groove = makeGroove();
    auto block = spanning (4, 7, 3);
    block.tension = 0.6f;
    block.fade = 50.0f;
    block.velocity = 0.9f;
    block.id = 1000;
    groove->addGroupedBlock (block);
    ASSERT_EQ (groove->getGroupedBlocks().size(), 1u);

    // One block covering the first bar entirely: every hit and note-off stays inside it.
    EXPECT_TRUE (placer.place (*groove, { 0.0, 120.0, 48000.0, 96000 }));

    const auto span16 = 4.0;
    std::vector<PlacedEvent> hitEvents;

    for (const auto& hit : groove->calculateGroupedBlockSubdivisions (block, span16))
    {
        const auto onset = (juce::int64) std::floor ((4.0 + hit.position * span16) * 6000.0);
        hitEvents.push_back ({ onset, juce::jlimit (1, 127, (int) (hit.velocity * 127.0f)) });
        hitEvents.push_back ({ onset + (juce::int64) (hit.length * 6000.0), 0 });
    }

    // A hit lasts at most until the next one begins.
    for (size_t i = 1; i + 2 < hitEvents.size(); i += 2)
        hitEvents[i].sample = std::min (hitEvents[i].sample, hitEvents[i + 1].sample);

    std::vector<PlacedEvent> expected;
    const auto addStep = [&expected] (int step)
    {
        expected.push_back ({ step * 6000, 101 });
        expected.push_back ({ step * 6000 + 5400, 0 });
    };

    for (const auto step : { 0, 1, 2, 3 })
        addStep (step);

    expected.insert (expected.end(), hitEvents.begin(), hitEvents.end());

    for (const auto step : { 8, 9, 10, 11, 12, 13, 14, 15 })
        addStep (step);

    std::vector<PlacedEvent> placed;

    for (const auto& e : placer.getEvents())
        placed.push_back ({ e.sampleOffset, e.velocity });

    // In time order, each note-on followed by its note-off.
    EXPECT_EQ (placed, expected);

    // The curve spaces the hits unevenly, so each note lasts as long as its own gap.
    std::set<juce::int64> lengths;

    for (size_t i = 0; i < 6; i += 2)
        lengths.insert (hitEvents[i + 1].sample - hitEvents[i].sample);

    EXPECT_EQ (lengths.size(), 3u);
}

TEST_F (GrooveNotePlacerTest, GroupedBlockHitLastsItsOwnLengthAcrossBlocks)
{
    auto groove = makeGroove();
    GrooveTemplateFields::stepVelocities (*groove).assign (64, 0.0f);
    auto block = spanning (4, 7, 1);
    block.id = 1000;
    groove->addGroupedBlock (block);

    const auto hits = groove->calculateGroupedBlockSubdivisions (block, 4.0);
    ASSERT_EQ (hits.size(), 1u);
    const auto onset = (juce::int64) std::floor ((4.0 + hits[0].position * 4.0) * 6000.0);
    const auto length = (juce::int64) (hits[0].length * 6000.0);
    ASSERT_GT (length, 6000) << "the one hit spans more than a step";

    // 512-sample blocks from 10 samples before the hit.
    const auto events = play (placer, *groove, { 120.0, 48000.0, onset - 10, length + 1024, { 512 } });

    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0], (PlacedEvent { onset, juce::jlimit (1, 127, (int) (hits[0].velocity * 127.0f)) }));
    EXPECT_EQ (events[1], (PlacedEvent { onset + length, 0 }));
}

TEST_F (GrooveNotePlacerTest, DegenerateGroupedBlocksNeitherCrashNorSilenceOtherSteps)
{
    struct Case { int start; int end; };
    const Case cases[] {
        { 10, 5 },                                                  // ends before it starts
        { 5000, 5010 },                                             // beyond the groove
        { -40, -20 },                                               // before the groove
        { std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max() },
        { std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 2 },
        { std::numeric_limits<int>::max(), std::numeric_limits<int>::min() },
    };

    for (const auto& c : cases)
    {
        auto groove = makeGroove();
        GrooveTemplateFields::groupedBlocks (*groove).push_back (spanning (c.start, c.end, 16));

        // The whole first cycle in one block: the 64 steps play (a block before the groove may
        // still wrap its hits into the cycle, as any block's hits do).
        EXPECT_TRUE (placer.place (*groove, { 0.0, 120.0, 48000.0, 384000 })) << c.start << ".." << c.end;

        const auto stepOns = std::count_if (placer.getEvents().begin(), placer.getEvents().end(),
                                            [] (auto& e) { return e.velocity == 101; });
        EXPECT_EQ (stepOns, 64) << c.start << ".." << c.end;
    }

    // A block reaching past the active steps covers only the steps that exist.
    auto groove = makeGroove (Swingloom::SixteenthNotes, 8);
    GrooveTemplateFields::groupedBlocks (*groove).push_back (spanning (-3, 2000, 2));
    EXPECT_TRUE (placer.place (*groove, { 0.0, 120.0, 48000.0, 48000 }));

    for (const auto& e : placer.getEvents())
        EXPECT_NE (e.velocity, 101);
}

TEST_F (GrooveNotePlacerTest, DivisionSevenSpacesTwelveStepsPerBar)
{
    const auto groove = makeGroove (Swingloom::EighthTriplets, 48);
    ASSERT_EQ (groove->getNumSteps(), 12);

    const auto events = play (placer, *groove, { 120.0, 48000.0, 0, 384000, { 16000 } });
    ASSERT_EQ (events.size(), 96u);

    for (size_t n = 0; n < 48; ++n)
    {
        EXPECT_EQ (events[2 * n], (PlacedEvent { (juce::int64) n * 8000, 101 }));
        EXPECT_EQ (events[2 * n + 1], (PlacedEvent { (juce::int64) n * 8000 + 7200, 0 }));
    }
}

TEST_F (GrooveNotePlacerTest, PatternShorterThanTheBlockPlaysOncePerBlock)
{
    // One active 1/64 step lasts 1500 samples at 120 bpm and 48 kHz.
    const auto groove = makeGroove (Swingloom::SixtyFourthNotes, 1);
    std::vector<bool> complete;
    const auto events = play (placer, *groove, { 120.0, 48000.0, 0, 10 * 4096, { 4096 } }, &complete);

    const auto ons = noteOns (events);
    ASSERT_EQ (ons.size(), 10u);

    for (size_t block = 0; block < ons.size(); ++block)
    {
        // The first candidate cycle that falls into the block: the one starting at or after it.
        const auto blockStart = (juce::int64) block * 4096;
        const auto expected = (blockStart + 1499) / 1500 * 1500;
        EXPECT_EQ (ons[block].sample, expected) << block;
    }
}

TEST_F (GrooveNotePlacerTest, UnusableTimingPlacesNothing)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const GrooveNotePlacer::BlockTiming cases[] {
        { 0.0, 0.0, 48000.0, 512 },
        { 0.0, -120.0, 48000.0, 512 },
        { 0.0, inf, 48000.0, 512 },
        { 0.0, -inf, 48000.0, 512 },
        { 0.0, nan, 48000.0, 512 },
        { 0.0, 1.0e-320, 48000.0, 512 },
        { 0.0, 120.0, 0.0, 512 },
        { 0.0, 120.0, -48000.0, 512 },
        { 0.0, 120.0, nan, 512 },
        { 0.0, 120.0, inf, 512 },
        { nan, 120.0, 48000.0, 512 },
        { inf, 120.0, 48000.0, 512 },
        { 1.0e300, 120.0, 48000.0, 512 },
        { 0.0, 120.0, 48000.0, 0 },
        { 0.0, 120.0, 48000.0, -512 },
    };

    auto groove = makeGroove();
    groove->addGroupedBlock (spanning (0, 3, 8));

    for (const auto& timing : cases)
    {
        EXPECT_TRUE (placer.place (*groove, timing));
        EXPECT_TRUE (placer.getEvents().empty())
            << timing.position16 << " " << timing.tempo << " " << timing.sampleRate << " " << timing.numSamples;
    }
}

TEST_F (GrooveNotePlacerTest, VerySlowTempoHoldsTheNoteUntilTheTransportStops)
{
    // A step lasts far longer than an int can count.
    auto groove = makeGroove();
    groove->addGroupedBlock (spanning (8, 9, 3));

    for (const auto tempo : { 1.0e-9, 1.0e-300 })
    {
        EXPECT_TRUE (placer.place (*groove, { 0.0, tempo, 48000.0, 512 }));
        ASSERT_EQ (placer.getEvents().size(), 1u) << tempo;
        EXPECT_EQ (placer.getEvents()[0].sampleOffset, 0) << tempo;
        EXPECT_GT (placer.getEvents()[0].velocity, 0) << tempo;

        EXPECT_TRUE (placer.place (*groove, { 512.0 * 4.0 * tempo / 60.0 / 48000.0, tempo, 48000.0, 512 }));
        EXPECT_TRUE (placer.getEvents().empty()) << tempo;
        EXPECT_EQ (placer.getNumHeldNotes(), 1) << tempo;

        placer.stop();
        ASSERT_EQ (placer.getEvents().size(), 1u) << tempo;
        EXPECT_EQ (placer.getEvents()[0].sampleOffset, 0) << tempo;
        EXPECT_EQ (placer.getEvents()[0].velocity, 0) << tempo;
        EXPECT_EQ (placer.getNumHeldNotes(), 0) << tempo;
    }
}

TEST (GrooveNotePlacer, ABlockWithinTheToleranceContinuesThePreviousOneAndAnyOtherResyncsAndEndsHeldNotes)
{
    // At 120 bpm and 48 kHz the tolerance is 24000 / 480 + 2 = 52 samples. The first block,
    // [0, 1000), begins step 0 and holds its note until 5400; the second, 5100 samples long, is
    // reported deviation samples after 1000 and holds step 1 (at 6000).
    struct Case { double deviation; double tempo; double sampleRate; bool continues; };
    const Case cases[] {
        { 0.0, 120.0, 48000.0, true },
        { 12.5, 120.0, 48000.0, true },     // half a tick of 1/960 quarter
        { -50.0, 120.0, 48000.0, true },
        { 51.9, 120.0, 48000.0, true },
        { 53.0, 120.0, 48000.0, false },
        { -53.0, 120.0, 48000.0, false },
        { 3000.0, 120.0, 48000.0, false },  // a relocation
        { -1000.0, 120.0, 48000.0, false }, // a loop back to the start
        { 0.0, 120.001, 48000.0, false },   // a new tempo
        { 0.0, 120.0, 44100.0, false },     // a new rate
    };

    const auto groove = makeGroove();

    for (const auto& c : cases)
    {
        GrooveNotePlacer placer;
        placer.prepare();
        ASSERT_TRUE (placer.place (*groove, { 0.0, 120.0, 48000.0, 1000 }));
        ASSERT_EQ (placer.getNumHeldNotes(), 1);

        const auto samplesPerSixteenth = c.sampleRate * 15.0 / c.tempo;
        ASSERT_TRUE (placer.place (*groove, { (1000.0 + c.deviation) / 6000.0, c.tempo, c.sampleRate, 5100 }));

        std::vector<PlacedEvent> events;

        for (const auto& e : placer.getEvents())
            events.push_back ({ e.sampleOffset, e.velocity });

        if (c.continues)
        {
            EXPECT_EQ (events, (std::vector<PlacedEvent> { { 4400, 0 }, { 5000, 101 } })) << c.deviation;
        }
        else
        {
            // Steps fall where the reported position puts them; the held note ends at once.
            const auto start = (juce::int64) std::round ((1000.0 + c.deviation) / 6000.0 * samplesPerSixteenth);
            std::vector<PlacedEvent> expectedOns;

            for (juce::int64 step = 0; step < 64; ++step)
            {
                const auto onset = (juce::int64) std::floor ((double) step * samplesPerSixteenth) - start;

                if (onset >= 0 && onset < 5100)
                    expectedOns.push_back ({ onset, 101 });
            }

            ASSERT_FALSE (events.empty()) << c.deviation;
            EXPECT_EQ (events.front(), (PlacedEvent { 0, 0 })) << c.deviation << " " << c.tempo << " " << c.sampleRate;
            EXPECT_EQ (noteOns (events), expectedOns) << c.deviation << " " << c.tempo << " " << c.sampleRate;
        }
    }
}

// Ardour splits the first cycle of a roll from bar 1 at the roll start: 752 samples before it,
// reported as playing at a position rounded to its 1920 ticks a beat, then the rest from 0. Where
// the rounding puts the first part's end after the bar line, the bar's first note fell into it,
// a sample or two before the bar, and a recording of the roll lost it.
TEST_F (GrooveNotePlacerTest, TheBarsFirstNoteSoundsInTheBarWhenAHostRollsInAfterARoundedLeadIn)
{
    struct Case
    {
        double tempo;
        int leadInTicks;        // the first part's position as the host reports it
        int firstOffset;        // where the bar's first note sounds in the second part
    };

    // -752 samples are -53.14 ticks at 106 bpm and -60.16 at 120 (reported 2 samples late), but
    // -55.65 at 111 and -62.67 at 125 (reported 5 and 4 samples early).
    const Case cases[] { { 106.0, -53, 0 }, { 120.0, -60, 0 }, { 111.0, -56, 5 }, { 125.0, -63, 4 } };
    const auto groove = makeGroove();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tempo);
        GrooveNotePlacer placer;
        placer.prepare();

        const auto notesOf = [&] (double position16, int numSamples)
        {
            EXPECT_TRUE (placer.place (*groove, { position16, c.tempo, 48000.0, numSamples }));
            std::vector<PlacedEvent> events;

            for (const auto& e : placer.getEvents())
                events.push_back ({ e.sampleOffset, e.velocity });

            return noteOns (events);
        };

        EXPECT_EQ (notesOf (c.leadInTicks / 1920.0 * 4.0, 752), std::vector<PlacedEvent>());
        EXPECT_EQ (notesOf (0.0, 272), (std::vector<PlacedEvent> { { c.firstOffset, 101 } }));
    }
}

TEST_F (GrooveNotePlacerTest, SaysWhenItsStorageIsFullInsteadOfGrowing)
{
    const auto groove = makeGroove();
    placer.prepare (8, 1);
    const auto capacity = placer.getEvents().capacity();

    // The whole cycle would be 128 events.
    EXPECT_FALSE (placer.place (*groove, { 0.0, 120.0, 48000.0, 384000 }));
    EXPECT_EQ (placer.getEvents().size(), 8u);
    EXPECT_EQ (placer.getEvents().capacity(), capacity);

    // A block with more hits than reserved leaves its hits out but still silences its steps.
    placer.prepare();
    auto big = makeGroove();
    GrooveTemplateFields::groupedBlocks (*big).push_back (spanning (0, 3, GrooveNotePlacer::maxSubdivisions + 1));

    EXPECT_FALSE (placer.place (*big, { 0.0, 120.0, 48000.0, 384000 }));
    EXPECT_EQ (placer.getEvents().size(), 2u * 60);
}

TEST (GrooveNotePlacer, ALateNoteEndsWhereAnEarlyNextOneBeginsWhateverRoomThereIsForHeldNotes)
{
    // Step 0 late and step 1 early overlap: step 0 sounds from 2250 to 7650, step 1 from 3750.
    auto groove = makeGroove();
    GrooveTemplateFields::stepVelocities (*groove).assign (64, 0.0f);
    GrooveTemplateFields::stepVelocities (*groove)[0] = GrooveTemplateFields::stepVelocities (*groove)[1] = 0.8f;
    GrooveTemplateFields::stepTimings (*groove)[0] = 0.375f;
    GrooveTemplateFields::stepTimings (*groove)[1] = -0.375f;

    for (const auto heldCapacity : { 1, 2 })
    {
        GrooveNotePlacer placer;
        placer.prepare (GrooveNotePlacer::defaultEventCapacity, heldCapacity);
        std::vector<PlacedEvent> events;

        for (int block = 0; block < 20; ++block)
        {
            EXPECT_TRUE (placer.place (*groove, { block * 512.0 / 6000.0, 120.0, 48000.0, 512 }));

            for (const auto& e : placer.getEvents())
                events.push_back ({ block * 512 + e.sampleOffset, e.velocity });

            EXPECT_LE (placer.getNumHeldNotes(), heldCapacity);
        }

        // Step 0's note ends where step 1's begins, just before it: its own note-off at 7650
        // would end step 1's note instead.
        const std::vector<PlacedEvent> expected { { 2250, 101 }, { 3750, 0 }, { 3750, 101 }, { 9150, 0 } };
        EXPECT_EQ (events, expected) << heldCapacity;
    }
}

//==============================================================================
// Over contiguous blocks every event sounds exactly once per cycle, at its own sample, however
// the host cuts the timeline, whenever the pattern outlasts the longest block.

namespace
{
    /** A note-on and how long its note lasts, in samples. */
    struct ExpectedNote
    {
        PlacedEvent on;
        juce::int64 length;
    };

    /** Each audible step and hit of the groove at every cycle that falls into the run, sorted. The
        run starts at run.firstSample. Its first block starts afresh: the events in its last
        stretch, where the host's rounding leaves it unsure of the block's end, sound at the first
        sample of the second block. */
    std::vector<ExpectedNote> expectedNotes (const GrooveTemplate& groove, const BlockRun& run)
    {
        const auto stepsPerBar = Swingloom::getStepsPerBar (groove.getTimingDivision());
        const auto stepLen16 = 16.0 / stepsPerBar;
        const auto total = std::min (stepsPerBar * groove.getNumBars(), groove.getActiveSteps());
        const auto samplesPerBeat = run.sampleRate * 60.0 / run.tempo;
        const auto samplesPerStep = samplesPerBeat * 4.0 / stepsPerBar;

        struct Event { double t; int velocity; juce::int64 length; };  // t: time in the pattern in steps
        std::vector<Event> times;
        std::vector<bool> covered ((size_t) total, false);

        for (const auto& block : groove.getGroupedBlocks())
        {
            const auto spanSteps = block.endStep - block.startStep + 1;

            for (const auto& hit : groove.calculateGroupedBlockSubdivisions (block, spanSteps * stepLen16))
                times.push_back ({ block.startStep + (double) block.gridOffset + hit.position * spanSteps,
                                   juce::jlimit (1, 127, (int) (hit.velocity * 127.0f)),
                                   (juce::int64) (hit.length * (samplesPerBeat / 4.0)) });

            for (int s = block.startStep; s <= block.endStep; ++s)
                covered[(size_t) s] = true;
        }

        for (int s = 0; s < total; ++s)
            if (! covered[(size_t) s])
                times.push_back ({ s + (double) groove.getStepTimings()[(size_t) s],
                                   (int) (groove.getStepVelocities()[(size_t) s] * 127.0f),
                                   (juce::int64) (samplesPerStep * 0.9) });

        std::vector<ExpectedNote> expected;
        const auto patternSamples = total * samplesPerStep;
        const auto firstCycle = (juce::int64) std::floor (run.firstSample / patternSamples) - 2;
        const auto lastCycle = (juce::int64) std::floor ((run.firstSample + run.numSamples) / patternSamples) + 2;

        for (auto cycle = firstCycle; cycle <= lastCycle; ++cycle)
        {
            for (const auto& event : times)
            {
                const auto exact = ((double) cycle * total + event.t) * samplesPerStep;
                const auto sample = (juce::int64) std::floor (exact);

                if (sample >= run.firstSample && sample < run.firstSample + run.numSamples)
                    expected.push_back ({ { sample, event.velocity }, event.length });
            }
        }

        const auto firstBlock = std::min<juce::int64> (run.blockSizes.front(), run.numSamples);
        const auto firstEnd = run.firstSample + firstBlock;
        const auto uncertainty = (juce::int64) std::ceil (std::min ((double) firstBlock,
                                                                    GrooveNotePlacer::freshStartUncertainty (samplesPerBeat / 4.0)));
        const auto lastPlaced = std::min (firstEnd, std::max (run.firstSample + uncertainty, firstEnd - uncertainty));

        for (auto& note : expected)
            if (note.on.sample >= lastPlaced && note.on.sample < firstEnd)
                note.on.sample = firstEnd;

        expected.erase (std::remove_if (expected.begin(), expected.end(),
                                        [&run] (const ExpectedNote& n) { return n.on.sample >= run.firstSample + run.numSamples; }),
                        expected.end());

        std::sort (expected.begin(), expected.end(), [] (auto& a, auto& b) { return a.on < b.on; });

        // One pitch sounds once at a time: a note ends at the latest where the next one begins.
        for (size_t i = 0; i + 1 < expected.size(); ++i)
            expected[i].length = std::min (expected[i].length, expected[i + 1].on.sample - expected[i].on.sample);

        return expected;
    }

    /** A groove of the division whose pattern lasts at least minimumSamples, with uneven timings
        (both half-step extremes included), velocities that tell the steps apart and a shifted,
        curved grouped block. */
    std::unique_ptr<GrooveTemplate> makeVariedGroove (Swingloom::TimingDivision division, double samplesPerSixteenth,
                                                      double minimumSamples, juce::Random& random)
    {
        auto groove = makeGroove (division, 64);
        const auto stepsPerBar = groove->getNumSteps();
        const auto stepSamples = samplesPerSixteenth * 16.0 / stepsPerBar;
        const auto steps = juce::jlimit (8, stepsPerBar * 4, (int) std::ceil (minimumSamples / stepSamples) + 1);
        groove->setActiveSteps (steps);

        for (int s = 0; s < steps; ++s)
        {
            GrooveTemplateFields::stepVelocities (*groove)[(size_t) s] = (float) (s % 120 + 6) / 127.0f + 0.001f;
            GrooveTemplateFields::stepTimings (*groove)[(size_t) s] = s == 0 ? -0.5f : s == steps - 1 ? 0.5f
                                                             : random.nextFloat() - 0.5f;
        }

        auto block = spanning (2, 4, 7);
        block.tension = 0.3f;
        block.rotation = 0.1f;
        block.gridOffset = -0.25f;
        block.fade = -40.0f;
        groove->addGroupedBlock (block);

        return groove;
    }
}

class ExactlyOncePerCycle : public ::testing::TestWithParam<Host>
{
protected:
    void SetUp() override { placer.prepare(); }

    GrooveNotePlacer placer;
};

TEST_P (ExactlyOncePerCycle, EveryEventSoundsOnItsSampleAndLastsItsLengthOverContiguousBlocks)
{
    const double tempi[] { 60.0, 87.3, 99.99, 120.0, 133.333333, 140.0, 174.25, 200.0, 97.1234567 };
    const double rates[] { 44100.0, 48000.0, 96000.0 };
    const std::vector<std::vector<int>> blockPlans {
        { 1 }, { 2 }, { 3 }, { 7 }, { 31 }, { 64 }, { 100 }, { 127 }, { 128 }, { 255 }, { 256 }, { 441 }, { 480 },
        { 511 }, { 512 }, { 513 }, { 999 }, { 1023 }, { 1024 }, { 1025 }, { 2047 }, { 2048 }, { 3001 },
        { 4095 }, { 4096 }, { 1, 4096, 33, 517, 2 }, { 4000, 3999, 17 }
    };
    const Swingloom::TimingDivision divisions[] { Swingloom::SixteenthNotes, Swingloom::SixtyFourthNotes,
                                                  Swingloom::EighthTriplets, Swingloom::ElevenPerBar,
                                                  Swingloom::SixteenthQuintuplets };

    juce::Random random (20240611);
    int cases = 0;

    for (const auto tempo : tempi)
    {
        for (const auto rate : rates)
        {
            for (const auto& plan : blockPlans)
            {
                const auto division = divisions[(size_t) cases % std::size (divisions)];
                const auto samplesPerSixteenth = rate * 15.0 / tempo;
                const auto longestBlock = *std::max_element (plan.begin(), plan.end());
                const auto groove = makeVariedGroove (division, samplesPerSixteenth, longestBlock + 1.0, random);

                const auto patternSamples = groove->getActiveSteps() * 16.0 / groove->getNumSteps() * samplesPerSixteenth;
                ASSERT_GT (patternSamples, longestBlock);

                BlockRun run { tempo, rate, random.nextInt (2000) - 1000, (juce::int64) (2.5 * patternSamples), plan,
                               GetParam() };
                juce::int64 anchor = 0;
                const auto placed = play (placer, *groove, run, nullptr, &anchor);
                const auto where = [&] { return ::testing::Message() << "tempo " << tempo << ", rate " << rate
                                                                     << ", first block " << plan.front()
                                                                     << ", division " << (int) division; };

                // The notes of the placer's timeline, which starts where the host's first position puts it.
                auto onPlacerTimeline = run;
                onPlacerTimeline.firstSample = anchor;
                const auto expected = expectedNotes (*groove, onPlacerTimeline);
                ASSERT_GE (expected.size(), (size_t) groove->getActiveSteps() * 2 - 8);

                std::vector<PlacedEvent> expectedOns, expectedOffs;
                std::vector<PlacedEvent> endedByStop;

                for (const auto& note : expected)
                {
                    expectedOns.push_back (note.on);
                    const auto end = note.on.sample + note.length;

                    if (end < anchor + run.numSamples)
                        expectedOffs.push_back ({ end, 0 });
                    else
                        endedByStop.push_back ({ anchor + run.numSamples, 0 });
                }

                std::sort (expectedOffs.begin(), expectedOffs.end());

                auto ons = noteOns (placed);
                auto offs = noteOffs (placed);
                std::sort (ons.begin(), ons.end());
                std::sort (offs.begin(), offs.end());
                ASSERT_EQ (ons, expectedOns) << where();
                ASSERT_EQ (offs, expectedOffs) << where();

                // Stopping after the run ends every note still sounding, at once, and holds nothing.
                placer.stop();
                std::vector<PlacedEvent> stopped;

                for (const auto& e : placer.getEvents())
                    stopped.push_back ({ anchor + run.numSamples + e.sampleOffset, e.velocity });

                ASSERT_EQ (stopped, endedByStop) << where();
                ASSERT_EQ (placer.getNumHeldNotes(), 0) << where();
                ++cases;
            }
        }
    }

    EXPECT_EQ (cases, (int) (std::size (tempi) * std::size (rates) * blockPlans.size()));
}

INSTANTIATE_TEST_SUITE_P (Hosts, ExactlyOncePerCycle,
                          ::testing::Values (Host::exact, Host::ticks1920, Host::ticks960, Host::singleFloat,
                                             Host::jittery),
                          [] (const auto& info) { return std::string (nameOf (info.param)); });

//==============================================================================
// All notes are one pitch on one channel: a note ends at the latest where the next one begins, so
// that no note-off ever ends a note that began after its own note-on, across blocks, the cycle's
// wrap and a host's loop.

namespace
{
    /** A note as a synth hears it, in samples of the host's running time. */
    struct HeardNote
    {
        juce::int64 on;
        juce::int64 off;

        bool operator== (const HeardNote& other) const { return on == other.on && off == other.off; }
    };

    std::ostream& operator<< (std::ostream& os, const HeardNote& note)
    {
        return os << note.on << ".." << note.off;
    }

    /** Plays numSamples from firstSample in contiguous blocks of the plan's sizes, the host looping
        back to loopStart whenever it reaches loopEnd (no loop when loopEnd is 0), then stops. Reads
        the MIDI each block leaves, in buffer order, as the synth would: a note-on while a note
        sounds, or a note-off while none does, fails the test. */
    std::vector<HeardNote> hear (GrooveNotePlacer& placer, const GrooveTemplate& groove, juce::int64 firstSample,
                                 juce::int64 numSamples, const std::vector<int>& plan,
                                 juce::int64 loopStart = 0, juce::int64 loopEnd = 0)
    {
        std::vector<HeardNote> heard;
        auto sounding = false;
        juce::int64 hostTime = 0;

        const auto listen = [&] (const juce::MidiBuffer& midi, juce::int64 blockTime)
        {
            for (const auto metadata : midi)
            {
                const auto message = metadata.getMessage();
                const auto time = blockTime + metadata.samplePosition;

                if (message.isNoteOn())
                {
                    EXPECT_FALSE (sounding) << "a note-on at " << time << " while the note from "
                                            << heard.back().on << " still sounds";
                    heard.push_back ({ time, -1 });
                    sounding = true;
                }
                else if (message.isNoteOff())
                {
                    EXPECT_TRUE (sounding) << "a note-off at " << time << " while no note sounds";

                    if (sounding)
                        heard.back().off = time;

                    sounding = false;
                }
            }
        };

        auto position = firstSample;

        for (size_t i = 0; hostTime < numSamples; ++i)
        {
            if (loopEnd > 0 && position >= loopEnd)
                position = loopStart;

            auto size = std::min<juce::int64> (plan[i % plan.size()], numSamples - hostTime);

            if (loopEnd > 0)
                size = std::min (size, loopEnd - position);

            placer.place (groove, { (double) position / 6000.0, 120.0, 48000.0, (int) size });
            juce::MidiBuffer midi;
            placer.addTo (midi);
            listen (midi, hostTime);

            hostTime += size;
            position += size;
        }

        placer.stop();
        juce::MidiBuffer midi;
        placer.addTo (midi);
        listen (midi, hostTime);

        EXPECT_FALSE (sounding) << "a note still sounds after the transport stopped";
        EXPECT_EQ (placer.getNumHeldNotes(), 0);
        return heard;
    }
}

TEST (GrooveNotePlacer, ANoteEndsBeforeTheNextOneBeginsAtAnySwingGateAndBlockSize)
{
    struct GrooveCase
    {
        const char* name;
        float gate;             // of a grouped block over steps 4..7 shifted 0.45 of a step late; 0: none
    };

    const GrooveCase grooves[] { { "steps only", 0.0f }, { "a late block, short gate", 10.0f },
                                 { "a late block, full gate", 100.0f } };
    const float swings[] { 0.0f, 0.5f, 0.8f, 1.0f, -0.5f, -1.0f };
    const std::vector<std::vector<int>> plans { { 1 }, { 511 }, { 1024 }, { 4096 }, { 1, 4096, 33, 517, 2 } };

    for (const auto& grooveCase : grooves)
    {
        for (const auto swing : swings)
        {
            auto groove = makeGroove();
            groove->applyTimingModulation (swing, 0.0f);

            if (grooveCase.gate > 0.0f)
            {
                auto block = spanning (4, 7, 5);
                block.gate = grooveCase.gate;
                block.gridOffset = 0.45f;
                block.id = 1000;
                groove->addGroupedBlock (block);
                ASSERT_EQ (groove->getGroupedBlocks().size(), 1u);
            }

            for (const auto& plan : plans)
            {
                SCOPED_TRACE (::testing::Message() << grooveCase.name << ", swing " << swing << ", first block " << plan.front());

                // From step 62 over the cycle's wrap at 384000, where step 63 (odd, so swung) meets
                // step 0, to step 9, past the grouped block and the step after it.
                const juce::int64 first = 372000, length = 66000;
                GrooveNotePlacer placer;
                placer.prepare();
                const auto heard = hear (placer, *groove, first, length, plan);

                std::vector<HeardNote> expected;

                for (const auto& note : expectedNotes (*groove, { 120.0, 48000.0, first, length }))
                    expected.push_back ({ note.on.sample - first, std::min (note.on.sample + note.length, first + length) - first });

                ASSERT_EQ (heard, expected);
            }
        }
    }
}

TEST (GrooveNotePlacer, AHostLoopEndsTheSwungNoteThatCrossesItWhereTheLoopBeginsAgain)
{
    // A loop over the last bar at a swing of 0.8: every odd step sounds 1200 samples late and would
    // last into the next step; step 63 would last past the loop's end into step 48.
    auto groove = makeGroove();
    groove->applyTimingModulation (0.8f, 0.0f);

    for (const auto& plan : std::vector<std::vector<int>> { { 1 }, { 1000 }, { 4096 }, { 7, 1024, 333 } })
    {
        GrooveNotePlacer placer;
        placer.prepare();
        const auto heard = hear (placer, *groove, 288000, 3 * 96000, plan, 288000, 384000);

        ASSERT_EQ (heard.size(), 48u) << plan.front();

        for (size_t n = 0; n < heard.size(); ++n)
        {
            const auto step = 48 + (juce::int64) n % 16;
            const auto pass = (juce::int64) n / 16;
            const auto start = pass * 96000 + (step - 48) * 6000;

            // A swung note ends where the next step begins, step 63's where the loop begins again.
            const auto swung = step % 2 == 1;
            const auto on = start + (swung ? 1200 : 0);
            const auto off = swung ? start + 6000 : on + 5400;
            EXPECT_EQ (heard[n], (HeardNote { on, off })) << plan.front() << ", note " << n;
        }
    }
}
