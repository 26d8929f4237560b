#pragma once

#include "model/editing/BlockManager.h"
#include "model/editing/BlockMessage.h"
#include "model/groove/GroupedBlock.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GrooveTemplate;
class GrooveTemplateManager;

/** The editing engine's grouped blocks. Each block exists twice under one id: in the block list
    (what the editor shows and selects) and in the double buffer's editing copy (what plays once
    published). Every change goes to both, by id, and posts the block message the main panel
    listens for.

    Owned by LiveGrooveEditor, which calls every operation under its edit lock and reports groove
    changes itself; the operations take the block list's lock and record locks below it. The
    copying readers (getBlocks, find) may run on any thread. */
class GroupedBlockEditor
{
public:
    /** The double buffer whose editing copy holds the playing blocks; borrowed. */
    explicit GroupedBlockEditor (GrooveTemplateManager& doubleBuffer);

    /** Groups the steps into one block of one hit spanning the lowest to the highest step, at the
        members' mean sounding velocity (0.7 when none sounds); publishes and posts a
        BlockCreatedMessage. Returns its id (1000 or more), or -1 when the steps are empty, reach
        outside the grid or overlap a block of either copy. */
    int create (const std::vector<int>& steps);

    /** Subdivisions clamped to 1..256, tension and rotation to -1..1, whatever the block's curve;
        stores them in both copies, projects the hits onto the steps, publishes and posts a
        BlockUpdatedMessage. An unknown id changes nothing. */
    void update (int id, int subdivisions, float tension, float rotation);

    /** As above, also with gate (10..100), fade (-100..100) and envelopeType (0..4; the Power
        curve holds at most 128 hits). */
    void update (int id, int subdivisions, float tension, float rotation, float gate, float fade, int envelopeType);

    /** The velocity of the block's hits (clamped to 0..1), stored and projected as an update. */
    void setVelocity (int id, float velocity);

    /** Projects a block's hits onto the editing copy's steps (played and base values); the members
        go silent first. Does not publish; an unknown id changes nothing. */
    void project (int id);

    /** Dissolves a block: every step of its span gets timing 0 and velocity 0.787; publishes and
        posts a BlockDeletedMessage. False, with nothing changed, for an unknown id. */
    bool ungroup (int id);

    /** Stores the offset (clamped to -0.5..0.5 steps) in both copies of the block and publishes,
        also when no block has the id. */
    void setGridOffset (int id, float offset);

    /** Empties the block list (ids restart at 1000); the editing copy keeps its blocks. */
    void clearList();

    /** Empties both copies; ids restart at 1000. Does not publish. */
    void removeAll (GrooveTemplate& editingCopy);

    /** Replaces both copies' blocks by these, under new ids in their order, dropping any that
        overlaps one before it. Does not publish. */
    void replaceAll (GrooveTemplate& editingCopy, const std::vector<GroupedBlock>& blocks);

    /** A copy of the block list. */
    std::vector<GroupedBlock> getBlocks() const;

    /** A copy of the first listed block with this id. */
    std::optional<GroupedBlock> find (int id) const;

    /** The block list with its next id, and putting it back exactly (undo and redo); neither
        touches the editing copy, publishes or posts. */
    BlockManager::Contents getListContents() const;
    void setListContents (const BlockManager::Contents& contents);

    /** After an undo or redo: posts a BlockDeletedMessage for every block of before that is no
        longer listed and a BlockUpdatedMessage for every block of before whose settings changed.
        A block that came back is not announced: the main panel would select it and lay its hits
        again, an edit of its own; it shows from the next refresh of the step editor. */
    void announceChangesSince (const std::vector<GroupedBlock>& before);

    /** The receiver of the block messages, not owned; null drops them. */
    void setListener (juce::MessageListener* listener) noexcept    { blockListener = listener; }

private:
    /** Lets change edit the block in both copies, projects its hits onto the steps, publishes and
        posts a BlockUpdatedMessage. Nothing happens for an unknown id. */
    void changeBlock (int id, const std::function<void (GroupedBlock&)>& change);

    /** Registers the block with the list under a new id and adds it to the editing copy, unless its
        span shares a step with a block of either; returns the id, or -1. */
    int addToBoth (GrooveTemplate& editingCopy, GroupedBlock block);

    void post (std::unique_ptr<BlockMessage> message);

    GrooveTemplateManager& templateManager;
    BlockManager blockManager;
    std::atomic<juce::MessageListener*> blockListener { nullptr };

    JUCE_DECLARE_NON_COPYABLE (GroupedBlockEditor)
};
