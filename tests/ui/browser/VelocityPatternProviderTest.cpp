/*
 * Checks that a VelocityPatternProvider presents the processor's velocity patterns as browser
 * categories named by category alone or by category, separator and region. Display names are the
 * key in both directions: the provider builds them for its list, and parseDisplayName splits them
 * again to find the patterns. The fixture tests compare the provider's lists with the catalogue
 * they come from, so they hold as patterns are added. Parsing, descriptions and the null-processor
 * case are tested without the fixture.
 */
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/browser/VelocityPatternProvider.h"

#include <gtest/gtest.h>

namespace
{
    // Literals holding the em dash need this explicit decoding, because the plain juce::String
    // constructor expects ASCII and would not read the three bytes as one character.
    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    /** A provider over a real processor and its full pattern catalogue. */
    class VelocityPatternProviderTest : public testing::Test
    {
    protected:
        // Dereferences the pointer directly, so the tests rely on the processor having its
        // catalogue once it is constructed.
        const VelocityPatterns& catalogue() const { return *processor.getVelocityPatterns(); }

        PulseWeaverAudioProcessor processor;
        VelocityPatternProvider provider { &processor };
    };
}

TEST (VelocityPatternProviderNames, TheSeparatorIsABlankAnEmDashAndABlank)
{
    const auto separator = VelocityPatternProvider::getSeparator();

    // Stops the test on a wrong length, since the checks below index characters 0 to 2.
    ASSERT_EQ (separator.length(), 3);
    EXPECT_EQ (separator[0], ' ');
    EXPECT_EQ (separator[1], (juce::juce_wchar) 0x2014);
    EXPECT_EQ (separator[2], ' ');
    // One byte for each blank and three for the em dash make five, although the length in
    // characters is three.
    EXPECT_EQ (separator.getNumBytesAsUTF8(), (size_t) 5);
}

TEST (VelocityPatternProviderNames, ParsesOnlyExactCategoryNames)
{
    struct Case
    {
        // Raw UTF-8 bytes, which have to go through utf8() before they are compared or parsed.
        const char* displayName;
        bool parses;
        // Read only for rows that parse; the failing rows leave it value-initialised.
        VelocityPatterns::PatternCategory category;
        const char* region;
    };

    // The split happens at the first separator, so "Funk — A — B" gives the region "A — B", and an
    // empty region after the separator still parses. Both blanks belong to the separator, so the
    // dash alone or a hyphen does not split. The row without blanks uses two adjacent literals
    // because the C of "Caribbean" is a hex digit and would otherwise be read as part of the
    // escape before it.
    const Case cases[] = {
        { "World \xe2\x80\x94 Caribbean", true, VelocityPatterns::World, "Caribbean" },
        { "Basic \xe2\x80\x94 Grid Change", true, VelocityPatterns::Basic, "Grid Change" },
        { "Kicks", true, VelocityPatterns::Kicks, "" },
        { "Funk \xe2\x80\x94 ", true, VelocityPatterns::Funk, "" },
        { "Funk \xe2\x80\x94 A \xe2\x80\x94 B", true, VelocityPatterns::Funk, "A \xe2\x80\x94 B" },
        { "kicks", false, {}, "" },
        { "world \xe2\x80\x94 Caribbean", false, {}, "" },
        { "Planet \xe2\x80\x94 Caribbean", false, {}, "" },
        { "World\xe2\x80\x94" "Caribbean", false, {}, "" },
        { "World - Caribbean", false, {}, "" },
        { "", false, {}, "" },
    };

    for (const auto& c : cases)
    {
        // Experimental and "untouched" are results no row expects, so they reveal whether a failed
        // parse wrote to its outputs.
        auto category = VelocityPatterns::Experimental;
        juce::String region ("untouched");

        EXPECT_EQ (VelocityPatternProvider::parseDisplayName (utf8 (c.displayName), category, region), c.parses) << c.displayName;

        if (c.parses)
        {
            EXPECT_EQ (category, c.category) << c.displayName;
            EXPECT_EQ (region, utf8 (c.region)) << c.displayName;
        }
        else
        {
            EXPECT_EQ (category, VelocityPatterns::Experimental) << c.displayName;
            EXPECT_EQ (region, "untouched") << c.displayName;
        }
    }
}

