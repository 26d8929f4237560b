/*
 * Pins down the catalogue's public lookups and the behaviour of its adding and fallback
 * operations. The lookup tests run tables of cases against the shared factory catalogue. Tests
 * that add, replace or clear patterns, or set the depth, build their own catalogue with
 * buildQuietly, so their changes cannot reach other tests. They go through
 * VelocityPatternsTestAccess for the operations and type maps that are not public, and several
 * also compare the exact diagnostic lines written.
 */
#include "PatternTestSupport.h"

#include <gtest/gtest.h>

using namespace PatternTests;

namespace
{
    using Access = VelocityPatternsTestAccess;

    struct NameCase
    {
        const char* text;
        const char* id;     // "" when nothing is found
    };

    // Each text is a display name, optionally behind a prefix ending in "||". For "a||b||Swing"
    // the search uses "Swing" and gives "Jazz_Swing"; for "Swing||Genre" it uses "Genre", which no
    // pattern is named. Spaces are not trimmed, so " Swing" fails.
    const NameCase nameCases[] = {
        { "Basic Accent", "Basic_Accent" },
        { "Basic_Accent", "" },                    // ids are not names
        { "basic accent", "" },                    // exact, case included
        { "Straight", "Straight" },                // id and name alike
        { "Trap Hi-Hats", "Trap Hi-Hats" },
        { "Bhangra", "Bhangra" },
        { "Swing", "Jazz_Swing" },
        { "Genre||Swing", "Jazz_Swing" },          // only the part after the last "||" counts
        { "a||b||Swing", "Jazz_Swing" },
        { "||Swing", "Jazz_Swing" },
        { "Swing||", "" },
        { "Swing||Genre", "" },
        { " Swing", "" },
        { "", "" },
        { "6/8 Lilt", "Triplet_SixEight" },
        { "One Beat - Kick", "Fill_OneBeat_Kick" },
        { "Fusion - Soca x DnB", "Fusion_SocaDnB" },
        { "Hats - 1 & 3 Accent", "Hats_Accent_1_and_3" },
        { "Eighth Notes", "Filter_Eighths" },
        { "Reggae One-Drop Kick", "Reggae_Kick" },
    };

    struct HasCase
    {
        const char* text;
        bool found;
    };

    // Unlike the name search, this check accepts ids as well as names, and it does not strip a
    // prefix: "Genre||Swing" is not found here although findPatternIdByName resolves it.
    const HasCase hasCases[] = {
        { "Basic_Accent", true },  { "Basic Accent", true },
        { "basic_accent", false }, { "BASIC ACCENT", false },
        { "dynamic_wave", true },  { "Dynamic_Wave", false }, { "Wave", true },
        { "Jazz_Swing", true },    { "Swing", true },         { "Genre||Swing", false },
        { "", false },             { "No Such Pattern", false },
    };

    struct ListingCase
    {
        VelocityPatterns::PatternCategory category;
        const char* region;
        std::vector<juce::String> names;
    };

