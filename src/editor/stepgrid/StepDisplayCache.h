#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <utility>
#include <vector>

class LiveGrooveEditor;

/** What a step grid paints and hit-tests: one record per step of the published groove, rebuilt at
    the start of every paint, with a signature of everything the grid shows so that a follow-up
    can tell whether a paint is needed at all.

    Message thread only. */
class StepDisplayCache
{
public:
    /** One step as painted and hit. */
    struct Record
    {
        float velocity = 0.0f;                  // 0..1
        juce::Rectangle<float> bounds;          // the step's bar in editor pixels
        float timing = 0.0f;                    // offset in fractions of a step, -0.5..0.5
        float timingOffset = 0.0f;              // horizontal shift of the bar in pixels
        int stepIndex = 0;
        juce::Rectangle<float> hitArea;         // what the step hit test uses; equal to bounds
        juce::Colour colour;
        float alpha = 1.0f;
        bool isActive = false;                  // below the active step count
        bool isSelected = false;
        bool isUngrouped = true;                // in no grouped block: drawn and hit as a step
        bool isMuted = false;
    };

    /** Rebuilds the records from the engine's published groove laid over the grid; empty, with
        signature 0, without a usable groove. An active step count below 1 counts every step. */
    void rebuild (LiveGrooveEditor* engine, int activeSteps, juce::Rectangle<int> gridArea,
                  const std::set<int>& selectedSteps, int activeBlockId);

    /** A copy of the records. */
    std::vector<Record> copy() const;

    /** Calls visit with the records, without copying them; visit must not call back into this
        cache. */
    template <typename Visitor>
    void visit (Visitor&& visitor) const
    {
        visitor (std::as_const (records));
    }

    /** A hash of what the grid shows as last rebuilt: steps, blocks and the selected block; 0 empty. */
    juce::uint64 getSignature() const noexcept { return recordsSignature; }

private:
    std::vector<Record> records;
    juce::uint64 recordsSignature = 0;
};
