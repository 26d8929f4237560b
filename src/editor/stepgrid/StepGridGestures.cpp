/*
 * Translates mouse and key events into selection changes on the grid and edits on the live groove.
 * A press selects and snapshots the published velocity and timing of the steps concerned; moves
 * compute pending values from that snapshot, and the release writes them in one go, so a drag
 * leaves the groove alone until it ends. dragState carries this from startDrag through mouseDrag
 * to commitDrag. Arrow-key nudges write at once instead and keep an undo group open between
 * presses, which releasing the arrows, another key, a mouse press or a lost focus closes through
 * endNudgeRun.
 */
#include "editor/stepgrid/StepGridGestures.h"

#include "editor/stepgrid/GrooveEditor.h"
#include "editor/stepgrid/PublishedGroove.h"
#include "editor/stepgrid/StepGridGeometry.h"
#include "model/groove/DiagnosticLine.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/blocks/GroupedBlockControlPanel.h"

#include <algorithm>
#include <cmath>

StepGridGestures::StepGridGestures (GrooveEditor& gridToDrive, PulseWeaverAudioProcessor* processorToUse)
    : grid (gridToDrive), processor (processorToUse)
{
}

LiveGrooveEditor* StepGridGestures::engine() const noexcept
{
    return processor != nullptr ? processor->getLiveGrooveEditor() : nullptr;
}

//==============================================================================
// Mouse.

void StepGridGestures::mouseMove (const juce::MouseEvent& event)
{
    pointerPosition = event.getPosition();
    grid.setMouseCursor (grid.getLockToggleBounds().contains (event.position) ? juce::MouseCursor::PointingHandCursor
                                                                         : juce::MouseCursor::NormalCursor);

    const int step = grid.getStepAtPosition (event.getPosition());

    // The tooltip follows a change of step, so moves within one step, or outside the steps
    // altogether, stop here.
    if (step == hoveredStep)
        return;

    hoveredStep = step;

    if (step < 0)
        grid.hideStepInfoTooltip();
    else
        grid.showStepInfoTooltip (step);

    grid.repaint();
}

void StepGridGestures::mouseExit (const juce::MouseEvent&)
{
    pointerPosition = { -1, -1 };

    if (hoveredStep < 0)
        return;

    hoveredStep = -1;
    grid.hideStepInfoTooltip();
    grid.repaint();
}

void StepGridGestures::mouseDown (const juce::MouseEvent& event)
{
    // An arrow-key run may still hold its undo group open; closing it first keeps the edits of
    // this press out of that undo step.
    endNudgeRun();

    // handleNudgeButtonPress reads the sample rate and tempo through processor unchecked, so it
    // must stay behind this return.
    if (processor == nullptr)
        return;

    const auto position = event.getPosition();

    // The buttons and the lock toggle are tested before the steps because both overlap the grid
    // area. The toggle also has to come before the locked check further down, or the grid could
    // not be unlocked again.
    if (handleNudgeButtonPress (position))
        return;

    if (grid.getLockToggleBounds().contains (event.position))
    {
        locked = ! locked;
        grid.repaint();
        return;
    }

    if (event.mods.isPopupMenu())
    {
        const int step = grid.getStepAtPosition (position);

        // A right-click on a playable step toggles its mute; one between steps or on a step past
        // the playable count opens the menu instead, even while locked. Both paths end in the
        // return below, so a right-click neither selects nor drags.
        if (step >= 0 && step < grid.getTotalSteps() && step < grid.getPlayableStepCount())
        {
            if (! locked)
            {
                engine()->toggleStepMute (step);
                grid.repaint();
            }
        }
        else
        {
            grid.showTemplateContextMenu (event.getScreenPosition());
        }

        return;
    }

    if (locked || engine() == nullptr)
        return;

    // A block covers steps, so it gets the press first; handleStepPress would otherwise select a
    // single step beneath it.
    if (handleBlockPress (event))
        return;

    handleStepPress (event);
}

