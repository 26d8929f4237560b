/*
 * Fills one map of velocity patterns at construction and answers lookups by id, by display name,
 * or by category and region. The constructor runs the family builders in a fixed order, and
 * patterns enter the map through createPattern, which also ties a type to the id in both
 * directions, or through addPatternDef, which does not. Both reuse makeDefinition, and under both
 * a later pattern with the same id replaces the earlier one. The lookups only read the map, so
 * where several patterns share a name, the first in id order is found.
 */
#include "patterns/VelocityPatterns.h"

#include "model/groove/DiagnosticLine.h"

#include <exception>

namespace
{
    juce::String quoted (const juce::String& text)
    {
        return "'" + text + "'";
    }

    // Fills only the fields both ways of adding share. The rest mask, length and timing division
    // keep their defaults (empty, 0, -1), so a caller has to set at least the length.
    std::unique_ptr<VelocityPatterns::PatternDefinition> makeDefinition (const juce::String& id, const juce::String& name,
                                                                         VelocityPatterns::PatternCategory category,
                                                                         const std::vector<float>& values,
                                                                         const juce::String& description,
                                                                         const juce::String& region)
    {
        auto pattern = std::make_unique<VelocityPatterns::PatternDefinition>();
        pattern->id = id;
        pattern->name = name;
        pattern->category = category;
        pattern->values = values;
        pattern->description = description;
        pattern->region = region;
        return pattern;
    }
}

VelocityPatterns::VelocityPatterns()
{
    writeDiagnosticLine ("=== VELOCITY PATTERNS CONSTRUCTOR ===");

    try
    {
        // A std::exception from a family builder is handled inside this call, so the lines after
        // it run with whatever was built by then.
        initializeComprehensivePatterns();

        writeDiagnosticLine ("VelocityPatterns: Constructor completed");
        writeDiagnosticLine ("  Total patterns loaded: " + juce::String (patterns.size()));
        writeDiagnosticLine ("  Available patterns:");

        for (const auto& [id, pattern] : patterns)
            writeDiagnosticLine ("    - ID: " + quoted (id) + ", Name: " + quoted (pattern->name));
    }
    catch (const std::exception& e)
    {
        writeDiagnosticLine ("ERROR in VelocityPatterns constructor: " + juce::String (e.what()));
        ensureBasicPatternsExist();
    }
}

void VelocityPatterns::initializeComprehensivePatterns()
{
    writeDiagnosticLine ("=== INITIALIZING COMPREHENSIVE VELOCITY PATTERNS ===");

    // The three maps are emptied together, since a type binding left over would name an id that is
    // no longer in the catalogue.
    patterns.clear();
    typeToId.clear();
    idToType.clear();

    // A failure part-way keeps what was built so far: a short catalogue beats none.
    try
    {
        // Order matters twice: a later builder that reuses an id replaces the earlier pattern, and
        // a builder that throws skips all those after it. If initFillPatterns threw, the five
        // families before it would stay and the three after it would not be built.
        initCorePatterns();
        initWorldMusicPatterns();
        initShapePatterns();
        initFourBarVoicePatterns();
        initWorldDrumPatterns();
        initFillPatterns();
        initRhythmicFilters();
        initFreshHatPatterns();
        initRegionalWorldRhythms();

        writeDiagnosticLine ("=== PATTERNS INITIALIZED: " + juce::String (patterns.size()) + " total ===");
    }
    catch (const std::exception& e)
    {
        writeDiagnosticLine ("ERROR initializing patterns: " + juce::String (e.what()));
    }
}

void VelocityPatterns::createPattern (PatternType type, const juce::String& id, const juce::String& name,
                                      PatternCategory category, const std::vector<float>& values,
                                      const juce::String& description, int length, const juce::String& region)
{
    writeDiagnosticLine ("Creating pattern - ID: " + quoted (id) + ", Name: " + quoted (name));

    // Checked before any map is touched, so a refused pattern leaves neither an entry nor a type
    // binding behind.
    if (id.isEmpty() || name.isEmpty() || values.empty())
    {
        writeDiagnosticLine ("ERROR: createPattern called with invalid parameters");
        return;
    }

    auto pattern = makeDefinition (id, name, category, values, description, region);
    // Taken as passed, not derived from the values, so the caller keeps the two in step.
    pattern->length = length;

    // Replacing an entry destroys the old definition, so a pointer to it must not be kept across
    // this call.
    patterns[id] = std::move (pattern);
    // The two maps mirror each other only while each type is used with one id and each id with one
    // type.
    typeToId[type] = id;
    idToType[id] = type;

    writeDiagnosticLine (" Pattern created successfully: " + quoted (id));
}

