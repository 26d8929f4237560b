#pragma once

#include "model/editing/GrooveCommand.h"

#include <memory>

class GrooveTemplateManager;

/** The undoable record of the main panel's humanising action ("Infectify").

    The engine's humanise operation copies the editing copy into beforeState, lets the action
    humanise the editing copy, hands this command to its undo history and then snapshots the
    humanised grid as its unmodulated values. The first perform records the after-state; undo and every later perform (a redo) copy
    the steps per bar, bars, velocities and timings of one state into the editing copy of that
    moment, together with its unmodulated timings and velocities, so the engine's re-application of
    swing, magnetism and depth works from the values it worked from when that state was published.
    Mute flags, note lengths, grouped blocks and names are never touched. Message thread only,
    under the editing engine's lock. */
class InfectifyCommand : public GrooveCommand
{
public:
    /** before: a full copy of the editing copy taken before the humanisation. The three numbers
        only feed the description (the action passes 15, 45 and 0.4). */
    InfectifyCommand (GrooveTemplateManager& manager, std::unique_ptr<GrooveTemplate> before,
                      int minOffsetSamples, int maxOffsetSamples, float intensity);
    ~InfectifyCommand() override;

    /** False without an editing copy or a before-state. The first call records the editing copy as
        the after-state and changes nothing; later calls restore the after-state. */
    bool perform() override;

    /** False without an editing copy or a before-state; otherwise restores the before-state. */
    bool undo() override;

    /** "Infectify Groove (15-45 samples, 40.0% intensity)" for the values the action passes. */
    juce::String getDescription() const override;
    int getType() const override { return humanise; }

private:
    static void copyGrid (const GrooveTemplate& source, GrooveTemplate& destination);

    GrooveTemplateManager& templateManager;
    std::unique_ptr<GrooveTemplate> beforeState;
    std::unique_ptr<GrooveTemplate> afterState;    // null until the first perform
    const int minOffsetSamples;
    const int maxOffsetSamples;
    const float intensity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfectifyCommand)
};