bool StepGridGestures::handleNudgeButtonPress (juce::Point<int> position)
{
    const int button = StepGridGeometry::nudgeButtonAt (position, grid.getWidth(), grid.getHeight());

    if (button < 0)
        return false;

    auto* e = engine();
    // Samples become a fraction of a sixteenth here: at 48000 Hz and 120 bpm the +10 button gives
    // 10 / 6000, about 0.0017.
    const double shift = StepGridGeometry::nudgeDeltaSamples (button)
                         / StepGridGeometry::samplesPerSixteenth (processor->getEffectiveSampleRate(), processor->bpm.load());
    const int activeBlockId = grid.getBlockControlPanel().getActiveBlockId();

    // An active block takes precedence and moves as a whole through its offset; the selected steps
    // are moved one by one when no block is active.
    if (activeBlockId > 0 && e != nullptr)
    {
        if (const auto block = e->findGroupedBlock (activeBlockId))
        {
            e->setBlockGridOffset (activeBlockId, block->gridOffset + (float) shift);
            processor->signalChange (GrooveChangeMessage::GrooveChanged);
        }
    }
    else if (! grid.getSelectedSteps().empty() && e != nullptr)
    {
        const int total = PublishedGroove::totalSteps (e);
        std::vector<int> steps;
        std::vector<float> velocities, timings;

        for (const int step : grid.getSelectedSteps())
        {
            // Selected steps past the end of the published groove are left out, so their values
            // are not read.
            if (step >= total)
                continue;

            steps.push_back (step);
            velocities.push_back (e->getStepVelocity (step));
            timings.push_back (juce::jlimit (-0.5f, 0.5f, e->getStepTiming (step) + (float) shift));
        }

        if (! steps.empty())
        {
            const LiveGrooveEditor::ScopedUndoGroup undoStep (*e, "Nudge steps");
            e->editMultipleSteps (steps, velocities, timings);
            e->commitEdit();
            processor->signalChange (GrooveChangeMessage::GrooveChanged);
        }
    }

    grid.repaint();
    // True even when there was nothing to nudge: a press on a button must not go on to select a
    // step behind it.
    return true;
}

bool StepGridGestures::handleBlockPress (const juce::MouseEvent& event)
{
    auto* e = engine();
    const int blockId = grid.getGroupedBlockIdAtPosition (event.getPosition());

    if (blockId < 0)
        return false;

    const auto block = e->findGroupedBlock (blockId);

    // The press did hit a block, so it counts as handled even when the block cannot be found or
    // starts past the playable steps; false would hand it on to handleStepPress.
    if (! block.has_value())
        return true;

    if (block->startStep >= grid.getPlayableStepCount())
        return true;

    if (event.mods.isCommandDown())
        grid.toggleStepRange (block->startStep, block->endStep);
    else
        grid.selectOnlyStepRange (block->startStep, block->endStep);

    grid.selectBlockInPanels (*block);

    // The snapshot covers the block's range, not the whole selection. Other steps still selected
    // after a command-key press have no start values, so mouseDrag passes over them.
    std::vector<int> steps;

    for (int s = block->startStep; s <= block->endStep; ++s)
        steps.push_back (s);

    startDrag (event.getPosition(), event, steps);
    grid.showStepInfoTooltip (block->startStep);
    grid.repaint();
    return true;
}

void StepGridGestures::handleStepPress (const juce::MouseEvent& event)
{
    const int step = grid.getStepAtPosition (event.getPosition());
    const int total = grid.getTotalSteps();
    const int playable = grid.getPlayableStepCount();

    if (step < 0 || step >= total)
    {
        // With the command key held, the steps selected so far are still there when the lasso
        // begins.
        if (! event.mods.isCommandDown())
            grid.clearStepsAndLasso();

        grid.clearActiveBlocks();
        grid.beginLasso (event);
        grid.repaint();
        return;
    }

    if (step >= playable)
        return;

    // Nudge buttons and G prefer an active block to the selection, so it is cleared for them to
    // act on the steps pressed here.
    grid.clearActiveBlocks();
    const auto& selected = grid.getSelectedSteps();

    if (event.mods.isCommandDown())
    {
        grid.toggleStepRange (step, step);
    }
    else if (event.mods.isShiftDown() && ! selected.empty())
    {
        // The selection is ordered, so the anchor is its lowest step, not the one pressed last.
        // With 4 and 9 selected, a shift press on 6 adds 4 to 6 and leaves 4, 5, 6 and 9.
        const int anchor = *selected.begin();
        grid.addStepRange (juce::jmin (step, anchor), juce::jmax (step, anchor));
    }
    else if (selected.count (step) == 0)
    {
        // A plain press on a step that is already selected takes none of these branches and keeps
        // the selection, so that several steps can be dragged together.
        grid.selectOnlyStepRange (step, step);
    }

    startDrag (event.getPosition(), event, { selected.begin(), selected.end() });
    grid.showStepInfoTooltip (step);
    grid.repaint();
}

