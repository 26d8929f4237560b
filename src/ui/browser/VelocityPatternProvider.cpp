/*
 * Turns the processor's velocity pattern library into the flat category list a browser needs, by
 * folding category and region into one display name and taking it apart again on the way back.
 * getCategoryNames() builds the names with getSeparator(), and splitDisplayName() undoes that for
 * both parseDisplayName() and getCategoryDescription(). The numeric value of a pattern's category
 * doubles as its index into VelocityPatterns::getAllCategoryNames(), so the enumeration and that
 * list must keep the same order. The library pointer is fetched anew on each call, and the lists
 * are rebuilt rather than stored.
 */
#include "ui/browser/VelocityPatternProvider.h"

#include "plugin/PulseWeaverAudioProcessor.h"

namespace
{
    // The two halves of a display name. The flag tells a bare category from one that has the
    // separator but nothing after it, which an empty region alone could not show.
    struct DisplayNameParts
    {
        juce::String categoryPart;
        juce::String region;
        bool hasSeparator = false;
    };

    // Cuts at the first separator, so a region that contained the separator itself would stay
    // whole. For "Basic — Grid Change" the separator starts at character 5 and is 3 characters
    // long, so the region starts at character 8.
    DisplayNameParts splitDisplayName (const juce::String& displayName)
    {
        const auto separator = VelocityPatternProvider::getSeparator();
        const auto position = displayName.indexOf (separator);

        if (position < 0)
            return { displayName, {}, false };

        // length() counts characters, not UTF-8 bytes, which matches what indexOf() and
        // substring() use; a byte count would cut into the region, as the dash alone takes three
        // bytes.
        return { displayName.substring (0, position),
                 displayName.substring (position + separator.length()),
                 true };
    }

    // Keyed by category and region together, so the same region name could carry different texts
    // under two categories.
    struct RegionDescription
    {
        const char* category;
        const char* region;
        const char* description;
    };

    // Both keys are compared exactly, so renaming a category or region in the library without
    // changing its row here makes the browser fall back to the category's text.
    constexpr RegionDescription regionDescriptions[] = {
        { "Basic", "Grid Change", "Patterns that switch the groove off the default 1/16 note paradigm: triplet templates move it to 1/8 triplets, Dotted Sixteenths to 1/32. Applying one rebuilds the step grid, which replaces the current groove." },
        { "Basic", "Rhythmic Filters", "On/off masks that keep only the notes falling on a chosen subdivision and remove the rest from the groove: eighths, and dotted eighths for the delay-throw spacing that drifts across the bar line. Grid unchanged." },
        { "World", "African", "Sub-Saharan rhythms: Djembe (West African), Highlife (Ghanaian), Afrobeat (per-voice kick/snare/hat)." },
        { "World", "Latin", "Brazilian and Latin grooves: Samba surdo/caixa/ganza, Bossa Nova bass/cross-stick/hat, Reggaeton dembow." },
        { "World", "Caribbean", "Caribbean rhythms: Reggae one-drop (per-voice), Dancehall riddim." },
        { "World", "Bulgarian", "Bulgarian dance rhythms: Pajdushko (5/16), Rachenitsa (7/16), Lesnoto (9/8). Cut bar length to multiples of the underlying period." },
        { "World", "Romani", "Romani dances: 9/8 with elongated final group (2+2+2+3), Cocek 7/8 - distinct from Bulgarian groupings." },
        { "World", "Turkish", "Turkish circle and line dances: Halay (4/4 syncopated), Horon (7/16, 3+2+2), Zeybek (slow-majestic 9/8)." },
        { "World", "Greek", "Greek folk dances: Kalamatianos (7/8 slow), Tsamiko (3/4), Hasapiko (4/4 sailor's dance)." },
        { "World", "Macedonian", "Macedonian wedding and celebration meters: Eleno Mome (7/8 slow), Kopanica (11/16 fast)." },
        { "World", "Indian", "South Asian rhythms: Teental (16-beat tala), Rupak (7-beat tala), Bhangra (Punjabi folk)." },
        { "World", "Arabic", "Middle-Eastern dum-tek patterns: Maqsum, Saidi, Ayyub plus Levantine Dabke and Egyptian Baladi." },
        { "World", "Japanese", "Japanese taiko ensemble rhythm: weighted 1, syncopated tail." },
        { "Funk", "New Orleans", "Second-line funk: 3-3-2 clave kick/snare accents, plus Tambourel's \"Big Chief.\"" },
        { "Funk", "Linear Funk", "One voice at a time -- kick/hat/snare trade off across a continuous 16th-note stream, never simultaneous." },
        { "Funk", "Ghost Note Funk", "Layered 16th-note texture: soft ghost-note snare filling the gaps around accented downbeats." },
    };

    struct CategoryDescription
    {
        const char* category;
        const char* description;
    };

    // Used for bare category names and as the fallback for regions without a row in
    // regionDescriptions.
    constexpr CategoryDescription categoryDescriptions[] = {
        { "Basic", "Uniform, accented, backbeat, and four-on-the-floor velocity patterns." },
        { "Kicks", "Kick drum patterns: downbeats, four-on-the-floor, boom bap, half-time, syncopated, and R&B variations." },
        { "Snares", "Snare patterns: backbeats, ghost notes, flams, and accent variations (beat 2 vs beat 4 emphasis)." },
        { "Hats", "Hi-hat patterns: offbeats, eighth notes, sixteenths, open/closed variations, and accent placements." },
        { "Genre", "Hip-hop, jazz, house, techno, drum & bass, and dubstep velocity patterns." },
        { "World", "Samba, bossa nova, reggae, afrobeat, djembe, highlife, dancehall, dabke, taiko, and bhangra -- broken out per drum voice." },
        { "Dynamic", "Crescendo, decrescendo, wave, and pulse shapes that change velocity over time." },
        { "Accent", "Accent every 2, 3, 5, or 7 steps, plus syncopated accents for polyrhythmic feels." },
        { "Experimental", "Pseudo-random, Fibonacci, Euclidean, and stutter velocity distributions." },
        { "Fills", "Kick fills, snare rolls, building fills, and pickups for transitions. 3 empty bars + fill bar(s)." },
    };
}

