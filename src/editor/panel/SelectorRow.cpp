/*
 * Fills the selector boxes and makes them show what the processor holds, without starting an
 * action. Selections are made silently and mostly under the programmaticUpdate flag, which
 * SelectorActions checks before it treats a change as the user's. Names are turned into list
 * positions and then into item ids, and a stored name that is not listed clears its box.
 * updateCombineButtonState then works out from the boxes whether combining is possible and, if
 * not, puts the reason in the button's tooltip.
 */
#include "editor/panel/SelectorRow.h"

#include "editor/panel/GrooveSelectorLists.h"
#include "editor/panel/PanelControlFactory.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/look/ColorScheme.h"

namespace ColorScheme = Swingloom::ColorScheme;

SelectorRow::SelectorRow (PulseWeaverAudioProcessor* processorToUse, Controls controlsToUse,
                          std::function<void()> readinessChanged)
    : processor (processorToUse),
      controls (controlsToUse),
      grooveBReadinessChanged (std::move (readinessChanged))
{
}

//==============================================================================
// Lists.

void SelectorRow::fillLists()
{
    controls.combine.setEnabled (false);

    GrooveSelectorLists::fillCombinationMethods (controls.method);
    updateCombineButtonState();

    fillGrooveA();
    fillVelocityPatterns();
    fillGrooveB();

    // Construction's guard ends here even where a list above could not be built.
    programmaticUpdate = false;
}

void SelectorRow::fillGrooveSources()
{
    // The flag stays up through the call to showCurrentGroove, whose guard restores the value it
    // found, here true.
    programmaticUpdate = true;

    if (processor != nullptr)
    {
        if (GrooveSelectorLists::fillGrooveSources (*processor, controls.grooveA, controls.grooveB))
            showCurrentGroove();
    }
    else
    {
        // Without a processor Groove B still offers None, with nothing selected: id 0 stands for
        // no selection.
        controls.grooveA.clear (juce::dontSendNotification);
        controls.grooveB.clear (juce::dontSendNotification);
        controls.grooveB.addItem ("None", 1);
        controls.grooveB.setSelectedId (0, juce::dontSendNotification);
    }

    programmaticUpdate = false;

    // The rebuild selected nothing in Groove B: it names its groove again.
    showStoredChoices();
}

void SelectorRow::fillGrooveA()
{
    // Static, so shared by every row in the process: a call made while a list is being filled
    // returns at once instead of starting a second fill.
    static bool isRefreshingTemplates = false;

    if (isRefreshingTemplates || processor == nullptr)
        return;

    const juce::ScopedValueSetter<bool> refreshing (isRefreshingTemplates, true);
    const juce::ScopedValueSetter<bool> guard (programmaticUpdate, true, false);

    GrooveSelectorLists::fillGrooveA (*processor, controls.grooveA);
    showCurrentGroove();
}

void SelectorRow::fillGrooveB()
{
    if (processor != nullptr)
        GrooveSelectorLists::fillGrooveB (*processor, controls.grooveB);
}

void SelectorRow::fillVelocityPatterns()
{
    static bool isRefreshingPatterns = false;

    if (isRefreshingPatterns)
        return;

    const juce::ScopedValueSetter<bool> refreshing (isRefreshingPatterns, true);
    programmaticUpdate = true;
    GrooveSelectorLists::fillVelocityPatterns (processor != nullptr ? processor->getVelocityPatterns() : nullptr,
                                               controls.velocityPattern);
    programmaticUpdate = false;
}

//==============================================================================
// Selections.

void SelectorRow::showGrooveA (const juce::String& name)
{
    // The three-argument form drops the flag to false at the end, whatever it was before; the
    // two-argument form in showCurrentGroove puts back the earlier value, which matters when a
    // fill already holds the flag.
    const juce::ScopedValueSetter<bool> guard (programmaticUpdate, true, false);
    showInGrooveA (name);
}

