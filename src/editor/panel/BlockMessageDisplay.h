#pragma once

class BlockMessage;
class GrooveEditor;
class GroupedBlockMicrotimingPanel;
class LiveGrooveEditor;

/** Shows what the editing engine's posted block messages announce: a created block becomes the
    step grid's and the microtiming panel's active block, an update brings the panel's preview
    positions, a deletion redraws the grid.

    Threads: message thread only; it keeps no state. */
class BlockMessageDisplay
{
public:
    /** Returns true when the owner should repaint itself too (a deleted block). The engine and the
        step grid may be null. */
    static bool show (const BlockMessage& message, const LiveGrooveEditor* engine, GrooveEditor* stepGrid,
                      GroupedBlockMicrotimingPanel& microtimingPanel);
};
