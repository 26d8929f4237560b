/*
 * Turns what the user does in the selector boxes into loads, stored settings and new library
 * grooves. A box reports either a choice in its list, through comboBoxChanged, or a click that
 * opens a browser, whose pick comes back by name through a weakly bound callback. Groove A and
 * velocity picks go out through hooks; Groove B and the method are written into the processor's
 * settings first and then shown from there by SelectorRow. Selections made by SelectorRow itself
 * are filtered out by its programmatic flag, so that showing a state does not trigger the action
 * again.
 */
#include "editor/panel/SelectorActions.h"

#include "editor/panel/BrowserTriggerComboBox.h"
#include "editor/panel/GrooveSaveFlow.h"
#include "editor/panel/GrooveSelectorLists.h"
#include "editor/panel/MainPanelActions.h"
#include "editor/panel/SelectorRow.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/browser/CombinationMethodProvider.h"
#include "ui/browser/PresetBrowserOverlay.h"
#include "ui/browser/SaveGrooveDialog.h"
#include "ui/browser/TemplatePresetProvider.h"
#include "ui/browser/VelocityPatternProvider.h"

namespace
{
    /** Opens an undo group on the processor's engine that closes when the last copy of the result
        goes (or at once when there is no engine); safe to outlive the processor. */
    std::shared_ptr<void> openUndoGroup (PulseWeaverAudioProcessor* processor, const juce::String& name)
    {
        auto* engine = processor != nullptr ? processor->getLiveGrooveEditor() : nullptr;

        if (engine == nullptr)
            return {};

        engine->beginUndoGroup (name);

        // The pointer is null but still owns a deleter, which runs when the last copy dies; the
        // empty result above has none. A bool test is false in both cases, so it cannot tell
        // whether a group is open.
        return { nullptr, [weak = juce::WeakReference<PulseWeaverAudioProcessor> (processor)] (void*)
                 {
                     // The group may close after the processor has gone, so the engine is fetched
                     // anew instead of being kept as a raw pointer.
                     if (auto* owner = weak.get())
                         if (auto* e = owner->getLiveGrooveEditor())
                             e->endUndoGroup();
                 } };
    }
}

SelectorActions::SelectorActions (PulseWeaverAudioProcessor* processorToUse, juce::Component& panelToUse,
                                  juce::Component* stepGridToUse, Boxes boxesToUse, Hooks hooksToUse,
                                  SelectorRow& selectorsToUse, MainPanelActions& actionsToUse)
    : processor (processorToUse),
      panel (panelToUse),
      stepGrid (stepGridToUse),
      boxes (boxesToUse),
      hooks (hooksToUse),
      selectors (selectorsToUse),
      actions (actionsToUse)
{
    for (auto* box : { &boxes.grooveA, &boxes.velocityPattern, &boxes.grooveB, &boxes.method })
        box->addListener (this);

    // The browsing capture is not read anywhere: holding it is what keeps the undo group open.
    // Copies of the callback share it, so the group closes once, with the last copy.
    boxes.grooveA.onPopupRequested = [this]
    {
        // Every groove the browser loads until it closes (with its callback) is one undo step:
        // undo gives back the groove from before the browsing.
        openBrowser (std::make_unique<TemplatePresetProvider> (processor, "Groove A", "Load a groove into the editor"),
                     [load = pick (&SelectorActions::pickGrooveA), browsing = openUndoGroup (processor, "Browse Grooves")]
                     (const juce::String& name) { load (name); });
    };

    boxes.grooveB.onPopupRequested = [this]
    {
        openBrowser (std::make_unique<TemplatePresetProvider> (processor, "Groove B", "Select a groove to combine with Groove A"),
                     pick (&SelectorActions::pickGrooveB));
    };

    boxes.velocityPattern.onPopupRequested = [this]
    {
        openBrowser (std::make_unique<VelocityPatternProvider> (processor), pick (&SelectorActions::pickVelocityPattern));
    };

    boxes.method.onPopupRequested = [this]
    {
        openBrowser (std::make_unique<CombinationMethodProvider>(), pick (&SelectorActions::pickCombinationMethod));
    };
}

SelectorActions::~SelectorActions()
{
    // The boxes outlive this object and their popup callbacks capture a plain this, unlike the
    // picks handed to a browser, so both links are cut here.
    for (auto* box : { &boxes.grooveA, &boxes.velocityPattern, &boxes.grooveB, &boxes.method })
    {
        box->removeListener (this);
        box->onPopupRequested = nullptr;
    }
}

//==============================================================================
// A choice in a list.

void SelectorActions::comboBoxChanged (juce::ComboBox* box)
{
    // SelectorRow raises this flag while it fills and selects; without the test, refreshing a box
    // could load or store its content again.
    if (box == nullptr || selectors.isProgrammaticUpdateActive())
        return;

    const auto text = box->getText();

    if (box == &boxes.grooveA)
    {
        // Empty text means nothing is selected: no groove is loaded, but Combine is still
        // re-evaluated.
        if (text.isNotEmpty() && hooks.grooveSelected)
            hooks.grooveSelected (text);

        selectors.updateCombineButtonState();
    }
    else if (box == &boxes.velocityPattern)
    {
        if (text.isNotEmpty() && hooks.velocityPatternSelected)
            requestVelocityPattern (text);
    }
    else if (box == &boxes.grooveB)
    {
        selectors.updateCombineButtonState();
        // The text is stored as shown, so the None entry is stored as that word and can be found
        // in the list again.
        storeGrooveB (text);
    }
    else if (box == &boxes.method)
    {
        selectors.updateCombineButtonState();
        storeCombinationMethod (box->getSelectedId());
    }

    if (stepGrid != nullptr)
        stepGrid->repaint();
}

