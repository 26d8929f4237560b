/*
 * Reduces two snapshots of the editing copy and the block list to their difference and writes
 * either side of it back. The public constructor compares them step by step and sets two flags,
 * blocksChanged and patternChanged, which decide whether the block lists, the pattern id and the
 * whole list of base velocities are written at all. perform and undo both go through write and
 * differ only in the side they choose. Coalescing merges two such differences by step and works
 * the flags out again.
 */
#include "model/editing/GrooveChangeCommand.h"

#include "model/editing/GroupedBlockEditor.h"
#include "model/groove/GrooveTemplate.h"
#include "model/groove/GrooveTemplateManager.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace
{
    // Gives the fallback for a step the list does not reach, so that lists of unequal length can
    // be compared step by step.
    template <typename Value>
    Value at (const std::vector<Value>& list, int step, Value fallback)
    {
        return GrooveTemplate::isInside (list, step) ? list[(size_t) step] : fallback;
    }

    bool sameBlocks (const std::vector<GroupedBlock>& a, const std::vector<GroupedBlock>& b)
    {
        // Passing both ends makes lists of unequal length compare unequal; the order of the blocks
        // counts too.
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), GrooveChangeCommand::isSameBlock);
    }
}

GrooveChangeCommand::Snapshot GrooveChangeCommand::Snapshot::take (const GrooveTemplate& editingCopy,
                                                                  const GroupedBlockEditor& blocks)
{
    Snapshot snapshot;

    {
        const auto sl = editingCopy.lock();
        snapshot.velocities = editingCopy.getStepVelocities();
        snapshot.timings = editingCopy.getStepTimings();
        snapshot.baseVelocities = editingCopy.getUnmodulatedVelocities();
        snapshot.baseTimings = editingCopy.getUnmodulatedTimings();
        snapshot.mutes = editingCopy.getStepMutes();
        snapshot.patternId = editingCopy.getVelocityPatternID();
        snapshot.grooveBlocks = editingCopy.getGroupedBlocks();
    }

    // The record's lock was released by the braces above, so this function does not hold both
    // locks at once; write keeps the same order.
    snapshot.listedBlocks = blocks.getListContents();
    return snapshot;
}

GrooveChangeCommand::GrooveChangeCommand (GrooveTemplateManager& manager, GroupedBlockEditor& blocks, juce::String name)
    : templateManager (manager), blockEditor (blocks), description (std::move (name))
{
}

GrooveChangeCommand::GrooveChangeCommand (GrooveTemplateManager& manager, GroupedBlockEditor& blocks,
                                          const Snapshot& beforeEdit, const Snapshot& afterEdit, juce::String name)
    : GrooveChangeCommand (manager, blocks, std::move (name))
{
    // The longer side sets the range, so a step that only one snapshot has is compared as well,
    // with the defaults of valuesAt on the other side.
    const auto longest = std::max ({ beforeEdit.velocities.size(), beforeEdit.timings.size(), beforeEdit.mutes.size(),
                                     afterEdit.velocities.size(), afterEdit.timings.size(), afterEdit.mutes.size() });

    for (int step = 0; step < (int) longest; ++step)
    {
        const auto old = valuesAt (beforeEdit, step);
        const auto now = valuesAt (afterEdit, step);

        // One differing value is enough to keep the step, and then all five are kept: toggling a
        // mute also records the step's velocity and timing, and undo writes them back with it.
        if (! (old == now))
            steps.push_back ({ step, old, now });
    }

    // Both sides are stored even when the flags turn out false, because createCoalescedAction may
    // pair this before-side with the after-side of a command that did change them.
    before = { beforeEdit.patternId, beforeEdit.baseVelocities, beforeEdit.grooveBlocks, beforeEdit.listedBlocks };
    after = { afterEdit.patternId, afterEdit.baseVelocities, afterEdit.grooveBlocks, afterEdit.listedBlocks };
    blocksChanged = differ (before, after);
    patternChanged = before.patternId != after.patternId;
}

bool GrooveChangeCommand::isEmpty() const noexcept
{
    return steps.empty() && ! blocksChanged && ! patternChanged;
}

bool GrooveChangeCommand::perform()
{
    return write (true);
}

bool GrooveChangeCommand::undo()
{
    return write (false);
}

