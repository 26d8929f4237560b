#pragma once

#include "model/groove/GrooveTemplate.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>

/** The double buffer between the editing engine and the audio thread: two groove records, one
    published (played by the audio thread, read by the displays), the other the editing copy.
    Publishing makes the editing copy the published one in one atomic store and then copies it into
    the other record, so both are equal again.

    Readers never take this object's lock: they load the published pointer and read the record
    under the record's own lock. Writers (the editing engine, under its own lock, on the message
    thread) take the editing copy, change it under its record lock and publish.

    Lock order: this object's lock before any record lock. */
class GrooveTemplateManager
{
public:
    /** Two default 16-by-4 records; the first is published. */
    GrooveTemplateManager();

    /** Withdraws the published record, waits until no reader is inside one (ScopedReader, or a
        reader holding a record's lock), then frees both records. Message thread. */
    ~GrooveTemplateManager();

    /** The published record, borrowed; null (with a warning line) once destruction has begun.
        Lock-free and allocation-free; any thread. On the audio thread prefer ScopedReader, which
        also keeps the record alive for the length of the block. */
    GrooveTemplate* getActiveForReading() const;

    /** The editing copy, borrowed; never the record publish has just made active. Writers only,
        under the editing engine's lock. */
    GrooveTemplate* getInactiveForWriting();

    /** Publishes the editing copy when it is playable (GrooveTemplate::isPlayable); an unplayable
        copy leaves everything as it was. Writers only. */
    void publish();

    /** Holds the published record and its lock for its own lifetime, and keeps the double buffer
        from freeing the record meanwhile. get() is null when nothing is published. Never waits on
        the double buffer; may wait for the record's lock while a publish copies into it. Any thread
        (the audio thread holds one for each block). */
    class ScopedReader
    {
    public:
        explicit ScopedReader (const GrooveTemplateManager& manager);
        ~ScopedReader();

        GrooveTemplate* get() const noexcept          { return groove; }
        GrooveTemplate* operator->() const noexcept   { return groove; }

    private:
        const GrooveTemplateManager& owner;
        GrooveTemplate* groove = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedReader)
    };

private:
    std::array<std::unique_ptr<GrooveTemplate>, 2> buffers;
    std::atomic<GrooveTemplate*> activeTemplate { nullptr };
    juce::CriticalSection lock;         // writers and the destructor; never readers
    int activeIndex = 0;                // 0 or 1: index of the published record in buffers

    mutable std::atomic<int> readersInside { 0 };           // live ScopedReaders
    mutable std::atomic<int> nullReadsOffMessageThread { 0 };  // warnings left to write on teardown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveTemplateManager)
};