void VelocityPatterns::addPatternDef (const juce::String& id, const juce::String& name, PatternCategory category,
                                      const std::vector<float>& values, const juce::String& description,
                                      const std::vector<bool>& restMask, const juce::String& region, int timingDivision)
{
    if (id.isEmpty() || name.isEmpty() || values.empty())
        return;

    auto pattern = makeDefinition (id, name, category, values, description, region);
    // The mask is stored unchecked; a non-empty one must have as many flags as there are values.
    pattern->restMask = restMask;
    pattern->length = static_cast<int> (values.size());
    pattern->timingDivision = timingDivision;

    patterns[id] = std::move (pattern);
}

void VelocityPatterns::ensureBasicPatternsExist()
{
    writeDiagnosticLine ("=== ENSURING BASIC PATTERNS EXIST ===");

    // A display name counts as well as an id, so a pattern called "Straight" under another id also
    // prevents the default.
    if (! hasPattern ("Straight"))
    {
        writeDiagnosticLine ("Creating default 'Straight' pattern");
        // The round brackets matter: they give sixteen steps of 0.8, where braces would give two
        // values, 16 and 0.8.
        createPattern (Straight, "Straight", "Straight", Basic, std::vector<float> (16, 0.8f),
                       "Basic straight pattern", 16, {});
    }

    if (! hasPattern ("Basic Accent"))
    {
        writeDiagnosticLine ("Creating 'Basic Accent' pattern");
        // Counting from 0, steps 0 and 8 get 1.0, steps 4 and 12 get 0.9, the other even steps 0.7
        // and the odd ones 0.6.
        createPattern (AccentEvery2, "Basic Accent", "Basic Accent", Accent,
                       { 1.0f, 0.6f, 0.7f, 0.6f, 0.9f, 0.6f, 0.7f, 0.6f,
                         1.0f, 0.6f, 0.7f, 0.6f, 0.9f, 0.6f, 0.7f, 0.6f },
                       "Basic accent pattern", 16, {});
    }

    writeDiagnosticLine (" Sufficient patterns available (" + juce::String (patterns.size()) + " patterns)");
}

bool VelocityPatterns::hasPattern (const juce::String& idOrName) const
{
    // The id is tried first because the map finds it directly; a name needs a scan of the entries.
    // A "group||name" text is compared whole here, unlike in findPatternIdByName.
    if (patterns.find (idOrName) != patterns.end())
        return true;

    for (const auto& entry : patterns)
        if (entry.second != nullptr && entry.second->name == idOrName)
            return true;

    return false;
}

juce::String VelocityPatterns::findPatternIdByName (const juce::String& text) const
{
    // Selectors may hand over "group||name" texts; only the name after the last separator counts.
    const auto name = text.contains ("||") ? text.fromLastOccurrenceOf ("||", false, false) : text;

    for (const auto& [id, pattern] : patterns)
        if (pattern != nullptr && pattern->name == name)
            return id;

    // Empty cannot be mistaken for a real id, because both adding methods refuse empty ids.
    return {};
}

juce::String VelocityPatterns::getDisplayName (const juce::String& idOrName) const
{
    auto found = patterns.find (idOrName);

    // An id wins over an equal display name. When the name search finds nothing, it returns an
    // empty id, which in turn finds no entry.
    if (found == patterns.end())
        found = patterns.find (findPatternIdByName (idOrName));

    return found != patterns.end() && found->second != nullptr ? found->second->name : juce::String();
}

juce::StringArray VelocityPatterns::getPatternNamesByCategoryAndRegion (PatternCategory category,
                                                                        const juce::String& region) const
{
    juce::StringArray names;

    for (const auto& entry : patterns)
    {
        const auto* pattern = entry.second.get();

        // An empty region selects only the patterns that have none; it does not mean all regions.
        if (pattern != nullptr && pattern->category == category && pattern->region == region)
            names.add (pattern->name);
    }

    names.sort (true);
    return names;
}

juce::StringArray VelocityPatterns::getAllCategoryNames()
{
    // A new category has to go in at the same position here and in PatternCategory.
    return { "Basic", "Kicks", "Snares", "Hats", "Genre", "World",
             "Dynamic", "Accent", "Experimental", "Fills", "Funk" };
}