void StepGridGestures::startDrag (juce::Point<int> position, const juce::MouseEvent& event, const std::vector<int>& steps)
{
    dragState.isDragging = true;
    dragState.startPosition = position;
    dragState.lastPosition = position;

    if (event.mods.isAltDown())
        dragState.mode = event.mods.isShiftDown() ? 2 : 1;
    else
        dragState.mode = 0;

    dragState.startVelocities.clear();
    dragState.startTimings.clear();

    const int total = PublishedGroove::totalSteps (engine());

    for (const int step : steps)
    {
        // A step outside the published groove gets no start values, and mouseDrag skips steps
        // without them.
        if (step < 0 || step >= total)
            continue;

        dragState.startVelocities[step] = engine()->getStepVelocity (step);
        dragState.startTimings[step] = engine()->getStepTiming (step);
    }
}

void StepGridGestures::mouseDrag (const juce::MouseEvent& event)
{
    pointerPosition = event.getPosition();

    if (locked)
        return;

    if (grid.isLassoInProgress())
    {
        grid.dragLasso (event);
        return;
    }

    if (! dragState.isDragging || processor == nullptr)
        return;

    const auto position = event.getPosition();

    // Jitter of a pixel is ignored. lastPosition stays put when this returns, so a slow drag still
    // adds up: two moves of 1 px in one direction make 2 and get through.
    if (std::abs (position.x - dragState.lastPosition.x) <= 1 && std::abs (position.y - dragState.lastPosition.y) <= 1)
        return;

    dragState.pendingValues.clear();

    static constexpr float sensitivities[3] { 1.0f, 0.1f, 0.01f };
    const float sensitivity = sensitivities[juce::jlimit (0, 2, dragState.mode)];
    // Measured from the press, not from the last move, so clamping and rounding do not build up
    // and dragging back restores the start values. From velocity 0.5, 100 px up gives 0.7, or 0.52
    // in mode 1 and 0.502 in mode 2; 100 px to the right adds 0.1 to the timing in mode 0.
    const auto delta = position - dragState.startPosition;

    for (const int step : grid.getSelectedSteps())
    {
        const auto velocity = dragState.startVelocities.find (step);
        const auto timing = dragState.startTimings.find (step);

        if (velocity == dragState.startVelocities.end() || timing == dragState.startTimings.end())
            continue;

        dragState.pendingValues[step] = {
            juce::jlimit (0.0f, 1.0f, velocity->second - (float) delta.y * 0.002f * sensitivity),
            juce::jlimit (-0.5f, 0.5f, timing->second + (float) delta.x * 0.001f * sensitivity)
        };
    }

    if (! grid.getSelectedSteps().empty())
    {
        const int first = *grid.getSelectedSteps().begin();
        const auto pending = dragState.pendingValues.find (first);

        if (pending != dragState.pendingValues.end())
            grid.showStepValues (first, pending->second.first, pending->second.second);
    }

    dragState.lastPosition = position;
}

void StepGridGestures::mouseUp (const juce::MouseEvent&)
{
    if (grid.isLassoInProgress())
    {
        grid.endLasso();
        return;
    }

    // The commit reads pendingValues, so it must run before they are cleared below. A press
    // without movement leaves them empty and edits nothing.
    if (dragState.isDragging && processor != nullptr && engine() != nullptr)
        commitDrag();

    dragState.isDragging = false;
    dragState.pendingValues.clear();
    dragState.startVelocities.clear();
    dragState.startTimings.clear();
    dragState.startPosition = {};
    dragState.lastPosition = {};

    grid.hideStepInfoTooltip();
}

void StepGridGestures::commitDrag()
{
    auto* e = engine();
    const int total = PublishedGroove::totalSteps (e);
    const auto blocks = e->getGroupedBlocks();
    std::vector<int> steps;
    std::vector<float> velocities, timings;

    // A block's own steps carry its hits and take no drag (its hits would only be laid over them
    // again); a drag of nothing else is no edit at all.
    const auto isBlockMember = [&blocks] (int step)
    {
        return std::any_of (blocks.begin(), blocks.end(), [step] (const GroupedBlock& block) { return block.hasMember (step); });
    };

    for (const auto& [step, values] : dragState.pendingValues)
    {
        if (step < 0 || step >= total || isBlockMember (step))
            continue;

        // pendingValues is a map, so the steps arrive in ascending order; the binary search below
        // depends on that.
        steps.push_back (step);
        velocities.push_back (values.first);
        timings.push_back (values.second);
    }

    if (steps.empty())
        return;

    const LiveGrooveEditor::ScopedUndoGroup undoStep (*e, "Drag steps");
    e->editMultipleSteps (steps, velocities, timings);
    e->commitEdit();

    for (const auto& block : blocks)
    {
        // Finds the first edited step at or after the block's start; the block is touched when
        // that step is not past its end. With steps 2, 6 and 9 edited, a block over 4 to 7 finds 6
        // and is updated with its own unchanged settings, so its hits are laid over the new
        // values.
        const auto touched = std::lower_bound (steps.begin(), steps.end(), block.startStep);

        if (touched != steps.end() && *touched <= block.endStep)
            e->updateGroupedBlock (block.id, block.subdivisions, block.tension, block.rotation);
    }

    // The block updates follow the first commit and need their own; undoStep is still in scope, so
    // both belong to one undo step.
    e->commitEdit();
    processor->signalChange (GrooveChangeMessage::GrooveChanged);
}

