#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The note-offs of notes still sounding after the block they began in, each at its absolute sample
    position, kept in the order their notes began.

    Storage is reserved by prepare() and never grows: when it is full, add() takes the oldest note
    out and hands it back, so that the caller ends it at once instead of letting it hang.
    prepare() runs on the message thread while no block is being placed; the rest on the audio
    thread. Allocates nothing after prepare(). */
class PendingNoteOffs
{
public:
    /** Makes room for capacity note-offs (at least one). Keeps what is stored, with room for it
        all: a re-preparation must not lose a note that still sounds. */
    void prepare (int capacity);

    /** Stores a note-off due at sample. When the store is full (or was never prepared), the oldest
        note-off is taken out first and returned: that note ends now. */
    std::optional<juce::int64> add (juce::int64 sample) noexcept;

    /** Takes out every note-off due before endSample, calling ended (sample) for each in the order
        the notes began. */
    template <typename Callback>
    void takeDue (juce::int64 endSample, Callback&& ended)
    {
        size_t kept = 0;

        for (const auto sample : pending)
        {
            if (sample < endSample)
                ended (sample);
            else
                pending[kept++] = sample;
        }

        pending.resize (kept);
    }

    /** Takes out every note-off, calling ended (sample) for each in the order the notes began. */
    template <typename Callback>
    void takeAll (Callback&& ended)
    {
        for (const auto sample : pending)
            ended (sample);

        pending.clear();
    }

    int size() const noexcept           { return (int) pending.size(); }
    bool isEmpty() const noexcept       { return pending.empty(); }
    bool isFull() const noexcept        { return pending.size() >= limit; }
    int getCapacity() const noexcept    { return (int) limit; }

private:
    std::vector<juce::int64> pending;   // absolute sample positions, oldest note first
    size_t limit = 0;                   // the reserved room; add() never stores beyond it
};
