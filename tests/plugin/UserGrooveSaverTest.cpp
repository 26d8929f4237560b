/*
 * Saves grooves through UserGrooveSaver into a temporary preset folder and reads the files back,
 * as plain XML or through a TemplateLibrary opened on the same folder. The file tests check three
 * things together: the path chosen from name and category, the name and category kept inside the
 * file, and the full list of files left on disk. The last two tests save nothing. They fill a
 * library by hand and ask the saver's static functions which name a new groove gets and which
 * groove an older stored name means.
 */
#include "plugin/UserGrooveSaver.h"

#include "model/library/GrooveFile.h"
#include "model/library/TemplateLibrary.h"

#include "DiagnosticCapture.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace
{
    // GoogleTest builds a new fixture for each test, so every test starts with its own folder and
    // a default groove, and can expect exact file lists.
    class UserGrooveSaverTest : public ::testing::Test
    {
    protected:
        // The preset root is a child of the temporary folder, not the folder itself. That leaves
        // room around it in which a misplaced file can be noticed.
        juce::File presets() const      { return folder.getChildFile ("Presets"); }

        /** Every file below the temporary folder, relative to the preset root. */
        juce::StringArray filesWritten() const
        {
            // The search starts one level above the preset root, so a file that escaped from it is
            // listed too, with a path that begins with "..".
            juce::StringArray paths;

            for (const auto& file : folder.getFolder().findChildFiles (juce::File::findFiles, true, "*"))
                paths.add (file.getRelativePathFrom (presets()));

            // Directory searches promise no order. The sort is case-sensitive, and expected lists
            // of several files must be in the same order to compare equal.
            paths.sort (false);
            return paths;
        }

        // Gives null when the file is missing or is not well-formed XML, so tests check the
        // pointer before they look inside.
        std::unique_ptr<juce::XmlElement> readXml (const juce::String& relativePath) const
        {
            return juce::XmlDocument::parse (presets().getChildFile (relativePath));
        }

        // The folder must stay declared before the saver: members are initialised in this order,
        // and the saver's initialiser calls presets(), which reads the folder.
        ScopedTempFolder folder;
        UserGrooveSaver saver { presets() };
        GrooveTemplate groove;
    };
}

TEST_F (UserGrooveSaverTest, CategoryChoosesAFolderInsideUserOrTheFactoryHybridFolder)
{
    struct Case
    {
        juce::String name;
        juce::String category;
        juce::String path;
    };

    // In a file name, spaces and reserved characters each become "_", while a category folder
    // keeps its spaces. Leading dots are replaced as well, but later ones stay: in "../../Escape"
    // the first two dots and the slash give "___", then ".." remains, then the second slash gives
    // "_", which makes "___.._Escape". The factory words match in any letter case, and an empty
    // category puts the file directly into "User".
    const Case cases[] = {
        { "My Groove/1", "User Creations", "User/User Creations/My_Groove_1.groove" },
        { "a:b*c?d\"e<f>g|h\\i", "Live", "User/Live/a_b_c_d_e_f_g_h_i.groove" },
        { "Deep", "factory presets", "Factory/Hybrid/Deep.groove" },
        { "Deeper", "FACTORY", "Factory/Hybrid/Deeper.groove" },
        { "Deepest", "hybrid", "Factory/Hybrid/Deepest.groove" },
        // Categories that would lead elsewhere stay one folder inside "User".
        { "Up", "..", "User/__/Up.groove" },
        { "Way Up", "../../Escape", "User/___.._Escape/Way_Up.groove" },
        { "Root", "/etc", "User/_etc/Root.groove" },
        { "Drive", "C:\\Windows", "User/C__Windows/Drive.groove" },
        { "Hidden", ".hidden", "User/_hidden/Hidden.groove" },
        { "Control", juce::String ("Live") + juce::String::charToString (1) + "Set", "User/Live_Set/Control.groove" },
        { "Plain", "", "User/Plain.groove" },
    };

    juce::StringArray expected;

    for (const auto& c : cases)
    {
        // All cases go into one folder without being cleared in between, so they also show that no
        // case overwrites the file of another.
        const auto result = saver.save (c.name, c.category, groove);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        expected.add (c.path);

        // Name and category are stored as given.
        const auto xml = readXml (c.path);
        ASSERT_NE (xml, nullptr) << c.path;
        EXPECT_EQ (xml->getStringAttribute ("name"), c.name);
        EXPECT_EQ (xml->getStringAttribute ("category"), c.category);
    }

    // Comparing whole lists catches extra files as well as missing ones, which the reads in the
    // loop would not.
    expected.sort (false);
    EXPECT_EQ (filesWritten(), expected);
}

