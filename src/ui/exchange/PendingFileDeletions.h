#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <utility>
#include <vector>

class ExportTempFile;

/** Holds exported files until their deletion is due, and lets go of every one still held when
    the framework shuts down (as a host unloads the last instance), so no file outlives the
    plug-in; a delayed call would be dropped at shutdown with the file still on disk. Message
    thread. */
class PendingFileDeletions : private juce::Timer,
                             private juce::DeletedAtShutdown
{
public:
    ~PendingFileDeletions() override;

    /** Keeps file for delayMs, then lets go of it (deleting it when no one else holds it). */
    static void holdFor (std::shared_ptr<ExportTempFile> file, int delayMs);

    /** Files held now. */
    static int getNumHeld();

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (PendingFileDeletions)

private:
    PendingFileDeletions() = default;

    void timerCallback() override;

    std::vector<std::pair<juce::uint32, std::shared_ptr<ExportTempFile>>> held;   // due time (ms counter), file

    JUCE_DECLARE_NON_COPYABLE (PendingFileDeletions)
};