    // Each row holds the complete result in order, so adding a pattern to a listed category and
    // region means updating its row. Digits sort before letters, which puts "6/8 Lilt" first, and
    // a name comes before its own extensions, as "Big Chief" does before "Big Chief Hat".
    const ListingCase listingCases[] = {
        { VelocityPatterns::Basic, "", { "Backbeat", "Basic Accent", "Four on Floor", "Straight" } },
        { VelocityPatterns::Basic, "Rhythmic Filters", { "Dotted Eighths", "Eighth Notes" } },
        { VelocityPatterns::Basic, "Grid Change", { "6/8 Lilt", "Dotted Sixteenths", "Triplet Pulse", "Triplet Shuffle" } },
        { VelocityPatterns::Kicks, "", { "Boom Bap Kick", "Downbeats (1 & 3)", "Four on Floor (Live)", "Half-Time Kick",
                                         "R&B 1 (1 & 2+)", "R&B 2 (Complex)", "Syncopated Kick" } },
        { VelocityPatterns::Genre, "", { "Bebop", "Boom Bap", "Drum & Bass", "Dubstep", "House", "Swing", "Techno",
                                         "Trap Hi-Hats" } },
        { VelocityPatterns::World, "", {} },
        { VelocityPatterns::World, "african", {} },
        { VelocityPatterns::World, "Indian", { "Bhangra", "Rupak 7-beat", "Teental 16-beat" } },
        { VelocityPatterns::World, "Bulgarian", { "Lesnoto 9/8", "Pajdushko 5/16", "Rachenitsa 7/16" } },
        { VelocityPatterns::Funk, "Linear Funk",
          { "Linear Funk", "Linear Funk Hat", "Linear Funk Kick", "Linear Funk Snare",
            "Linear Funk Var 1", "Linear Funk Var 1 Hat", "Linear Funk Var 1 Kick", "Linear Funk Var 1 Snare",
            "Linear Funk Var 2", "Linear Funk Var 2 Hat", "Linear Funk Var 2 Kick", "Linear Funk Var 2 Snare" } },
        { VelocityPatterns::Funk, "New Orleans",
          { "Big Chief", "Big Chief Hat", "Big Chief Kick", "Big Chief Snare",
            "New Orleans Funk", "New Orleans Funk Hat", "New Orleans Funk Kick", "New Orleans Funk Snare",
            "New Orleans Funk Var 1", "New Orleans Funk Var 1 Hat", "New Orleans Funk Var 1 Kick",
            "New Orleans Funk Var 1 Snare", "New Orleans Funk Var 2", "New Orleans Funk Var 2 Hat",
            "New Orleans Funk Var 2 Kick", "New Orleans Funk Var 2 Snare" } },
        { VelocityPatterns::Funk, "", {} },
        { VelocityPatterns::Fills, "Nowhere", {} },
    };

    // Copies the strings into a standard vector so that results compare element by element, order
    // included, with the expected lists.
    std::vector<juce::String> toVector (const juce::StringArray& array)
    {
        return { array.begin(), array.end() };
    }
}

TEST (VelocityPatternLookups, FindPatternIdByName)
{
    for (const auto& c : nameCases)
        EXPECT_EQ (factoryCatalogue().findPatternIdByName (c.text), juce::String (c.id)) << "text \"" << c.text << "\"";
}

TEST (VelocityPatternLookups, HasPatternTakesIdsAndNamesExactly)
{
    // The expectation is not fatal, so one run reports each failing row, identified by its text.
    for (const auto& c : hasCases)
        EXPECT_EQ (factoryCatalogue().hasPattern (c.text), c.found) << "text \"" << c.text << "\"";
}

TEST (VelocityPatternLookups, NamesByCategoryAndRegionAreSortedIgnoringCase)
{
    for (const auto& c : listingCases)
        EXPECT_EQ (toVector (factoryCatalogue().getPatternNamesByCategoryAndRegion (c.category, c.region)), c.names)
            << "category " << c.category << ", region \"" << c.region << "\"";
}

TEST (VelocityPatternLookups, CategoryLabelsAreIndexedByCategory)
{
    const auto labels = VelocityPatterns::getAllCategoryNames();

    EXPECT_EQ (toVector (labels), (std::vector<juce::String> { "Basic", "Kicks", "Snares", "Hats", "Genre", "World",
                                                                "Dynamic", "Accent", "Experimental", "Fills", "Funk" }));
    // The list above fixes only the order of the labels. These lookups tie the enum to it: Hats
    // has to be 3 and Funk, the last label, has to be 10. A category inserted into the enum
    // without its label would shift Funk away from its text.
    EXPECT_EQ (labels[VelocityPatterns::Hats], "Hats");
    EXPECT_EQ (labels[VelocityPatterns::Funk], "Funk");
}

