#pragma once

#include "plugin/GrooveEnvelope.h"

#include <juce_core/juce_core.h>

/** The data source of the preset browser: one kind of list (grooves, velocity patterns or
    combination methods) seen as categories of named presets. Providers keep no cache and no
    selection; every call answers from what they read now. Names are compared exactly.
    Message thread only. */
class PresetBrowserDataProvider
{
public:
    virtual ~PresetBrowserDataProvider() = default;

    /** The category names in display order; each is a valid argument of the calls below. */
    virtual juce::StringArray getCategoryNames() const = 0;

    /** The presets of one category, in display order; empty for an unknown category. */
    virtual juce::StringArray getPresetNamesForCategory (const juce::String& category) const = 0;

    /** The category the detail pane shows for a preset. */
    virtual juce::String getCategoryForPreset (const juce::String& preset) const = 0;

    /** Every preset, for the browser's "All" row. */
    virtual juce::StringArray getAllPresetNames() const = 0;

    virtual juce::String getBrowserTitle() const = 0;
    virtual juce::String getBrowserSubtitle() const = 0;

    /** The detail pane's text for a category; "" when there is none. */
    virtual juce::String getCategoryDescription (const juce::String& category) const = 0;

    /** True when the preset has a blend curve, written into envelope (left untouched otherwise);
        its row then draws a preview of the curve. */
    virtual bool getEnvelopeForPreset (const juce::String& preset, Swingloom::GrooveEnvelope& envelope) const;

    /** Height of a preset row in pixels; 0 or less leaves the browser's own 24. */
    virtual int getPresetRowHeight() const;
};