TEST_F (UserGrooveSaverTest, WritesAGroovePresetWithItsAuthorAndEveryStepActive)
{
    groove.setTimingDivision (Swingloom::EighthTriplets);
    // 40 is deliberately less than the 48 steps of the groove, so the 48 expected further down can
    // only come from the saver activating every step.
    groove.setActiveSteps (40);
    groove.setDescription ("late night");
    groove.setStepVelocity (3, 0.25f);

    ASSERT_TRUE (saver.save ("Triplets", "Live", groove).wasOk());
    const auto xml = readXml ("User/Live/Triplets.groove");
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "GroovePreset");
    const juce::StringArray attributes { "version", "name", "category", "description", "author" };
    // The count is checked first, so an additional attribute fails the test. The loop then
    // compares by index, which fixes the order of the attributes too.
    ASSERT_EQ (xml->getNumAttributes(), attributes.size());

    for (int i = 0; i < attributes.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), attributes[i]);

    EXPECT_EQ (xml->getStringAttribute ("version"), "2.0");
    EXPECT_EQ (xml->getStringAttribute ("description"), "late night");
    EXPECT_EQ (xml->getStringAttribute ("author"), "User");

    const auto* timing = xml->getChildByName ("Timing");
    ASSERT_NE (timing, nullptr);
    // Eighth triplets have 12 steps in a bar, and 12 steps times 4 bars give the 48 step elements.
    // Child 3 is therefore the step whose velocity was set above.
    EXPECT_EQ (timing->getIntAttribute ("numSteps"), 12);
    EXPECT_EQ (timing->getIntAttribute ("numBars"), 4);
    EXPECT_EQ (timing->getIntAttribute ("totalSteps"), 48);
    EXPECT_EQ (timing->getNumChildElements(), 48);
    EXPECT_FLOAT_EQ ((float) timing->getChildElement (3)->getDoubleAttribute ("velocity"), 0.25f);

    const auto* parameters = xml->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    EXPECT_EQ (parameters->getIntAttribute ("activeSteps"), 48);
    // A groove without blocks gets no element for them at all, not an empty one.
    EXPECT_EQ (xml->getChildByName ("GroupedBlocks"), nullptr);
}

TEST_F (UserGrooveSaverTest, SavingAgainUnderTheSameNameReplacesTheFile)
{
    ASSERT_TRUE (saver.save ("Again", "Live", groove).wasOk());
    // The changed velocity is what tells the second save from the first when the file is read
    // back.
    groove.setStepVelocity (0, 0.125f);
    ASSERT_TRUE (saver.save ("Again", "Live", groove).wasOk());

    // The existing file holds the same name, so it is reused and no "Again_2.groove" appears
    // beside it.
    EXPECT_EQ (filesWritten(), juce::StringArray ("User/Live/Again.groove"));
    EXPECT_FLOAT_EQ ((float) readXml ("User/Live/Again.groove")->getChildByName ("Timing")
                                 ->getChildElement (0)->getDoubleAttribute ("velocity"), 0.125f);
}

TEST_F (UserGrooveSaverTest, NamesThatShareAFileNameKeepTheirOwnFiles)
{
    // All three names turn into "My_Groove" as a file name. The first save gets it plain, and the
    // later ones take the next free number, starting at 2.
    ASSERT_TRUE (saver.save ("My Groove", "Live", groove).wasOk());
    ASSERT_TRUE (saver.save ("My_Groove", "Live", groove).wasOk());
    ASSERT_TRUE (saver.save ("My:Groove", "Live", groove).wasOk());

    EXPECT_EQ (filesWritten(), juce::StringArray ({ "User/Live/My_Groove.groove",
                                                    "User/Live/My_Groove_2.groove",
                                                    "User/Live/My_Groove_3.groove" }));
    // The name inside the file is the only thing that tells these files apart, so it has to be the
    // name as typed.
    EXPECT_EQ (readXml ("User/Live/My_Groove.groove")->getStringAttribute ("name"), "My Groove");
    EXPECT_EQ (readXml ("User/Live/My_Groove_2.groove")->getStringAttribute ("name"), "My_Groove");
    EXPECT_EQ (readXml ("User/Live/My_Groove_3.groove")->getStringAttribute ("name"), "My:Groove");

    // Each name goes on replacing its own file.
    groove.setStepVelocity (0, 0.125f);
    // This save has to pass over "My_Groove.groove", which holds "My Groove", and find its own
    // name in the file numbered 2, even though the plain file name looks like the better match.
    ASSERT_TRUE (saver.save ("My_Groove", "Live", groove).wasOk());
    EXPECT_EQ (filesWritten().size(), 3);
    EXPECT_FLOAT_EQ ((float) readXml ("User/Live/My_Groove_2.groove")->getChildByName ("Timing")
                                 ->getChildElement (0)->getDoubleAttribute ("velocity"), 0.125f);
}

