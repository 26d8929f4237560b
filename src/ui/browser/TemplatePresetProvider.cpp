/*
 * Feeds a groove browser from the processor's template library and adds its own category order and
 * category texts. Category names pass through a sorted set and then three groups, while preset
 * names and a preset's category come straight from the processor's side. Nothing is cached, so
 * each list reflects the library at the moment of the call. A name returned by getCategoryNames()
 * is also the key for looking up presets and descriptions, so its spelling has to agree in each
 * place.
 */
#include "ui/browser/TemplatePresetProvider.h"

#include "plugin/PulseWeaverAudioProcessor.h"

#include <set>

namespace
{
    // The match is exact and case-sensitive: "showcase" in lower case would fall into the middle
    // group instead of the leading one.
    bool isShowcaseCategory (const juce::String& category)
    {
        return category == "Factory Presets" || category == "Showcase";
    }

    // Tested only after isShowcaseCategory() has said no, so a name added to both functions would
    // count as showcase.
    bool isUserCategory (const juce::String& category)
    {
        return category == "Custom Grooves" || category == "User" || category == "Custom";
    }
}

TemplatePresetProvider::TemplatePresetProvider (PulseWeaverAudioProcessor* processorToUse,
                                                const juce::String& titleToShow,
                                                const juce::String& subtitleToShow)
    : processor (processorToUse), title (titleToShow), subtitle (subtitleToShow)
{
}

// Collects the names in a set, then deals them into three groups. A library with "Showcase",
// "Primes", "Custom" and "12BitClassic" lists "Showcase" first, "12BitClassic" ahead of "Primes",
// and "Custom" at the end.
juce::StringArray TemplatePresetProvider::getCategoryNames() const
{
    if (processor == nullptr)
        return {};

    // Both always show, so the user knows where imports and saves will land.
    std::set<juce::String> categories { "User Creations", "Imported" };

    // The set absorbs duplicates, so a library that already has an "Imported" category still shows
    // it once. Blank names are dropped, as they would give a row without text.
    for (const auto& category : processor->getTemplateLibrary().getCategoryNames())
        if (category.isNotEmpty())
            categories.insert (category);

    juce::StringArray showcase, rest, user;

    // The set is walked in ascending, case-sensitive order, so each group comes out sorted without
    // a sort of its own; digits come before letters.
    for (const auto& category : categories)
    {
        if (isShowcaseCategory (category))
            showcase.add (category);
        else if (isUserCategory (category))
            user.add (category);
        else
            rest.add (category);
    }

    // The order of these two appends is the display order: showcase, the rest, then the user's.
    showcase.addArray (rest);
    showcase.addArray (user);
    return showcase;
}

juce::StringArray TemplatePresetProvider::getPresetNamesForCategory (const juce::String& category) const
{
    if (processor == nullptr)
        return {};

    return processor->getTemplateLibrary().getTemplateNamesByCategory (category);
}

juce::String TemplatePresetProvider::getCategoryForPreset (const juce::String& preset) const
{
    if (processor == nullptr)
        return {};

    // The processor supplies the fallback for an unknown name; only a missing processor is handled
    // here.
    return processor->getTemplateCategoryName (preset);
}

juce::StringArray TemplatePresetProvider::getAllPresetNames() const
{
    if (processor == nullptr)
        return {};

    return processor->getTemplateLibrary().getTemplateNames();
}

juce::String TemplatePresetProvider::getBrowserTitle() const
{
    return title;
}

juce::String TemplatePresetProvider::getBrowserSubtitle() const
{
    return subtitle;
}

juce::String TemplatePresetProvider::getCategoryDescription (const juce::String& category) const
{
    struct Entry
    {
        const char* category;
        const char* description;
    };

    // Plain character pointers keep the table a compile-time constant. The texts must stay ASCII,
    // because juce::String built from a plain char pointer expects that; other characters need an
    // explicit UTF-8 wrapper.
    static constexpr Entry descriptions[] = {
        { "12BitClassic", "The iconic 12-bit swing algorithm that defined hip-hop. Gritty, humanized feel from the father of the drum machine's legendary 1988 workstation." },
        { "90sSampler", "The 16-bit successor to the 12-bit classic. Same signature swing DNA with tighter timing - the workhorse of golden-era hip-hop, R&B, and jungle." },
        { "AnalogDrumBox", "A 2012 Quarrant and Vestrovo collaboration. Unique push-pull swing character bridging vintage analog warmth with modern sequencing precision." },
        { "ClassicSeq", "Tight 8-bit step sequencer from one of the first MIDI drum machines (1984). Grid-locked timing that shaped synth-pop and new wave." },
        { "ModernSeq", "Ultra-precise modern step sequencer from a 2020 American analog synth. Crisp, tight timing with a subtle contemporary groove feel." },
        { "NuclearDrumMachine", "Rock-solid timing from the pioneering 1982 digital drum machine. Punchy 8-bit groove engine behind countless '80s pop and new wave hits." },
        { "VintageSampler", "Warm, crunchy 12-bit character from the iconic 1987 sampling drum machine. The gritty groove backbone of East Coast hip-hop." },
        { "Hybrid", "Fusion grooves combining the feel of two different drum machines. Alternating patterns merge the character of both sources for unique, layered timing." },
        { "Factory Presets", "Curated showcase grooves demonstrating the range of timing feels available in Swingloom." },
        { "Showcase", "Curated showcase grooves demonstrating the range of timing feels available in Swingloom." },
        { "Custom Grooves", "User-created and imported grooves saved to your personal library." },
        { "User", "User-created and imported grooves saved to your personal library." },
        { "Custom", "User-created and imported grooves saved to your personal library." },
        { "Imported", "Grooves extracted from imported MIDI files. The original timing and velocity feel preserved from external sources." },
        { "Primes", "Grouped-block polyrhythms built from prime subdivision counts. Each bar (or half/double bar) is split into prime-number hits, stacking ratios like 23:29:31:37 that never line up. Flat and tapered variants." },
    };

    // A linear search with exact comparison, first match wins. A category without an entry gets an
    // empty text.
    for (const auto& entry : descriptions)
        if (category == entry.category)
            return entry.description;

    return {};
}
