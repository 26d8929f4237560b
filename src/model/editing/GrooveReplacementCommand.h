#pragma once

#include "model/editing/BlockManager.h"
#include "model/editing/GrooveCommand.h"
#include "model/groove/TimingDivision.h"

#include <functional>
#include <memory>

class GrooveTemplate;

/** The undoable record of a replacement of the whole groove (a load, a combination, an import, a
    division switch, a velocity pattern on another grid): everything the engine held before and
    after it, so that undo gives back the groove that was there, with its blocks under their ids,
    its division, the live swing, depth and magnetism and the name the owner showed for it.

    The command only keeps the two states; writing one back is the engine's, through the Restore it
    was given. Replacements of one undo step coalesce into one command, from the first one's
    before-state to the last one's after-state. Message thread only, under the editing engine's lock. */
class GrooveReplacementCommand : public GrooveCommand
{
public:
    /** Everything a replacement changes. */
    struct State
    {
        std::shared_ptr<const GrooveTemplate> groove;   // the editing copy, every field; never null
        BlockManager::Contents listedBlocks;            // the engine's block list and next id
        float swing = 0.0f;                             // -1..1
        float depth = 1.0f;                             // 0..2
        float magnetism = 0.0f;                         // -1..1
        Swingloom::TimingDivision division = Swingloom::SixteenthNotes;   // the engine's division
        juce::String grooveName;                        // the name the owner showed for the groove

        /** Everything equal. */
        bool operator== (const State& other) const;
    };

    /** Writes a state into the engine; false when there is no editing copy. */
    using Restore = std::function<bool (const State&)>;

    GrooveReplacementCommand (Restore restore, State before, State after, juce::String name);

    /** Writes the after-state back; the first call, right after the replacement, finds it there. */
    bool perform() override;

    /** Writes the before-state back. */
    bool undo() override;

    /** A following replacement of the same undo step joins this one. */
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

    juce::String getDescription() const override { return description; }
    int getType() const override                  { return replacement; }

private:
    Restore restore;
    State before, after;
    const juce::String description;
    bool performed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveReplacementCommand)
};