TEST_F (VelocityPatternProviderTest, CategoriesRunInCatalogueOrderWithRegionsSortedIgnoringCase)
{
    const auto names = provider.getCategoryNames();
    const auto dash = VelocityPatternProvider::getSeparator();

    // Eleven names keep the two groups of fixed indexes apart: the front uses 0 to 7, and the last
    // three would then be 8, 9 and 10.
    ASSERT_GE (names.size(), 11);
    EXPECT_EQ (names[0], "Basic");
    EXPECT_EQ (names[1], "Basic" + dash + "Grid Change");
    EXPECT_EQ (names[2], "Basic" + dash + "Rhythmic Filters");
    EXPECT_EQ (names[3], "Kicks");
    EXPECT_EQ (names[4], "Snares");
    EXPECT_EQ (names[5], "Hats");
    EXPECT_EQ (names[6], "Genre");
    // The number of World regions is left open, so from here on positions are taken from the end
    // of the list or relative to "Dynamic".
    EXPECT_TRUE (names[7].startsWith ("World" + dash));
    EXPECT_EQ (names[names.size() - 3], "Funk" + dash + "Ghost Note Funk");
    EXPECT_EQ (names[names.size() - 2], "Funk" + dash + "Linear Funk");
    EXPECT_EQ (names[names.size() - 1], "Funk" + dash + "New Orleans");

    // Every World and Funk pattern has a region, so neither shows bare.
    EXPECT_FALSE (names.contains ("World"));
    EXPECT_FALSE (names.contains ("Funk"));

    const auto dynamic = names.indexOf ("Dynamic");
    // Index 7 is already a World region, so "Dynamic" has to come later. This also catches the -1
    // that indexOf gives for a missing name.
    ASSERT_GT (dynamic, 7);
    EXPECT_TRUE (names[dynamic - 1].startsWith ("World" + dash));
    EXPECT_EQ (names[dynamic + 1], "Accent");
    EXPECT_EQ (names[dynamic + 2], "Experimental");
    EXPECT_EQ (names[dynamic + 3], "Fills");

    // Within a category: the bare name first, then its regions ignoring case, each once.
    int previousCategory = -1;
    juce::String previousRegion;

    // The previous category starts at -1, below every enumerator, so the first name is not
    // compared with a region that does not exist yet.
    for (const auto& name : names)
    {
        // Left uninitialised because a successful parse sets it, and the assertion ends the test
        // before it is read otherwise.
        VelocityPatterns::PatternCategory category;
        juce::String region;
        ASSERT_TRUE (VelocityPatternProvider::parseDisplayName (name, category, region)) << name;
        ASSERT_GE ((int) category, previousCategory) << name;

        if ((int) category == previousCategory)
        {
            // Strictly less rejects repeats, including regions that differ only in case. A bare
            // name has an empty region and so sorts first: "", then "Grid Change", then "Rhythmic
            // Filters" for Basic.
            EXPECT_LT (previousRegion.compareIgnoreCase (region), 0) << name;
        }

        previousCategory = (int) category;
        previousRegion = region;
    }
}

TEST_F (VelocityPatternProviderTest, EveryCategoryParsesBackAndListsItsPatterns)
{
    // Indexed by the enumerator's value below, so the names must stay in the order of the enum.
    const auto categoryNames = VelocityPatterns::getAllCategoryNames();
    int listed = 0;

    for (const auto& name : provider.getCategoryNames())
    {
        VelocityPatterns::PatternCategory category;
        juce::String region;
        ASSERT_TRUE (VelocityPatternProvider::parseDisplayName (name, category, region)) << name;

        // A name with an empty region is rebuilt without the separator, so a listed "Funk — "
        // would come back as "Funk" and fail.
        const auto rebuilt = region.isEmpty() ? categoryNames[category]
                                              : categoryNames[category] + VelocityPatternProvider::getSeparator() + region;
        EXPECT_EQ (rebuilt, name);

        const auto presets = provider.getPresetNamesForCategory (name);
        EXPECT_FALSE (presets.isEmpty()) << name;
        EXPECT_EQ (presets, catalogue().getPatternNamesByCategoryAndRegion (category, region)) << name;
        listed += presets.size();
    }

    // Each pattern has to be listed under exactly one display name for the sum to match; the
    // "None" entry of the full list belongs to no category.
    EXPECT_EQ (listed, (int) catalogue().getPatterns().size());
    EXPECT_TRUE (provider.getPresetNamesForCategory ("kicks").isEmpty());
    EXPECT_TRUE (provider.getPresetNamesForCategory ("All").isEmpty());
}

TEST_F (VelocityPatternProviderTest, TheAllListIsNoneThenTheCatalogueInIdOrderPerCategory)
{
    const auto all = provider.getAllPresetNames();

    ASSERT_EQ (all.size(), (int) catalogue().getPatterns().size() + 1);
    EXPECT_EQ (all[0], "None");

    juce::StringArray expected { "None" };

    // Walking the whole catalogue once per category groups the patterns by category while keeping
    // the catalogue's own order inside each group.
    for (int category = 0; category < VelocityPatterns::getAllCategoryNames().size(); ++category)
        for (const auto& entry : catalogue().getPatterns())
            if ((int) entry.second->category == category)
                expected.add (entry.second->name);

    EXPECT_EQ (all, expected);

    // Id order, not the name order the category lists use.
    const auto kicks = provider.getPresetNamesForCategory ("Kicks");
    juce::StringArray kicksInAll;

    // Picks the kick patterns out by name, so the comparison below also needs those names to be
    // unique across the full list.
    for (const auto& name : all)
        if (kicks.contains (name))
            kicksInAll.add (name);

    juce::StringArray kicksSorted (kicksInAll);
    // Sorting while ignoring case turns the id order into the order of the category list.
    kicksSorted.sort (true);
    EXPECT_EQ (kicksSorted, kicks);
}

