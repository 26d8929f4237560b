/*
 * Creates, reshapes and dissolves grouped blocks, keeping each one both in the block manager's
 * list and in the groove's editing copy under the same id. A change goes to the listed copy first;
 * project then lays the block's hits onto the steps, the groove's copy gets the same change, and
 * the result is published and announced by a message. The listed copy is what project and the
 * messages read, so it has to be up to date before either runs. Replacing or restoring whole lists
 * neither publishes nor posts, which is left to the caller.
 */
#include "model/editing/GroupedBlockEditor.h"

#include "model/editing/GrooveChangeCommand.h"
#include "model/groove/FiniteClamp.h"
#include "model/groove/GrooveTemplate.h"
#include "model/groove/GrooveTemplateManager.h"
#include "model/groove/SubdivisionPositions.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float ungroupedVelocity = 0.787f;
    constexpr float quietestHit = 1.0f / 127.0f;

    /** Writes a step's velocity and timing through the resizing setters and makes them the step's
        base values as well, so that the next re-application of the live modulation keeps them. */
    void setStepAndBase (GrooveTemplate& groove, int step, float velocity, float timing)
    {
        // project calls this while it already holds the same lock, so the lock has to be
        // re-entrant.
        const auto sl = groove.lock();
        groove.setStepVelocityDirect (step, velocity);
        groove.setStepTimingDirect (step, timing);

        // The values are read back rather than reused, so the base gets what the setters actually
        // stored, limits included.
        groove.setUnmodulatedVelocity (step, groove.getStepVelocity (step));
        groove.setUnmodulatedTiming (step, groove.getStepTiming (step));
    }

    /** Lets change edit the groove's first block with this id, if it has one. */
    void changeGrooveBlock (GrooveTemplate& groove, int id, const std::function<void (GroupedBlock&)>& change)
    {
        groove.changeGroupedBlock (id, change);
    }
}

GroupedBlockEditor::GroupedBlockEditor (GrooveTemplateManager& doubleBuffer)
    : templateManager (doubleBuffer)
{
}

