/*
 * Checks that a TemplatePresetProvider turns a processor's groove library into browser categories,
 * sorted name lists, titles and descriptions. The fixture builds a real processor and a provider
 * pointing at it; tests change the library through the fixture's helpers and then query the
 * provider, whose answers follow the library's current contents. Tests that compare whole category
 * lists against fixed names blank the factory grooves first. The tests outside the fixture pass a
 * null processor, which leaves the lists empty while the texts still work.
 */
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/browser/TemplatePresetProvider.h"

#include <gtest/gtest.h>

namespace
{
    /** A provider over a real processor whose library holds the factory grooves installed under
        the test's temporary HOME. */
    class TemplatePresetProviderTest : public testing::Test
    {
    protected:
        TemplateLibrary& library() { return processor.getTemplateLibrary(); }

        // An empty category is stored as it is, which is how a test gets a groove that the
        // provider files under "User Creations".
        void addGroove (const juce::String& name, const juce::String& category)
        {
            auto groove = std::make_unique<GrooveTemplate>();
            groove->setCategoryName (category);
            library().addTemplate (name, std::move (groove));
        }

        /** The library never drops a name, but an entry without a groove is neither listed nor
            counted. */
        void emptyLibrary()
        {
            // Adding under a name already in the library replaces its entry, so a null groove
            // blanks it while the name stays behind.
            for (const auto& name : library().getTemplateNames())
                library().addTemplate (name, nullptr);
        }

        // Must be declared before the provider, which is initialised with its address and is
        // destroyed first.
        PulseWeaverAudioProcessor processor;
        TemplatePresetProvider provider { &processor, "Groove A", "Load a groove into the editor" };
    };

    // Takes the array by value, so the caller's list keeps its order. The sort is case-sensitive:
    // digits come first, then capitals, then lower-case letters.
    juce::StringArray sorted (juce::StringArray names)
    {
        names.sort (false);
        return names;
    }
}

TEST_F (TemplatePresetProviderTest, TheFactoryLibraryListsEveryCategoryOnceInPlainOrder)
{
    const auto categories = provider.getCategoryNames();

    // Only a sample of the categories is named, so a factory library with further ones still
    // passes.
    for (const auto* expected : { "12BitClassic", "90sSampler", "Primes", "Imported", "User Creations" })
        EXPECT_TRUE (categories.contains (expected)) << expected << " in " << categories.joinIntoString (", ");

    // No showcase or user category is installed, so the whole list is the plain order.
    EXPECT_EQ (categories, sorted (categories));

    // Duplicates are removed case-sensitively, so two spellings of one name would both stay and
    // count as different categories.
    juce::StringArray unique (categories);
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), categories.size());

    // Every listed groove is reachable through exactly one category.
    int listed = 0;

    // A groove listed in two categories would push this sum above the full list, and one in no
    // category would leave it short.
    for (const auto& category : categories)
        listed += provider.getPresetNamesForCategory (category).size();

    EXPECT_EQ (listed, provider.getAllPresetNames().size());
    // A lower bound lets the factory set grow, and it keeps the sum above from passing as 0 equals
    // 0.
    EXPECT_GE (provider.getAllPresetNames().size(), 100);
}

// Eleven added categories plus the two built-in ones, "Imported" and "User Creations", give the
// thirteen expected names. The lower-case "custom" is not taken for the user category "Custom", so
// it sorts in the middle block, after "User Creations" because small letters follow capitals.
TEST_F (TemplatePresetProviderTest, ShowcaseCategoriesComeFirstAndTheUsersOwnLast)
{
    // The exact comparison below would fail on any leftover factory category.
    emptyLibrary();

    // Building the groove name from its category keeps the names distinct, so no entry replaces an
    // earlier one.
    for (const auto* category : { "12BitClassic", "90sSampler", "Hybrid", "Primes", "Basic Patterns", "Custom",
                                  "User", "Custom Grooves", "Showcase", "Factory Presets", "custom" })
        addGroove (juce::String ("groove in ") + category, category);

    EXPECT_EQ (provider.getCategoryNames(),
               juce::StringArray ({ "Factory Presets", "Showcase",
                                    "12BitClassic", "90sSampler", "Basic Patterns", "Hybrid", "Imported", "Primes",
                                    "User Creations", "custom",
                                    "Custom", "Custom Grooves", "User" }));
}

// The blanked names are still in the library here, so this also shows that null entries add
// neither a groove nor a category.
TEST_F (TemplatePresetProviderTest, AnEmptyLibraryStillOffersImportedAndUserCreations)
{
    emptyLibrary();

    EXPECT_EQ (provider.getCategoryNames(), juce::StringArray ({ "Imported", "User Creations" }));
    EXPECT_TRUE (provider.getAllPresetNames().isEmpty());
    EXPECT_TRUE (provider.getPresetNamesForCategory ("Imported").isEmpty());
}

TEST_F (TemplatePresetProviderTest, AGrooveWithoutCategoryCountsAsUserCreations)
{
    addGroove ("Nameless Category", {});

    // An entry without a groove is skipped, not dereferenced.
    library().addTemplate ("Empty Slot", nullptr);

    EXPECT_EQ (provider.getCategoryNames().indexOf (""), -1);
    EXPECT_TRUE (provider.getPresetNamesForCategory ("User Creations").contains ("Nameless Category"));
    // "User Creations" is the answer for an unknown name too, as the next check shows, so this
    // result alone does not prove that the groove exists. The list lookup above does that.
    EXPECT_EQ (provider.getCategoryForPreset ("Nameless Category"), "User Creations");
    EXPECT_EQ (provider.getCategoryForPreset ("No Such Groove"), "User Creations");
    EXPECT_FALSE (provider.getAllPresetNames().contains ("Empty Slot"));
}

