/*
 * Carries a choice from the box to the engine and the engine's division back to the box. A pick is
 * turned into a division by its text, then the active groove is compared with the default grid; an
 * edited groove opens a modal window that answers later through a callback, and only then does the
 * switch run. The way back sets the box without notifying, so it never counts as a pick. The
 * engine is looked up through the processor at each use, not kept. Callbacks that may run late
 * check a SafePointer to the grid before they touch the selector.
 */
#include "editor/stepgrid/TimingDivisionSelector.h"

#include "editor/stepgrid/PublishedGroove.h"
#include "editor/stepgrid/TimingDivisionChoices.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/ComboBoxPopupStyler.h"
#include "ui/look/Fonts.h"
#include "ui/look/GrooveCustomLookAndFeel.h"

#include <cmath>
#include <utility>

namespace
{
namespace Palette = Swingloom::ColorScheme;

const juce::String timingParadigmTooltip =
    "Timing Paradigm - Select timing subdivision for the groove pattern. Changes the number of steps per bar "
    "and affects groove resolution. Standard note values (1/4, 1/8, 1/16) for regular subdivisions, triplets "
    "for 3-based timing, quintuplets for 5-based patterns.";
} // namespace

TimingDivisionSelector::TimingDivisionSelector (juce::Component& gridToJoin, PulseWeaverAudioProcessor* processorToUse)
    : grid (gridToJoin), processor (processorToUse)
{
    box.setEditableText (false);
    box.setJustificationType (juce::Justification::centredLeft);
    box.setTextWhenNothingSelected ("1/16 Notes");
    box.setColour (juce::ComboBox::backgroundColourId, Palette::surface.withAlpha ((juce::uint8) 0xE6));
    box.setColour (juce::ComboBox::outlineColourId, Palette::textSecondary.withAlpha ((juce::uint8) 0x26));
    box.setColour (juce::ComboBox::textColourId, Palette::textPrimary.withAlpha ((juce::uint8) 0xF2));
    box.setColour (juce::ComboBox::arrowColourId, Palette::textSecondary.withAlpha ((juce::uint8) 0xE6));
    box.setLookAndFeel (&Swingloom::getSharedComboBoxPopupStyler());
    TimingDivisionChoices::addItemsTo (box);
    box.setSelectedId (TimingDivisionChoices::sixteenthNotesId, juce::dontSendNotification);
    box.onChange = [this] { divisionChosen(); };
    box.setTooltip (timingParadigmTooltip);
    grid.addAndMakeVisible (box);

    readOut.setJustificationType (juce::Justification::centredLeft);
    readOut.setColour (juce::Label::textColourId, Palette::textSecondary);
    readOut.setColour (juce::Label::backgroundColourId, Palette::surface.withAlpha ((juce::uint8) 0xCC));
    readOut.setFont (Swingloom::Fonts::getFont (10.0f));
    grid.addAndMakeVisible (readOut);

    // Called separately because syncFromProcessor returns early without a processor, and the
    // read-out needs its text in that case too.
    updateDisplay();
    syncFromProcessor();
}

TimingDivisionSelector::~TimingDivisionSelector()
{
    // The box holds only a pointer to the shared styler, which it does not own; clearing it here
    // ends that use before the box is destroyed.
    box.setLookAndFeel (nullptr);
}

LiveGrooveEditor* TimingDivisionSelector::engine() const noexcept
{
    return processor != nullptr ? processor->getLiveGrooveEditor() : nullptr;
}

void TimingDivisionSelector::layOut (int gridWidth)
{
    box.setBounds (gridWidth - 135, 34, 120, 22);
    readOut.setBounds (gridWidth - 135, 60, 150, 18);
    // These backgrounds replace the ones set in the constructor, so a change of colour there shows
    // only until the first layout.
    box.setColour (juce::ComboBox::backgroundColourId, Palette::backgroundElevated.withAlpha ((juce::uint8) 0xF2));
    readOut.setColour (juce::Label::backgroundColourId, Palette::backgroundElevated.withAlpha ((juce::uint8) 0xE6));
}

void TimingDivisionSelector::divisionChosen()
{
    if (processor == nullptr)
        return;

    const auto division = TimingDivisionChoices::divisionForText (box.getText());
    // The confirmation may arrive long after this method has returned, when the grid and this
    // selector may be gone.
    juce::Component::SafePointer<juce::Component> safeGrid (&grid);

    // The grid owns this selector: while it lives, so does the selector.
    confirmChange (division, [this, safeGrid, division]
                   {
                       if (safeGrid != nullptr)
                           switchTo (division);
                   },
                   {});
}

void TimingDivisionSelector::switchTo (Swingloom::TimingDivision division)
{
    if (auto* e = engine())
    {
        // The blocks' clearing and the new grid are one undo step.
        const LiveGrooveEditor::ScopedGrooveReplacement replacement (*e, "Change Timing Division");
        // Must stay inside the replacement's scope, or undo would bring back the old grid without
        // its blocks.
        processor->clearAllGroupedBlocks();
        e->setTimingParadigm (division);

        // The default grid of the new division plays now, no library groove: named as at start-up,
        // inside the undo step, so that redo names it so again.
        processor->setCurrentTemplate ("Default");
    }

    // Runs once the replacement's scope has closed, so the read-out and the callback come after
    // the whole switch.
    updateDisplay();

    if (onDivisionSwitched != nullptr)
        onDivisionSwitched();
}

