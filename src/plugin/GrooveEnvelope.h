#pragma once

namespace Swingloom
{

/** The blend curve of an envelope combination: the weight of groove B, 0..1, step by step.
    A plain value; any thread. */
struct GrooveEnvelope
{
    /** The shape of B's weight w over the position x (0..1) within one sweep. */
    enum Type : int
    {
        SweepAToB = 0,  // w = x
        EaseIn,         // w = x^2
        EaseOut,        // w = 1 - (1 - x)^2
        SCurve,         // w = x^2 (3 - 2x)
        Return,         // w = 1 - |2x - 1|: up to B at the middle and back to A
        SweepBToA       // w = 1 - x
    };

    enum Mode : int
    {
        OneShot = 0,    // runs once and holds the end (any value but Cycling)
        Cycling = 1     // restarts every length steps
    };

    int type = SweepAToB;   // a Type; any other value sweeps as SweepAToB
    int length = 16;        // steps of one sweep; 0 or less keeps B's weight at 0
    int mode = Cycling;     // a Mode

    /** B's weight at a step, 0..1. Cycling, the position never reaches the end of a sweep, so a
        SweepAToB curve never takes B fully. */
    float getWeight (int step) const noexcept;

    /** The shape of type at x, 0..1. */
    static float shape (int type, float x) noexcept;
};

} // namespace Swingloom
