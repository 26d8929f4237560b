#pragma once

#include "model/GrooveCommand.h"

class GrooveTemplateManager;

/** The undoable edit of one step's velocity and timing (the step editor's single-step edit).
    Performing writes the new values as both the played and the unmodulated values of the step, so
    the edit survives the next re-application of swing, beat magnetism and velocity depth; undoing
    writes back the played and unmodulated values the step had before. Message thread only. */
class StepChangeCommand : public GrooveCommand
{
public:
    /** The values the step had before the edit, read by its creator from the editing copy. */
    struct Before
    {
        float velocity;                 // played, 0..1
        float timing;                   // played, fraction of a step, -0.5..0.5
        float unmodulatedVelocity;      // what velocity depth scales from
        float unmodulatedTiming;        // what swing and beat magnetism shift
    };

    /** newVelocity (0..1) and newTiming (-0.5..0.5) arrive clamped by the creator. */
    StepChangeCommand (GrooveTemplateManager& manager, int step, Before before, float newVelocity, float newTiming);

    bool perform() override;
    bool undo() override;

    /** "Change Step <index> Properties", the index counted from 0. */
    juce::String getDescription() const override;
    int getType() const override { return stepEdit; }

private:
    GrooveTemplateManager& templateManager;
    const int stepIndex;
    const float oldVelocity;
    const float oldTiming;
    const float newVelocity;
    const float newTiming;
    const float oldUnmodulatedVelocity;
    const float oldUnmodulatedTiming;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepChangeCommand)
};
