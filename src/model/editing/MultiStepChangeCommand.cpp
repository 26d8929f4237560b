#include "model/editing/MultiStepChangeCommand.h"

#include "model/groove/GrooveTemplateManager.h"

MultiStepChangeCommand::MultiStepChangeCommand (GrooveTemplateManager& manager, std::vector<StepEdit> edits)
    : templateManager (manager), steps (std::move (edits))
{
}

bool MultiStepChangeCommand::perform()
{
    auto* groove = templateManager.getInactiveForWriting();

    if (groove == nullptr)
        return false;

    const auto sl = groove->lock();

    for (const auto& step : steps)
    {
        groove->updateStepProperties (step.stepIndex, step.newVelocity, step.newTiming);

        // The edited velocity is the step's base for depth scaling from now on, or the scaling that
        // follows the edit would bring back the old one.
        writeUnmodulatedVelocity (*groove, step.stepIndex, step.newVelocity);
    }

    return true;
}

bool MultiStepChangeCommand::undo()
{
    auto* groove = templateManager.getInactiveForWriting();

    if (groove == nullptr)
        return false;

    // Forward order, as performed: a step edited twice has the same old values in both entries.
    for (const auto& step : steps)
        revert (*groove, step);

    return true;
}

juce::String MultiStepChangeCommand::getDescription() const
{
    return "Multi-Step Edit (" + juce::String ((int) steps.size()) + " steps)";
}
