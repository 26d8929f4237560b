/*
 * Checks how a preset manager turns folders of groove documents into a keyed list, and how it
 * makes file names that stay inside their folder. The scanning tests write documents below a root
 * in a temporary folder, scan, and then look up entries by key, so the files must be in place
 * before the scan. The tests at the end need no manager: they check the static name cleaning,
 * first against a table of results and then by the paths those results lead to.
 */
#include "model/library/PresetManager.h"

#include "model/groove/GrooveTemplate.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace
{
    /** A small groove document; attributes given as null are left out. */
    juce::String grooveDocument (const char* name, const char* category, const char* author = nullptr,
                                 const char* description = nullptr)
    {
        juce::XmlElement root ("GroovePreset");
        root.setAttribute ("version", "2.0");

        // Null and "" are different inputs: without a name attribute the scan falls back on the
        // file name, while an empty name is kept and becomes the key "".
        if (name != nullptr)         root.setAttribute ("name", name);
        if (category != nullptr)     root.setAttribute ("category", category);
        if (description != nullptr)  root.setAttribute ("description", description);
        if (author != nullptr)       root.setAttribute ("author", author);

        root.createNewChildElement ("Timing")->setAttribute ("numSteps", 16);
        return root.toString();
    }

    class PresetManagerTest : public ::testing::Test
    {
    protected:
        ScopedTempFolder temp;
        PresetManager manager { temp.getChildFile ("Presets") };

        juce::File write (const juce::String& relativePath, const juce::String& text)
        {
            const auto file = manager.getPresetsRootDirectory().getChildFile (relativePath);
            EXPECT_TRUE (file.getParentDirectory().createDirectory());
            EXPECT_TRUE (file.replaceWithText (text));
            return file;
        }

        // The keys come in the container's order, which the expectations spell out sorted:
        // "Shuffle (Live)" stands before "Shuffle 2" since '(' sorts below '2'.
        juce::StringArray keys() const
        {
            juce::StringArray result;

            for (const auto& entry : manager.getPresets())
                result.add (entry.first);

            return result;
        }

        // at() throws for an absent key, so a wrong key fails the test instead of adding a blank
        // entry.
        const PresetManager::PresetInfo& info (const juce::String& key) const
        {
            return manager.getPresets().at (key);
        }
    };
}

TEST_F (PresetManagerTest, DefaultRootLiesInTheApplicationDataFolder)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Swingloom/Presets");
    EXPECT_EQ (PresetManager::getDefaultPresetsRootDirectory(), expected);
    EXPECT_EQ (PresetManager().getPresetsRootDirectory(), expected);
    // Neither asking for the path nor building a manager may create the folder. The check also
    // requires that nothing else has created it for the user who runs the tests.
    EXPECT_FALSE (expected.exists());
}

TEST_F (PresetManagerTest, CreatesTheThreeFoldersWithTheirRoot)
{
    manager.createPresetFolders();

    const auto root = temp.getChildFile ("Presets");
    EXPECT_TRUE (root.getChildFile ("Factory").isDirectory());
    EXPECT_TRUE (root.getChildFile ("User").isDirectory());
    EXPECT_TRUE (root.getChildFile ("Imported").isDirectory());
    EXPECT_EQ (manager.getFactoryDirectory(), root.getChildFile ("Factory"));
    EXPECT_EQ (manager.getUserDirectory(), root.getChildFile ("User"));
    EXPECT_EQ (manager.getImportedDirectory(), root.getChildFile ("Imported"));
}

TEST_F (PresetManagerTest, EqualNamesGetTheCategoryFormThenANumber)
{
    // The Factory groove takes the plain name. The User one finds it taken and becomes "Shuffle
    // (Live)"; for both Imported ones that form is taken too, so they get 2 and 3. Only the key
    // changes: the stored name stays the one in the document.
    write ("Factory/ClassicSeq/Shuffle.groove", grooveDocument ("Shuffle", "ClassicSeq"));
    write ("User/Live/Shuffle.groove", grooveDocument ("Shuffle", "Live"));
    write ("Imported/a.groove", grooveDocument ("Shuffle", "Live"));
    write ("Imported/b.swloom", grooveDocument ("Shuffle", "Live"));

    manager.scanPresetFolders();

    EXPECT_EQ (keys(), juce::StringArray ({ "Shuffle", "Shuffle (Live)", "Shuffle 2", "Shuffle 3" }));
    EXPECT_TRUE (info ("Shuffle").isFactory);
    EXPECT_EQ (info ("Shuffle").category, "ClassicSeq");
    EXPECT_EQ (info ("Shuffle (Live)").name, "Shuffle");
    EXPECT_FALSE (info ("Shuffle (Live)").isFactory);
    EXPECT_EQ (info ("Shuffle 2").name, "Shuffle");
}

