/*
 * Builds the step grid's popup menus and carries out what the user picks. show() gathers the
 * selected steps and opens one of three menus: quick selections when nothing is selected, block
 * actions when one grouped block holds the whole selection, otherwise selection actions. The menus
 * run asynchronously, so the choice arrives later in a callback, which hands it to the matching
 * apply method. Timing edits go to the engine as one undo step, while selecting, grouping and
 * ungrouping go back through the grid.
 */
#include "editor/stepgrid/StepGridContextMenu.h"

#include "editor/stepgrid/GrooveEditor.h"
#include "editor/stepgrid/PublishedGroove.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/look/GrooveCustomLookAndFeel.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace
{
// Menu item ids of the context menu.
constexpr int resetTimingId = 100;
constexpr int groupId = 101;
constexpr int ungroupId = 102;
constexpr int downbeatsId = 200;
constexpr int backbeatsId = 201;
constexpr int upbeatsId = 202;
// Template i gets the id 1000 + i, a range open at the top, so fixed ids must stay below it.
constexpr int firstTemplateId = 1000;

// The quick selections are beat positions of a sixteenth-note grid of four bars.
std::vector<int> quickSelection (int itemId)
{
    // Any other id, including the 0 of a dismissed menu, yields an empty list, which the callers
    // use as the test for a quick selection. Downbeats are 0, 8 up to 56, backbeats 4, 12 up to
    // 60, upbeats 2, 6 up to 62.
    std::vector<int> steps;

    if (itemId == downbeatsId)
        for (int s = 0; s < 64; s += 8) steps.push_back (s);
    else if (itemId == backbeatsId)
        for (int s = 4; s < 64; s += 8) steps.push_back (s);
    else if (itemId == upbeatsId)
        for (int s = 2; s < 64; s += 4) steps.push_back (s);

    return steps;
}

juce::PopupMenu makeQuickSelectionMenu (bool withCounts)
{
    juce::PopupMenu menu;
    menu.addItem (downbeatsId, withCounts ? "Select Downbeats (8)" : "Downbeats (8)");
    menu.addItem (backbeatsId, withCounts ? "Select Backbeats (8)" : "Backbeats (8)");
    menu.addItem (upbeatsId, withCounts ? "Select Upbeats (16)" : "Upbeats (16)");
    return menu;
}
} // namespace

StepGridContextMenu::StepGridContextMenu (GrooveEditor& gridToServe, PulseWeaverAudioProcessor& processorToUse)
    : grid (gridToServe), processor (processorToUse)
{
}

LiveGrooveEditor* StepGridContextMenu::engine() const noexcept
{
    return processor.getLiveGrooveEditor();
}

void StepGridContextMenu::show (juce::Point<int> screenPosition)
{
    auto* e = engine();
    const auto& selected = grid.getSelectedSteps();
    std::vector<int> steps (selected.begin(), selected.end());

    // The lasso's items count only when no step is selected.
    if (steps.empty())
        for (const int step : grid.getLassoSelection())
            steps.push_back (step);

    // Without an engine the grid is treated as sixteenths, so the quick selections stay on offer.
    const bool sixteenths = (e != nullptr ? e->getTimingParadigm() : Swingloom::SixteenthNotes) == Swingloom::SixteenthNotes;
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 })
                             .withParentComponent (&grid);
    juce::Component::SafePointer<GrooveEditor> safeGrid (&grid);

    if (steps.empty())
    {
        // The quick selections are fixed indices of a sixteenth grid and would land on other beats
        // in another division, so no menu opens.
        if (! sixteenths)
            return;

        auto menu = makeQuickSelectionMenu (true);
        menu.setLookAndFeel (&Swingloom::getSharedMenuLookAndFeel());
        // The call returns at once and the grid may be gone when the choice arrives, hence the
        // safe pointer in the callback.
        menu.showMenuAsync (options, [safeGrid] (int result)
        {
            if (safeGrid == nullptr || quickSelection (result).empty())
                return;

            safeGrid->selectSteps (quickSelection (result));
            safeGrid->repaint();
        });
        return;
    }

    std::optional<GroupedBlock> holdingBlock;

    if (e != nullptr)
    {
        const auto blocks = e->getGroupedBlocks();
        const int first = steps.front();
        const auto block = std::find_if (blocks.begin(), blocks.end(), [first] (const GroupedBlock& b)
                                         { return b.startStep <= first && first <= b.endStep; });

        // The block found by the first step must hold all the others too. With a block over 4..7,
        // steps 4 and 6 open the block menu, while 4 and 9 open the selection menu.
        if (block != blocks.end() && block->id >= 0
            && std::all_of (steps.begin(), steps.end(), [&block] (int s) { return block->startStep <= s && s <= block->endStep; }))
            holdingBlock = *block;
    }

    juce::PopupMenu menu;
    menu.setLookAndFeel (&Swingloom::getSharedMenuLookAndFeel());
    const int count = (int) steps.size();
    auto selectMenu = makeQuickSelectionMenu (false);
    selectMenu.setLookAndFeel (&Swingloom::getSharedMenuLookAndFeel());

    if (holdingBlock.has_value())
    {
        menu.addSectionHeader ("Grouped block (" + juce::String (count) + " steps)");
        menu.addSeparator();

        if (sixteenths)
        {
            menu.addSubMenu ("Select", selectMenu);
            menu.addSeparator();
        }

        menu.addItem (resetTimingId, "Reset Timing to Grid");
        menu.addSeparator();
        menu.addItem (ungroupId, "Ungroup");

        // Only the id goes into the callback, since the block copied here may be out of date by
        // the time an item is chosen.
        const int blockId = holdingBlock->id;
        menu.showMenuAsync (options, [this, safeGrid, steps, blockId] (int result)
        {
            // The grid owns this menu: while it lives, so does the menu.
            if (safeGrid != nullptr)
                applyBlockResult (result, steps, blockId);
        });
        return;
    }

    menu.addSectionHeader (juce::String (count) + " step" + (count > 1 ? "s" : "") + " selected");
    menu.addSeparator();

    if (sixteenths)
    {
        menu.addSubMenu ("Select", selectMenu);
        menu.addSeparator();
    }

    // The callback keeps its own copy of this list, so a chosen id maps back to the name shown
    // even if the library changes while the menu is open.
    const auto names = processor.getTemplateLibrary().getTemplateNames();
    juce::PopupMenu templates;
    templates.setLookAndFeel (&Swingloom::getSharedMenuLookAndFeel());
    templates.addSectionHeader ("Apply Timing Pattern");
    templates.addSeparator();

    for (int i = 0; i < names.size(); ++i)
        templates.addItem (firstTemplateId + i, names[i]);

    menu.addSubMenu ("Apply Timing from Template", templates);
    menu.addSeparator();
    menu.addItem (resetTimingId, "Reset Timing to Grid");
    menu.addItem (groupId, "Group (G)");

    menu.showMenuAsync (options, [this, safeGrid, steps, names] (int result)
    {
        if (safeGrid != nullptr)
            applySelectionResult (result, steps, names);
    });
}