void SelectorRow::showCurrentGroove()
{
    if (processor == nullptr)
        return;

    const auto current = processor->getSettings().currentTemplate;
    const juce::ScopedValueSetter<bool> guard (programmaticUpdate, true);
    showInGrooveA (current);
}

void SelectorRow::showInGrooveA (const juce::String& name)
{
    auto& grooveA = controls.grooveA;

    // Most changes leave the groove's name alone: then there is nothing to look up.
    if (grooveA.getSelectedId() != 0 && grooveA.getText() == name)
        return;

    // An unlisted or empty name gives index -1 and id 0, so the box is cleared and its general
    // tooltip returns.
    const auto index = name.isNotEmpty() ? GrooveSelectorLists::findItemIndex (grooveA, name) : -1;
    grooveA.setSelectedId (index >= 0 ? grooveA.getItemId (index) : 0, juce::dontSendNotification);
    grooveA.setTooltip (index >= 0 ? name : juce::String (PanelControlFactory::grooveATooltip));

    // Combine needs a library groove in Groove A.
    updateCombineButtonState();
}

void SelectorRow::selectGrooveA (const juce::String& name)
{
    if (name.isEmpty())
        return;

    // Unlike showInGrooveA, a name that is not listed leaves the present selection alone.
    const auto index = GrooveSelectorLists::findItemIndex (controls.grooveA, name);

    if (index < 0)
        return;

    const juce::ScopedValueSetter<bool> guard (programmaticUpdate, true, false);
    // Relies on Groove A's item ids being the position plus one: index 4 is id 5.
    controls.grooveA.setSelectedId (index + 1, juce::dontSendNotification);
    controls.grooveA.setTooltip (name);
}

void SelectorRow::showStoredChoices()
{
    if (processor == nullptr)
        return;

    const auto settings = processor->getSettings();

    {
        const juce::ScopedValueSetter<bool> guard (programmaticUpdate, true);
        showInGrooveB (settings.selectedGroove2);

        auto& method = controls.method;

        if (method.getSelectedId() != settings.selectedCombinationMethod)
        {
            method.setSelectedId (settings.selectedCombinationMethod, juce::dontSendNotification);
            // If the list lacks the stored id, getSelectedId reads 0 afterwards and the general
            // tooltip is used.
            method.setTooltip (method.getSelectedId() > 0 ? method.getText() : juce::String (PanelControlFactory::methodTooltip));
        }
    }

    // Runs even when both boxes were already right, because Groove A may have changed since the
    // last check.
    updateCombineButtonState();
}

void SelectorRow::showInGrooveB (const juce::String& name)
{
    auto& grooveB = controls.grooveB;

    // Most changes leave the choice alone: then there is nothing to look up.
    if (grooveB.getSelectedId() != 0 && grooveB.getText() == name)
        return;

    const auto index = name.isNotEmpty() ? GrooveSelectorLists::findItemIndex (grooveB, name) : -1;
    grooveB.setSelectedId (index >= 0 ? grooveB.getItemId (index) : 0, juce::dontSendNotification);

    // "None" leads the list with id 1.
    grooveB.setTooltip (grooveB.getSelectedId() > 1 ? name : juce::String (PanelControlFactory::grooveBTooltip));
}

void SelectorRow::showPickedItem (juce::ComboBox& box, const juce::String& name)
{
    const juce::ScopedValueSetter<bool> guard (programmaticUpdate, true, false);
    GrooveSelectorLists::selectItemWithText (box, name);
    box.setTooltip (name);
}

