/*
 * Holds the step grid's state (selected steps and block, playhead, steps in view), leaving pointer
 * and key handling to gestures and drawing to painter. The groove stays in the engine, which is
 * asked for anew at each use. After a change there, refreshFromLiveEditor drops selections that no
 * longer fit and repaints if the cache's signature differs. Every paint rebuilds the display
 * cache, which the step hit test then reads. The lasso fills a set of its own, and endLasso merges
 * it into the selected steps.
 */
#include "editor/stepgrid/GrooveEditor.h"

#include "editor/stepgrid/PublishedGroove.h"
#include "editor/stepgrid/RulerPlayhead.h"
#include "editor/stepgrid/StepGridContextMenu.h"
#include "editor/stepgrid/StepGridGeometry.h"
#include "editor/stepgrid/TimingDivisionSelector.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/look/ColorScheme.h"
#include "ui/controls/DragTooltipComponent.h"
#include "ui/blocks/GroupedBlockControlPanel.h"

#include <algorithm>
#include <utility>

namespace
{
namespace Palette = Swingloom::ColorScheme;
} // namespace

//==============================================================================
GrooveEditor::GrooveEditor (PulseWeaverAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    // This already calls resized(), before any child exists, which is why resized() checks each
    // child for null.
    setSize (800, 400);

    // Starting from the engine's present count keeps the first refresh from taking the groove
    // already loaded for a replacement.
    if (auto* e = engine())
        seenGrooveReplacements = e->getGrooveReplacementCount();

    // Replaces the area resized() has just computed; the next size change computes it again.
    gridArea = { 0, 0, 800, 400 };
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    setRepaintsOnMouseActivity (true);
    // The false keeps mouse events from the children, so a tooltip or lasso lying over the grid
    // does not swallow its clicks.
    setInterceptsMouseClicks (true, false);

    // A visible child that draws nothing until it is first given step information.
    dragTooltip = std::make_unique<DragTooltipComponent>();
    dragTooltip->setVisible (false);
    addAndMakeVisible (*dragTooltip);

    timingSelector = std::make_unique<TimingDivisionSelector> (*this, processor);
    timingSelector->onDivisionSwitched = [this]
    {
        // The selected indices were picked under the former division, so neither set may carry
        // them into the new one.
        selectedSteps.clear();
        lassoSelection.deselectAll();
    };

    // The menu takes the processor by reference, so without a processor there is none and
    // showTemplateContextMenu does nothing.
    if (processor != nullptr)
        contextMenu = std::make_unique<StepGridContextMenu> (*this, *processor);

    // Never sized: it only holds the selected block's id.
    blockControlPanel = std::make_unique<GroupedBlockControlPanel>();
    addAndMakeVisible (*blockControlPanel);

    lassoSource = std::make_unique<StepLassoSelector> (*this);
    lasso = std::make_unique<juce::LassoComponent<int>>();
    lasso->setColour (juce::LassoComponent<int>::lassoFillColourId, Palette::electricCyan.withAlpha ((juce::uint8) 0x33));
    lasso->setColour (juce::LassoComponent<int>::lassoOutlineColourId, Palette::electricCyan);
    // Added hidden, unlike the other children; beginLasso makes it visible.
    addChildComponent (*lasso);
}

// The nudge run is ended first, while the children still exist. The lasso goes before its source
// because it holds a plain pointer to it.
GrooveEditor::~GrooveEditor()
{
    gestures.endNudgeRun();

    lasso.reset();
    lassoSource.reset();
    dragTooltip.reset();
    blockControlPanel.reset();
}

//==============================================================================
LiveGrooveEditor* GrooveEditor::engine() const noexcept
{
    // Null without a processor, and whenever the processor has no live editor to give; callers
    // check for both with one test.
    return processor != nullptr ? processor->getLiveGrooveEditor() : nullptr;
}


// Never zero or negative: without a published groove it answers 64, so callers may divide the
// grid's width by it.
int GrooveEditor::getTotalSteps() const
{
    const int total = PublishedGroove::totalSteps (engine());
    return total > 0 ? total : 64;
}