// Tells whether a switch would lose nothing the user made. It needs an engine, which confirmChange
// tests for first. In doubt it answers false, which leads to the question rather than to a silent
// erase.
bool TimingDivisionSelector::isDefaultGrid() const
{
    auto* e = engine();
    auto* groove = e->getTemplateManager().getActiveForReading();

    // Blocks held by the engine and blocks held by the groove both count as edits, so each list is
    // checked.
    if (groove == nullptr || ! e->getGroupedBlocks().empty())
        return false;

    {
        const auto sl = groove->lock();

        if (! groove->getGroupedBlocks().empty())
            return false;
    }

    const int stepsPerBar = groove->getNumSteps();
    const int total = stepsPerBar * groove->getNumBars();

    // With no steps the loop below would find no difference and report a default grid.
    if (stepsPerBar <= 0 || total <= 0)
        return false;

    const auto division = e->getTimingParadigm();

    for (int i = 0; i < total; ++i)
    {
        // One differing step is enough. A velocity of 0.805 still passes as 0.8 while 0.82 does
        // not; timing is held to 0.001 because the default offsets are themselves as small as
        // 0.01.
        if (groove->isStepMuted (i)
            || std::abs (groove->getStepVelocity (i) - 0.8f) > 0.01f
            || std::abs (groove->getStepTiming (i) - TimingDivisionChoices::defaultTiming (division, i, stepsPerBar)) > 0.001f)
            return false;
    }

    return true;
}

void TimingDivisionSelector::confirmChange (Swingloom::TimingDivision division,
                                            std::function<void()> onConfirm,
                                            std::function<void()> onCancel)
{
    // With nothing to confirm no question is asked, and onCancel is not called either.
    if (onConfirm == nullptr)
        return;

    // The order matters: isDefaultGrid uses the engine without testing it.
    if (engine() == nullptr || isDefaultGrid())
    {
        onConfirm();
        return;
    }

    showConfirmation (division, std::move (onConfirm), std::move (onCancel));
}

void TimingDivisionSelector::showConfirmation (Swingloom::TimingDivision division,
                                               std::function<void()> onConfirm,
                                               std::function<void()> onCancel)
{
    const juce::String message = juce::String ("Switching to ") + Swingloom::getTimingDivisionName (division)
        + " rebuilds the step grid, which will erase the current groove - steps, velocities, mutes and any grouped blocks.";

    // Owned by the modal state: the true passed last to enterModalState deletes the window once it
    // is dismissed, so nothing here may delete it.
    auto* window = new juce::AlertWindow ("Change timing paradigm?", message, juce::MessageBoxIconType::NoIcon, nullptr);
    window->setLookAndFeel (&Swingloom::getSharedMenuLookAndFeel());
    window->setColour (juce::AlertWindow::backgroundColourId, Palette::surface);
    window->setColour (juce::AlertWindow::outlineColourId, Palette::textSecondary.withAlpha ((juce::uint8) 0x26));
    window->setColour (juce::AlertWindow::textColourId, Palette::textPrimary.withAlpha ((juce::uint8) 0xF2));
    window->addButton ("Erase and change", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<juce::Component> safeGrid (&grid);
    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);

    // Returns at once; the lambda runs when the window closes. It holds its own copies of both
    // callbacks, since the parameters are gone by then.
    window->enterModalState (true, juce::ModalCallbackFunction::create (
        [this, safeGrid, safeWindow, onConfirm, onCancel] (int result)
        {
            // The look and feel is shared and outlasts this window, so the window lets go of it
            // before it is deleted, even when the grid no longer exists.
            if (safeWindow != nullptr)
                safeWindow->setLookAndFeel (nullptr);

            // Without the grid this selector is gone too, so neither its members nor the callbacks
            // may be used.
            if (safeGrid == nullptr)
                return;

            if (result == 1)
            {
                onConfirm();
                return;
            }

            // The box already shows the refused pick. It is put back before onCancel, so that the
            // callback finds box and engine in agreement. Any result other than 1 comes this way.
            syncFromProcessor();

            if (onCancel != nullptr)
                onCancel();
        }), true);

    // The window sits on the desktop, so its centre is given in screen coordinates.
    if (auto* top = grid.getTopLevelComponent())
        window->setCentrePosition (top->getScreenBounds().getCentre());
}

void TimingDivisionSelector::updateDisplay()
{
    auto* e = engine();
    const int stepsPerBar = e != nullptr && Swingloom::isTimingDivision (e->getTimingParadigm())
                                ? Swingloom::getStepsPerBar (e->getTimingParadigm())
                                : 16;

    // A short imported loop may make a groove of fewer bars than four.
    const int total = PublishedGroove::totalSteps (e);

    // When no total is known, four bars are assumed: 12 steps per bar then read as 48 in total.
    readOut.setText ("Steps per bar: " + juce::String (stepsPerBar)
                                  + " (Total: " + juce::String (total > 0 ? total : 4 * stepsPerBar) + ")",
                     juce::dontSendNotification);
}

void TimingDivisionSelector::syncFromProcessor()
{
    if (processor == nullptr)
        return;

    auto* e = engine();
    // Without an engine the box falls back to sixteenth notes, and so it does for a value that is
    // no timing division, through idForDivision.
    const auto division = e != nullptr ? e->getTimingParadigm() : Swingloom::SixteenthNotes;

    // A grid the box does not offer is named as it is rather than as the nearest item.
    if (Swingloom::isTimingDivision (division) && ! TimingDivisionChoices::offers (division))
        box.setText (Swingloom::getTimingDivisionName (division), juce::dontSendNotification);
    else
        box.setSelectedId (TimingDivisionChoices::idForDivision (division), juce::dontSendNotification);

    updateDisplay();
}