void StepGridContextMenu::resetTimingToGrid (const std::vector<int>& steps)
{
    auto* e = engine();

    if (e == nullptr)
        return;

    const int total = PublishedGroove::totalSteps (e);
    // The group spans all the edits and the commit, making them one undo step.
    const LiveGrooveEditor::ScopedUndoGroup undoStep (*e, "Reset Timing to Grid");

    // The groove may have become shorter since the steps were gathered, so each index is checked
    // again. Passing the current velocity back leaves only the timing changed.
    for (const int step : steps)
        if (step >= 0 && step < total)
            e->editStep (step, e->getStepVelocity (step), 0.0f);

    e->commitEdit();
}

void StepGridContextMenu::applyTemplateTiming (const juce::String& name)
{
    auto* e = engine();

    if (e == nullptr)
        return;

    auto& library = processor.getTemplateLibrary();
    // Reads the selection as it stands now, not the steps captured when the menu opened.
    const auto& selected = grid.getSelectedSteps();
    std::vector<int> steps (selected.begin(), selected.end());

    if (steps.empty())
        for (const int step : grid.getLassoSelection())
            steps.push_back (step);

    // Timings are handed out by rank, so the steps must be in ascending order; the lasso's items
    // need not be.
    std::sort (steps.begin(), steps.end());

    if (steps.empty())
        return;

    // The library lends its groove (the library changes on this thread only); copy the timings
    // out before editing.
    std::vector<float> timings;
    {
        const auto* groove = std::as_const (library).getTemplate (name);

        // Leaving here, before the undo group opens, means an unknown name adds no undo step.
        if (groove == nullptr)
            return;

        const auto grooveLock = groove->lock();
        const int stepsPerBar = groove->getNumSteps();

        // The k-th selected step takes the template's step k, whatever its own position: steps 4,
        // 8 and 12 get the timings of 0, 1 and 2. With 16 steps per bar the seventeenth selected
        // step starts again at 0.
        for (size_t k = 0; k < steps.size(); ++k)
            timings.push_back (stepsPerBar > 0 ? groove->getStepTiming ((int) (k % (size_t) stepsPerBar)) : 0.0f);
    }

    const int total = PublishedGroove::totalSteps (e);
    const LiveGrooveEditor::ScopedUndoGroup undoStep (*e, "Apply Timing from Template");

    // A step outside the groove is skipped but keeps its place in timings, so the later steps
    // still get their own values.
    for (size_t k = 0; k < steps.size(); ++k)
        if (steps[k] >= 0 && steps[k] < total)
            e->editStep (steps[k], e->getStepVelocity (steps[k]), timings[k]);

    e->commitEdit();
}

// A dismissed menu returns 0, which matches no branch and changes nothing.
void StepGridContextMenu::applySelectionResult (int result, const std::vector<int>& steps, const juce::StringArray& names)
{
    if (result == resetTimingId)
    {
        resetTimingToGrid (steps);
        grid.repaint();
    }
    else if (result == groupId)
    {
        grid.groupSelection();
    }
    else if (! quickSelection (result).empty())
    {
        grid.selectSteps (quickSelection (result));
        grid.repaint();
    }
    else if (result >= firstTemplateId && result - firstTemplateId < names.size())
    {
        // The name is looked up again in the library, so a template removed in the meantime leaves
        // the groove as it was.
        applyTemplateTiming (names[result - firstTemplateId]);
        grid.repaint();
    }
}

void StepGridContextMenu::applyBlockResult (int result, const std::vector<int>& steps, int blockId)
{
    if (result == resetTimingId)
    {
        resetTimingToGrid (steps);
        grid.repaint();
    }
    else if (result == ungroupId)
    {
        // Ungrouping goes by the block's id and affects the whole block, even when only some of
        // its steps were selected.
        grid.ungroupBlock (blockId);
        grid.repaint();
    }
    else if (! quickSelection (result).empty())
    {
        grid.selectSteps (quickSelection (result));
        grid.repaint();
    }
}
