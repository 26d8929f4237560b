#include "model/groove/GrooveTemplateManager.h"

#include "model/groove/GrooveNotePlacer.h"

#include "DiagnosticCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <thread>

// These tests run threads against one another; scripts/tsan.sh runs every suite whose name ends in
// "Concurrency" under ThreadSanitizer. Worker threads only count; assertions stay on the test thread.

using namespace std::chrono_literals;

namespace
{
    /** The writer's edit of round r: a grid of one of three sizes whose every step carries r. */
    void writeRound (GrooveTemplate& g, int round)
    {
        static constexpr int sizes[] = { 16, 12, 24 };
        const auto value = (float) (round % 100) / 100.0f;

        // One hold of the record's lock for the whole edit, so no reader can see half of it.
        const auto sl = g.lock();
        g.setNumSteps (sizes[round % 3]);

        for (int i = 0; i < g.getTotalSteps(); ++i)
        {
            g.setStepVelocity (i, value);
            g.setStepTiming (i, -value / 2.0f);
        }
    }

    /** True when the record is playable and holds one writer round throughout. Caller holds the lock. */
    bool holdsOneWholeRound (const GrooveTemplate& g)
    {
        if (! g.isPlayable() || g.getStepVelocities().size() != (size_t) g.getTotalSteps()
            || g.getStepMutes().size() != g.getStepVelocities().size() || g.getActiveSteps() != g.getTotalSteps())
            return false;

        const auto value = g.getStepVelocities().front();

        for (size_t i = 0; i < g.getStepVelocities().size(); ++i)
            if (g.getStepVelocities()[i] != value || g.getStepTimings()[i] != -value / 2.0f)
                return false;

        return true;
    }

    struct ReaderTally
    {
        std::atomic<int> reads { 0 };
        std::atomic<int> broken { 0 };
    };
}

TEST (DoubleBufferConcurrency, ReadersAlwaysSeeAWholePublishedGrooveWhileAWriterPublishes)
{
    constexpr int rounds = 20000;
    GrooveTemplateManager manager;
    writeRound (*manager.getInactiveForWriting(), 0);
    manager.publish();

    std::atomic<bool> writing { true };
    ReaderTally audioThread, display;

    // The audio thread's way: the scoped reader holds the published record for its block.
    auto audioReader = std::async (std::launch::async, [&]
    {
        while (writing.load())
        {
            const GrooveTemplateManager::ScopedReader reader (manager);

            if (reader.get() == nullptr || ! holdsOneWholeRound (*reader.get()))
                ++audioThread.broken;

            ++audioThread.reads;
        }
    });

    // A display's way: the published pointer, then the record's own lock.
    auto displayReader = std::async (std::launch::async, [&]
    {
        while (writing.load())
        {
            auto* groove = manager.getActiveForReading();

            if (groove == nullptr)
            {
                ++display.broken;
                continue;
            }

            const auto sl = groove->lock();

            if (! holdsOneWholeRound (*groove))
                ++display.broken;

            ++display.reads;
        }
    });

    auto writer = std::async (std::launch::async, [&]
    {
        for (int round = 1; round < rounds; ++round)
        {
            if (auto* editing = manager.getInactiveForWriting())
                writeRound (*editing, round);

            manager.publish();
        }

        writing = false;
    });

    writer.get();
    audioReader.get();
    displayReader.get();

    EXPECT_EQ (audioThread.broken.load(), 0);
    EXPECT_EQ (display.broken.load(), 0);
    EXPECT_GT (audioThread.reads.load(), 0);
    EXPECT_GT (display.reads.load(), 0);

    const GrooveTemplateManager::ScopedReader last (manager);
    EXPECT_FLOAT_EQ (last->getStepVelocity (0), (float) ((rounds - 1) % 100) / 100.0f);
}

TEST (DoubleBufferConcurrency, GetActiveForReadingDoesNotWaitForAPublishInProgress)
{
    GrooveTemplateManager manager;
    auto* published = manager.getActiveForReading();
    auto* editing = manager.getInactiveForWriting();
    editing->setStepVelocity (0, 0.3f);

    // A reader holds the published record for its block, so the publish below waits for it
    // while it holds the double buffer's lock.
    std::promise<void> holding, release;
    auto reader = std::async (std::launch::async, [&]
    {
        const GrooveTemplateManager::ScopedReader block (manager);
        holding.set_value();
        release.get_future().wait_for (5s);
    });
    holding.get_future().wait();

    auto publisher = std::async (std::launch::async, [&] { manager.publish(); });

    auto* seen = published;
    const auto deadline = std::chrono::steady_clock::now() + 5s;

    while (seen == published && std::chrono::steady_clock::now() < deadline)
        seen = manager.getActiveForReading();

    const auto publisherStalled = publisher.wait_for (0s) == std::future_status::timeout;
    release.set_value();
    reader.get();
    publisher.get();

    EXPECT_EQ (seen, editing);
    EXPECT_TRUE (publisherStalled);
    EXPECT_FLOAT_EQ (published->getStepVelocity (0), 0.3f);
}

