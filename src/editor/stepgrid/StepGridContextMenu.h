#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class GrooveEditor;
class LiveGrooveEditor;
class PulseWeaverAudioProcessor;

/** The step grid's right-click menu. With nothing selected it offers the quick selections of a
    sixteenth-note grid; with steps selected it applies a library groove's timing, resets the
    timing to the grid or groups them; with the steps of one grouped block selected it resets
    their timing or ungroups the block. Each action is one undo step; the steps are those selected
    when the menu opened.

    Message thread only. */
class StepGridContextMenu
{
public:
    /** Both are borrowed; the grid owns this menu. */
    StepGridContextMenu (GrooveEditor& gridToServe, PulseWeaverAudioProcessor& processor);

    /** Opens the quick-selection, selection or block menu at a point in screen pixels; its result
        arrives asynchronously and is dropped when the grid has gone. */
    void show (juce::Point<int> screenPosition);

private:
    LiveGrooveEditor* engine() const noexcept;

    void applySelectionResult (int result, const std::vector<int>& steps, const juce::StringArray& names);
    void applyBlockResult (int result, const std::vector<int>& steps, int blockId);
    void resetTimingToGrid (const std::vector<int>& steps);
    void applyTemplateTiming (const juce::String& name);

    GrooveEditor& grid;
    PulseWeaverAudioProcessor& processor;
};