TEST (VelocityPatternLookups, GetPatternsWalksInStringOrder)
{
    const auto& patterns = factoryCatalogue().getPatterns();
    // Fatal, because begin() and rbegin() are dereferenced below and an empty map has no element
    // to read.
    ASSERT_FALSE (patterns.empty());

    // Upper-case initials sort before lower-case ones, a prefix before its extensions.
    EXPECT_EQ (patterns.begin()->first, "Accent_Every2");
    EXPECT_EQ (patterns.rbegin()->first, "dynamic_wave");
    // Map iterators have no less-than, so positions are compared as distances from the start. "T"
    // has a lower character code than "d", hence the capitalised id comes first.
    EXPECT_LT (std::distance (patterns.begin(), patterns.find ("Trap Hi-Hats")),
               std::distance (patterns.begin(), patterns.find ("dynamic_crescendo")));
    EXPECT_EQ (std::next (patterns.find ("Hat_Eighths"))->first, "Hat_Eighths_Open");
}

TEST (VelocityPatternLookups, NameSearchTakesTheFirstMatchInIdOrder)
{
    auto catalogue = buildQuietly();
    // The new id sorts after "Jazz_Swing", so the existing pattern still wins although two now
    // share the name.
    Access::addPatternDef (*catalogue, "zzz_LateDuplicate", "Swing", VelocityPatterns::Genre, { 0.5f }, {}, -1);
    EXPECT_EQ (catalogue->findPatternIdByName ("Swing"), "Jazz_Swing");

    // This one is added last but sorts first, which shows that the id decides the match and not
    // the order of adding.
    Access::addPatternDef (*catalogue, "AAA_EarlyDuplicate", "Swing", VelocityPatterns::Genre, { 0.5f }, {}, -1);
    EXPECT_EQ (catalogue->findPatternIdByName ("Swing"), "AAA_EarlyDuplicate");
}

TEST (VelocityPatternCatalogue, CreatePatternReplacesAnExistingIdInPlace)
{
    auto catalogue = buildQuietly();
    const auto countBefore = catalogue->getPatterns().size();

    // Only the replacement is captured here; the build report was already consumed inside
    // buildQuietly.
    const auto lines = captureDiagnosticLines ([&] {
        Access::createPattern (*catalogue, VelocityPatterns::KickDownbeats, "Straight", "Straight Again",
                               VelocityPatterns::Kicks, { 0.3f, 0.4f }, 16);
    });

    EXPECT_EQ (lines, (std::vector<std::string> { "Creating pattern - ID: 'Straight', Name: 'Straight Again'",
                                                   " Pattern created successfully: 'Straight'" }));
    // An unchanged count shows that the entry was overwritten under its id and no second one was
    // added.
    EXPECT_EQ (catalogue->getPatterns().size(), countBefore);

    // The reference is taken after the replacement, so it reads the stored pattern. Two values
    // with a length of 16 make it visible that createPattern does not derive the length.
    const auto& replaced = *catalogue->getPatterns().at ("Straight");
    EXPECT_EQ (replaced.name, "Straight Again");
    EXPECT_EQ (replaced.category, VelocityPatterns::Kicks);
    EXPECT_EQ (replaced.values, (std::vector<float> { 0.3f, 0.4f }));
    EXPECT_EQ (replaced.length, 16);                // taken as given, not counted
    EXPECT_EQ (replaced.region, "Test Region");
    EXPECT_TRUE (replaced.restMask.empty());
    EXPECT_EQ (replaced.timingDivision, -1);

    // The id takes the new type; the old type keeps pointing at the id.
    EXPECT_EQ (Access::idToType (*catalogue).at ("Straight"), VelocityPatterns::KickDownbeats);
    EXPECT_EQ (Access::typeToId (*catalogue).at (VelocityPatterns::KickDownbeats), "Straight");
    // The two maps are therefore not strict inverses: two types can lead to "Straight", while the
    // id leads back only to the latest one.
    EXPECT_EQ (Access::typeToId (*catalogue).at (VelocityPatterns::Straight), "Straight");
}

