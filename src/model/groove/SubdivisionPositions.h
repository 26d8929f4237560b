#pragma once

#include "model/groove/GroupedBlock.h"

#include <vector>

/** Where the hits of a grouped block fall inside its span, as fractions of the span, from the
    block's subdivisions, envelopeType, tension and rotation. Two forms exist and differ in their
    arithmetic and in some curve details; both are part of the product: the editing engine's (its
    preview and its projection of hits onto the grid) and the playback's (the MIDI rendering and the
    audio thread). Neither takes a lock nor reads the block's placement in the groove. */
namespace SubdivisionPositions
{
    /** The editing engine's positions, 0..1, one per hit in computation order (none when the block
        has no hits). Replaces the contents of positions. Any thread. */
    void forEditing (const GroupedBlock& block, std::vector<float>& positions);

    /** The played position of hit hitIndex (0..subdivisions - 1, with subdivisions at least 1),
        0..0.999. Allocates nothing; safe on the audio thread. */
    double forPlayback (const GroupedBlock& block, int hitIndex) noexcept;
}
