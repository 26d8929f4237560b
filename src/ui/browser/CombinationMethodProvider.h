#pragma once

#include "ui/browser/PresetBrowserDataProvider.h"

/** Lists the 28 ways of combining Groove A and Groove B in four groups, with a curve preview for
    each envelope method. Needs no processor; nothing in it changes. Message thread only. */
class CombinationMethodProvider final : public PresetBrowserDataProvider
{
public:
    CombinationMethodProvider();

    /** "Blend", "Alternate", "Complex", "Envelopes". */
    juce::StringArray getCategoryNames() const override;
    juce::StringArray getPresetNamesForCategory (const juce::String& group) const override;

    /** The first group listing the name; "Unknown" when none does. */
    juce::String getCategoryForPreset (const juce::String& name) const override;

    /** The four groups joined in their order. */
    juce::StringArray getAllPresetNames() const override;
    juce::String getBrowserTitle() const override;
    juce::String getBrowserSubtitle() const override;
    juce::String getCategoryDescription (const juce::String& group) const override;

    /** The curve of the fourteen envelope methods, the same the combination uses. */
    bool getEnvelopeForPreset (const juce::String& name, Swingloom::GrooveEnvelope& envelope) const override;

    /** 34: room for the curve preview. */
    int getPresetRowHeight() const override;

private:
    const juce::StringArray blendMethods;
    const juce::StringArray alternateMethods;
    const juce::StringArray complexMethods;
    const juce::StringArray envelopeMethods;
};
