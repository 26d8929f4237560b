/*
 * Captures one step's values before an edit and writes them back on undo. StepEdit::read collects
 * the old played and base values and the limited new ones under one lock; revert puts the old ones
 * into the record it is given, again under one lock.
 */
#include "model/editing/GrooveCommand.h"

#include "model/groove/GrooveTemplate.h"

GrooveCommand::StepEdit GrooveCommand::StepEdit::read (const GrooveTemplate& groove, int step, float velocity, float timing)
{
    const auto sl = groove.lock();

    StepEdit edit;
    edit.stepIndex = step;
    edit.oldVelocity = groove.getStepVelocity (step);
    edit.oldTiming = groove.getStepTiming (step);
    const auto& baseVelocities = groove.getUnmodulatedVelocities();
    const auto& baseTimings = groove.getUnmodulatedTimings();
    edit.oldUnmodulatedVelocity = GrooveTemplate::isInside (baseVelocities, step)
                                    ? baseVelocities[(size_t) step] : edit.oldVelocity;
    edit.oldUnmodulatedTiming = GrooveTemplate::isInside (baseTimings, step)
                                  ? baseTimings[(size_t) step] : edit.oldTiming;
    edit.newVelocity = GrooveTemplate::limitVelocity (velocity);
    edit.newTiming = GrooveTemplate::limitTiming (timing);
    return edit;
}

void GrooveCommand::writeUnmodulatedVelocity (GrooveTemplate& groove, int step, float velocity)
{
    groove.setUnmodulatedVelocity (step, velocity);
}

void GrooveCommand::writeUnmodulatedTiming (GrooveTemplate& groove, int step, float timing)
{
    groove.setUnmodulatedTiming (step, timing);
}

void GrooveCommand::revert (GrooveTemplate& groove, const StepEdit& edit)
{
    const auto sl = groove.lock();
    // The played values go first and the base values last, so the recorded base stands whatever
    // the first call does to it. The two may differ, as when a depth of 0.5 has scaled a base
    // velocity down.
    groove.updateStepProperties (edit.stepIndex, edit.oldVelocity, edit.oldTiming);
    writeUnmodulatedVelocity (groove, edit.stepIndex, edit.oldUnmodulatedVelocity);
    writeUnmodulatedTiming (groove, edit.stepIndex, edit.oldUnmodulatedTiming);
}
