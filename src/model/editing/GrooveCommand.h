#pragma once

#include <juce_data_structures/juce_data_structures.h>

class GrooveTemplate;

/** An undoable edit of the groove being edited, handed to the editing engine's undo manager, which
    owns it from then on. A command acts on whichever record is the double buffer's editing copy at
    the moment it runs, never on a record pointer kept from its creation, and never publishes: the
    engine re-applies the live modulation and publishes after it.

    Commands also carry the unmodulated values they overwrite, so that undo restores what the live
    swing, beat magnetism and velocity depth recompute from, not only what was played.

    Message thread only, always under the editing engine's lock. */
class GrooveCommand : public juce::UndoableAction
{
public:
    /** The kinds of edit getType() names. */
    enum Type : int
    {
        stepEdit = 0,
        humanise = 4,
        recordedChange = 5,    // a mute toggle or a grouped-block operation (GrooveChangeCommand)
        replacement = 6        // the whole groove replaced (GrooveReplacementCommand)
    };

    /** One step's edit: the values before (played and unmodulated) and the new values. */
    struct StepEdit
    {
        int stepIndex = 0;                  // flat index across all bars
        float oldVelocity = 0.8f;           // played before the edit
        float oldTiming = 0.0f;
        float oldUnmodulatedVelocity = 0.8f; // what velocity depth scaled from before the edit
        float oldUnmodulatedTiming = 0.0f;   // what swing and beat magnetism shifted before the edit
        float newVelocity = 0.8f;           // 0..1
        float newTiming = 0.0f;             // fraction of a step, -0.5..0.5

        /** Reads the step's present values from the groove (0.8 and 0 where the lists do not reach
            it; the played value where the snapshot does not) and limits the new ones as the
            groove's setters do (GrooveTemplate::limitVelocity, limitTiming). */
        static StepEdit read (const GrooveTemplate& groove, int step, float velocity, float timing);
    };

    /** A short text naming the edit, for example "Change Step 3 Properties". */
    virtual juce::String getDescription() const = 0;

    /** A Type. */
    virtual int getType() const = 0;

protected:
    /** Writes the step's unmodulated velocity and timing, each only where its list reaches the step.
        The caller holds the record's lock. */
    static void writeUnmodulatedVelocity (GrooveTemplate& groove, int step, float velocity);
    static void writeUnmodulatedTiming (GrooveTemplate& groove, int step, float timing);

    /** Writes the played and unmodulated values the step had before the edit. */
    static void revert (GrooveTemplate& groove, const StepEdit& edit);
};
