/*
 * Reserves the note-off store and adds to it, giving up the oldest entry when full.
 */
#include "model/groove/PendingNoteOffs.h"

void PendingNoteOffs::prepare (int capacity)
{
    limit = std::max ((size_t) juce::jmax (1, capacity), pending.size());
    pending.reserve (limit);
}

std::optional<juce::int64> PendingNoteOffs::add (juce::int64 sample) noexcept
{
    if (limit == 0)
        return sample;

    std::optional<juce::int64> oldest;

    if (pending.size() >= limit)
    {
        oldest = pending.front();
        // Erasing first keeps the size within limit, so push_back never reallocates.
        pending.erase (pending.begin());
    }

    pending.push_back (sample);
    return oldest;
}
