#pragma once

#include "model/editing/GrooveCommand.h"

class GrooveTemplateManager;

/** The undoable edit of one step's velocity and timing (the step editor's single-step edit).
    Performing writes the new values as both the played and the unmodulated values of the step, so
    the edit survives the next re-application of swing, beat magnetism and velocity depth; undoing
    writes back the played and unmodulated values the step had before. Message thread only. */
class StepChangeCommand : public GrooveCommand
{
public:
    StepChangeCommand (GrooveTemplateManager& manager, const StepEdit& edit);

    bool perform() override;
    bool undo() override;

    /** "Change Step <index> Properties", the index counted from 0. */
    juce::String getDescription() const override;
    int getType() const override { return stepEdit; }

private:
    GrooveTemplateManager& templateManager;
    const StepEdit step;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepChangeCommand)
};
