#pragma once

class GrooveTemplate;
class LiveGrooveEditor;

/** What the main panel's Swing, Velocity Depth and Magnetism knobs do to the editing engine: the
    live modulation is stored in the engine and recomputed on the editing copy from its
    unmodulated snapshot, then published. Message thread. */
class KnobModulation
{
public:
    /** Swing, -1..1 (clamped). */
    static void setSwing (LiveGrooveEditor& engine, float swing);

    /** Beat magnetism, -1..1 (clamped). */
    static void setBeatMagnetism (LiveGrooveEditor& engine, float magnetism);

    /** Velocity depth in percent of the engine's depth: 100 keeps the groove's own dynamics, 0
        pulls every sounding step to the middle of their range, 200 doubles each one's distance
        from it. */
    static void setVelocityDepthPercent (LiveGrooveEditor& engine, float percent);

    /** Rescales the groove's velocities from its unmodulated velocities, taking that snapshot
        from the current velocities first when it does not cover the grid (so repeated changes
        never compound). Steps at 0 stay at 0; results are clamped to 0..1. Locks the groove. */
    static void scaleVelocitiesFromSnapshot (GrooveTemplate& groove, float depth);
};
