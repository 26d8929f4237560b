#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BrowserTriggerComboBox;
class MainPanelActions;
class PresetBrowserDataProvider;
class PulseWeaverAudioProcessor;
class SelectorRow;

/** What the user does with the main panel's selector row: a pick in one of the four browsers, a
    choice in a list, Combine and Save (both list a new groove). The choices reach the panel's
    hooks, the processor's stored selections and the actions; what the row then shows is left to
    SelectorRow.

    Threads: message thread only. */
class SelectorActions : private juce::ComboBox::Listener
{
public:
    /** The row's boxes, children of the panel; borrowed, they outlive these actions. */
    struct Boxes
    {
        BrowserTriggerComboBox& grooveA;
        BrowserTriggerComboBox& grooveB;
        BrowserTriggerComboBox& method;
        BrowserTriggerComboBox& velocityPattern;
    };

    /** The panel's hooks for a groove and a velocity pattern, read at every call: the window binds
        them after the panel is built. They belong to the panel, which outlives these actions. */
    struct Hooks
    {
        const std::function<void (const juce::String&)>& grooveSelected;
        const std::function<void (const juce::String&)>& velocityPatternSelected;
    };

    /** Listens to the four boxes and opens a browser when one is clicked. The panel hosts the
        browser, the save dialog and the combine refusal; the step grid, when there is one, is
        redrawn after every choice in a list. The processor may be null. */
    SelectorActions (PulseWeaverAudioProcessor* processor, juce::Component& panel, juce::Component* stepGrid,
                     Boxes boxes, Hooks hooks, SelectorRow& selectors, MainPanelActions& actions);

    ~SelectorActions() override;

    /** Applies the pattern through the hook (or the processor when none is bound), after the step
        grid's question when the pattern needs another timing division; a cancel puts the selector
        back on the pattern the groove plays. */
    void requestVelocityPattern (const juce::String& name);

    /** Chooses Groove B as a pick does: the processor stores the name and Groove B shows it. A
        groove the library gained since the lists were built is listed first; a name neither the
        list nor the library holds changes nothing. */
    void chooseGrooveB (const juce::String& name);

    /** Chooses the combination method (1..28, 0 for none) as a pick does; another id changes
        nothing. */
    void chooseCombinationMethod (int methodId);

    /** The Combine button: combines Groove A and Groove B by the chosen method; the combined
        groove is listed and shown in Groove A, Groove B and the method stay. */
    void combine();

    /** The Save button: asks for a name and a category, then saves the playing groove and lists it. */
    void showSaveDialog();

private:
    void comboBoxChanged (juce::ComboBox*) override;

    /** At most one browser is open; each pick function may outlive these actions inside a browser
        that is still closing, and then does nothing. */
    void openBrowser (std::unique_ptr<PresetBrowserDataProvider> provider,
                      std::function<void (const juce::String&)> onSelect);
    std::function<void (const juce::String&)> pick (void (SelectorActions::*handler) (const juce::String&));

    void pickGrooveA (const juce::String& name);
    void pickGrooveB (const juce::String& name);
    void pickVelocityPattern (const juce::String& name);
    void pickCombinationMethod (const juce::String& name);

    void storeGrooveB (const juce::String& name);
    void storeCombinationMethod (int methodId);
    void save (const juce::String& name, const juce::String& category);

    PulseWeaverAudioProcessor* processor;   // borrowed; outlives these actions
    juce::Component& panel;
    juce::Component* stepGrid;              // borrowed; may be null
    Boxes boxes;
    Hooks hooks;
    SelectorRow& selectors;
    MainPanelActions& actions;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SelectorActions)
    JUCE_DECLARE_NON_COPYABLE (SelectorActions)
};