TEST_F (UserGrooveSaverTest, AFileThatIsNoGrooveIsNotOverwritten)
{
    // The text is not XML, so the saver can read no groove name from it and has to treat the file
    // as somebody else's.
    const auto notes = presets().getChildFile ("User/Live/Notes.groove");
    ASSERT_TRUE (notes.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (notes.replaceWithText ("my own notes"));

    // The save still succeeds: a file name that is taken leads to the next number, not to an
    // error.
    ASSERT_TRUE (saver.save ("Notes", "Live", groove).wasOk());
    EXPECT_EQ (notes.loadFileAsString(), "my own notes");
    EXPECT_EQ (readXml ("User/Live/Notes_2.groove")->getStringAttribute ("name"), "Notes");
}

TEST_F (UserGrooveSaverTest, FailuresAreReportedToTheCaller)
{
    // A file where the category folder belongs.
    ASSERT_TRUE (presets().getChildFile ("User").createDirectory().wasOk());
    // A plain file already has the name that the category folder would need, so the folder cannot
    // be created.
    ASSERT_TRUE (presets().getChildFile ("User/Blocked").replaceWithText ("in the way"));

    const auto blocked = saver.save ("Groove", "Blocked", groove);
    EXPECT_TRUE (blocked.failed());
    EXPECT_TRUE (blocked.getErrorMessage().contains ("Blocked")) << blocked.getErrorMessage();

    // A name longer than a file name may be.
    const auto tooLong = saver.save (juce::String::repeatedString ("x", 300), "Live", groove);
    // 300 characters are more than the 255 that common file systems allow for one name, so this
    // failure comes from the disk and not from a check of the text.
    EXPECT_TRUE (tooLong.failed());
    EXPECT_TRUE (tooLong.getErrorMessage().isNotEmpty());

    // No name at all would make a hidden ".groove" file that no list shows.
    for (const auto* empty : { "", "   ", "\t \r\n" })
    {
        // Blanks, tabs and line breaks alone count as no name, with the same message as an empty
        // text.
        const auto unnamed = saver.save (empty, "Live", groove);
        EXPECT_TRUE (unnamed.failed()) << "\"" << empty << "\"";
        EXPECT_EQ (unnamed.getErrorMessage(), "Give the groove a name before saving it.");
    }

    // Only the blocking file is left: none of the five failed saves leaves a partial or temporary
    // file behind.
    EXPECT_EQ (filesWritten(), juce::StringArray ("User/Blocked"));
}

TEST_F (UserGrooveSaverTest, SavedGroovesAreInTheLibraryAfterARestart)
{
    groove.setNumBars (2);
    // Two bars of 16 steps make 32, so 20 active steps would be visible after loading if the saver
    // kept them.
    groove.setActiveSteps (20);

    // Multiples of 1/32 have an exact binary form, which is why the values can be compared with
    // EXPECT_EQ after their way through text.
    for (int i = 0; i < 32; ++i)
        groove.setStepVelocity (i, (float) i / 32.0f);

    groove.setStepTiming (7, 0.125f);

    ASSERT_TRUE (saver.save ("My Groove/1", "User Creations", groove).wasOk());
    ASSERT_TRUE (saver.save ("Night Shift", "factory presets", groove).wasOk());

    const DiagnosticCapture quiet;
    // The library is created after the saves, so it can know the grooves only from the files, as
    // it would after a restart.
    TemplateLibrary library (presets());

    for (const auto& [name, category] : { std::pair<juce::String, juce::String> { "My Groove/1", "User Creations" },
                                          std::pair<juce::String, juce::String> { "Night Shift", "factory presets" } })
    {
        // The lookup uses the name as typed, "My Groove/1", and not the file name "My_Groove_1".
        const auto* read = library.getTemplate (name);
        ASSERT_NE (read, nullptr) << name;
        EXPECT_EQ (read->getName(), name);
        // "factory presets" comes back unchanged although its file lies in "Factory/Hybrid": the
        // category is read from the file, not from its folder.
        EXPECT_EQ (read->getCategoryName(), category);
        EXPECT_EQ (read->getNumSteps(), 16);
        EXPECT_EQ (read->getNumBars(), 2);
        EXPECT_EQ (read->getActiveSteps(), 32);     // every step plays after a restart

        for (int i = 0; i < 32; ++i)
            EXPECT_EQ (read->getStepVelocity (i), (float) i / 32.0f) << name << " step " << i;

        EXPECT_EQ (read->getStepTiming (7), 0.125f);
    }
}

TEST_F (UserGrooveSaverTest, ASaveIsNamedSoThatNoOtherCategorysGrooveIsReplaced)
{
    const DiagnosticCapture quiet;
    TemplateLibrary library (presets());

    // Only the first pair is spelled out, because the compiler takes the element type of the list
    // from it.
    for (const auto& [name, category] : { std::pair<const char*, const char*> { "Straight", "Basic Patterns" },
                                          { "Mine", "User Creations" },
                                          { "Taken", "Basic Patterns" },
                                          { "Taken (Imported)", "Primes" },
                                          { "Taken 2", "User Creations" } })
    {
        auto stored = std::make_unique<GrooveTemplate>();
        stored->setCategoryName (category);
        library.addTemplate (name, std::move (stored));
    }

    struct Case
    {
        juce::String name, category, chosen;
    };

    // A free name, or one already owned by the same category, is used as it is. Otherwise the
    // category is added in brackets, and if that is taken too, a number is. For "Taken" in
    // "Imported", the plain name, "Taken (Imported)" and "Taken 2" all belong to other categories,
    // so "Taken 3" is the first one left.
    const Case cases[] = {
        { "Fresh", "User Creations", "Fresh" },
        { "Mine", "User Creations", "Mine" },                       // the save replaces it
        { "Mine", "Imported", "Mine (Imported)" },
        { "Straight", "User Creations", "Straight (User Creations)" },
        { "Taken", "Imported", "Taken 3" },                         // "Taken 2" is another category's
        { "Taken", "User Creations", "Taken (User Creations)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UserGrooveSaver::chooseLibraryName (library, c.name, c.category), c.chosen) << c.name << " in " << c.category;
}

TEST_F (UserGrooveSaverTest, ANameStoredTheOldWayResolvesToTheGrooveOfThatCategory)
{
    const DiagnosticCapture quiet;
    TemplateLibrary library (presets());

    for (const auto& [name, category] : { std::pair<const char*, const char*> { "Fat Beat", "Imported" },
                                          { "Dup", "Basic Patterns" },
                                          { "Dup (User Creations)", "User Creations" },
                                          { "Call - Response", "Primes" } })
    {
        auto stored = std::make_unique<GrooveTemplate>();
        stored->setCategoryName (category);
        library.addTemplate (name, std::move (stored));
    }

    // The old form is "category - name". It resolves only if a groove of that name, plain or with
    // the category in brackets, really belongs to that category. Any other text comes back
    // unchanged. "Call - Response" has the same shape but is a complete library name, so it must
    // not be split.
    const std::pair<juce::String, juce::String> cases[] = {
        { "Imported - Fat Beat", "Fat Beat" },
        { "User Creations - Dup", "Dup (User Creations)" },
        { "User Creations - Fat Beat", "User Creations - Fat Beat" },   // another category's groove
        { "Imported - Unheard", "Imported - Unheard" },
        { "Fat Beat", "Fat Beat" },
        { "Call - Response", "Call - Response" },                       // a name of the library itself
        { " - Fat Beat", " - Fat Beat" },
        { "", "" },
    };

    for (const auto& [stored, resolved] : cases)
        EXPECT_EQ (UserGrooveSaver::resolveStoredName (library, stored), resolved) << stored;
}
