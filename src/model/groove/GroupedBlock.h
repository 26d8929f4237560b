#pragma once

#include <vector>

/** A run of a groove's steps played as a burst of hits spread across the run's span, in place of
    the steps themselves. A plain copyable record: the code that writes a field keeps it in range
    (the editing engine and the groove file reader through limitSettings(), the factory
    installation by building only blocks in range). Any thread, as long as the caller owns it. */
struct GroupedBlock
{
    /** The spacing curves of the hits; stored as a plain int in envelopeType. */
    enum EnvelopeType : int
    {
        Linear = 0,     // mild power curve
        Exponential,    // strong power curve
        Logarithmic,    // root curve
        SCurve,         // hits bunch at both ends
        Power           // two evenly spaced parts of different density
    };

    int startStep = 0;              // first step, inclusive, counted across all bars
    int endStep = 0;                // last step, inclusive; the span is endStep - startStep + 1 steps
    int subdivisions = 8;           // hits across the span, 1..256 (1..128 for Power)
    float tension = 0.0f;           // curve strength, -1..1; 0 spaces evenly, negative mirrors
    float rotation = 0.0f;          // shift of every hit as a fraction of the span, -1..1, wrapping
    float velocity = 0.7f;          // velocity of the hits, 0..1
    float gate = 100.0f;            // note length in percent of the gap to the next hit, 10..100
    float fade = 0.0f;              // velocity fade across the hits in percent, -100..100 (positive fades out)
    int envelopeType = Linear;      // an EnvelopeType
    int id = -1;                    // identity; the editing engine issues ids from 1000 upward
    float gridOffset = 0.0f;        // shift of the whole block in steps, -0.5..0.5
    std::vector<int> stepIndices;   // member steps in selection order; empty means startStep..endStep

    /** True when the two spans, startStep..endStep of each, share a step: a groove never holds two
        such blocks. */
    bool overlaps (const GroupedBlock& other) const noexcept;

    /** True when the step is one of the block's own: listed in stepIndices, or in the span when
        none are listed. */
    bool hasMember (int step) const noexcept;

    /** Brings every setting into the range noted beside it: the envelope first, then the
        subdivisions for that envelope, then the floats, each of which takes its default when it is
        not finite. The span, id and members are left alone: their range is the groove's. */
    void limitSettings() noexcept;
};
