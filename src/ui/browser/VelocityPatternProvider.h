#pragma once

#include "patterns/VelocityPatterns.h"
#include "ui/browser/PresetBrowserDataProvider.h"

class PulseWeaverAudioProcessor;

/** Lists the velocity patterns of a processor's pattern library for the velocity pattern browser.
    A browser category is a pattern category alone ("Kicks") or joined with one of its regions by
    the separator " — " ("Basic — Grid Change"). The catalogue never changes after the processor
    is built, so nothing here locks. Message thread only. */
class VelocityPatternProvider final : public PresetBrowserDataProvider
{
public:
    /** The processor is borrowed and may be null (or hold no library): every list is then empty. */
    explicit VelocityPatternProvider (PulseWeaverAudioProcessor* processor);

    /** The text between a category and its region in a browser category name. */
    static juce::String getSeparator();

    /** Per pattern category in enumeration order, its regions sorted ignoring case, the empty
        region (the bare category name) first. */
    juce::StringArray getCategoryNames() const override;

    /** The patterns of a browser category sorted ignoring case; empty when the name does not parse. */
    juce::StringArray getPresetNamesForCategory (const juce::String& displayName) const override;

    /** The first browser category listing the pattern; "Unknown" when none does (so for "None"),
        "" without a library. */
    juce::String getCategoryForPreset (const juce::String& patternName) const override;

    /** "None", then each category's patterns in id order. */
    juce::StringArray getAllPresetNames() const override;
    juce::String getBrowserTitle() const override;
    juce::String getBrowserSubtitle() const override;

    /** A region's own text when it has one, else its category's; "" when neither has one. */
    juce::String getCategoryDescription (const juce::String& displayName) const override;

    /** Splits a browser category name into its pattern category (matched exactly) and region ("" for
        a bare name). False, with both outputs untouched, when the category part is no category. */
    static bool parseDisplayName (const juce::String& displayName,
                                  VelocityPatterns::PatternCategory& category,
                                  juce::String& region);

private:
    const VelocityPatterns* getLibrary() const;

    PulseWeaverAudioProcessor* const processor;
};