// Stays between 1 and the total. With 64 steps in the groove, 48 active gives 48, 80 gives 64 and
// 0 gives 1.
int GrooveEditor::getPlayableStepCount() const
{
    const int active = processor != nullptr ? processor->getActiveSteps() : 64;
    return active <= 0 ? 1 : juce::jmin (getTotalSteps(), active);
}

double GrooveEditor::getUsableTempo() const
{
    return StepGridGeometry::usableTempo (processor != nullptr ? processor->bpm.load() : 120.0);
}

// Without an engine each step reads as 0.8, so the lasso test still has bars of some height to
// work with.
float GrooveEditor::publishedVelocity (int step) const
{
    auto* e = engine();
    return e != nullptr ? e->getStepVelocity (step) : 0.8f;
}

float GrooveEditor::publishedTiming (int step) const
{
    auto* e = engine();
    return e != nullptr ? e->getStepTiming (step) : 0.0f;
}

//==============================================================================
void GrooveEditor::resized()
{
    const int width = getWidth();
    const int height = getHeight();

    if (timingSelector != nullptr)
        timingSelector->layOut (width);

    gridArea = StepGridGeometry::gridAreaFor (width, height);

    if (dragTooltip != nullptr)
        dragTooltip->setBounds (10, 33, 250, 60);

    if (lasso != nullptr)
    {
        // The inner jmin keeps the height from going negative: a 20 px high editor gives 20 - 20 =
        // 0, not -12.
        lasso->setBounds (0, 0, width, height - juce::jmin (height, 32));
        lasso->toBack();
    }

    // A resize puts the whole groove in view from step 0, undoing any move ensureStepVisible made.
    const int total = PublishedGroove::totalSteps (engine());
    visibleStepCount = total > 0 ? total : 64;
    firstVisibleStep = 0;
}

void GrooveEditor::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    // The editor owns no scroll bar, so no bar can be its own: a listener call from elsewhere
    // must not move the window.
    juce::ignoreUnused (newRangeStart);
}

void GrooveEditor::refreshDisplayCache()
{
    // Without a processor the cache is told of 0 active steps; -1 stands for no selected block.
    displayCache.rebuild (engine(), processor != nullptr ? processor->getActiveSteps() : 0, gridArea, selectedSteps,
                          blockControlPanel != nullptr ? blockControlPanel->getActiveBlockId() : -1);
}

std::vector<GrooveEditor::StepDisplayData> GrooveEditor::copyDisplayCache() const
{
    return displayCache.copy();
}

void GrooveEditor::refreshFromLiveEditor()
{
    // With no groove to read, everything stays as last shown, the selection included.
    auto* e = engine();

    if (e == nullptr || e->getTemplateManager().getActiveForReading() == nullptr)
        return;

    // The selected steps belonged to the groove that was replaced.
    if (const auto replacements = e->getGrooveReplacementCount(); replacements != seenGrooveReplacements)
    {
        // Remembered at once, so that one replacement clears the selection once and steps selected
        // afterwards survive the next refresh.
        seenGrooveReplacements = replacements;
        selectedSteps.clear();
        lassoSelection.deselectAll();
    }

    // An undo may have taken the selected block away, or changed it under the microtiming
    // panel's knobs, whose next turn would otherwise send the old values back.
    if (const int active = blockControlPanel->getActiveBlockId(); active > 0)
    {
        if (const auto block = e->findGroupedBlock (active))
        {
            // Sent on every refresh while a block is selected, whether or not it changed, so the
            // receiver must cope with repeated equal values.
            if (onSelectedBlockChanged != nullptr)
                onSelectedBlockChanged (*block);
        }
        else
        {
            // Must come before the cache is rebuilt below, since the rebuild reads the active
            // block's id.
            clearActiveBlocks();
        }
    }

    // Every paint rebuilds the cache; this one only decides whether the grid needs a paint at all.
    const auto shownSignature = displayCache.getSignature();
    refreshDisplayCache();

    if (displayCache.getSignature() != shownSignature)
        repaint();
}

