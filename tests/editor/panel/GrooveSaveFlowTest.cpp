/*
 * Follows a groove from the save action into the processor's library, onto disk and back into a
 * new session. Each test starts with a loaded template and saves under a fixed time, so default
 * names are predictable. Results are checked in the returned outcome, in the library and in the
 * category folders, and then in a second library or processor that reads the same folders. The
 * last test covers saved states that refer to grooves by an older form of name.
 */
#include "editor/panel/GrooveSaveFlow.h"

#include "model/library/GrooveFile.h"
#include "model/library/PresetManager.h"
#include "plugin/UserGrooveSaver.h"
#include "ui/UiTestHarness.h"

#include <iterator>
#include <map>

namespace
{
    class GrooveSaveFlowTest : public UiTest::ProcessorFixture
    {
    protected:
        // The base setup has to run first, as the lines after it use the processor. Taking the
        // pending changes at the end discards those caused by loading, so a test sees only the
        // changes it makes itself.
        void SetUp() override
        {
            UiTest::ProcessorFixture::SetUp();
            getProcessor().loadTemplate ("Swing58");
            getProcessor().takePendingChanges();
        }

        // Asks the saver for the folder instead of building the path here, so the tests look where
        // the files are really written.
        static juce::File categoryFolder (const juce::String& category)
        {
            return UserGrooveSaver().getCategoryFolder (category);
        }

        // Taking the pending changes also clears them, so a second call reports only what happened
        // since the first. Each change is one bit, and the 1 is widened to 64 bits before the
        // shift.
        bool libraryChangeAnnounced()
        {
            return (getProcessor().takePendingChanges() & ((juce::uint64) 1 << GrooveChangeMessage::LibraryChanged)) != 0;
        }

        // Copies the velocities while the reader is held, so the result can be compared after
        // later edits.
        std::vector<float> publishedVelocities() const
        {
            const GrooveTemplateManager::ScopedReader reader (getProcessor().getLiveGrooveEditor()->getTemplateManager());
            return reader->getStepVelocities();
        }

        // Months count from 0 in juce::Time.
        const juce::Time now { 2024, 0, 31, 15, 45, 2 };   // 31 January 2024, local time
    };
}

TEST (GrooveSaveFlowNames, DefaultNameAndCategoriesAreTheOnesTheUserSees)
{
    EXPECT_EQ (GrooveSaveFlow::makeDefaultName (juce::Time (2024, 0, 31, 15, 45, 2)), "My_Groove_20240131_154502");
    // Month 11 is December and appears as 12, while the single digits of day, hour, minute and
    // second are padded to two places.
    EXPECT_EQ (GrooveSaveFlow::makeDefaultName (juce::Time (2026, 11, 1, 9, 5, 7)), "My_Groove_20261201_090507");
    EXPECT_EQ (GrooveSaveFlow::getCategories(), juce::StringArray ({ "User Creations", "Imported" }));
}

TEST_F (GrooveSaveFlowTest, StoresTheTrimmedNameAndWritesTheFileNamedAfterIt)
{
    // Taken before saving, so it shows that the stored groove is the one being edited and that
    // saving leaves its velocities unchanged.
    const auto velocities = publishedVelocities();
    const auto outcome = GrooveSaveFlow::save (getProcessor(), "   Fat Beat \t", "Imported", now);

    ASSERT_EQ (outcome.status, GrooveSaveFlow::Outcome::Status::saved) << outcome.error;
    EXPECT_EQ (outcome.key, "Fat Beat");
    EXPECT_TRUE (libraryChangeAnnounced());

    auto& library = getProcessor().getTemplateLibrary();
    auto* stored = library.getTemplate ("Fat Beat");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getName(), "Fat Beat");
    EXPECT_EQ (stored->getCategoryName(), "Imported");
    EXPECT_EQ (stored->getDescription(), "User-created groove saved from Swingloom");
    EXPECT_EQ (stored->getStepVelocities(), velocities);
    // The library key is the plain name; the category is kept in the groove and is not put in
    // front of the key.
    EXPECT_FALSE (library.contains ("Imported - Fat Beat"));

    // The file takes the trimmed name, made safe for a file name.
    const auto file = categoryFolder ("Imported").getChildFile ("Fat_Beat.groove");
    ASSERT_TRUE (file.existsAsFile());
    const auto root = GrooveFile::parse (file);
    // The attributes are read through this pointer, so a file that did not parse has to end the
    // test here.
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("GroovePreset"));
    EXPECT_EQ (root->getStringAttribute ("name"), "Fat Beat");
    EXPECT_EQ (root->getStringAttribute ("category"), "Imported");

    // A fresh library reads the file back as the same groove, under the same name.
    TemplateLibrary reread (PresetManager::getDefaultPresetsRootDirectory());
    auto* readBack = reread.getTemplate ("Fat Beat");
    ASSERT_NE (readBack, nullptr);
    EXPECT_EQ (readBack->getCategoryName(), "Imported");
    EXPECT_EQ (readBack->getStepVelocities(), velocities);
}

