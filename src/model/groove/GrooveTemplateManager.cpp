#include "model/groove/GrooveTemplateManager.h"

#include "model/groove/DiagnosticLine.h"

#include <juce_events/juce_events.h>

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

    // A reader that keeps finding a fresh publish between loading the pointer and locking the
    // record gives up re-checking after this many tries and reads what it holds, which is still
    // a whole record.
    constexpr int maxReaderRetries = 4;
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
    // it: a ScopedReader registers before it loads the pointer, so once the count reaches zero none
    // can still reach a record, and one that holds a record's lock is waited for below.
    juce::Thread::sleep (10);

    while (readersInside.load() > 0)
        juce::Thread::sleep (1);

    for (auto index : { 1, 0 })
    {
        {
            const juce::ScopedLock waitForReader (buffers[(size_t) index]->getLock());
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

    activeTemplate.store (candidate, std::memory_order_release);
    const auto previous = activeIndex;
    activeIndex = 1 - previous;

    // Waits while a reader holds the previous record for its block.
    *buffers[(size_t) previous] = *candidate;
}

//==============================================================================
GrooveTemplateManager::ScopedReader::ScopedReader (const GrooveTemplateManager& manager)
    : owner (manager)
{
    owner.readersInside.fetch_add (1);

    for (int attempt = 0; attempt <= maxReaderRetries; ++attempt)
    {
        groove = owner.getActiveForReading();

        if (groove == nullptr)
            return;

        groove->getLock().enter();

        // Between the load and the lock a publish may have flipped the roles, so that this record
        // is now the editing copy; read the newly published one instead.
        if (groove == owner.activeTemplate.load() || attempt == maxReaderRetries)
            return;

        groove->getLock().exit();
    }
}

GrooveTemplateManager::ScopedReader::~ScopedReader()
{
    if (groove != nullptr)
        groove->getLock().exit();

    owner.readersInside.fetch_sub (1);
}