// The lookup goes by name alone, so a name used in several categories resolves to the earliest of
// them in list order.
TEST_F (VelocityPatternProviderTest, APatternReportsTheFirstCategoryListingIt)
{
    const auto dash = VelocityPatternProvider::getSeparator();

    EXPECT_EQ (provider.getCategoryForPreset ("None"), "Unknown");
    EXPECT_EQ (provider.getCategoryForPreset ("No Such Pattern"), "Unknown");

    for (const auto& name : provider.getCategoryNames())
    {
        const auto presets = provider.getPresetNamesForCategory (name);

        for (const auto& preset : presets)
        {
            const auto reported = provider.getCategoryForPreset (preset);
            const auto categories = provider.getCategoryNames();
            // "Unknown" would pass this check, because its index is -1. The next line catches it,
            // as that category lists no presets.
            ASSERT_LE (categories.indexOf (reported), categories.indexOf (name)) << preset;
            EXPECT_TRUE (provider.getPresetNamesForCategory (reported).contains (preset)) << preset;
        }
    }

    // Only the bare "Basic" category comes before this one, so the exact answer holds as long as
    // no pattern there shares a name with a Grid Change pattern.
    for (const auto& entry : catalogue().getPatterns())
    {
        if (entry.second->category == VelocityPatterns::Basic && entry.second->region == "Grid Change")
        {
            EXPECT_EQ (provider.getCategoryForPreset (entry.second->name), "Basic" + dash + "Grid Change");
        }
    }
}

TEST_F (VelocityPatternProviderTest, TitlesAndDefaults)
{
    EXPECT_EQ (provider.getBrowserTitle(), "Velocity Patterns");
    EXPECT_EQ (provider.getBrowserSubtitle(), "Shape the dynamics of the current groove");
    EXPECT_EQ (provider.getPresetRowHeight(), 0);

    Swingloom::GrooveEnvelope envelope;
    // Index 1 is the first real pattern, since index 0 is "None".
    EXPECT_FALSE (provider.getEnvelopeForPreset (provider.getAllPresetNames()[1], envelope));
}

TEST (VelocityPatternProviderDescriptions, ARegionHasItsOwnTextOrFallsBackToItsCategory)
{
    const VelocityPatternProvider provider (nullptr);

    // A region without its own text takes that of its category, as "Basic — Nowhere" does. Funk
    // has no category text, so "Funk — Slap" ends up empty. Region texts are tied to their
    // category: "Kicks — Grid Change" gets the Kicks text, not the one written for Basic.
    const std::pair<const char*, const char*> cases[] = {
        { "Basic \xe2\x80\x94 Grid Change", "Patterns that switch the groove off the default 1/16 note paradigm: triplet templates move it to 1/8 triplets, Dotted Sixteenths to 1/32. Applying one rebuilds the step grid, which replaces the current groove." },
        { "Basic \xe2\x80\x94 Nowhere", "Uniform, accented, backbeat, and four-on-the-floor velocity patterns." },
        { "Basic", "Uniform, accented, backbeat, and four-on-the-floor velocity patterns." },
        { "World \xe2\x80\x94 Caribbean", "Caribbean rhythms: Reggae one-drop (per-voice), Dancehall riddim." },
        { "World \xe2\x80\x94 Flamenco", "Samba, bossa nova, reggae, afrobeat, djembe, highlife, dancehall, dabke, taiko, and bhangra -- broken out per drum voice." },
        { "Funk \xe2\x80\x94 New Orleans", "Second-line funk: 3-3-2 clave kick/snare accents, plus Tambourel's \"Big Chief.\"" },
        { "Funk \xe2\x80\x94 Slap", "" },
        { "Funk", "" },
        { "Fills", "Kick fills, snare rolls, building fills, and pickups for transitions. 3 empty bars + fill bar(s)." },
        { "Kicks \xe2\x80\x94 Grid Change", "Kick drum patterns: downbeats, four-on-the-floor, boom bap, half-time, syncopated, and R&B variations." },
        { "kicks", "" },
        { "", "" },
    };

    // Only the name is decoded, because the descriptions are plain ASCII.
    for (const auto& [name, description] : cases)
        EXPECT_EQ (provider.getCategoryDescription (utf8 (name)), description) << name;
}

TEST (VelocityPatternProviderWithoutProcessor, ListsNothingButKeepsItsTexts)
{
    const VelocityPatternProvider provider (nullptr);

    EXPECT_TRUE (provider.getCategoryNames().isEmpty());
    EXPECT_TRUE (provider.getAllPresetNames().isEmpty());
    EXPECT_TRUE (provider.getPresetNamesForCategory ("Kicks").isEmpty());
    // Without a processor even "None" gives an empty string, where a provider with a catalogue
    // answers "Unknown".
    EXPECT_EQ (provider.getCategoryForPreset ("None"), "");
    EXPECT_EQ (provider.getBrowserTitle(), "Velocity Patterns");
    EXPECT_EQ (provider.getBrowserSubtitle(), "Shape the dynamics of the current groove");
    EXPECT_TRUE (provider.getCategoryDescription ("Kicks").startsWith ("Kick drum patterns"));
}
