#include "model/groove/GrooveTemplateManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
        const juce::ScopedLock sl (g.getLock());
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
        if (! g.isPlayable() || g.stepVelocities.size() != (size_t) g.getTotalSteps()
            || g.stepMutes.size() != g.stepVelocities.size() || g.activeSteps != g.getTotalSteps())
            return false;

        const auto value = g.stepVelocities.front();

        for (size_t i = 0; i < g.stepVelocities.size(); ++i)
            if (g.stepVelocities[i] != value || g.stepTimings[i] != -value / 2.0f)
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

            const juce::ScopedLock sl (groove->getLock());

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

    // A reader holds the published record for its block, so the publish below stalls in its copy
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

        for (const auto v : block->stepVelocities)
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
        const juce::ScopedLock sl (groove->getLock());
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

    testing::internal::CaptureStderr();
    teardownBegun.set_value();
    manager.reset();
    const auto written = juce::String (testing::internal::GetCapturedStderr());
    reader.get();

    // Two null reads, two lines: written by the destructor, not by the reading thread.
    EXPECT_TRUE (lateReadWasNull.load());
    EXPECT_EQ (written, "WARNING: Active template is null in getActiveForReading\n"
                        "WARNING: Active template is null in getActiveForReading\n");
}