// Moves the window only when the step lies outside it, and then centres the step as far as the
// groove's ends allow.
void GrooveEditor::ensureStepVisible (int step)
{
    if (step >= firstVisibleStep && step < firstVisibleStep + visibleStepCount)
        return;

    // With 64 steps in view of a groove of 128, step 70 gives 70 - 32 = 38. Step 100 gives 68,
    // which the clamp below lowers to 128 - 64 = 64, so the window ends with the groove.
    int candidate = step - visibleStepCount / 2;

    if (PublishedGroove::usable (engine()) != nullptr)
    {
        const int total = PublishedGroove::totalSteps (engine());
        // The inner jmax covers a groove shorter than the window, where total - visibleStepCount
        // is negative: the window then starts at 0.
        candidate = candidate < 0 ? 0 : juce::jmin (candidate, juce::jmax (0, total - visibleStepCount));
    }

    if (candidate != firstVisibleStep)
    {
        firstVisibleStep = candidate;
        repaint();
    }
}

void GrooveEditor::updatePlaybackPosition (double positionInSixteenths, bool playing)
{
    // An idle editor repaints nothing: the timer asks every 33 ms, and a full paint costs
    // milliseconds.
    if (! playing)
    {
        // -1 means no playhead is shown. Testing for it makes stopping cost one ruler repaint,
        // after which idle calls do nothing.
        if (playheadStep != -1)
        {
            playheadStep = -1;
            repaint (getRulerArea());
        }

        return;
    }

    // The position arrives in sixteenths, while the groove may have another number of steps to the
    // bar, so the conversion needs both that number and the playable length.
    const int step = RulerPlayhead::stepAt (positionInSixteenths, PublishedGroove::stepsPerBar (engine()), getPlayableStepCount());

    // The playhead shows in the ruler only; the steps under it stay as they are.
    if (step != playheadStep)
    {
        playheadStep = step;
        repaint (getRulerArea());
    }
}

juce::Rectangle<int> GrooveEditor::getRulerArea() const
{
    // The band and its bar lines (up to 4 px wide, anti-aliased) with the last bar's number, which
    // may reach past a narrow grid.
    const int gx = gridArea.getX();
    const int gy = gridArea.getY();
    // The left edge of the last bar plus 3 px, worked out in float so that the division by the
    // number of bars is not cut short before the sum.
    const int lastNumberX = (int) ((float) gx + (float) (StepGridGeometry::rulerBars - 1) * (float) gridArea.getWidth() / (float) StepGridGeometry::rulerBars) + 3;

    // Both rectangles end 2 px above the grid (-26 + 24 and -24 + 22), so repainting this area for
    // a moving playhead does not reach the steps.
    return juce::Rectangle<int> (gx - 3, gy - 26, gridArea.getWidth() + 6, 24)
               .getUnion ({ lastNumberX, gy - 24, 30, 22 });
}

void GrooveEditor::setLayerCached (bool shouldCache)
{
    painter.setLayerCached (shouldCache);
}

void GrooveEditor::paint (juce::Graphics& g)
{
    // Comes before the drawing and also refreshes the areas getStepAtPosition tests, so clicks are
    // matched to what was last painted.
    refreshDisplayCache();
    painter.paint (g, gestures.getPointerPosition());
}

//==============================================================================
// Hit tests.

int GrooveEditor::getStepAtPosition (juce::Point<int> position)
{
    auto* e = engine();

    if (e == nullptr || ! gridArea.contains (position))
        return -1;

    // The cache may be older than the groove (a division switched since the last paint): an index
    // beyond the published groove is no step of it.
    const int total = PublishedGroove::totalSteps (e);
    const auto point = position.toFloat();
    int hit = -1;

    // The first matching record decides. The return inside leaves only the visitor, with hit
    // already set.
    displayCache.visit ([&] (const std::vector<StepDisplayData>& records)
    {
        for (const auto& record : records)
        {
            // Steps inside a grouped block are passed over here; getGroupedBlockIdAtPosition finds
            // those by their block.
            if (! record.isActive || ! record.isUngrouped || record.hitArea.getWidth() <= 0.0f
                || record.hitArea.getHeight() <= 0.0f || ! StepGridGeometry::holds (record.hitArea, point))
                continue;

            hit = record.stepIndex < total ? record.stepIndex : -1;
            return;
        }
    });

    return hit;
}

