#include "model/editing/GrooveCommand.h"

#include "model/groove/GrooveTemplate.h"

GrooveCommand::StepEdit GrooveCommand::StepEdit::read (const GrooveTemplate& groove, int step, float velocity, float timing)
{
    const juce::ScopedLock sl (groove.getLock());

    StepEdit edit;
    edit.stepIndex = step;
    edit.oldVelocity = groove.getStepVelocity (step);
    edit.oldTiming = groove.getStepTiming (step);
    edit.oldUnmodulatedVelocity = GrooveTemplate::isInside (groove.unmodulatedVelocities, step)
                                    ? groove.unmodulatedVelocities[(size_t) step] : edit.oldVelocity;
    edit.oldUnmodulatedTiming = GrooveTemplate::isInside (groove.unmodulatedTimings, step)
                                  ? groove.unmodulatedTimings[(size_t) step] : edit.oldTiming;
    edit.newVelocity = GrooveTemplate::limitVelocity (velocity);
    edit.newTiming = GrooveTemplate::limitTiming (timing);
    return edit;
}

void GrooveCommand::writeUnmodulatedVelocity (GrooveTemplate& groove, int step, float velocity)
{
    if (GrooveTemplate::isInside (groove.unmodulatedVelocities, step))
        groove.unmodulatedVelocities[(size_t) step] = velocity;
}

void GrooveCommand::writeUnmodulatedTiming (GrooveTemplate& groove, int step, float timing)
{
    if (GrooveTemplate::isInside (groove.unmodulatedTimings, step))
        groove.unmodulatedTimings[(size_t) step] = timing;
}

void GrooveCommand::revert (GrooveTemplate& groove, const StepEdit& edit)
{
    const juce::ScopedLock sl (groove.getLock());
    groove.updateStepProperties (edit.stepIndex, edit.oldVelocity, edit.oldTiming);
    writeUnmodulatedVelocity (groove, edit.stepIndex, edit.oldUnmodulatedVelocity);
    writeUnmodulatedTiming (groove, edit.stepIndex, edit.oldUnmodulatedTiming);
}
