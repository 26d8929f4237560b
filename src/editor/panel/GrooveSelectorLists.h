#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

class PulseWeaverAudioProcessor;
class VelocityPatterns;

/** Fills the main panel's selector lists (Groove A, Groove B, Method and Velocity Pattern) from
    the processor's library and patterns. The lists hold what these functions put in them; which
    item shows, and the guard against reporting it, stay with the panel.

    Threads: message thread only. */
class GrooveSelectorLists
{
public:
    /** The library's grooves by category (an empty category reads "User Creations"), categories
        in name order except that the first ones lead and the last ones close the list. */
    using Categories = std::vector<std::pair<juce::String, juce::StringArray>>;
    static Categories groovesByCategory (PulseWeaverAudioProcessor&, const juce::StringArray& firstCategories,
                                         const juce::StringArray& lastCategories);

    /** Groove A and Groove B together, with the same categories and names; Groove B leads with
        "None". An empty library puts "No Templates Available" in Groove A, selected. Selects
        nothing else and notifies no one. Returns whether any groove is listed. */
    static bool fillGrooveSources (PulseWeaverAudioProcessor&, juce::ComboBox& grooveA, juce::ComboBox& grooveB);

    /** Groove A alone, the user's categories last; nothing selected. */
    static void fillGrooveA (PulseWeaverAudioProcessor&, juce::ComboBox& grooveA);

    /** Groove B alone, "None" first and the user's categories last; nothing selected. */
    static void fillGrooveB (PulseWeaverAudioProcessor&, juce::ComboBox& grooveB);

    /** The combination methods by family under headings, ids 1..28; nothing selected. */
    static void fillCombinationMethods (juce::ComboBox& methods);

    /** "None", then every named pattern under its category's heading; only "None" without
        patterns. */
    static void fillVelocityPatterns (const VelocityPatterns* patterns, juce::ComboBox& box);

    /** The first item (0-based, headings not counted) with exactly this text; -1 when none. */
    static int findItemIndex (const juce::ComboBox& box, const juce::String& text);

    /** Selects the first item with exactly this text, by its id, without notification; false when
        none has it. */
    static bool selectItemWithText (juce::ComboBox& box, const juce::String& text);

    GrooveSelectorLists() = delete;
};
