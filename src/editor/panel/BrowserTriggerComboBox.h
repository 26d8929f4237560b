#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A combo box that never shows its own item menu: a click calls onPopupRequested instead (the
    main panel opens the preset browser there). The items still give the box its displayed text
    and the ids by which the panel selects them. Message thread only. */
class BrowserTriggerComboBox : public juce::ComboBox
{
public:
    explicit BrowserTriggerComboBox (const juce::String& componentName = {});
    ~BrowserTriggerComboBox() override;

    /** Called in place of the item menu; empty by default. */
    std::function<void()> onPopupRequested;

    /** Calls onPopupRequested, then clears the framework's open-menu mark so the next click asks
        again. */
    void showPopup() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserTriggerComboBox)
};