TEST_F (GrooveSaveFlowTest, ABlankNameBecomesTheTimeStampedDefaultAndNoCategoryTheUsersOwn)
{
    // Spaces alone count as no name once trimmed. The outcome's key is then the only way for a
    // caller to learn which name was chosen.
    const auto outcome = GrooveSaveFlow::save (getProcessor(), "  ", "", now);

    ASSERT_EQ (outcome.status, GrooveSaveFlow::Outcome::Status::saved) << outcome.error;
    EXPECT_EQ (outcome.key, "My_Groove_20240131_154502");
    EXPECT_NE (getProcessor().getTemplateLibrary().getTemplate (outcome.key), nullptr);
    EXPECT_TRUE (categoryFolder ("User Creations").getChildFile ("My_Groove_20240131_154502.groove").existsAsFile());
}

TEST_F (GrooveSaveFlowTest, AFileThatCannotBeWrittenIsAFailureWithTheProcessorsMessage)
{
    // A plain file where the category's folder belongs: the folder cannot be made.
    const auto blocked = categoryFolder ("Imported");
    // Clears whatever is at this path, then makes sure the parent exists, because the plain file
    // cannot be written without it.
    blocked.deleteRecursively();
    ASSERT_TRUE (blocked.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocked.replaceWithText ("not a folder"));

    const auto outcome = GrooveSaveFlow::save (getProcessor(), "Lost Beat", "Imported", now);

    EXPECT_EQ (outcome.status, GrooveSaveFlow::Outcome::Status::failed);
    EXPECT_TRUE (outcome.error.startsWith ("Could not create the folder")) << outcome.error;
    // The key stays empty on failure, even though the library holds the groove by then, so callers
    // must look at the status before using the key.
    EXPECT_TRUE (outcome.key.isEmpty());
    EXPECT_TRUE (blocked.existsAsFile());

    // The library keeps the groove it took before the write failed.
    EXPECT_NE (getProcessor().getTemplateLibrary().getTemplate ("Lost Beat"), nullptr);
    // Frees the path so that a real category folder can be made there again.
    blocked.deleteFile();
}