void SelectorActions::storeGrooveB (const juce::String& name)
{
    // The lambda holds name by reference, so it must run before changeSettings returns.
    if (processor != nullptr)
        processor->changeSettings ([&name] (PluginState::Settings& s) { s.selectedGroove2 = name; });
}

void SelectorActions::storeCombinationMethod (int methodId)
{
    if (processor != nullptr)
        processor->changeSettings ([methodId] (PluginState::Settings& s) { s.selectedCombinationMethod = methodId; });
}

//==============================================================================
// The browsers' picks.

void SelectorActions::openBrowser (std::unique_ptr<PresetBrowserDataProvider> provider,
                                   std::function<void (const juce::String&)> onSelect)
{
    PresetBrowserOverlay::show (&panel, std::move (provider), std::move (onSelect));
}

std::function<void (const juce::String&)> SelectorActions::pick (void (SelectorActions::*handler) (const juce::String&))
{
    return [weakThis = juce::WeakReference<SelectorActions> (this), handler] (const juce::String& name)
    {
        if (auto* self = weakThis.get())
            (self->*handler) (name);
    };
}

void SelectorActions::pickGrooveA (const juce::String& name)
{
    // Selecting here is silent, so comboBoxChanged does not run and the hook has to be called
    // explicitly.
    selectors.selectGrooveA (name);

    if (hooks.grooveSelected)
        hooks.grooveSelected (name);
}

void SelectorActions::pickGrooveB (const juce::String& name)
{
    chooseGrooveB (name);
}

void SelectorActions::pickVelocityPattern (const juce::String& name)
{
    // The box shows the pick before the request is settled; on a cancel the second callback in
    // requestVelocityPattern puts the playing pattern back.
    selectors.showPickedItem (boxes.velocityPattern, name);
    requestVelocityPattern (name);
}

void SelectorActions::pickCombinationMethod (const juce::String& name)
{
    // The browser hands over a name while the settings hold an id, so the name is looked up in the
    // box; an unknown name gives a negative index and changes nothing.
    const auto index = GrooveSelectorLists::findItemIndex (boxes.method, name);

    if (index >= 0)
        chooseCombinationMethod (boxes.method.getItemId (index));
}

void SelectorActions::chooseGrooveB (const juce::String& name)
{
    // A lambda and not a value, because the answer can change once the lists have been refilled.
    const auto listed = [this, &name] { return GrooveSelectorLists::findItemIndex (boxes.grooveB, name) >= 0; };

    if (name.isEmpty())
        return;

    if (! listed() && processor != nullptr && processor->getTemplateLibrary().contains (name))
        selectors.fillGrooveSources();

    if (! listed())
        return;

    // Storing comes first because showStoredChoices reads the settings back. Without a processor
    // both calls do nothing, so the box stays as it is.
    storeGrooveB (name);
    selectors.showStoredChoices();
}

void SelectorActions::chooseCombinationMethod (int methodId)
{
    // 0 skips the lookup since no list item can have that id: a combo box uses it for no
    // selection.
    if (methodId != 0 && boxes.method.indexOfItemId (methodId) < 0)
        return;

    storeCombinationMethod (methodId);
    selectors.showStoredChoices();
}

//==============================================================================
void SelectorActions::requestVelocityPattern (const juce::String& name)
{
    // Both callbacks hold a weak reference because the answer to a question can come after these
    // actions are gone.
    const juce::WeakReference<SelectorActions> weakThis (this);

    // The hook is read when the pattern is laid: a question may be answered after it was bound.
    actions.requestVelocityPattern (name,
                                    [weakThis] (const juce::String& pattern)
                                    {
                                        auto* self = weakThis.get();

                                        if (self == nullptr)
                                            return;

                                        if (self->hooks.velocityPatternSelected)
                                            self->hooks.velocityPatternSelected (pattern);
                                        else if (self->processor != nullptr)
                                            self->processor->applyVelocityPattern (pattern);
                                    },
                                    [weakThis]
                                    {
                                        if (auto* self = weakThis.get())
                                            self->selectors.showPlayingVelocityPattern();
                                    });
}

void SelectorActions::combine()
{
    // The method goes along as an id and as the text shown. An empty result means there is no new
    // groove, and the lists stay as they are.
    const auto combined = actions.combine (boxes.grooveA.getText(), boxes.grooveB.getText(), boxes.method.getSelectedId(),
                                           boxes.method.getText(), panel);

    // The new groove is loaded already: the rebuilt lists show it in Groove A.
    if (combined.has_value())
        selectors.fillGrooveSources();
}

void SelectorActions::showSaveDialog()
{
    SaveGrooveDialog::show (&panel, GrooveSaveFlow::getCategories(),
                            GrooveSaveFlow::makeDefaultName (juce::Time::getCurrentTime()),
                            [weakThis = juce::WeakReference<SelectorActions> (this)] (const juce::String& name, const juce::String& category)
                            {
                                if (auto* self = weakThis.get())
                                    self->save (name, category);
                            });
}

void SelectorActions::save (const juce::String& name, const juce::String& category)
{
    // The lists are rebuilt only after a save that reports success, which makes the new groove
    // selectable.
    if (actions.save (name, category))
        selectors.fillGrooveSources();
}
