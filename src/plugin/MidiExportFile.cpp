#include "plugin/MidiExportFile.h"

#include "model/conversion/MidiGrooveRenderer.h"

#include <cmath>

namespace
{
    constexpr int defaultMicrosecondsPerQuarterNote = 500000;
    constexpr int largestTempoValue = 0xffffff;    // three bytes
}

std::unique_ptr<juce::MidiFile> MidiExportFile::create (const GrooveTemplate* groove, double tempo)
{
    if (groove == nullptr || ! groove->isPlayable())
        return nullptr;

    Swingloom::TimingDivision division;
    int activeSteps;

    {
        const auto sl = groove->lock();
        division = groove->getTimingDivision();
        activeSteps = groove->getActiveSteps();
    }

    // The division, not the groove's own step count, decides the grid of the export.
    const auto stepsPerBar = Swingloom::getStepsPerBar (division);
    const auto sequence = MidiGrooveRenderer::render (*groove, barsFor (activeSteps, stepsPerBar), stepsPerBar);

    if (sequence == nullptr || sequence->getNumEvents() == 0)
        return nullptr;

    sequence->addEvent (juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarterNote (tempo)).withTimeStamp (0.0));
    sequence->addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4).withTimeStamp (0.0));
    sequence->sort();
    sequence->updateMatchedPairs();

    auto file = std::make_unique<juce::MidiFile>();
    file->setTicksPerQuarterNote (MidiGrooveRenderer::ticksPerQuarterNote);
    file->addTrack (*sequence);
    return file;
}

int MidiExportFile::microsecondsPerQuarterNote (double tempo) noexcept
{
    if (! std::isfinite (tempo) || tempo <= 0.0)
        return defaultMicrosecondsPerQuarterNote;

    // A tempo so slow that its value would not fit the event's three bytes would wrap round into
    // a fast one; hold it at the slowest tempo the event can carry instead.
    const auto microseconds = std::floor (60000000.0 / tempo);
    return (int) juce::jlimit (1.0, (double) largestTempoValue, microseconds);
}

int MidiExportFile::barsFor (int activeSteps, int stepsPerBar) noexcept
{
    if (stepsPerBar < 1)
        return 1;

    return (int) juce::jlimit ((juce::int64) 1, (juce::int64) maxBars,
                              ((juce::int64) stepsPerBar + activeSteps - 1) / stepsPerBar);
}
