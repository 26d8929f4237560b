#include "model/editing/InfectifyCommand.h"

#include "model/groove/GrooveTemplateManager.h"

InfectifyCommand::InfectifyCommand (GrooveTemplateManager& manager, std::unique_ptr<GrooveTemplate> before,
                                    int minOffset, int maxOffset, float humanisingIntensity)
    : templateManager (manager),
      beforeState (std::move (before)),
      minOffsetSamples (minOffset),
      maxOffsetSamples (maxOffset),
      intensity (humanisingIntensity)
{
}

InfectifyCommand::~InfectifyCommand() = default;

bool InfectifyCommand::perform()
{
    auto* groove = templateManager.getInactiveForWriting();

    if (groove == nullptr || beforeState == nullptr)
        return false;

    if (afterState == nullptr)
    {
        // The humanising action snapshots the humanised grid as soon as this returns; the
        // after-state takes the same snapshot, so a redo hands re-modulation what it read then.
        afterState = groove->clone();
        afterState->saveUnmodulatedTimings();
        return true;
    }

    copyGrid (*afterState, *groove);
    return true;
}

bool InfectifyCommand::undo()
{
    auto* groove = templateManager.getInactiveForWriting();

    if (groove == nullptr || beforeState == nullptr)
        return false;

    copyGrid (*beforeState, *groove);
    return true;
}

juce::String InfectifyCommand::getDescription() const
{
    return "Infectify Groove (" + juce::String (minOffsetSamples) + "-" + juce::String (maxOffsetSamples)
         + " samples, " + juce::String (intensity * 100.0f, 1) + "% intensity)";
}

void InfectifyCommand::copyGrid (const GrooveTemplate& source, GrooveTemplate& destination)
{
    // The two records' locks are never held together: each value is read under the source's lock
    // and written under the destination's.
    destination.setNumSteps (source.getNumSteps());
    destination.setNumBars (source.getNumBars());

    const auto total = source.getTotalSteps();

    for (int i = 0; i < total; ++i)
    {
        destination.setStepVelocity (i, source.getStepVelocity (i));
        destination.setStepTiming (i, source.getStepTiming (i));
    }

    std::vector<float> unmodulatedTimings, unmodulatedVelocities;

    {
        const auto sl = source.lock();
        unmodulatedTimings = source.getUnmodulatedTimings();
        unmodulatedVelocities = source.getUnmodulatedVelocities();
    }

    const auto sl = destination.lock();
    destination.setUnmodulatedTimings (std::move (unmodulatedTimings));
    destination.setUnmodulatedVelocities (std::move (unmodulatedVelocities));
}
