#pragma once

#include <juce_data_structures/juce_data_structures.h>

class GrooveTemplate;

/** An undoable edit of the groove being edited, handed to the editing engine's undo manager, which
    owns it from then on. A command acts on whichever record is the double buffer's editing copy at
    the moment it runs, never on a record pointer kept from its creation, and never publishes: the
    engine re-applies the live modulation and publishes after it.

    Every command also carries the unmodulated values it overwrites, so that undo restores what the
    live swing, beat magnetism and velocity depth recompute from, not only what was played.

    Message thread only, always under the editing engine's lock. */
class GrooveCommand : public juce::UndoableAction
{
public:
    /** The kinds of edit getType() names. */
    enum Type : int
    {
        stepEdit = 0,
        humanise = 4
    };

    /** A short text naming the edit, for example "Change Step 3 Properties". */
    virtual juce::String getDescription() const = 0;

    /** A Type. */
    virtual int getType() const = 0;

protected:
    /** Restores one step's unmodulated timing and velocity, each where its list reaches the step.
        The caller holds the record's lock. */
    static void writeUnmodulated (GrooveTemplate& groove, int step, float velocity, float timing);

    /** The step's unmodulated velocity, or its played velocity where the snapshot does not reach it. */
    static float readUnmodulatedVelocity (const GrooveTemplate& groove, int step);

    /** The step's unmodulated timing, or its played timing where the snapshot does not reach it. */
    static float readUnmodulatedTiming (const GrooveTemplate& groove, int step);
};
