#pragma once

#include "ui/browser/PresetBrowserDataProvider.h"

class PulseWeaverAudioProcessor;

/** Lists the grooves of a processor's library for the Groove A and Groove B browsers: categories
    with the showcase ones first and the user's own last, "Imported" and "User Creations" always
    present. Without a processor every list is empty. Message thread only. */
class TemplatePresetProvider final : public PresetBrowserDataProvider
{
public:
    /** The processor is borrowed and may be null; it must outlive the provider. */
    TemplatePresetProvider (PulseWeaverAudioProcessor* processor, const juce::String& title, const juce::String& subtitle);

    /** Takes the library's lock while it reads the grooves' categories. */
    juce::StringArray getCategoryNames() const override;
    juce::StringArray getPresetNamesForCategory (const juce::String& category) const override;

    /** "User Creations" for a name the library does not hold; "" without a processor. */
    juce::String getCategoryForPreset (const juce::String& preset) const override;
    juce::StringArray getAllPresetNames() const override;
    juce::String getBrowserTitle() const override;
    juce::String getBrowserSubtitle() const override;
    juce::String getCategoryDescription (const juce::String& category) const override;

private:
    PulseWeaverAudioProcessor* const processor;
    const juce::String title;
    const juce::String subtitle;
};
