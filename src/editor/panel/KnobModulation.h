#pragma once

class LiveGrooveEditor;

/** What the main panel's Swing, Velocity Depth and Magnetism knobs do to the editing engine: the
    engine stores the live modulation and recomputes the editing copy from its unmodulated
    snapshot, so changes never compound, then publishes; its change callback is each knob's one
    change signal. The panel's knob hooks reach it through the editor window only. Message thread. */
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
};
