#pragma once

#include "model/editing/BlockManager.h"
#include "model/editing/GrooveCommand.h"
#include "model/groove/GroupedBlock.h"

#include <vector>

class GroupedBlockEditor;
class GrooveTemplateManager;

/** The undoable record of an edit the engine makes itself rather than through a command of its
    own: a mute toggle, a laid velocity pattern and every grouped-block operation (grouping,
    shaping, offsetting, dissolving). The engine takes a Snapshot before and after the operation;
    the command keeps only what differs: the steps whose values or mute flag changed, the recorded
    velocity pattern, and the block lists of the editing copy and of the engine (ids and the next
    id included) when they changed. Undo writes
    the before-values back, perform (a redo) the after-values, so steps the edit did not touch keep
    whatever happened to them since. Several such edits in one undo step (a knob drag) coalesce
    into one command. Message thread only, under the editing engine's lock. */
class GrooveChangeCommand : public GrooveCommand
{
public:
    /** What a mute toggle or a block operation may change. */
    struct Snapshot
    {
        std::vector<float> velocities;          // played, as stepVelocities
        std::vector<float> timings;             // played, as stepTimings
        std::vector<float> baseVelocities;      // as unmodulatedVelocities
        std::vector<float> baseTimings;         // as unmodulatedTimings
        std::vector<bool> mutes;
        juce::String patternId;                 // as velocityPatternID
        std::vector<GroupedBlock> grooveBlocks; // the editing copy's
        BlockManager::Contents listedBlocks;    // the engine's block list

        /** Copies the editing copy's lists under its lock, then the block list under its own. */
        static Snapshot take (const GrooveTemplate& editingCopy, const GroupedBlockEditor& blocks);
    };

    /** Keeps what differs between before and after; name describes the edit. */
    GrooveChangeCommand (GrooveTemplateManager& manager, GroupedBlockEditor& blocks,
                         const Snapshot& before, const Snapshot& after, juce::String name);

    /** True when the command would change nothing: the edit it records changed nothing. */
    bool isEmpty() const noexcept;

    /** Writes the after-values into the editing copy of the moment and the block list; the first
        call, right after the edit, finds them there already. */
    bool perform() override;

    /** Writes the before-values back. */
    bool undo() override;

    /** A following GrooveChangeCommand of the same undo step joins this one: the before-values of
        this, the after-values of the next. */
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    juce::String getDescription() const override { return description; }
    int getType() const override                  { return recordedChange; }

    /** Every field of the two blocks equal, members included. */
    static bool isSameBlock (const GroupedBlock& a, const GroupedBlock& b) noexcept;

private:
    struct StepValues
    {
        float velocity = 0.8f;
        float timing = 0.0f;
        float baseVelocity = 0.8f;
        float baseTiming = 0.0f;
        bool muted = false;

        bool operator== (const StepValues& other) const noexcept;
    };

    struct StepChange
    {
        int step = 0;
        StepValues before, after;
    };

    /** The state one side of the command writes. */
    struct Side
    {
        juce::String patternId;
        std::vector<float> baseVelocities;  // recording a pattern drops them; its undo needs them back
        std::vector<GroupedBlock> grooveBlocks;
        BlockManager::Contents listedBlocks;
    };

    GrooveChangeCommand (GrooveTemplateManager& manager, GroupedBlockEditor& blocks, juce::String name);

    static StepValues valuesAt (const Snapshot& snapshot, int step);
    static bool differ (const Side& a, const Side& b);
    bool write (bool after);

    GrooveTemplateManager& templateManager;
    GroupedBlockEditor& blockEditor;
    const juce::String description;
    std::vector<StepChange> steps;      // ascending by step
    Side before, after;
    bool blocksChanged = false;
    bool patternChanged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveChangeCommand)
};