TEST_F (TemplatePresetProviderTest, ListsFollowTheLibraryAsItGrows)
{
    // Measured rather than written as a number, so the check does not depend on how many factory
    // grooves there are.
    const auto before = provider.getAllPresetNames().size();
    // Added in reverse order, so the list expected below can only come from sorting. Its exact
    // comparison also relies on no factory groove being in "Imported".
    addGroove ("zz Late Arrival", "Imported");
    addGroove ("AA Early Bird", "Imported");

    EXPECT_EQ (provider.getAllPresetNames().size(), before + 2);
    EXPECT_EQ (provider.getPresetNamesForCategory ("Imported"), juce::StringArray ({ "AA Early Bird", "zz Late Arrival" }));
    EXPECT_EQ (provider.getCategoryForPreset ("zz Late Arrival"), "Imported");

    // Names are exact: another spelling of a category is another category.
    EXPECT_TRUE (provider.getPresetNamesForCategory ("imported").isEmpty());
}

TEST_F (TemplatePresetProviderTest, TitlesComeBackAsGiven)
{
    EXPECT_EQ (provider.getBrowserTitle(), "Groove A");
    EXPECT_EQ (provider.getBrowserSubtitle(), "Load a groove into the editor");

    // A second provider on the same processor shows that the texts belong to the provider and not
    // to the processor.
    const TemplatePresetProvider grooveB (&processor, "Groove B", "Select a groove to combine with Groove A");
    EXPECT_EQ (grooveB.getBrowserTitle(), "Groove B");
    EXPECT_EQ (grooveB.getBrowserSubtitle(), "Select a groove to combine with Groove A");
}

TEST_F (TemplatePresetProviderTest, KeepsTheBrowserDefaultsForCurvesAndRowHeight)
{
    // Filled with recognisable values, so that a provider writing to the envelope despite
    // returning false would be noticed.
    Swingloom::GrooveEnvelope envelope { Swingloom::GrooveEnvelope::EaseIn, 12, Swingloom::GrooveEnvelope::OneShot };

    EXPECT_FALSE (provider.getEnvelopeForPreset (provider.getAllPresetNames()[0], envelope));
    EXPECT_EQ (envelope.type, Swingloom::GrooveEnvelope::EaseIn);
    EXPECT_EQ (envelope.length, 12);
    EXPECT_EQ (provider.getPresetRowHeight(), 0);
}

TEST (TemplatePresetProviderWithoutProcessor, ListsNothingButKeepsItsTexts)
{
    const TemplatePresetProvider provider (nullptr, "Groove B", "Select a groove to combine with Groove A");

    EXPECT_TRUE (provider.getCategoryNames().isEmpty());
    EXPECT_TRUE (provider.getAllPresetNames().isEmpty());
    EXPECT_TRUE (provider.getPresetNamesForCategory ("Imported").isEmpty());
    // Without a processor the answer is an empty string, not the "User Creations" fallback that an
    // unknown name gets from a real library.
    EXPECT_EQ (provider.getCategoryForPreset ("Swing67"), "");
    EXPECT_EQ (provider.getBrowserTitle(), "Groove B");
    EXPECT_EQ (provider.getBrowserSubtitle(), "Select a groove to combine with Groove A");
    EXPECT_TRUE (provider.getCategoryDescription ("Primes").startsWith ("Grouped-block polyrhythms"));
}

TEST (TemplatePresetProviderDescriptions, MatchTheCategoryExactly)
{
    // Descriptions depend on the category name alone, so neither a processor nor titles are
    // needed.
    const TemplatePresetProvider provider (nullptr, {}, {});

    // Near misses get an empty text: "custom" differs in case and "Primes " has a trailing blank.
    // "User Creations" has none either, although the provider lists it even for an empty library.
    const std::pair<const char*, const char*> cases[] = {
        { "12BitClassic", "The iconic 12-bit swing algorithm that defined hip-hop. Gritty, humanized feel from the father of the drum machine's legendary 1988 workstation." },
        { "NuclearDrumMachine", "Rock-solid timing from the pioneering 1982 digital drum machine. Punchy 8-bit groove engine behind countless '80s pop and new wave hits." },
        { "Factory Presets", "Curated showcase grooves demonstrating the range of timing feels available in Swingloom." },
        { "Showcase", "Curated showcase grooves demonstrating the range of timing feels available in Swingloom." },
        { "Custom Grooves", "User-created and imported grooves saved to your personal library." },
        { "User", "User-created and imported grooves saved to your personal library." },
        { "Custom", "User-created and imported grooves saved to your personal library." },
        { "Imported", "Grooves extracted from imported MIDI files. The original timing and velocity feel preserved from external sources." },
        { "custom", "" },
        { "User Creations", "" },
        { "Basic Patterns", "" },
        { "Primes ", "" },
        { "", "" },
    };

    for (const auto& [category, description] : cases)
        EXPECT_EQ (provider.getCategoryDescription (category), description) << category;
}