void SelectorRow::showPlayingVelocityPattern()
{
    auto& box = controls.velocityPattern;
    const auto* patterns = processor != nullptr ? processor->getVelocityPatterns() : nullptr;
    // With no pattern list this is empty, so a box that still shows something is cleared below.
    const auto recorded = patterns != nullptr ? processor->getVelocityPattern() : juce::String();

    // Most changes leave the pattern alone: then there is nothing to look up.
    if (box.getSelectedId() != 0 ? box.getText() == recorded : recorded.isEmpty())
        return;

    // The groove records the pattern as it was applied, by id or by name; the list holds names.
    const auto name = patterns != nullptr ? patterns->getDisplayName (recorded) : juce::String();
    const auto index = name.isNotEmpty() ? GrooveSelectorLists::findItemIndex (box, name) : -1;
    const auto id = index >= 0 ? box.getItemId (index) : 0;

    // Catches a pattern recorded by id: that text differs from the display name in the box, so the
    // test above lets it through although the right item is already selected.
    if (box.getSelectedId() == id)
        return;

    const juce::ScopedValueSetter<bool> guard (programmaticUpdate, true);
    box.setSelectedId (id, juce::dontSendNotification);
    box.setTooltip (index >= 0 ? name : juce::String (PanelControlFactory::velocityPatternTooltip));
}

void SelectorRow::showCleared (const juce::String& loaded)
{
    // Groove A goes first: selectGrooveA does not touch the Combine button, and showStoredChoices
    // then judges it with the new groove in place.
    selectGrooveA (loaded);
    showStoredChoices();
    showPlayingVelocityPattern();
}

juce::String SelectorRow::listedGrooveOr (const juce::String& name) const
{
    // An empty list has no first entry to fall back on, so the name is then returned unchanged.
    if (GrooveSelectorLists::findItemIndex (controls.grooveA, name) < 0 && controls.grooveA.getNumItems() > 0)
        return controls.grooveA.getItemText (0);

    return name;
}

juce::String SelectorRow::findMissingForCombine() const
{
    // The first missing item decides the tooltip, and the processor is asked last, once both
    // grooves and a method are chosen. grooveBReady is a cached answer, so
    // updateCombineButtonState refreshes it before calling this.
    if (processor == nullptr || controls.grooveA.getSelectedId() <= 0)
        return noGrooveATooltip;

    if (! grooveBReady)
        return noGrooveBTooltip;

    if (controls.method.getSelectedId() <= 0)
        return noMethodTooltip;

    // The processor's refusal opens with what is wrong; the rest explains, for the alert.
    juce::String reason;

    // A reason of "Too short\n\nLonger text" is cut to "Too short"; one without a blank line is
    // returned whole.
    if (! processor->canCombineGrooves (controls.grooveA.getText(), controls.grooveB.getText(), reason))
        return reason.upToFirstOccurrenceOf ("\n\n", false, false);

    // Empty means ready to combine, so a refusal has to carry a reason to keep the button
    // disabled.
    return {};
}

void SelectorRow::updateCombineButtonState()
{
    auto& grooveB = controls.grooveB;
    auto& combine = controls.combine;

    // None is a real item with an id above 0, so the id test alone would count it as a choice.
    const auto ready = grooveB.getSelectedId() > 0 && grooveB.getText() != "None";

    if (ready != grooveBReady)
    {
        // Stored before the callback runs, so code reached from it sees the new state. The colour,
        // the method box and the callback are touched only when readiness flips.
        grooveBReady = ready;
        grooveB.getProperties().set ("onDeck", ! ready);
        grooveB.setColour (juce::ComboBox::textColourId,
                           ready ? juce::Colour (0xFF9A8CFFu) : ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x8C));
        grooveB.repaint();
        controls.method.setEnabled (ready);

        if (grooveBReadinessChanged)
            grooveBReadinessChanged();
    }

    const auto missing = findMissingForCombine();
    const auto enable = missing.isEmpty();
    // Set on every call, since the reason can change while the button stays disabled, for instance
    // from no Groove B to no method.
    combine.setTooltip (enable ? juce::String (PanelControlFactory::combineTooltip) : missing);

    if (combine.isEnabled() != enable)
    {
        combine.setEnabled (enable);
        combine.setColour (juce::TextButton::buttonColourId,
                           enable ? ColorScheme::electricCyan.withAlpha ((juce::uint8) 0xE6)
                                  : ColorScheme::surfaceDim.withAlpha ((juce::uint8) 0x99));
        combine.repaint();
    }
}