void StepGridGestures::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (locked)
        return;

    auto* e = engine();
    const int step = grid.getStepAtPosition (event.getPosition());

    // engine() is null without a processor as well, so this one check covers both.
    if (e == nullptr || step < 0 || step >= grid.getTotalSteps())
        return;

    e->editStep (step, 0.8f, 0.0f);
    e->commitEdit();
    writeDiagnosticLine ("GrooveEditor: Reset step " + juce::String (step) + " to default");
}

//==============================================================================
// Keys.

bool StepGridGestures::keyPressed (const juce::KeyPress& key)
{
    const bool isArrow = key.isKeyCode (juce::KeyPress::leftKey) || key.isKeyCode (juce::KeyPress::rightKey);

    // This stands before the locked check so that a run is closed even when the key itself is then
    // refused.
    if (! isArrow)
        endNudgeRun();

    if (locked)
        return false;

    // The key code is tested besides the text character, because a held modifier can change or
    // suppress the character. Lower-casing accepts G with shift or caps lock.
    if (juce::CharacterFunctions::toLowerCase (key.getTextCharacter()) == 'g'
        || juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()) == 'g')
    {
        // Ungrouping wins over grouping: with a block active, G does not look at the selection.
        const int activeBlockId = grid.getBlockControlPanel().getActiveBlockId();

        if (activeBlockId > 0)
        {
            auto* e = engine();

            if (e == nullptr)
                return false;

            grid.ungroupBlock (activeBlockId);
            return true;
        }

        if (grid.getSelectedSteps().size() >= 2 || grid.getLassoSelection().getNumSelected() >= 2)
        {
            grid.groupSelection();
            return true;
        }

        return false;
    }

    if (isArrow)
    {
        // A run of presses (a held key repeating, or taps until the keys are let go) is one undo step.
        if (! nudgeRunOpen && engine() != nullptr)
        {
            engine()->beginUndoGroup ("Nudge timing");
            nudgeRunOpen = true;
        }

        // A plain press moves the timing by 5 × 0.004 = 0.02 of a step, one with shift by 0.004.
        nudgeSelectedStep (key.isKeyCode (juce::KeyPress::leftKey), key.getModifiers().isShiftDown() ? 1 : 5);
        return true;
    }

    return false;
}

bool StepGridGestures::keyStateChanged (bool isKeyDown)
{
    // The run ends when both arrows are up, so changing from one to the other without letting go
    // stays in the same undo step.
    if (! isKeyDown && ! juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::leftKey)
                    && ! juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::rightKey))
        endNudgeRun();

    return false;
}

void StepGridGestures::focusLost()
{
    // Once the focus has gone, the release of the arrow key may be reported elsewhere, so the
    // group is closed now.
    endNudgeRun();
}

void StepGridGestures::endNudgeRun()
{
    if (! nudgeRunOpen)
        return;

    // Clearing the flag along with the one endUndoGroup call keeps begin and end paired, however
    // many of the callers arrive here.
    nudgeRunOpen = false;

    if (auto* e = engine())
        e->endUndoGroup();
}

void StepGridGestures::nudgeSelectedStep (bool left, int units)
{
    auto* e = engine();
    const int focusStep = grid.getFocusStep();

    if (focusStep < 0 || e == nullptr)
        return;

    auto* groove = e->getTemplateManager().getActiveForReading();
    // With no active groove the step count is taken as 64.
    const int total = groove != nullptr ? groove->getTotalSteps() : 64;

    if (focusStep >= total)
        return;

    const float velocity = e->getStepVelocity (focusStep);
    const float timing = e->getStepTiming (focusStep);
    const float change = (float) units * 0.004f;
    const float moved = juce::jlimit (-0.5f, 0.5f, left ? timing - change : timing + change);

    // The smallest nudge is 0.004, so this catches a timing already held at its limit. From 0.498
    // a plain press to the right gives 0.5; the next one changes nothing and makes no edit.
    if (std::abs (moved - timing) < 0.0001f)
        return;

    e->editStep (focusStep, velocity, moved);
    e->commitEdit();

    // During a drag the edit is committed without signalling the change from here.
    if (! dragState.isDragging)
        processor->signalChange (GrooveChangeMessage::GrooveChanged);

    grid.repaint();
}
