#pragma once

#include "model/groove/GroupedBlock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

/** The editing engine's list of the grouped blocks of the groove being edited, with the ids it
    issues. Changes take the write lock, copies and lookups the read lock; no reference into the
    list outlives a call. The editing engine changes it on the message thread; any thread may copy
    it. The audio thread never touches it. */
class BlockManager
{
public:
    static constexpr int firstBlockId = 1000;

    /** Appends a copy of the block under a new id (its own id is ignored) and returns that id. */
    int addBlock (const GroupedBlock& block);

    /** Removes the first block with this id; the others keep their order. Unknown ids are ignored. */
    void removeBlock (int id);

    /** Removes every block; ids start again at 1000. */
    void clear();

    /** A copy of the list, in the order the blocks were added. */
    std::vector<GroupedBlock> getBlocks() const;

    /** A copy of the first block with this id, or nothing. */
    std::optional<GroupedBlock> findBlock (int id) const;

    /** Lets change edit the first block with this id under the write lock; false when there is none. */
    bool updateBlock (int id, const std::function<void (GroupedBlock&)>& change);

    /** The whole list with the id it issues next: what an undo step puts back. */
    struct Contents
    {
        std::vector<GroupedBlock> blocks;
        int nextId = firstBlockId;
    };

    Contents getContents() const;

    /** Replaces the list and the next id by these, exactly as they were taken. */
    void setContents (const Contents& contents);

private:
    std::vector<GroupedBlock> blocks;           // guarded by lock
    std::atomic<int> nextBlockId { firstBlockId };
    juce::ReadWriteLock lock;
};