bool GrooveChangeCommand::write (bool afterEdit)
{
    auto* groove = templateManager.getInactiveForWriting();

    if (groove == nullptr)
        return false;

    {
        const auto sl = groove->lock();

        // The whole list goes back before the loop over the steps: recording a pattern drops it,
        // and writeUnmodulatedVelocity writes only where the list reaches the step.
        if (patternChanged)
            groove->setUnmodulatedVelocities (afterEdit ? after.baseVelocities : before.baseVelocities);

        for (const auto& change : steps)
        {
            const auto& values = afterEdit ? change.after : change.before;
            groove->setStepVelocityDirect (change.step, values.velocity);
            groove->setStepTimingDirect (change.step, values.timing);
            groove->setStepMutedDirect (change.step, values.muted);
            writeUnmodulatedVelocity (*groove, change.step, values.baseVelocity);
            writeUnmodulatedTiming (*groove, change.step, values.baseTiming);
        }

        if (blocksChanged)
            groove->setGroupedBlocks (afterEdit ? after.grooveBlocks : before.grooveBlocks);

        // Before the engine re-applies the depth: a recorded pattern keeps the depth off its steps,
        // which then play as written.
        if (patternChanged)
            groove->restoreVelocityPatternID (afterEdit ? after.patternId : before.patternId);
    }

    // The block list's lock is taken only after the record's is let go (the engine's lock order).
    if (blocksChanged)
        blockEditor.setListContents (afterEdit ? after.listedBlocks : before.listedBlocks);

    return true;
}

juce::UndoableAction* GrooveChangeCommand::createCoalescedAction (juce::UndoableAction* next)
{
    auto* following = dynamic_cast<GrooveChangeCommand*> (next);

    // Returning null tells the undo manager to keep the two actions separate.
    if (following == nullptr || &following->templateManager != &templateManager || &following->blockEditor != &blockEditor)
        return nullptr;

    // Nothing ran between the two (they are neighbours in one undo step), so a step the first left
    // alone had, before the first, the value the second found.
    std::map<int, StepChange> merged;

    for (const auto& change : steps)
        merged[change.step] = change;

    // A step taken from 0.8 to 0.6 by this command and from 0.6 to 0.3 by the next ends up as 0.8
    // to 0.3; a step only the next one touched is taken over whole.
    for (const auto& change : following->steps)
    {
        const auto found = merged.find (change.step);

        if (found == merged.end())
            merged[change.step] = change;
        else
            found->second.after = change.after;
    }

    auto* combined = new GrooveChangeCommand (templateManager, blockEditor, description);

    // A step that went from 0.8 to 0.5 and back to 0.8 has nothing left to write. The map's key
    // order keeps the steps ascending.
    for (const auto& entry : merged)
        if (! (entry.second.before == entry.second.after))
            combined->steps.push_back (entry.second);

    combined->before = before;
    combined->after = following->after;
    // The flags cannot simply be joined: a pattern id changed by the first edit and put back by
    // the second leaves patternChanged false.
    combined->blocksChanged = differ (combined->before, combined->after);
    combined->patternChanged = combined->before.patternId != combined->after.patternId;
    return combined;
}

bool GrooveChangeCommand::isSameBlock (const GroupedBlock& a, const GroupedBlock& b) noexcept
{
    // A field added to GroupedBlock must be listed here too, or an edit that changes only that
    // field would count as no change and could not be undone.
    const auto fields = [] (const GroupedBlock& x)
    {
        return std::tie (x.id, x.startStep, x.endStep, x.subdivisions, x.tension, x.rotation, x.velocity,
                         x.gate, x.fade, x.envelopeType, x.gridOffset, x.stepIndices);
    };

    return fields (a) == fields (b);
}

bool GrooveChangeCommand::differ (const Side& a, const Side& b)
{
    // The pattern id has its own flag, and the base velocities are written only with that flag, so
    // neither is compared here. The next id is, since grouping and then dissolving leaves equal
    // lists but has used up an id.
    return ! sameBlocks (a.grooveBlocks, b.grooveBlocks)
        || ! sameBlocks (a.listedBlocks.blocks, b.listedBlocks.blocks)
        || a.listedBlocks.nextId != b.listedBlocks.nextId;
}

GrooveChangeCommand::StepValues GrooveChangeCommand::valuesAt (const Snapshot& snapshot, int step)
{
    StepValues values;
    values.velocity = at (snapshot.velocities, step, 0.8f);
    values.timing = at (snapshot.timings, step, 0.0f);
    // Where the base list does not reach the step, the played value just read stands in, so
    // velocity and timing must be filled in first.
    values.baseVelocity = at (snapshot.baseVelocities, step, values.velocity);
    values.baseTiming = at (snapshot.baseTimings, step, values.timing);
    values.muted = at (snapshot.mutes, step, false);
    return values;
}

bool GrooveChangeCommand::StepValues::operator== (const StepValues& other) const noexcept
{
    return std::tie (velocity, timing, baseVelocity, baseTiming, muted)
        == std::tie (other.velocity, other.timing, other.baseVelocity, other.baseTiming, other.muted);
}