int GroupedBlockEditor::create (const std::vector<int>& steps)
{
    if (steps.empty())
        return -1;

    auto* groove = templateManager.getInactiveForWriting();

    if (groove == nullptr)
        return -1;

    try
    {
        GroupedBlock block;
        // The steps may come in any order; the span runs from the lowest to the highest and may
        // include steps that are not members. Steps 6, 2 and 3 give a span of 2 to 6.
        block.startStep = *std::min_element (steps.begin(), steps.end());
        block.endStep = *std::max_element (steps.begin(), steps.end());
        block.stepIndices = steps;
        block.subdivisions = 1;

        // Checking the two ends covers every member, as they are the minimum and maximum.
        if (block.startStep < 0 || block.endStep >= groove->getTotalSteps())
            return -1;

        // The hits start at the members' mean sounding velocity.
        auto sum = 0.0f;
        auto sounding = 0;

        for (const auto step : steps)
        {
            const auto velocity = groove->getStepVelocity (step);

            // Near-silent members do not pull the mean down: 0.8, 0 and 0.6 give 0.7, not 0.47. If
            // none sounds, 0.7 is used.
            if (velocity > 0.01f)
            {
                sum += velocity;
                ++sounding;
            }
        }

        block.velocity = sounding > 0 ? sum / (float) sounding : 0.7f;

        const auto id = addToBoth (*groove, std::move (block));

        if (id < 0)
            return -1;

        // Grouping leaves the steps' velocities and timings as they are; hits are laid only when a
        // later change runs project.
        templateManager.publish();
        post (std::make_unique<BlockCreatedMessage> (id, 1, 0.0f, 0.0f));
        return id;
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

int GroupedBlockEditor::addToBoth (GrooveTemplate& groove, GroupedBlock block)
{
    // One test for both copies, the one the groove itself applies to its blocks: a block is refused
    // when its span shares a step with another block's span.
    const auto overlaps = [&block] (const GroupedBlock& other) { return block.overlaps (other); };

    {
        const auto gl = groove.lock();

        if (std::any_of (groove.getGroupedBlocks().begin(), groove.getGroupedBlocks().end(), overlaps))
            return -1;
    }

    // Taken as a copy after the groove's lock is released, so the two locks are not nested.
    const auto listed = blockManager.getBlocks();

    if (std::any_of (listed.begin(), listed.end(), overlaps))
        return -1;

    // The id must be issued before the groove gets its copy, because later changes and removals
    // look the block up in both places by this one id. A block refused above uses up no id.
    block.id = blockManager.addBlock (block);
    groove.addGroupedBlock (block);
    return block.id;
}

void GroupedBlockEditor::update (int id, int subdivisions, float tension, float rotation)
{
    // Limited as the settings of a Linear block, whatever the block's own curve: this update
    // allows 256 hits even on a Power curve.
    GroupedBlock settings;
    settings.subdivisions = subdivisions;
    settings.tension = tension;
    settings.rotation = rotation;
    settings.limitSettings();

    changeBlock (id, [settings] (GroupedBlock& block)
    {
        block.subdivisions = settings.subdivisions;
        block.tension = settings.tension;
        block.rotation = settings.rotation;
    });
}

void GroupedBlockEditor::update (int id, int subdivisions, float tension, float rotation,
                                 float gate, float fade, int envelopeType)
{
    GroupedBlock settings;
    settings.subdivisions = subdivisions;
    settings.tension = tension;
    settings.rotation = rotation;
    settings.gate = gate;
    settings.fade = fade;
    settings.envelopeType = envelopeType;
    // The envelope type is set before limiting, so any limit that depends on the curve is that of
    // the new curve.
    settings.limitSettings();

    changeBlock (id, [settings] (GroupedBlock& block)
    {
        block.subdivisions = settings.subdivisions;
        block.tension = settings.tension;
        block.rotation = settings.rotation;
        block.gate = settings.gate;
        block.fade = settings.fade;
        block.envelopeType = settings.envelopeType;
    });
}

void GroupedBlockEditor::setVelocity (int id, float velocity)
{
    changeBlock (id, [clamped = clampFinite (velocity, 0.0f, 1.0f, GroupedBlock().velocity)] (GroupedBlock& block)
    {
        block.velocity = clamped;
    });
}

// change runs once on the listed copy and once on the groove's copy, so it must assign fixed
// values; a relative change could let the two drift apart.
void GroupedBlockEditor::changeBlock (int id, const std::function<void (GroupedBlock&)>& change)
{
    // An unknown id ends here, with nothing published or posted.
    if (! blockManager.updateBlock (id, change))
        return;

    // Reads the block back from the list, so it has to follow updateBlock.
    project (id);

    if (auto* groove = templateManager.getInactiveForWriting())
        changeGrooveBlock (*groove, id, change);

    templateManager.publish();

    if (const auto block = blockManager.findBlock (id))
    {
        std::vector<float> positions;
        SubdivisionPositions::forEditing (*block, positions);
        post (std::make_unique<BlockUpdatedMessage> (id, block->subdivisions, block->tension,
                                                     block->rotation, std::move (positions)));
    }
}

void GroupedBlockEditor::project (int id)
{
    const auto found = blockManager.findBlock (id);

    if (! found.has_value())
        return;

    auto* groove = templateManager.getInactiveForWriting();

    if (groove == nullptr)
        return;

    const auto& block = *found;
    const auto span = block.endStep - block.startStep;

    if (span < 0)
        return;

    std::vector<float> positions;
    SubdivisionPositions::forEditing (block, positions);

    // The block was copied and its positions worked out beforehand, so the list's lock is not
    // taken while this one is held.
    const auto gl = groove->lock();

    // Old hits are silenced before new ones are laid. A block without members clears its whole
    // span; otherwise only the members are cleared, and other steps in the span keep their values
    // here.
    if (block.stepIndices.empty())
    {
        for (int step = block.startStep; step <= block.endStep; ++step)
            setStepAndBase (*groove, step, 0.0f, 0.0f);
    }
    else
    {
        for (const auto step : block.stepIndices)
            setStepAndBase (*groove, step, 0.0f, 0.0f);
    }

    // With no hits to lay, the steps stay silent.
    if (block.subdivisions < 1)
        return;

    const auto hits = juce::jmin ((int) positions.size(), block.subdivisions);

    for (int i = 0; i < hits; ++i)
    {
        // For a block on steps 4 to 7, position 0.3 gives place 1.2, so the hit goes to step 5
        // with timing 0.2. Position 0.375 gives 1.5, which rounds to step 6 with timing -0.5. If
        // several hits round to one step, the last one laid stays.
        const auto place = (double) positions[(size_t) i] * (span + 1);
        const auto rounded = (int) std::round (place);
        // Rounding can reach one past the span: position 0.95 on steps 4 to 7 gives 3.8, rounded
        // to 4, and is held at step 7.
        const auto target = rounded < 0 ? block.startStep : juce::jmin (block.endStep, block.startStep + rounded);

        auto velocity = block.velocity;

        if (std::abs (block.fade) > 0.01f)
        {
            // A single hit takes the middle of the fade, which also avoids a division by zero.
            const auto fraction = block.subdivisions < 2 ? 0.5f : (float) i / (float) (block.subdivisions - 1);

            // With velocity 0.8, five hits and a fade of 50, the first hit keeps 0.8 and the last
            // drops to about 0.40. A fade of -100 rises instead, from quietestHit to 0.8.
            if (block.fade > 0.0f)
                velocity -= (velocity - quietestHit) * fraction * block.fade / 100.0f;
            else
                velocity = quietestHit + (velocity - quietestHit) * fraction * std::abs (block.fade) / 100.0f;

            // A faded hit is kept at quietestHit or above, so it does not vanish; without a fade,
            // a velocity of 0 stays 0.
            velocity = juce::jlimit (quietestHit, 1.0f, velocity);
        }

        setStepAndBase (*groove, target, velocity, (float) ((block.startStep + place) - target));
    }
}

bool GroupedBlockEditor::ungroup (int id)
{
    const auto block = blockManager.findBlock (id);

    if (! block.has_value())
        return false;

    auto* groove = templateManager.getInactiveForWriting();

    // Checked before anything is removed, so a failure leaves the block in both places.
    if (groove == nullptr)
        return false;

    // Every step of the span is reset, members or not, and its base values with it.
    for (int step = block->startStep; step <= block->endStep; ++step)
        setStepAndBase (*groove, step, ungroupedVelocity, 0.0f);

    blockManager.removeBlock (id);
    groove->removeGroupedBlock (id);
    templateManager.publish();
    post (std::make_unique<BlockDeletedMessage> (id));
    return true;
}

void GroupedBlockEditor::setGridOffset (int id, float offset)
{
    GroupedBlock settings;
    settings.gridOffset = offset;
    settings.limitSettings();
    const auto change = [clamped = settings.gridOffset] (GroupedBlock& block) { block.gridOffset = clamped; };

    // project is not run, so the step values stay as they are, and no message is posted.
    blockManager.updateBlock (id, change);

    if (auto* groove = templateManager.getInactiveForWriting())
        changeGrooveBlock (*groove, id, change);

    templateManager.publish();
}

void GroupedBlockEditor::clearList()
{
    // The groove's own blocks stay; removeAll clears both.
    blockManager.clear();
}

void GroupedBlockEditor::removeAll (GrooveTemplate& editingCopy)
{
    blockManager.clear();

    editingCopy.clearGroupedBlocks();
}

void GroupedBlockEditor::replaceAll (GrooveTemplate& editingCopy, const std::vector<GroupedBlock>& blocks)
{
    removeAll (editingCopy);

    // Clearing restarted the ids, so the blocks are numbered from 1000 in this order, whatever ids
    // they came with. A block that overlaps an earlier one is left out.
    for (const auto& block : blocks)
        addToBoth (editingCopy, block);
}

std::vector<GroupedBlock> GroupedBlockEditor::getBlocks() const
{
    return blockManager.getBlocks();
}

std::optional<GroupedBlock> GroupedBlockEditor::find (int id) const
{
    return blockManager.findBlock (id);
}

BlockManager::Contents GroupedBlockEditor::getListContents() const
{
    return blockManager.getContents();
}

void GroupedBlockEditor::setListContents (const BlockManager::Contents& contents)
{
    blockManager.setContents (contents);
}

void GroupedBlockEditor::announceChangesSince (const std::vector<GroupedBlock>& before)
{
    // Only blocks in the earlier list are looked at, so one added since then is not announced
    // here.
    for (const auto& old : before)
    {
        const auto now = blockManager.findBlock (old.id);

        if (! now.has_value())
        {
            post (std::make_unique<BlockDeletedMessage> (old.id));
        }
        else if (! GrooveChangeCommand::isSameBlock (*now, old))
        {
            std::vector<float> positions;
            SubdivisionPositions::forEditing (*now, positions);
            post (std::make_unique<BlockUpdatedMessage> (now->id, now->subdivisions, now->tension,
                                                         now->rotation, std::move (positions)));
        }
    }
}

void GroupedBlockEditor::post (std::unique_ptr<BlockMessage> message)
{
    // release hands the message over to JUCE, which deletes it after delivery. With no listener,
    // the unique_ptr deletes it here.
    if (auto* listener = blockListener.load())
        listener->postMessage (message.release());
}
