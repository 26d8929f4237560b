#pragma once

#include "model/groove/GrooveTemplate.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>

/** The double buffer between the editing engine and the audio thread: two groove records, one
    published (played by the audio thread, read by the displays), the other the editing copy.
    Publishing makes the editing copy the published one in one atomic store, waits until no reader
    can still be inside the previous record, and then copies the new one into it, so both are equal
    again.

    Nothing writes the published record while it is published, so a ScopedReader reads it without
    any lock. Registering one is wait-free: a reader joins one of two reader counts and loads the
    published pointer. The writer is the one who waits: after switching the pointer it lets the
    count that new readers join change sides and waits until each count has emptied in turn, so a
    steady stream of readers cannot keep it waiting for ever. Readers without a ScopedReader (the
    displays, on the message thread) read under the record's own lock, which the copy also takes.

    Writers (the editing engine, under its own lock, on the message thread) take the editing copy,
    change it under its record lock and publish. A thread that holds a ScopedReader must not
    publish or destroy the double buffer: both would wait for it.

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
        copy leaves everything as it was. Waits for the ScopedReaders that may still read the
        previous record before copying into it. Writers only. */
    void publish();

    /** Lends the published record for its own lifetime: nothing writes or frees the record
        meanwhile, so its fields may be read without its lock. get() is null when nothing is
        published. Wait-free, lock-free and allocation-free: the audio thread holds one for each
        block. Any thread. */
    class ScopedReader
    {
    public:
        explicit ScopedReader (const GrooveTemplateManager& manager);
        ~ScopedReader();

        GrooveTemplate* get() const noexcept          { return groove; }
        GrooveTemplate* operator->() const noexcept   { return groove; }

    private:
        const GrooveTemplateManager& owner;
        const int countJoined;                      // 0 or 1: the reader count this reader is in
        GrooveTemplate* groove = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedReader)
    };

private:
    std::array<std::unique_ptr<GrooveTemplate>, 2> buffers;
    std::atomic<GrooveTemplate*> activeTemplate { nullptr };
    juce::CriticalSection lock;         // writers and the destructor; never readers
    int activeIndex = 0;                // 0 or 1: index of the published record in buffers

    /** Waits until no ScopedReader can still read the record publish has just withdrawn. Writers
        only, under lock. */
    void waitForReadersOfPreviousRecord();

    mutable std::array<std::atomic<int>, 2> readerCounts {};    // live ScopedReaders, by the count they joined
    std::atomic<int> countForNewReaders { 0 };                  // 0 or 1: the count a new ScopedReader joins
    mutable std::atomic<int> nullReadsOffMessageThread { 0 };  // warnings left to write on teardown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveTemplateManager)
};
