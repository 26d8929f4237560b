#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The panel's undo and redo keys: Cmd/Ctrl+Z undoes, Cmd/Ctrl+Shift+Z and Cmd/Ctrl+Y redo. A
    letter counts in either case; any other keyboard modifier held makes it another key.

    Threads: any; it keeps no state. */
class UndoKeys
{
public:
    static bool isUndo (const juce::KeyPress& key);
    static bool isRedo (const juce::KeyPress& key);
};