TEST (VelocityPatternCatalogue, CreatePatternRefusesIncompleteInput)
{
    struct Case
    {
        const char* id;
        const char* name;
        std::vector<float> values;
    };

    // Each row leaves out exactly one of the three required parts: name, id or values.
    const Case cases[] = {
        { "New_Pattern", "", { 0.5f } },
        { "", "New Pattern", { 0.5f } },
        { "New_Pattern", "New Pattern", {} },
    };

    for (const auto& c : cases)
    {
        // A fresh catalogue for each row keeps a wrongly accepted pattern from affecting the rows
        // after it.
        auto catalogue = buildQuietly();
        const auto countBefore = catalogue->getPatterns().size();

        const auto lines = captureDiagnosticLines ([&] {
            Access::createPattern (*catalogue, VelocityPatterns::ExperimentalStutter, c.id, c.name,
                                   VelocityPatterns::Experimental, c.values, 1);
        });

        // The request is logged before it is checked, so a refused call still writes its "Creating
        // pattern" line, followed by the error. The third row, for example, logs ID 'New_Pattern'
        // and Name 'New Pattern' first.
        EXPECT_EQ (lines, (std::vector<std::string> {
                              "Creating pattern - ID: '" + std::string (c.id) + "', Name: '" + c.name + "'",
                              "ERROR: createPattern called with invalid parameters" }));
        EXPECT_EQ (catalogue->getPatterns().size(), countBefore);
        // The type passed in already belongs to a factory pattern. A refusal has to happen before
        // the type maps are written, or this binding would now point at the rejected id.
        EXPECT_EQ (Access::typeToId (*catalogue).at (VelocityPatterns::ExperimentalStutter), "Experimental_Stutter");
        // hasPattern matches ids and names alike, so both spellings are tried to cover whichever
        // part the row supplied.
        EXPECT_FALSE (catalogue->hasPattern ("New_Pattern"));
        EXPECT_FALSE (catalogue->hasPattern ("New Pattern"));
    }
}

TEST (VelocityPatternCatalogue, AddPatternDefStoresSilentlyAndRefusesSilently)
{
    auto catalogue = buildQuietly();
    const auto countBefore = catalogue->getPatterns().size();

    // The same three omissions as for createPattern, made on one catalogue because none of them
    // may leave anything behind.
    const auto lines = captureDiagnosticLines ([&] {
        Access::addPatternDef (*catalogue, "New_Pattern", "", VelocityPatterns::Fills, { 0.5f }, {}, -1);
        Access::addPatternDef (*catalogue, "", "New Pattern", VelocityPatterns::Fills, { 0.5f }, {}, -1);
        Access::addPatternDef (*catalogue, "New_Pattern", "New Pattern", VelocityPatterns::Fills, {}, {}, -1);
    });

    // Silence is part of the contract here: createPattern reports a refusal in the log, while
    // addPatternDef gives no sign, so a caller has to look at the catalogue to notice.
    EXPECT_TRUE (lines.empty());
    EXPECT_EQ (catalogue->getPatterns().size(), countBefore);

    // A valid call counts its values and keeps mask and division as given.
    const auto addLines = captureDiagnosticLines ([&] {
        Access::addPatternDef (*catalogue, "New_Pattern", "New Pattern", VelocityPatterns::Fills,
                               { 0.5f, 0.0f, 0.7f }, { false, true }, 99);
    });

    EXPECT_TRUE (addLines.empty());
    // Fatal, so that at() below is not reached when the pattern was not added.
    ASSERT_EQ (catalogue->getPatterns().size(), countBefore + 1);

    const auto& added = *catalogue->getPatterns().at ("New_Pattern");
    // The length comes from the three values, whereas createPattern takes it as an argument. The
    // mask of two entries and the division 99 show that neither is adjusted to the values or
    // checked against a range.
    EXPECT_EQ (added.length, 3);
    EXPECT_EQ (added.restMask, (std::vector<bool> { false, true }));
    EXPECT_EQ (added.timingDivision, 99);
    // addPatternDef takes no type, so the pattern can be reached by id and name but has no entry
    // in the type maps.
    EXPECT_EQ (Access::idToType (*catalogue).count ("New_Pattern"), 0u);
}