//==============================================================================
// The audio thread's blocks against publishing.

namespace
{
    /** One block as the audio thread plays it: a ScopedReader of the published groove, whose notes
        the placer works out. */
    void playBlock (const GrooveTemplateManager& manager, GrooveNotePlacer& placer, juce::MidiBuffer& midi,
                    double position16, double tempo, int numSamples)
    {
        const GrooveTemplateManager::ScopedReader published (manager);

        if (published.get() != nullptr)
            published->generateMidiGroove (placer, midi, position16, tempo, 48000.0, numSamples);
    }

    /** The edit of round r: one of three divisions, every step on time at one velocity. The
        velocity tells the round's division apart (see sizeOfVelocity). */
    constexpr int roundSizes[] = { 16, 12, 20 };
    constexpr int distinctRounds = 90;

    float roundVelocity (int round)    { return (float) (10 + round % distinctRounds) / 100.0f; }
    int roundSize (int round)          { return roundSizes[round % distinctRounds % 3]; }

    void writeTimedRound (GrooveTemplate& g, int round)
    {
        const auto sl = g.lock();
        g.setTimingDivision (Swingloom::divisionWithStepsPerBar (roundSize (round)));

        for (int i = 0; i < g.getTotalSteps(); ++i)
        {
            g.setStepVelocity (i, roundVelocity (round));
            g.setStepTiming (i, 0.0f);
        }
    }

    /** The steps per bar of the round whose notes play at this MIDI velocity; 0 for none. */
    int sizeOfVelocity (int midiVelocity)
    {
        for (int round = 0; round < distinctRounds; ++round)
            if (GrooveNotePlacer::toMidiVelocity (roundVelocity (round)) == midiVelocity)
                return roundSize (round);

        return 0;
    }
}

TEST (DoubleBufferConcurrency, EveryBlockPlaysOneWholePublishedGrooveWhileEditsArePublishedFlatOut)
{
    // 480 beats per minute at 48 kHz: a bar is 24000 samples, a step of the three sizes 1500,
    // 2000 or 1200 samples, so a block of 4096 holds two to four notes of one grid.
    constexpr double tempo = 480.0;
    constexpr int blockSize = 4096;
    constexpr int roundsToPublish = 1000;
    constexpr int fewestBlocks = 200;

    GrooveTemplateManager manager;
    writeTimedRound (*manager.getInactiveForWriting(), 0);
    manager.publish();

    GrooveNotePlacer placer;
    placer.prepare();
    std::atomic<bool> publishing { true };
    std::atomic<int> blocksPlayed { 0 }, wrongBlocks { 0 }, notesPlayed { 0 };

    auto audioThread = std::async (std::launch::async, [&]
    {
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        for (juce::int64 start = 0; publishing.load() || blocksPlayed.load() < fewestBlocks; start += blockSize)
        {
            const auto position16 = (double) start / 1500.0;   // 1500 samples per sixteenth
            playBlock (manager, placer, midi, position16, tempo, blockSize);

            int velocity = -1, ons = 0;
            auto whole = true;

            for (const auto metadata : midi)
            {
                const auto message = metadata.getMessage();

                if (! message.isNoteOn())
                    continue;

                // One round's velocity throughout, each note on that round's grid.
                velocity = velocity < 0 ? message.getVelocity() : velocity;
                const auto size = sizeOfVelocity (message.getVelocity());
                const auto samplesPerStep = 24000.0 / juce::jmax (1, size);
                const auto sample = (double) (start + metadata.samplePosition);

                whole = whole && message.getVelocity() == velocity && size > 0
                     && std::fmod (sample, samplesPerStep) == 0.0;
                ++ons;
            }

            // ...and every step of that grid inside the block sounds.
            if (ons > 0)
            {
                const auto samplesPerStep = (juce::int64) (24000 / sizeOfVelocity (velocity));
                const auto firstStep = (start + samplesPerStep - 1) / samplesPerStep;
                const auto pastLastStep = (start + blockSize + samplesPerStep - 1) / samplesPerStep;
                whole = whole && ons == (int) (pastLastStep - firstStep);
            }

            wrongBlocks += whole && ons > 0 ? 0 : 1;
            notesPlayed += ons;
            ++blocksPlayed;
        }
    });

    for (int round = 1; round <= roundsToPublish; ++round)
    {
        if (auto* editing = manager.getInactiveForWriting())
            writeTimedRound (*editing, round);

        manager.publish();
    }

    publishing = false;
    audioThread.get();

    EXPECT_EQ (wrongBlocks.load(), 0);
    EXPECT_GE (blocksPlayed.load(), fewestBlocks);
    EXPECT_GE (notesPlayed.load(), 2 * blocksPlayed.load());
}

