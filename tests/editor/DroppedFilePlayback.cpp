#include "editor/DroppedFilePlayback.h"

#include "host/BlockDriver.h"
#include "ui/exchange/FileDropZone.h"

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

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

void DroppedFileFixture::setHostTempo (double bpm)
{
    hostTempo = bpm;

    TestPlayHead playHead;
    playHead.bpm = bpm;
    playHead.sampleRate = sampleRate;
    playHead.isPlaying = false;

    BlockDriver (processor, playHead, blockSize).processBlock (blockSize);
    processor.setPlayHead (nullptr);
}

bool DroppedFileFixture::dropAndLoad (const juce::File& file)
{
    auto* zone = findDropZone (panel());

    if (zone == nullptr)
        return false;

    const juce::StringArray files { file.getFullPathName() };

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

    // A host tells the rate before it prepares; the processor places notes at the rate it was told.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);

    const auto samplesPerSixteenth = sampleRate * 15.0 / hostTempo;
    // Up to the sample where the next bar's first note would sound, and not including it.
    const auto length = (juce::int64) std::floor (numBars * 16 * samplesPerSixteenth);
    std::vector<PlayedNote> notes;

    {
        BlockDriver driver (processor, playHead, blockSize);

        for (const auto& event : driver.run (length, { blockSize }))
            if (event.message.isNoteOn())
                notes.push_back ({ (double) event.samplePosition / samplesPerSixteenth, event.message.getVelocity() });
    }

    processor.setPlayHead (nullptr);
    return notes;
}
