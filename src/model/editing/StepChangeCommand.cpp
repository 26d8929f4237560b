#include "model/editing/StepChangeCommand.h"

#include "model/groove/GrooveTemplateManager.h"

StepChangeCommand::StepChangeCommand (GrooveTemplateManager& manager, const StepEdit& edit)
    : templateManager (manager), step (edit)
{
}

bool StepChangeCommand::perform()
{
    auto* groove = templateManager.getInactiveForWriting();

    if (groove == nullptr)
        return false;

    // The edited values become the step's base values too, so the live modulation re-applies on
    // top of the edit instead of bringing back what the step held before.
    const auto sl = groove->lock();
    groove->updateStepProperties (step.stepIndex, step.newVelocity, step.newTiming);
    writeUnmodulatedVelocity (*groove, step.stepIndex, step.newVelocity);
    writeUnmodulatedTiming (*groove, step.stepIndex, step.newTiming);
    return true;
}

bool StepChangeCommand::undo()
{
    auto* groove = templateManager.getInactiveForWriting();

    if (groove == nullptr)
        return false;

    revert (*groove, step);
    return true;
}

juce::String StepChangeCommand::getDescription() const
{
    return "Change Step " + juce::String (step.stepIndex) + " Properties";
}