TEST (DoubleBufferConcurrency, ABlockNeverWaitsForAPublishThatIsHeldUp)
{
    // Two readers that hold a publish up in the middle: a display reading the previous record
    // under its lock, and a state save holding a ScopedReader. The block that follows must still
    // return while the publish is waiting.
    struct HoldUp
    {
        const char* name;
        std::function<void (GrooveTemplateManager&, std::promise<void>&, std::future<void>&)> hold;
    };

    const HoldUp holdUps[] = {
        { "a display holding the record's lock",
          [] (GrooveTemplateManager& manager, std::promise<void>& holding, std::future<void>& release)
          {
              auto* groove = manager.getActiveForReading();
              const auto sl = groove->lock();
              holding.set_value();
              release.wait_for (10s);
          } },
        { "a reader on another thread holding a ScopedReader",
          [] (GrooveTemplateManager& manager, std::promise<void>& holding, std::future<void>& release)
          {
              const GrooveTemplateManager::ScopedReader reader (manager);
              holding.set_value();
              release.wait_for (10s);
          } },
    };

    for (const auto& holdUp : holdUps)
    {
        SCOPED_TRACE (holdUp.name);
        GrooveTemplateManager manager;
        GrooveNotePlacer placer;
        placer.prepare();

        std::promise<void> holding, release;
        auto releaseSignal = release.get_future();
        auto reader = std::async (std::launch::async, [&] { holdUp.hold (manager, holding, releaseSignal); });
        holding.get_future().wait();

        auto* edited = manager.getInactiveForWriting();
        edited->setStepVelocity (0, 0.5f);
        auto publisher = std::async (std::launch::async, [&] { manager.publish(); });

        // The publish has switched the pointer once the edited record is published.
        while (manager.getActiveForReading() != edited)
            std::this_thread::yield();

        auto block = std::async (std::launch::async, [&]
        {
            juce::MidiBuffer midi;
            playBlock (manager, placer, midi, 0.0, 120.0, 512);
            return midi.getNumEvents();
        });

        const auto blockReturned = block.wait_for (2s) == std::future_status::ready;
        const auto publishWasHeldUp = publisher.wait_for (0s) == std::future_status::timeout;

        release.set_value();
        reader.get();
        publisher.get();

        EXPECT_TRUE (blockReturned);
        EXPECT_TRUE (publishWasHeldUp);
        EXPECT_EQ (block.get(), 1) << "the first step's note-on (its note-off falls into a later block)";
    }
}

TEST (DoubleBufferTeardownConcurrency, DestructionWaitsForAScopedReaderBeyondTheGracePeriod)
{
    auto manager = std::make_unique<GrooveTemplateManager>();
    std::promise<void> holding;
    std::atomic<bool> readerDone { false };
    std::atomic<int> checksum { 0 };

    auto reader = std::async (std::launch::async, [&]
    {
        const GrooveTemplateManager::ScopedReader block (*manager);
        holding.set_value();
        std::this_thread::sleep_for (100ms);    // a long block, well past the 10 ms grace period

        for (const auto v : block->getStepVelocities())
            checksum += (int) (v * 10.0f);

        readerDone = true;
    });
    holding.get_future().wait();

    manager.reset();

    EXPECT_TRUE (readerDone.load());
    reader.get();
    EXPECT_EQ (checksum.load(), 64 * 8);
}

TEST (DoubleBufferTeardownConcurrency, DestructionWaitsForAReaderHoldingTheRecordLock)
{
    auto manager = std::make_unique<GrooveTemplateManager>();
    std::promise<void> holding;
    std::atomic<bool> readerDone { false };

    auto reader = std::async (std::launch::async, [&]
    {
        auto* groove = manager->getActiveForReading();
        const auto sl = groove->lock();
        holding.set_value();
        std::this_thread::sleep_for (100ms);
        readerDone = groove->getNumSteps() == 16;
    });
    holding.get_future().wait();

    manager.reset();

    EXPECT_TRUE (readerDone.load());
    reader.get();
}

TEST (DoubleBufferTeardownConcurrency, AReadDuringTeardownGetsNullAndAWarningLine)
{
    auto manager = std::make_unique<GrooveTemplateManager>();
    const auto& doubleBuffer = *manager;    // the reader must not touch the owning pointer during reset()
    std::promise<void> holding, teardownBegun;
    std::atomic<bool> lateReadWasNull { false };

    // The reader's block keeps the teardown waiting while it reads twice more after it began.
    auto reader = std::async (std::launch::async, [&]
    {
        const GrooveTemplateManager::ScopedReader block (doubleBuffer);
        holding.set_value();
        teardownBegun.get_future().wait();

        while (doubleBuffer.getActiveForReading() != nullptr)
            std::this_thread::sleep_for (1ms);

        const GrooveTemplateManager::ScopedReader late (doubleBuffer);
        lateReadWasNull = late.get() == nullptr;
    });
    holding.get_future().wait();

    juce::String written;

    {
        const DiagnosticCapture log;
        teardownBegun.set_value();
        manager.reset();
        written = log.text();
    }

    reader.get();

    // Two null reads, two lines: written by the destructor, not by the reading thread.
    EXPECT_TRUE (lateReadWasNull.load());
    EXPECT_EQ (written, "WARNING: Active template is null in getActiveForReading\n"
                        "WARNING: Active template is null in getActiveForReading\n");
}