TEST (VelocityPatternCatalogue, FallbackAddsNothingToACompleteCatalogue)
{
    auto catalogue = buildQuietly();
    const auto countBefore = catalogue->getPatterns().size();

    // The fallback logs its heading and the total even when it has nothing to create, so the
    // expected text is built from the count taken before the call.
    const auto lines = captureDiagnosticLines ([&] { Access::ensureBasicPatternsExist (*catalogue); });

    EXPECT_EQ (lines, (std::vector<std::string> { "=== ENSURING BASIC PATTERNS EXIST ===",
                                                   " Sufficient patterns available (" + std::to_string (countBefore)
                                                       + " patterns)" }));
    EXPECT_EQ (catalogue->getPatterns().size(), countBefore);
    // count() looks at ids only. The factory pattern has the id "Basic_Accent" and the name "Basic
    // Accent"; a fallback that compared ids alone would add a second pattern under the spelling
    // with a space.
    EXPECT_FALSE (catalogue->getPatterns().count ("Basic Accent"));   // the factory name satisfies it
}

TEST (VelocityPatternCatalogue, FallbackRebuildsAMinimalCatalogue)
{
    auto catalogue = buildQuietly();
    // Clears the patterns and both type maps together, so the bindings checked at the end can only
    // come from the fallback.
    Access::empty (*catalogue);

    const auto lines = captureDiagnosticLines ([&] { Access::ensureBasicPatternsExist (*catalogue); });

    // The order matters: "Straight" is created before "Basic Accent", each through createPattern
    // with its own pair of lines, and the total is reported last. Two patterns already count as
    // sufficient.
    EXPECT_EQ (lines, (std::vector<std::string> { "=== ENSURING BASIC PATTERNS EXIST ===",
                                                   "Creating default 'Straight' pattern",
                                                   "Creating pattern - ID: 'Straight', Name: 'Straight'",
                                                   " Pattern created successfully: 'Straight'",
                                                   "Creating 'Basic Accent' pattern",
                                                   "Creating pattern - ID: 'Basic Accent', Name: 'Basic Accent'",
                                                   " Pattern created successfully: 'Basic Accent'",
                                                   " Sufficient patterns available (2 patterns)" }));
    // Checked before the at() calls below, which would throw for a missing id.
    ASSERT_EQ (catalogue->getPatterns().size(), 2u);

    const auto& straight = *catalogue->getPatterns().at ("Straight");
    EXPECT_EQ (straight.category, VelocityPatterns::Basic);
    EXPECT_EQ (straight.values, std::vector<float> (16, 0.8f));
    EXPECT_EQ (straight.description, "Basic straight pattern");

    // The fallback version differs from the factory one: its id contains a space and its category
    // is Accent, not Basic.
    const auto& accent = *catalogue->getPatterns().at ("Basic Accent");
    EXPECT_EQ (accent.category, VelocityPatterns::Accent);
    // An eight-step figure played twice: 1.0 on steps 0 and 8, 0.9 on 4 and 12, 0.7 on the other
    // even steps and 0.6 on the odd ones.
    EXPECT_EQ (accent.values, (std::vector<float> { 1.0f, 0.6f, 0.7f, 0.6f, 0.9f, 0.6f, 0.7f, 0.6f,
                                                    1.0f, 0.6f, 0.7f, 0.6f, 0.9f, 0.6f, 0.7f, 0.6f }));
    EXPECT_EQ (accent.description, "Basic accent pattern");
    EXPECT_EQ (accent.length, 16);

    // The fallback binds its accent pattern to AccentEvery2, so a lookup by that type still leads
    // to a pattern in the minimal catalogue.
    EXPECT_EQ (Access::typeToId (*catalogue).at (VelocityPatterns::AccentEvery2), "Basic Accent");
    EXPECT_EQ (catalogue->findPatternIdByName ("Basic Accent"), "Basic Accent");
}

TEST (VelocityPatternCatalogue, DepthIsStoredAsGiven)
{
    auto catalogue = buildQuietly();
    // A new catalogue starts at full depth.
    EXPECT_EQ (catalogue->getVelocityPatternDepth(), 1.0f);

    // 1.7 and -0.5 lie outside the range from 0 to 1 and must come back unchanged, so the setter
    // does not clamp; code that needs a bounded depth has to limit it itself. Exact comparison
    // works because the same float is stored and returned.
    for (const auto depth : { 0.25f, 0.0f, 1.7f, -0.5f })
    {
        catalogue->setVelocityPatternDepth (depth);
        EXPECT_EQ (catalogue->getVelocityPatternDepth(), depth);
    }
}