TEST_F (PresetManagerTest, OtherDocumentsAreListedUnderTheirFileName)
{
    // Valid XML with another root element: its attributes are ignored, so the name comes from the
    // file, the category from the folder, and the author stays empty. A groove document without an
    // author reads "Unknown" instead.
    write ("Factory/notes.xml", "<Notes name=\"Other\" category=\"Else\" author=\"Someone\"/>");
    write ("User/notes.groove", grooveDocument ("notes", "Mine"));
    write ("User/broken.groove", "<GroovePreset name=\"broken\"");

    manager.scanPresetFolders();

    EXPECT_EQ (keys(), juce::StringArray ({ "broken", "notes", "notes (Mine)" }));
    EXPECT_EQ (info ("notes").category, "Factory");
    EXPECT_EQ (info ("notes").author, "");
    EXPECT_EQ (info ("notes (Mine)").author, "Unknown");
    EXPECT_EQ (info ("broken").category, "User");
}

TEST_F (PresetManagerTest, CategoryAndNameFallBackOnFolderAndFileName)
{
    write ("User/Loose.groove", grooveDocument (nullptr, nullptr, "User", "about it"));
    // Without a category, the folder holding the file supplies it, here "Live" rather than "User".
    write ("User/Live/Nested.groove", grooveDocument ("Named", nullptr));
    write ("User/Live/Deeper/Deepest.groove", grooveDocument ("", "Given"));
    write ("Factory/Top.groove", grooveDocument ("Top", nullptr));

    manager.scanPresetFolders();

    EXPECT_EQ (keys(), juce::StringArray ({ "", "Loose", "Named", "Top" }));
    EXPECT_EQ (info ("Loose").category, "User");
    EXPECT_EQ (info ("Loose").author, "User");
    EXPECT_EQ (info ("Loose").description, "about it");
    EXPECT_EQ (info ("Named").category, "Live");
    EXPECT_EQ (info ("").category, "Given");
    EXPECT_EQ (info ("Top").category, "Factory");
}

TEST_F (PresetManagerTest, ScansRecursivelyForTheThreeExtensionsAndFilesOnly)
{
    write ("User/a.groove", grooveDocument ("A", "x"));
    write ("User/b.swloom", grooveDocument ("B", "x"));
    write ("User/c.xml", grooveDocument ("C", "x"));
    write ("User/d.txt", grooveDocument ("D", "x"));
    // The last extension decides, so this file is passed over despite the .groove before it.
    write ("User/e.groove.bak", grooveDocument ("E", "x"));
    // A folder whose name ends in .groove must not be listed as a preset itself, but the scan
    // still goes into it.
    write ("User/Folder.groove/Inside.groove", grooveDocument (nullptr, nullptr));

    manager.scanDirectory (manager.getUserDirectory(), false);

    EXPECT_EQ (keys(), juce::StringArray ({ "A", "B", "C", "Inside" }));
    EXPECT_EQ (info ("Inside").category, "Folder.groove");
    EXPECT_GT (info ("A").modificationTime, 0);
    EXPECT_GT (info ("A").creationTime, 0);
    EXPECT_EQ (info ("A").file, manager.getUserDirectory().getChildFile ("a.groove"));
}

TEST_F (PresetManagerTest, MissingFoldersAreSkippedAndClearingForgetsTheList)
{
    manager.scanPresetFolders();
    manager.scanDirectory (temp.getChildFile ("nowhere"), true);
    EXPECT_TRUE (manager.getPresets().empty());

    write ("Imported/One.groove", grooveDocument ("One", "x"));
    manager.scanPresetFolders();
    EXPECT_EQ (keys(), juce::StringArray ({ "One" }));

    manager.clearPresets();
    EXPECT_TRUE (manager.getPresets().empty());
}

TEST_F (PresetManagerTest, ASymbolicLinkCycleIsScannedOnce)
{
    write ("User/Loop/One.groove", grooveDocument ("One", "x"));
    const auto link = manager.getUserDirectory().getChildFile ("Loop/Back");
    // The link leads back to the User folder, so User/Loop/Back/Loop/One.groove is the same file
    // again. Following it would list the groove twice or never end. Without the link the test
    // would pass and prove nothing, hence the assertion.
    ASSERT_TRUE (manager.getUserDirectory().createSymbolicLink (link, true));

    manager.scanDirectory (manager.getUserDirectory(), false);

    EXPECT_EQ (keys(), juce::StringArray ({ "One" }));
}

