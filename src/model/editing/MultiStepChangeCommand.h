#pragma once

#include "model/editing/GrooveCommand.h"

#include <vector>

class GrooveTemplateManager;

/** One undoable edit of several steps' velocities and timings, in the order they were edited. A
    step may occur more than once; its old values are then all the values it had before the whole
    edit. Performing writes each new velocity as both the played and the unmodulated velocity (the
    record's raw step write sets the unmodulated timing); undoing writes back the played and
    unmodulated values from before. Message thread only. */
class MultiStepChangeCommand : public GrooveCommand
{
public:
    MultiStepChangeCommand (GrooveTemplateManager& manager, std::vector<StepEdit> edits);

    bool perform() override;
    bool undo() override;

    /** "Multi-Step Edit (<count> steps)". */
    juce::String getDescription() const override;
    int getType() const override { return stepEdit; }

private:
    GrooveTemplateManager& templateManager;
    const std::vector<StepEdit> steps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiStepChangeCommand)
};
