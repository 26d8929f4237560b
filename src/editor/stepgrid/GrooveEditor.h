#pragma once

#include "editor/stepgrid/StepDisplayCache.h"
#include "editor/stepgrid/StepGridGestures.h"
#include "editor/stepgrid/StepGridPainter.h"
#include "model/groove/GroupedBlock.h"
#include "model/groove/TimingDivision.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class DragTooltipComponent;
class GroupedBlockControlPanel;
class LiveGrooveEditor;
class PulseWeaverAudioProcessor;
class StepGridContextMenu;
class TimingDivisionSelector;

/** The step grid of the main panel: a velocity bar per step of the groove the editing engine
    publishes, the grouped blocks as single bars with their hit markers, a four-bar ruler with the
    playhead, a lock toggle and four block-nudge buttons, and the timing-division selector.

    It shows, it does not own the groove: painting and hit tests work from a display cache rebuilt
    from the published groove at the start of every paint, and every edit goes through the
    processor or the engine. A mouse drag, a run of arrow-key nudges or a menu action is one undo
    step.

    Message thread only. */
class GrooveEditor : public juce::Component,
                     private juce::ScrollBar::Listener
{
public:
    /** One step as painted and hit: rebuilt from the published groove by refreshDisplayCache(). */
    using StepDisplayData = StepDisplayCache::Record;

    /** The lasso's item source: the steps whose velocity bars a rectangle overlaps. */
    class StepLassoSelector : public juce::LassoSource<int>
    {
    public:
        explicit StepLassoSelector (GrooveEditor& editorToSearch) : owner (editorToSearch) {}
        ~StepLassoSelector() override = default;

        void findLassoItemsInArea (juce::Array<int>& results, const juce::Rectangle<int>& area) override;
        juce::SelectedItemSet<int>& getLassoSelection() override;

    private:
        GrooveEditor& owner;
    };

    /** Asks the main panel to group the selected steps (its createGroupedBlockFromSelection); the
        G key and the menu's "Group (G)" call it, and lay the new block's first hits in the same
        undo step. */
    std::function<void()> onGroupSelection;

    /** A press chose a grouped block: the block as it is now. */
    std::function<void (const GroupedBlock&)> onBlockSelected;

    /** The selected block changed under the grid (an undo, a redo): the block as it is now. */
    std::function<void (const GroupedBlock&)> onSelectedBlockChanged;

    /** No grouped block is selected any more (a press elsewhere, an ungroup, an undo took it). */
    std::function<void()> onBlockCleared;

    /** The processor is borrowed and may be null (everything then draws empty and does nothing). */
    explicit GrooveEditor (PulseWeaverAudioProcessor* processor);
    ~GrooveEditor() override;

    //==============================================================================
    // Following the published groove.

    /** Rebuilds the display cache from the published groove (empty without one). */
    void refreshDisplayCache();

    /** Rebuilds the cache when a groove is published, repaints when what the grid shows changed
        since the cache was last built, and brings the panels in line with the selected block:
        forgotten when the engine no longer has it, shown again when it changed. A groove replaced
        as a whole (a load, a division switch, their undo and redo) also drops the step selection.
        Otherwise does nothing. */
    void refreshFromLiveEditor();

    /** Steps per bar times bars of the published groove; 64 without a usable one. */
    int getTotalSteps() const;

    /** Moves the visible window so that the step lies in it. */
    void ensureStepVisible (int step);

    /** The host transport as last seen: playing flag and position in sixteenths. The playhead counts
        the published groove's own steps around the playable loop, as they sound, and repaints the
        ruler when it moves to another step or stops. */
    void updatePlaybackPosition (double positionInSixteenths, bool playing);

    //==============================================================================
    // Timing division.

    /** Runs onConfirm at once when the groove is still its division's untouched default grid (or
        there is no engine), otherwise after the user confirms erasing the groove; a cancel puts the
        selector back on the engine's division and then runs onCancel. */
    void confirmTimingParadigmChange (Swingloom::TimingDivision division,
                                      std::function<void()> onConfirm,
                                      std::function<void()> onCancel);

    /** Rewrites the steps-per-bar read-out from the engine's division. */
    void updateTimingDisplay();

    /** Puts the selector on the engine's division without notifying, and rewrites the read-out. */
    void syncTimingParadigmFromProcessor();

    //==============================================================================
    // Selection.

    /** Replaces the selection with the listed steps that exist; the first becomes the arrow keys'
        focus step and is scrolled into view. */
    void selectSteps (const std::vector<int>& steps);

    /** Empties the step and lasso selections and forgets the focus step; repaints. */
    void clearSelection();

    /** Groups the selected steps through onGroupSelection and lays the new block's first hits in
        the same undo step. */
    void groupSelection();

    /** Ungroups a block and forgets it as the selected one. */
    void ungroupBlock (int blockId);

    const std::set<int>& getSelectedSteps() const noexcept         { return selectedSteps; }
    const juce::SelectedItemSet<int>& getLassoSelection() const noexcept { return lassoSelection; }
    int getFocusStep() const noexcept                              { return focusStep; }

    /** The holder of the selected grouped block's id. */
    GroupedBlockControlPanel& getBlockControlPanel() const noexcept { return *blockControlPanel; }

    //==============================================================================
    // Selection changes a press, a drag or a key makes (no repaint: the caller repaints).

    /** Deselects the steps first..last when any of them is selected, otherwise selects them all. */
    void toggleStepRange (int first, int last);

    /** Selects the steps first..last and nothing else; the lasso's items stay. */
    void selectOnlyStepRange (int first, int last);

    /** Adds the steps first..last to the selection. */
    void addStepRange (int first, int last);

    /** Empties the step and lasso selections; the focus step stays. */
    void clearStepsAndLasso();

    /** Starts a lasso at a press in this grid. */
    void beginLasso (const juce::MouseEvent& event);

    /** Follows a lasso drag. */
    void dragLasso (const juce::MouseEvent& event);

    /** Ends the lasso, adds what it caught to the selection and repaints. */
    void endLasso();

    /** Marks a block as the selected one here and through onBlockSelected. */
    void selectBlockInPanels (const GroupedBlock& block);

    /** Forgets the selected block here and through onBlockCleared. */
    void clearActiveBlocks();

    //==============================================================================
    // Hit tests and gestures (the main panel forwards presses, drags and releases as well).

    /** The playable, ungrouped step under a point in editor pixels; -1 for none. */
    int getStepAtPosition (juce::Point<int> position);

    /** The id of the grouped block under a point; -1 for none. */
    int getGroupedBlockIdAtPosition (juce::Point<int> position) const;

    /** Fills and shows the drag tooltip for a step, or for the grouped block holding it. */
    void showStepInfoTooltip (int step, juce::Point<int> unusedPosition = {});

    /** Shows the values a drag would give a step in the drag tooltip. */
    void showStepValues (int step, float velocity, float timing);

    void hideStepInfoTooltip();

    /** The playable step count: min(total, active), 1 when the active count is 0 or less. */
    int getPlayableStepCount() const;

    /** Moves the focus step's timing by units × 0.004 of a step, earlier when left. */
    void nudgeSelectedStep (bool left, int units);

    /** Opens the quick-selection, selection or block menu at a point in screen pixels. */
    void showTemplateContextMenu (juce::Point<int> screenPosition);

    bool isGridLocked() const noexcept                  { return gestures.isLocked(); }
    bool isDragInProgress() const noexcept              { return gestures.isDragInProgress(); }
    bool isLassoInProgress() const noexcept             { return isLassoActive; }

    //==============================================================================
    // Geometry, as the last layout and paint left it.

    juce::Rectangle<int> getGridArea() const noexcept       { return gridArea; }
    int getFirstVisibleStep() const noexcept               { return firstVisibleStep; }
    int getVisibleStepCount() const noexcept               { return visibleStepCount; }
    int getPlayheadStep() const noexcept                   { return playheadStep; }
    juce::Rectangle<float> getLockToggleBounds() const noexcept { return painter.getLockToggleBounds(); }

    /** A copy of the display cache. */
    std::vector<StepDisplayData> copyDisplayCache() const;

    /** The display cache as the last rebuild left it. */
    const StepDisplayCache& getDisplayCache() const noexcept { return displayCache; }

    /** The strip the ruler and its playhead paint in: what a playhead move repaints. */
    juce::Rectangle<int> getRulerArea() const;

    /** Off, the backdrop (gradients, frame, grid edges, bar tints) and everything over it (the
        ruler, the buttons, the step bars, selection rings and grouped blocks) are drawn straight
        into every paint, instead of kept in an image whose backdrop is drawn once per size and
        brought up to date where something changed; the pixels are the same. On by default. */
    void setLayerCached (bool shouldCache);

    //==============================================================================
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;

private:
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;

    LiveGrooveEditor* engine() const noexcept;

    /** The tempo for time read-outs and the nudge: the host's, or 120 when it is not a positive
        number. */
    double getUsableTempo() const;

    float publishedVelocity (int step) const;
    float publishedTiming (int step) const;

    //==============================================================================
    juce::SelectedItemSet<int> lassoSelection;
    std::unique_ptr<TimingDivisionSelector> timingSelector;
    PulseWeaverAudioProcessor* const processor;             // borrowed; may be null
    StepGridPainter painter { *this, processor };
    StepGridGestures gestures { *this, processor };
    std::unique_ptr<StepGridContextMenu> contextMenu;       // null without a processor
    StepDisplayCache displayCache;                          // one record per step of the published groove
    std::unique_ptr<StepLassoSelector> lassoSource;
    std::unique_ptr<juce::LassoComponent<int>> lasso;
    juce::Rectangle<int> gridArea { 0, 0, 800, 400 };
    int firstVisibleStep = 0;
    int visibleStepCount = 64;
    std::set<int> selectedSteps;
    juce::uint32 seenGrooveReplacements = 0;                // the engine's replacement count the selection belongs to
    int focusStep = -1;                                     // the step the arrow keys move; -1 none
    int playheadStep = -1;                                  // loop step under the playhead; -1 stopped
    std::unique_ptr<DragTooltipComponent> dragTooltip;
    std::unique_ptr<GroupedBlockControlPanel> blockControlPanel;
    bool isLassoActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveEditor)
};