TEST_F (PresetManagerTest, SavedFactoryGroovesAreListedAsFactoryGrooves)
{
    GrooveTemplate groove;
    groove.setName ("Primes 2-Bar 2-3");
    groove.setCategoryName ("Primes");
    groove.setDescription ("Two 2-bar blocks");
    // The test makes no Primes folder, so saving has to. The groove is given no author, which the
    // scan then reports as "Unknown".
    PresetManager::savePresetToFile64 (groove, manager.getFactoryDirectory().getChildFile ("Primes/Primes 2-Bar 2-3.groove"));

    manager.scanPresetFolders();

    EXPECT_EQ (keys(), juce::StringArray ({ "Primes 2-Bar 2-3" }));
    EXPECT_EQ (info ("Primes 2-Bar 2-3").category, "Primes");
    EXPECT_EQ (info ("Primes 2-Bar 2-3").author, "Unknown");
    EXPECT_EQ (info ("Primes 2-Bar 2-3").description, "Two 2-bar blocks");
    EXPECT_TRUE (info ("Primes 2-Bar 2-3").isFactory);
}

//==============================================================================
namespace
{
    struct SafeNameCase
    {
        const char* text;
        // Affects spaces alone; path separators and control characters are replaced in both modes.
        PresetManager::Spaces spaces;
        const char* expected;
    };

    // Each unfit character becomes one underscore, so the length is kept. Dots are replaced where
    // the name holds nothing but dots and spaces: ".." gives "__", while "..hidden" stays. A tilde
    // is replaced at the start but kept in "a~b". One literal is split after \x7f because the d
    // and e of "del" would otherwise be read as further hex digits.
    const SafeNameCase safeNameCases[] = {
        { "My Groove/1", PresetManager::Spaces::replace, "My_Groove_1" },
        { "a/b\\c:d*e?f\"g<h>i|j k", PresetManager::Spaces::replace, "a_b_c_d_e_f_g_h_i_j_k" },
        { "User Creations", PresetManager::Spaces::keep, "User Creations" },
        { "Live/../../x", PresetManager::Spaces::keep, "Live_.._.._x" },
        { "..", PresetManager::Spaces::replace, "__" },
        { "..", PresetManager::Spaces::keep, "__" },
        { ".", PresetManager::Spaces::keep, "_" },
        { ". .", PresetManager::Spaces::keep, "_ _" },
        { "...", PresetManager::Spaces::keep, "___" },
        { "..hidden", PresetManager::Spaces::keep, "..hidden" },
        { "/etc/passwd", PresetManager::Spaces::keep, "_etc_passwd" },
        { "C:\\Windows", PresetManager::Spaces::keep, "C__Windows" },
        { "line\nbreak\ttab\x7f" "del", PresetManager::Spaces::keep, "line_break_tab_del" },
        { "~", PresetManager::Spaces::keep, "_" },
        { "~root/x", PresetManager::Spaces::keep, "_root_x" },
        { "a~b", PresetManager::Spaces::keep, "a~b" },
        { "", PresetManager::Spaces::replace, "" },
        { "Plain", PresetManager::Spaces::replace, "Plain" },
    };
}

TEST (PresetManagerSafeName, ReplacesEverythingThatCouldLeaveTheFolder)
{
    for (const auto& c : safeNameCases)
        EXPECT_EQ (PresetManager::makeSafeFileName (c.text, c.spaces), juce::String (c.expected)) << c.text;

    // Non-ASCII text is kept, C1 control characters are not.
    const auto accented = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xc2\x85 Groove"));
    // The bytes C2 85 are one character, U+0085, and so give one underscore. The accented letter
    // is U+00E9, above the control range that ends at U+009F.
    EXPECT_EQ (PresetManager::makeSafeFileName (accented, PresetManager::Spaces::keep),
               juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 _ Groove")));
}

TEST (PresetManagerSafeName, EveryResultStaysInsideItsFolder)
{
    ScopedTempFolder temp;
    const auto folder = temp.getChildFile ("User");
    const char* hostile[] = { "..", "../..", "/", "/tmp/x", "\\..\\..", "a/../../b", ". .", "..\x01", "~", "~root", "" };

    for (const auto* text : hostile)
    {
        for (const auto spaces : { PresetManager::Spaces::replace, PresetManager::Spaces::keep })
        {
            const auto safe = PresetManager::makeSafeFileName (text, spaces);
            // getChildFile() takes a path starting with a slash, or outside Windows with a tilde,
            // as absolute and drops the folder, so neither may survive at the start of a cleaned
            // name.
            const auto child = folder.getChildFile (safe);
            // Empty text stays empty and leads to the folder itself, which the first half allows
            // for. The next check uses the name twice, as a subfolder and as the file in it.
            EXPECT_TRUE (child == folder || child.getParentDirectory() == folder) << text;
            EXPECT_TRUE (child.getChildFile (safe + ".groove").isAChildOf (folder)) << text;
        }
    }
}
