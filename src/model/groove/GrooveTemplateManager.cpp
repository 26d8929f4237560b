#include "model/groove/GrooveTemplateManager.h"

#include "model/groove/DiagnosticLine.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace
{
    std::unique_ptr<GrooveTemplate> makeDefaultGroove()
    {
        auto groove = std::make_unique<GrooveTemplate>();
        groove->setNumSteps (16);
        groove->setNumBars (4);
        groove->initDefaultPattern();
        return groove;
    }

    /** Waits until the count is 0: yielding for the first two milliseconds, as a reader usually
        leaves within a block, then in steps of a millisecond. */
    void waitUntilEmpty (const std::atomic<int>& count)
    {
        const auto yieldUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds (2);

        while (count.load() != 0)
        {
            if (std::chrono::steady_clock::now() < yieldUntil)
                std::this_thread::yield();
            else
                juce::Thread::sleep (1);
        }
    }
}

GrooveTemplateManager::GrooveTemplateManager()
{
    buffers[0] = makeDefaultGroove();
    buffers[1] = makeDefaultGroove();
    activeIndex = 0;
    activeTemplate.store (buffers[0].get(), std::memory_order_release);
}

GrooveTemplateManager::~GrooveTemplateManager()
{
    {
        const juce::ScopedLock sl (lock);
        activeTemplate.exchange (nullptr);
    }

    // A caller of getActiveForReading that holds no ScopedReader is not counted: the 10 ms give such
    // a read, begun just before the exchange, time to finish. Registered readers do not depend on
    // it: a ScopedReader joins a count before it loads the pointer, so once both counts have been
    // seen empty none can still reach a record, and one that holds a record's lock is waited for
    // below.
    juce::Thread::sleep (10);

    for (const auto& count : readerCounts)
        waitUntilEmpty (count);

    for (auto index : { 1, 0 })
    {
        {
            const auto waitForReader = buffers[(size_t) index]->lock();
        }

        buffers[(size_t) index].reset();
    }

    // Readers off the message thread only counted their null reads: the warning is written here,
    // once per read, rather than from the audio thread.
    for (auto pending = nullReadsOffMessageThread.load(); pending > 0; --pending)
        writeDiagnosticLine ("WARNING: Active template is null in getActiveForReading");
}

GrooveTemplate* GrooveTemplateManager::getActiveForReading() const
{
    // Sequentially consistent (not merely acquire) so that a ScopedReader's registration and this
    // load cannot pass the destructor's exchange and its check of the reader count.
    auto* groove = activeTemplate.load();

    if (groove == nullptr)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            writeDiagnosticLine ("WARNING: Active template is null in getActiveForReading");
        else
            ++nullReadsOffMessageThread;
    }

    return groove;
}

GrooveTemplate* GrooveTemplateManager::getInactiveForWriting()
{
    const juce::ScopedLock sl (lock);
    auto* groove = buffers[(size_t) (1 - activeIndex)].get();

    if (groove == nullptr)
        writeDiagnosticLine ("CRITICAL ERROR: Inactive template buffer is null");

    return groove;
}

void GrooveTemplateManager::publish()
{
    const juce::ScopedLock sl (lock);
    auto* candidate = buffers[(size_t) (1 - activeIndex)].get();

    if (candidate == nullptr || ! candidate->isPlayable())
        return;

    activeTemplate.store (candidate);
    const auto previous = activeIndex;
    activeIndex = 1 - previous;

    // Once no ScopedReader can hold the previous record, only a reader holding its lock can: the
    // copy waits for that one.
    waitForReadersOfPreviousRecord();
    *buffers[(size_t) previous] = *candidate;
}

void GrooveTemplateManager::waitForReadersOfPreviousRecord()
{
    // A reader that loaded the previous pointer joined its count before the store above. The one
    // new readers join may fill up again as soon as it empties, so it is first moved to the other
    // count, which has emptied meanwhile: whoever joins from then on loads the new pointer.
    const auto joinedBefore = countForNewReaders.load();
    waitUntilEmpty (readerCounts[(size_t) (1 - joinedBefore)]);
    countForNewReaders.store (1 - joinedBefore);
    waitUntilEmpty (readerCounts[(size_t) joinedBefore]);
}

//==============================================================================
GrooveTemplateManager::ScopedReader::ScopedReader (const GrooveTemplateManager& manager)
    : owner (manager),
      countJoined (manager.countForNewReaders.load())
{
    // Sequentially consistent like every other access to the counts and the pointer: joining must
    // come before loading the pointer in the order the writer sees.
    owner.readerCounts[(size_t) countJoined].fetch_add (1);
    groove = owner.getActiveForReading();
}

GrooveTemplateManager::ScopedReader::~ScopedReader()
{
    owner.readerCounts[(size_t) countJoined].fetch_sub (1);
}