// Tests the engine's current blocks rather than the cache; where bars overlap, the first in the
// engine's order wins. -1 means no block.
int GrooveEditor::getGroupedBlockIdAtPosition (juce::Point<int> position) const
{
    auto* e = engine();

    if (e == nullptr || ! gridArea.contains (position))
        return -1;

    const int total = getTotalSteps();

    for (const auto& block : e->getGroupedBlocks())
        if (StepGridGeometry::holds (StepGridGeometry::blockBar (block, gridArea, total, false), position.toFloat()))
            return block.id;

    return -1;
}

// Works out each playable step's bar from the published values and reports those the lasso
// touches. Steps inside grouped blocks count too, as nothing here filters them out.
void GrooveEditor::StepLassoSelector::findLassoItemsInArea (juce::Array<int>& results, const juce::Rectangle<int>& area)
{
    results.clear();

    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    const int total = owner.getTotalSteps();
    const int playable = juce::jmin (owner.getPlayableStepCount(), total);
    const auto grid = owner.gridArea.toFloat();
    const float stepWidth = grid.getWidth() / (float) total;
    const auto lassoArea = area.toFloat();

    for (int i = 0; i < playable; ++i)
    {
        // On an 800 by 400 grid at the origin with 64 steps, a cell is 12.5 px wide. Step 4 with
        // timing 0.5 and velocity 0.8 starts at 50 + 2.5 = 52.5, is 7.5 wide and 304 high, and has
        // its top at 400 - 304 - 2 = 94.
        const float timing = owner.publishedTiming (i);
        const float height = 0.95f * grid.getHeight() * owner.publishedVelocity (i);
        const juce::Rectangle<float> bar (grid.getX() + (float) i * stepWidth + 0.4f * stepWidth * timing,
                                          grid.getBottom() - height - 2.0f, 0.6f * stepWidth, height);

        // A step with velocity 0 has a bar without height, so the lasso cannot pick it.
        if (bar.getWidth() > 0.0f && bar.getHeight() > 0.0f && bar.intersects (lassoArea))
            results.add (i);
    }
}

juce::SelectedItemSet<int>& GrooveEditor::StepLassoSelector::getLassoSelection()
{
    // Handing out the editor's own set lets the lasso component write its picks straight into it
    // during the drag.
    return owner.lassoSelection;
}

//==============================================================================
// Selection.

void GrooveEditor::selectSteps (const std::vector<int>& steps)
{
    // Without a usable groove the current selection is left alone rather than emptied.
    if (PublishedGroove::usable (engine()) == nullptr)
        return;

    const int total = getTotalSteps();
    selectedSteps.clear();
    focusStep = -1;

    for (const int step : steps)
    {
        if (step < 0 || step >= total)
            continue;

        // The focus follows the caller's order, while the scroll below goes to the lowest step.
        // For 9, 3, 70 in a groove of 64 steps, 70 is dropped, the focus is 9 and step 3 is
        // brought into view.
        if (focusStep < 0)
            focusStep = step;

        selectedSteps.insert (step);
    }

    if (! selectedSteps.empty())
        ensureStepVisible (*selectedSteps.begin());

    repaint();
}

void GrooveEditor::clearSelection()
{
    selectedSteps.clear();
    lassoSelection.deselectAll();
    focusStep = -1;
    repaint();
}

// Switches the range as a whole: one selected step in it is enough to deselect all of it. With 4
// and 9 selected, the range 4 to 7 loses step 4, while 5 to 8 holds none (the next selected step
// is 9) and is added in full.
void GrooveEditor::toggleStepRange (int first, int last)
{
    const auto firstSelected = selectedSteps.lower_bound (first);
    const bool anySelected = firstSelected != selectedSteps.end() && *firstSelected <= last;

    for (int s = first; s <= last; ++s)
    {
        if (anySelected)
            selectedSteps.erase (s);
        else
            selectedSteps.insert (s);
    }
}