VelocityPatternProvider::VelocityPatternProvider (PulseWeaverAudioProcessor* processorToUse)
    : processor (processorToUse)
{
}

juce::String VelocityPatternProvider::getSeparator()
{
    // Blank, em dash (U+2014), blank.
    return juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 "));
}

// Folds two cases, no processor and a processor without a library, into one null result, so
// callers need a single check.
const VelocityPatterns* VelocityPatternProvider::getLibrary() const
{
    return processor != nullptr ? processor->getVelocityPatterns() : nullptr;
}

// For each category, gathers the distinct regions of its patterns and emits one name per region.
// Patterns with the regions "", "Latin" and "African" under "World" give "World", "World —
// African" and "World — Latin". A category without patterns adds no name.
juce::StringArray VelocityPatternProvider::getCategoryNames() const
{
    const auto* library = getLibrary();

    if (library == nullptr)
        return {};

    const auto categoryNames = VelocityPatterns::getAllCategoryNames();
    const auto separator = getSeparator();
    juce::StringArray result;

    // The index is compared with the enumeration value below, so this loop sets the category
    // order; the library is scanned once per category.
    for (int category = 0; category < categoryNames.size(); ++category)
    {
        juce::StringArray regions;

        for (const auto& [id, pattern] : library->getPatterns())
        {
            juce::ignoreUnused (id);

            // Null entries are skipped. The duplicate check is case-sensitive, so "Latin" and
            // "latin" would count as two regions.
            if (pattern != nullptr && (int) pattern->category == category)
                regions.addIfNotAlreadyThere (pattern->region);
        }

        // Ignoring case puts the empty region, the bare category, first.
        regions.sort (true);

        for (const auto& region : regions)
            result.add (region.isEmpty() ? categoryNames[category]
                                         : categoryNames[category] + separator + region);
    }

    return result;
}

juce::StringArray VelocityPatternProvider::getPresetNamesForCategory (const juce::String& displayName) const
{
    const auto* library = getLibrary();
    // Left without a value on purpose of the out parameter: it is read only after
    // parseDisplayName() has returned true and filled it in.
    VelocityPatterns::PatternCategory category;
    juce::String region;

    if (library == nullptr || ! parseDisplayName (displayName, category, region))
        return {};

    return library->getPatternNamesByCategoryAndRegion (category, region);
}

// Works backwards through the public lists: it builds every category name and asks for each one's
// patterns until one contains the name, compared with case. This keeps the answer in step with
// what the browser shows, at the cost of repeated library scans.
juce::String VelocityPatternProvider::getCategoryForPreset (const juce::String& patternName) const
{
    if (getLibrary() == nullptr)
        return {};

    for (const auto& displayName : getCategoryNames())
        if (getPresetNamesForCategory (displayName).contains (patternName))
            return displayName;

    return "Unknown";
}

juce::StringArray VelocityPatternProvider::getAllPresetNames() const
{
    const auto* library = getLibrary();

    if (library == nullptr)
        return {};

    // Added only once a library is known to exist, so without one the list is truly empty and does
    // not even offer "None".
    juce::StringArray result { "None" };
    const auto numCategories = VelocityPatterns::getAllCategoryNames().size();

    // Walking the categories outside and the patterns inside groups the result by category. Names
    // are added without a duplicate check, so two patterns sharing a name both appear.
    for (int category = 0; category < numCategories; ++category)
        for (const auto& [id, pattern] : library->getPatterns())
        {
            juce::ignoreUnused (id);

            if (pattern != nullptr && (int) pattern->category == category)
                result.add (pattern->name);
        }

    return result;
}

juce::String VelocityPatternProvider::getBrowserTitle() const
{
    return "Velocity Patterns";
}

juce::String VelocityPatternProvider::getBrowserSubtitle() const
{
    return "Shape the dynamics of the current groove";
}

// Needs no library, as both tables are constants. "World — Latin" finds its region row; "Kicks —
// Other" finds none and gets the text for "Kicks".
juce::String VelocityPatternProvider::getCategoryDescription (const juce::String& displayName) const
{
    const auto parts = splitDisplayName (displayName);

    if (parts.hasSeparator)
        for (const auto& entry : regionDescriptions)
            if (parts.categoryPart == entry.category && parts.region == entry.region)
                return entry.description;

    for (const auto& entry : categoryDescriptions)
        if (parts.categoryPart == entry.category)
            return entry.description;

    return {};
}

bool VelocityPatternProvider::parseDisplayName (const juce::String& displayName,
                                                VelocityPatterns::PatternCategory& category,
                                                juce::String& region)
{
    // Only the category part is checked. Any region text is accepted, so a true result does not
    // mean that patterns exist for it.
    const auto parts = splitDisplayName (displayName);
    const auto index = VelocityPatterns::getAllCategoryNames().indexOf (parts.categoryPart, false);

    if (index < 0)
        return false;

    // The cast relies on the list position being the enumeration value; the outputs are written
    // only after the index has passed the check above.
    category = (VelocityPatterns::PatternCategory) index;
    region = parts.region;
    return true;
}
