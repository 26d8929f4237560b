/*
 * Prepares the processor at a fixed rate and block size, passes a file through the drop zone's own
 * drag callbacks, and renders the loaded groove into a list of note-ons. The tempo set before the
 * drop is stored and used again for playback, so import and note positions share one beat grid.
 * Each run lends the processor a local play head and takes it back afterwards.
 */
#include "editor/DroppedFilePlayback.h"

#include "host/BlockDriver.h"
#include "ui/exchange/FileDropZone.h"

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Searches depth first, testing the root before its children; the first zone found wins.
    FileDropZone* findDropZone (juce::Component& root)
    {
        if (auto* zone = dynamic_cast<FileDropZone*> (&root))
            return zone;

        for (auto* child : root.getChildren())
            if (auto* zone = findDropZone (*child))
                return zone;

        return nullptr;
    }
}

DroppedFileFixture::DroppedFileFixture()
{
    // Without the rate the processor has nothing to place its notes by, and plays none.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

void DroppedFileFixture::setHostTempo (double bpm)
{
    hostTempo = bpm;

    TestPlayHead playHead;
    playHead.bpm = bpm;
    playHead.sampleRate = sampleRate;
    playHead.isPlaying = false;

    BlockDriver (processor, playHead, blockSize).processBlock (blockSize);
    // The play head dies with this call, so the processor must not keep a pointer to it.
    processor.setPlayHead (nullptr);
}

bool DroppedFileFixture::dropAndLoad (const juce::File& file)
{
    auto* zone = findDropZone (panel());

    if (zone == nullptr)
        return false;

    const juce::StringArray files { file.getFullPathName() };

    // A refused file returns here at once instead of waiting for a groove that was never
    // requested.
    if (! zone->isInterestedInFileDrag (files))
        return false;

    zone->fileDragEnter (files, 10, 10);
    zone->filesDropped (files, 12, 12);

    const auto name = file.getFileNameWithoutExtension();
    return EditorTest::pumpUntil ([&] { return processor.getSettings().currentTemplate == name; });
}

std::vector<DroppedFileFixture::PlayedNote> DroppedFileFixture::playBars (int numBars)
{
    TestPlayHead playHead;
    playHead.bpm = hostTempo;
    playHead.sampleRate = sampleRate;

    // A sixteenth lasts 15 / bpm seconds: 6000 samples at 120 bpm.
    const auto samplesPerSixteenth = sampleRate * 15.0 / hostTempo;
    // Assumes 4/4. One bar at 130 bpm ends near 88615.4, so 88616 samples are run; a note at 88614
    // is kept, one at 88615 is left out.
    const auto end = numBars * 16 * samplesPerSixteenth;
    std::vector<PlayedNote> notes;

    {
        BlockDriver driver (processor, playHead, blockSize);

        // A note lands on a whole sample: the downbeat after the last bar can fall on the sample
        // before the bar line, and belongs to the bars after these.
        for (const auto& event : driver.run ((juce::int64) std::ceil (end), { blockSize }))
            if (event.message.isNoteOn() && (double) event.samplePosition + 1.0 < end)
                notes.push_back ({ (double) event.samplePosition / samplesPerSixteenth, event.message.getVelocity() });
    }

    processor.setPlayHead (nullptr);
    return notes;
}