void GrooveEditor::selectOnlyStepRange (int first, int last)
{
    selectedSteps.clear();
    addStepRange (first, last);
}

// Both ends are included, and a range with last below first adds nothing. The indices are not
// checked against the groove and no repaint is asked for; both are left to the caller.
void GrooveEditor::addStepRange (int first, int last)
{
    for (int s = first; s <= last; ++s)
        selectedSteps.insert (s);
}

// Unlike clearSelection, keeps the focus step and asks for no repaint.
void GrooveEditor::clearStepsAndLasso()
{
    selectedSteps.clear();
    lassoSelection.deselectAll();
}

void GrooveEditor::beginLasso (const juce::MouseEvent& event)
{
    if (lasso == nullptr || lassoSource == nullptr)
        return;

    lasso->setVisible (true);
    // The event is converted to the editor's coordinates because the lasso is placed in its
    // parent's, the same ones gridArea uses.
    lasso->beginLasso (event.getEventRelativeTo (this), lassoSource.get());
    isLassoActive = true;
}

void GrooveEditor::dragLasso (const juce::MouseEvent& event)
{
    if (lasso != nullptr)
        lasso->dragLasso (event.getEventRelativeTo (this));
}

void GrooveEditor::endLasso()
{
    if (lasso != nullptr)
        lasso->endLasso();

    isLassoActive = false;

    // Adds to the selection instead of replacing it: steps 1 and 2 selected and 2 and 3 lassoed
    // leave 1, 2 and 3.
    for (const int step : lassoSelection)
        selectedSteps.insert (step);

    repaint();
}

void GrooveEditor::clearActiveBlocks()
{
    // The panel forgets the block before the callback runs, so an owner that refreshes from it no
    // longer finds an active id.
    if (blockControlPanel != nullptr)
        blockControlPanel->clearActiveBlock();

    if (onBlockCleared != nullptr)
        onBlockCleared();
}

void GrooveEditor::selectBlockInPanels (const GroupedBlock& block)
{
    // This id is what refreshFromLiveEditor looks up later, so it is set before the owner hears of
    // the selection.
    if (blockControlPanel != nullptr)
        blockControlPanel->setActiveBlock (block.id);

    if (onBlockSelected != nullptr)
        onBlockSelected (block);
}

void GrooveEditor::ungroupBlock (int blockId)
{
    if (auto* e = engine())
    {
        e->ungroupBlock (blockId);
        // Clears the panels whichever block was ungrouped, even when another one was selected.
        clearActiveBlocks();
    }
}

// The owner's callback does the grouping; this method then finds the new block by comparing ids
// and has its hits laid. Without an engine only the callback runs.
void GrooveEditor::groupSelection()
{
    if (onGroupSelection == nullptr)
        return;

    auto* e = engine();

    if (e == nullptr)
    {
        onGroupSelection();
        return;
    }

    // The new block's hits go onto its steps in the same undo step as the grouping: the
    // microtiming panel lays the same hits once it loads the block, which then changes nothing
    // and leaves no second step behind.
    const LiveGrooveEditor::ScopedUndoGroup undoStep (*e, "Group Steps");
    // A copy, so the callback cannot change it. With ids 3 and 5 before and 3, 5 and 6 after, only
    // 6 is updated below.
    const auto before = e->getGroupedBlocks();
    onGroupSelection();

    for (const auto& block : e->getGroupedBlocks())
    {
        const bool isNew = std::none_of (before.begin(), before.end(), [&block] (const GroupedBlock& b) { return b.id == block.id; });

        if (isNew)
            e->updateGroupedBlock (block.id, block.subdivisions, block.tension, block.rotation,
                                   block.gate, block.fade, block.envelopeType);
    }
}

//==============================================================================
// Step information.

void GrooveEditor::showStepValues (int step, float velocity, float timing)
{
    // The processor is needed for its sample rate, so without one the box is left as it is.
    if (dragTooltip != nullptr && processor != nullptr)
        dragTooltip->updateStepInfo (step, velocity, timing, processor->getEffectiveSampleRate(), getUsableTempo());
}

