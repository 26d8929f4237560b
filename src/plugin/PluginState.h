#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

class LiveGrooveEditor;
class VelocityPatterns;

/** The plug-in state the host keeps in its project: the editable groove as the editing engine
    holds it (size, division, active steps, per-step velocities, timings and mutes, grouped blocks,
    the velocity pattern it plays as "selectedVelocityPattern", "None" for none), the engine's live
    modulation, the velocity pattern depth and the processor's selections, as a value tree
    "PulseWeaverState" in a StateChunk.

    Saving reads the published groove and the block list without the engine's edit lock; restoring
    edits only through the engine, which serialises with the message thread's edits under its own
    lock. Both may run on any host thread while the audio thread plays. */
class PluginState
{
public:
    /** The processor's own settings that travel with the state; plain values the processor copies
        under its settings lock. */
    struct Settings
    {
        juce::String currentTemplate;               // name of the groove last loaded or made
        juce::String selectedGroove2;               // the name chosen for groove B
        int selectedCombinationMethod = 0;          // combination method 1..28, 0 for none
        float pluginScale = 1.0f;                   // editor scale; the editor uses 0.5..1
    };

    /** The value tree of the current state. */
    static juce::ValueTree createStateTree (const Settings& settings,
                                            const LiveGrooveEditor& engine,
                                            const VelocityPatterns& patterns);

    /** Replaces the block's contents with the chunk of the current state. */
    static void write (const Settings& settings,
                       const LiveGrooveEditor& engine,
                       const VelocityPatterns& patterns,
                       juce::MemoryBlock& destination);

    /** Restores the engine and the pattern depth from a chunk and returns the settings it carried
        (defaults for what it lacks, every number finite and kept in its range). The engine's undo
        history is cleared in every case.

        Bytes that hold no readable state return nothing and change nothing but the engine's
        division: it is switched back to sixteenth notes with their default grid, except for bytes
        that start with "VORG", which leave the engine as it is. */
    static std::optional<Settings> restore (const void* data, int sizeInBytes,
                                            LiveGrooveEditor& engine,
                                            VelocityPatterns& patterns);

    /** The value tree's type; a chunk may spell it in any letter case. */
    static inline const juce::Identifier stateType { "PulseWeaverState" };

    /** The type of a grouped block's child; matched exactly. */
    static inline const juce::Identifier groupedBlockType { "GroupedBlock" };
};
