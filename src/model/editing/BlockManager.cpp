/*
 * Guards a vector of blocks and its id counter with one read/write lock; lookups scan from the
 * front and return copies. The counter rises with each block added and removal does not lower it,
 * so a removed block's id is not issued again until clear or setContents resets the counter.
 */
#include "model/editing/BlockManager.h"

#include <algorithm>

int BlockManager::addBlock (const GroupedBlock& block)
{
    const juce::ScopedWriteLock sl (lock);
    auto copy = block;
    copy.id = nextBlockId.fetch_add (1);
    blocks.push_back (std::move (copy));
    return blocks.back().id;
}

void BlockManager::removeBlock (int id)
{
    const juce::ScopedWriteLock sl (lock);
    const auto found = std::find_if (blocks.begin(), blocks.end(), [id] (const GroupedBlock& b) { return b.id == id; });

    if (found != blocks.end())
        blocks.erase (found);
}

void BlockManager::clear()
{
    const juce::ScopedWriteLock sl (lock);
    blocks.clear();
    nextBlockId = firstBlockId;
}

std::vector<GroupedBlock> BlockManager::getBlocks() const
{
    const juce::ScopedReadLock sl (lock);
    return blocks;
}

std::optional<GroupedBlock> BlockManager::findBlock (int id) const
{
    const juce::ScopedReadLock sl (lock);
    const auto found = std::find_if (blocks.begin(), blocks.end(), [id] (const GroupedBlock& b) { return b.id == id; });

    if (found == blocks.end())
        return std::nullopt;

    return *found;
}

bool BlockManager::updateBlock (int id, const std::function<void (GroupedBlock&)>& change)
{
    const juce::ScopedWriteLock sl (lock);
    const auto found = std::find_if (blocks.begin(), blocks.end(), [id] (const GroupedBlock& b) { return b.id == id; });

    if (found == blocks.end())
        return false;

    // change works on the list's own element, so it must not add or remove blocks here: that could
    // move or destroy the block it is editing.
    change (*found);
    return true;
}

BlockManager::Contents BlockManager::getContents() const
{
    const juce::ScopedReadLock sl (lock);
    // List and counter are copied under one lock, so they fit together.
    return { blocks, nextBlockId.load() };
}

void BlockManager::setContents (const Contents& contents)
{
    const juce::ScopedWriteLock sl (lock);
    blocks = contents.blocks;
    nextBlockId = contents.nextId;
}
