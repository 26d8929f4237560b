/*
 * Base answers that turn off the curve preview and custom row height.
 */
#include "ui/browser/PresetBrowserDataProvider.h"

bool PresetBrowserDataProvider::getEnvelopeForPreset (const juce::String&, Swingloom::GrooveEnvelope&) const
{
    return false;
}

int PresetBrowserDataProvider::getPresetRowHeight() const
{
    return 0;
}
