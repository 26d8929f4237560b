#pragma once

#include "model/GrooveCommand.h"

#include <vector>

class GrooveTemplateManager;

/** One undoable edit of several steps' velocities and timings. The lists are parallel: entry k of
    every value list belongs to stepIndices[k]. A step may occur more than once; its old values are
    then all the values it had before the whole edit. Performing writes the new velocity as both the
    played and the unmodulated velocity (the timing's unmodulated value follows the record's raw
    step write); undoing writes back the played and unmodulated values from before. Message thread
    only. */
class MultiStepChangeCommand : public GrooveCommand
{
public:
    /** The edit, as the lists described above; the new values arrive clamped by the creator
        (velocities 0..1, timings -0.5..0.5). */
    struct Lists
    {
        std::vector<int> stepIndices;
        std::vector<float> oldVelocities;
        std::vector<float> oldTimings;
        std::vector<float> newVelocities;
        std::vector<float> newTimings;
        std::vector<float> oldUnmodulatedVelocities;
        std::vector<float> oldUnmodulatedTimings;
    };

    MultiStepChangeCommand (GrooveTemplateManager& manager, Lists edit);

    bool perform() override;
    bool undo() override;

    /** "Multi-Step Edit (<count> steps)". */
    juce::String getDescription() const override;
    int getType() const override { return stepEdit; }

private:
    GrooveTemplateManager& templateManager;
    const Lists lists;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiStepChangeCommand)
};
