#include "editor/panel/BrowserTriggerComboBox.h"

BrowserTriggerComboBox::BrowserTriggerComboBox (const juce::String& componentName)
    : juce::ComboBox (componentName)
{
}

BrowserTriggerComboBox::~BrowserTriggerComboBox()
{
    onPopupRequested = nullptr;
}

void BrowserTriggerComboBox::showPopup()
{
    if (onPopupRequested)
        onPopupRequested();

    // The framework marked the menu as open before asking for it; without clearing the mark the
    // box would ignore every later click.
    hidePopup();
}