void GrooveEditor::hideStepInfoTooltip()
{
    if (dragTooltip != nullptr)
        dragTooltip->setVisible (false);
}

void GrooveEditor::showStepInfoTooltip (int step, juce::Point<int>)
{
    auto* e = engine();

    if (dragTooltip == nullptr || e == nullptr)
        return;

    // The local copy keeps the iterator found below valid until the box has been filled. A block
    // covers both its end steps: one from 4 to 7 holds step 7.
    const auto blocks = e->getGroupedBlocks();
    const auto block = std::find_if (blocks.begin(), blocks.end(), [step] (const GroupedBlock& b)
                                     { return b.startStep <= step && step <= b.endStep; });

    if (dragTooltip->getParentComponent() == nullptr)
    {
        dragTooltip->setVisible (true);
        addChildComponent (*dragTooltip);
    }

    // An update shows the box, so whether it was hidden (and needs placing) is asked first.
    const bool wasHidden = ! dragTooltip->isVisible();
    // The processor needs no check of its own: engine() gives nothing without one, and that case
    // has already returned.
    const double sampleRate = processor->getEffectiveSampleRate();
    const double tempo = getUsableTempo();

    if (block != blocks.end())
    {
        const float offset = PublishedGroove::usable (e) != nullptr ? block->gridOffset : 0.0f;
        dragTooltip->updateBlockInfo (block->startStep, block->endStep, block->subdivisions, offset, sampleRate, tempo);
    }
    else
    {
        dragTooltip->updateStepInfo (step, publishedVelocity (step), publishedTiming (step), sampleRate, tempo);
    }

    if (wasHidden)
        dragTooltip->setBounds (10, 33, 250, 60);

    dragTooltip->setVisible (true);
    // The false leaves the keyboard focus with the grid; taking it would run focusLost in the
    // middle of a gesture.
    dragTooltip->toFront (false);
}

//==============================================================================
// Mouse and keys.

void GrooveEditor::mouseMove (const juce::MouseEvent& event)        { gestures.mouseMove (event); }
void GrooveEditor::mouseExit (const juce::MouseEvent& event)        { gestures.mouseExit (event); }
void GrooveEditor::mouseDown (const juce::MouseEvent& event)        { gestures.mouseDown (event); }
void GrooveEditor::mouseDrag (const juce::MouseEvent& event)        { gestures.mouseDrag (event); }
void GrooveEditor::mouseUp (const juce::MouseEvent& event)          { gestures.mouseUp (event); }
void GrooveEditor::mouseDoubleClick (const juce::MouseEvent& event) { gestures.mouseDoubleClick (event); }
// The result tells JUCE whether the key was used; on false it offers the key to the parent
// component.
bool GrooveEditor::keyPressed (const juce::KeyPress& key)           { return gestures.keyPressed (key); }
bool GrooveEditor::keyStateChanged (bool isKeyDown)                 { return gestures.keyStateChanged (isKeyDown); }
void GrooveEditor::focusLost (FocusChangeType)                      { gestures.focusLost(); }

void GrooveEditor::nudgeSelectedStep (bool left, int units)
{
    gestures.nudgeSelectedStep (left, units);
}

void GrooveEditor::showTemplateContextMenu (juce::Point<int> screenPosition)
{
    // Null when the editor was built without a processor.
    if (contextMenu != nullptr)
        contextMenu->show (screenPosition);
}

//==============================================================================
// Timing division.

void GrooveEditor::confirmTimingParadigmChange (Swingloom::TimingDivision division,
                                                std::function<void()> onConfirm,
                                                std::function<void()> onCancel)
{
    // No null check is needed, unlike in resized(): the constructor builds the selector even
    // without a processor, and by now it has finished.
    timingSelector->confirmChange (division, std::move (onConfirm), std::move (onCancel));
}

void GrooveEditor::updateTimingDisplay()
{
    timingSelector->updateDisplay();
}

void GrooveEditor::syncTimingParadigmFromProcessor()
{
    timingSelector->syncFromProcessor();
}
