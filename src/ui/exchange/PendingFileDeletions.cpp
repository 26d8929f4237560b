/*
 * Keeps shared references to export files in a list with due times, from which a 250 ms timer
 * drops the due ones; the timer stops when the list is empty.
 */
#include "ui/exchange/PendingFileDeletions.h"

#include "ui/exchange/ExportTempFile.h"

#include <algorithm>

JUCE_IMPLEMENT_SINGLETON (PendingFileDeletions)

PendingFileDeletions::~PendingFileDeletions()
{
    stopTimer();
    clearSingletonInstance();
}

void PendingFileDeletions::holdFor (std::shared_ptr<ExportTempFile> file, int delayMs)
{
    if (file == nullptr)
        return;

    auto& pending = *getInstance();
    // A negative delay counts as 0; even then the file goes at the next tick, not at once.
    pending.held.emplace_back (juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, delayMs), std::move (file));

    if (! pending.isTimerRunning())
        pending.startTimer (250);
}

int PendingFileDeletions::getNumHeld()
{
    const auto* pending = getInstanceWithoutCreating();
    return pending != nullptr ? (int) pending->held.size() : 0;
}

void PendingFileDeletions::timerCallback()
{
    // With a due time of 0xFFFFFFF0 and now at 0x10, the difference is 0x20, so the entry goes.
    const auto now = juce::Time::getMillisecondCounter();

    // The counter wraps after 49 days: a due time counts as passed when it lies behind now.
    held.erase (std::remove_if (held.begin(), held.end(),
                                [now] (const auto& entry) { return (juce::int32) (now - entry.first) >= 0; }),
                held.end());

    if (held.empty())
        stopTimer();
}