TEST_F (GrooveSaveFlowTest, EachSaveIsListedUnderTheNameItComesBackByInANewSession)
{
    struct Case
    {
        juce::String typed, category, listed;
    };

    // A name another category holds (a built-in groove, a save in the other category) is made
    // unique; saving again in the same category replaces the groove under its name.
    const Case cases[] = {
        { "Late Night", "User Creations", "Late Night" },
        { "Straight", "User Creations", "Straight (User Creations)" },
        { "Late Night", "Imported", "Late Night (Imported)" },
        { "Straight", "User Creations", "Straight (User Creations)" },
        { "Late Night", "User Creations", "Late Night" },
        { "Swing67", "Imported", "Swing67 (Imported)" },
    };

    auto& library = getProcessor().getTemplateLibrary();
    // A copy of the built-in groove taken before any save, to prove afterwards that saving under
    // its name left it alone.
    const auto builtInStraight = library.getTemplate ("Straight")->getStepVelocities();
    std::map<juce::String, std::pair<juce::String, std::vector<float>>> saved;

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        // Gives step 0 a new value on each pass, from 0.1 on the first to 0.6 on the sixth, so the
        // saves can be told apart and a replaced groove is noticed.
        getProcessor().getLiveGrooveEditor()->editStep (0, 0.1f + 0.1f * (float) i, 0.0f);
        getProcessor().getLiveGrooveEditor()->commitEdit();

        const auto outcome = GrooveSaveFlow::save (getProcessor(), c.typed, c.category, now);
        ASSERT_EQ (outcome.status, GrooveSaveFlow::Outcome::Status::saved) << outcome.error;
        EXPECT_EQ (outcome.key, c.listed) << c.typed << " in " << c.category;
        ASSERT_NE (library.getTemplate (c.listed), nullptr) << c.listed;
        EXPECT_EQ (library.getTemplate (c.listed)->getCategoryName(), c.category);
        // Keyed by the listed name, so a repeated save overwrites its earlier entry. "Late Night"
        // ends with the fifth pass and "Straight (User Creations)" with the fourth, which leaves
        // four entries for six saves.
        saved[c.listed] = { c.category, publishedVelocities() };
    }

    EXPECT_EQ (library.getTemplate ("Straight")->getStepVelocities(), builtInStraight) << "a save replaced a built-in groove";
    // Six saves leave two files in each folder: "Late Night" and "Straight" here, "Late Night" and
    // "Swing67" in the other. A repeated save must replace its file and not add another.
    EXPECT_EQ (categoryFolder ("User Creations").findChildFiles (juce::File::findFiles, false).size(), 2);
    EXPECT_EQ (categoryFolder ("Imported").findChildFiles (juce::File::findFiles, false).size(), 2);

    // The plug-in loaded again: a new processor on the same folders lists each under its name.
    PulseWeaverAudioProcessor restarted;

    // Expects the values of the last save under each name, so an older version left on disk would
    // fail here.
    for (const auto& [name, expected] : saved)
    {
        const auto* read = restarted.getTemplateLibrary().getTemplate (name);
        ASSERT_NE (read, nullptr) << name;
        EXPECT_EQ (read->getCategoryName(), expected.first) << name;
        EXPECT_EQ (read->getStepVelocities(), expected.second) << name;
    }
}

TEST_F (GrooveSaveFlowTest, AStateThatNamesASaveTheOldWayShowsTheGrooveTheListHolds)
{
    ASSERT_EQ (GrooveSaveFlow::save (getProcessor(), "Fat Beat", "Imported", now).status, GrooveSaveFlow::Outcome::Status::saved);
    ASSERT_EQ (GrooveSaveFlow::save (getProcessor(), "Straight", "User Creations", now).status, GrooveSaveFlow::Outcome::Status::saved);

    // Earlier versions stored a groove saved in that session as "category - name".
    PulseWeaverAudioProcessor restarted;
    // The second processor is created after both saves, so its library can find them on disk when
    // the state names them.
    juce::MemoryBlock state;
    getProcessor().stateReady = true;      // as a second after the host prepared the plug-in
    getProcessor().changeSettings ([] (PluginState::Settings& settings)
    {
        // The first name resolves by dropping the category. The second cannot, because plain
        // "Straight" is the built-in groove; it has to lead to the save listed as "Straight (User
        // Creations)".
        settings.currentTemplate = "Imported - Fat Beat";
        settings.selectedGroove2 = "User Creations - Straight";
    });
    getProcessor().getStateInformation (state);
    restarted.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (restarted.getSettings().currentTemplate, "Fat Beat");
    EXPECT_EQ (restarted.getSettings().selectedGroove2, "Straight (User Creations)");

    // Names the library holds as they are, and names it does not know, stay as stored.
    for (const auto* name : { "Swing58", "Imported - Unheard", "User Creations - Fat Beat", "Borrowed Groove" })
    {
        getProcessor().setCurrentTemplate (name);
        getProcessor().getStateInformation (state);
        restarted.setStateInformation (state.getData(), (int) state.getSize());

        EXPECT_EQ (restarted.getSettings().currentTemplate, name);
    }
}
