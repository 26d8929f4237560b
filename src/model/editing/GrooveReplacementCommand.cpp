/*
 * Keeps a full state from before and after a replacement and hands one of them to the restore
 * callback. perform and undo return what that callback reports, apart from the first perform,
 * which writes nothing.
 */
#include "model/editing/GrooveReplacementCommand.h"

#include "model/editing/GrooveChangeCommand.h"
#include "model/groove/GrooveTemplate.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace
{
    bool sameBlocks (const std::vector<GroupedBlock>& a, const std::vector<GroupedBlock>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), GrooveChangeCommand::isSameBlock);
    }

    bool sameRecord (const GrooveTemplate& a, const GrooveTemplate& b)
    {
        return a.hasSameContent (b, GrooveChangeCommand::isSameBlock);
    }
}

bool GrooveReplacementCommand::State::operator== (const State& other) const
{
    // Both groove pointers are dereferenced unchecked, so a State must hold a record before it is
    // compared. The records are compared by content, not by address.
    return sameRecord (*groove, *other.groove)
        && sameBlocks (listedBlocks.blocks, other.listedBlocks.blocks)
        && listedBlocks.nextId == other.listedBlocks.nextId
        && std::tie (swing, depth, magnetism, division, grooveName)
               == std::tie (other.swing, other.depth, other.magnetism, other.division, other.grooveName);
}

GrooveReplacementCommand::GrooveReplacementCommand (Restore restoreState, State beforeReplacement,
                                                    State afterReplacement, juce::String name)
    : restore (std::move (restoreState)),
      before (std::move (beforeReplacement)),
      after (std::move (afterReplacement)),
      description (std::move (name))
{
}

bool GrooveReplacementCommand::perform()
{
    // The hand-over comes right after the replacement, which left the after-state in place.
    if (! std::exchange (performed, true))
        return true;

    return restore (after);
}

bool GrooveReplacementCommand::undo()
{
    return restore (before);
}

juce::UndoableAction* GrooveReplacementCommand::createCoalescedAction (juce::UndoableAction* next)
{
    auto* following = dynamic_cast<GrooveReplacementCommand*> (next);

    // Null keeps the actions separate when the next one is of another kind.
    if (following == nullptr)
        return nullptr;

    auto* combined = new GrooveReplacementCommand (restore, before, following->after, description);
    // The combined command stands for replacements already made, so its next perform is a redo.
    // Without this flag that redo would report success and write nothing.
    combined->performed = true;
    return combined;
}
