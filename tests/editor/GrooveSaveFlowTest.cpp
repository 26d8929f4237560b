/*
 * Tests saving the playing groove: into the processor's library, and as a file in its category's
 * folder. The fixture loads a known groove and takes the changes that loading left pending, then
 * each save gets a fixed time so that default names are predictable. The tests compare what save
 * returns with both the library and the disk, because the two can differ: a failed write still
 * leaves the groove in the library.
 */
#include "editor/GrooveSaveFlow.h"

#include "model/library/GrooveFile.h"
#include "model/library/PresetManager.h"
#include "plugin/UserGrooveSaver.h"
#include "ui/UiTestHarness.h"

namespace
{
    class GrooveSaveFlowTest : public UiTest::ProcessorFixture
    {
    protected:
        void SetUp() override
        {
            UiTest::ProcessorFixture::SetUp();
            getProcessor().loadTemplate ("Swing58");
            // Takes the changes announced by the load, so that a LibraryChanged seen later comes
            // from the save.
            getProcessor().takePendingChanges();
        }

        static juce::File categoryFolder (const juce::String& category)
        {
            return UserGrooveSaver().getCategoryFolder (category);
        }

        bool libraryChangeAnnounced()
        {
            // The message's number is a bit position in the mask. The cast widens the 1 before the
            // shift, so positions above 31 work too.
            return (getProcessor().takePendingChanges() & ((juce::uint64) 1 << GrooveChangeMessage::LibraryChanged)) != 0;
        }

        std::vector<float> publishedVelocities() const
        {
            const GrooveTemplateManager::ScopedReader reader (getProcessor().getLiveGrooveEditor()->getTemplateManager());
            return reader->getStepVelocities();
        }

        const juce::Time now { 2024, 0, 31, 15, 45, 2 };   // 31 January 2024, local time
    };
}

TEST (GrooveSaveFlowNames, DefaultNameKeyAndCategoriesAreTheOnesTheUserSees)
{
    EXPECT_EQ (GrooveSaveFlow::makeDefaultName (juce::Time (2024, 0, 31, 15, 45, 2)), "My_Groove_20240131_154502");
    // juce::Time counts months from 0, so 11 is December and prints as 12. Single digits are
    // padded: 9:05:07 becomes 090507.
    EXPECT_EQ (GrooveSaveFlow::makeDefaultName (juce::Time (2026, 11, 1, 9, 5, 7)), "My_Groove_20261201_090507");
    EXPECT_EQ (GrooveSaveFlow::makeLibraryKey ("Imported", "Fat Beat"), "Imported - Fat Beat");
    EXPECT_EQ (GrooveSaveFlow::getCategories(), juce::StringArray ({ "User Creations", "Imported" }));
}

TEST_F (GrooveSaveFlowTest, StoresTheTrimmedNameUnderItsCategoryKeyAndWritesTheFileNamedAfterIt)
{
    // Taken before the save, as the reference for both the stored groove and the one read back
    // from the file.
    const auto velocities = publishedVelocities();
    const auto outcome = GrooveSaveFlow::save (getProcessor(), "   Fat Beat \t", "Imported", now);

    ASSERT_EQ (outcome.status, GrooveSaveFlow::Outcome::Status::saved) << outcome.error;
    EXPECT_EQ (outcome.key, "Imported - Fat Beat");
    EXPECT_TRUE (libraryChangeAnnounced());

    auto& library = getProcessor().getTemplateLibrary();
    auto* stored = library.getTemplate ("Imported - Fat Beat");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getCategoryName(), "Imported");
    EXPECT_EQ (stored->getDescription(), "User-created groove saved from Swingloom");
    EXPECT_EQ (stored->getStepVelocities(), velocities);
    // In the running library the groove is found only under its full key, not under the bare name.
    EXPECT_EQ (library.getTemplate ("Fat Beat"), nullptr);

    // The file takes the trimmed name, made safe for a file name.
    const auto file = categoryFolder ("Imported").getChildFile ("Fat_Beat.groove");
    ASSERT_TRUE (file.existsAsFile());
    const auto root = GrooveFile::parse (file);
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("GroovePreset"));
    EXPECT_EQ (root->getStringAttribute ("name"), "Fat Beat");
    EXPECT_EQ (root->getStringAttribute ("category"), "Imported");

    // A fresh library reads the file back as the same groove.
    TemplateLibrary reread (PresetManager::getDefaultPresetsRootDirectory());
    // Read from disk, the groove goes by its bare name, "Fat Beat", and not by the "Imported - Fat
    // Beat" key that the save returned.
    auto* readBack = reread.getTemplate ("Fat Beat");
    ASSERT_NE (readBack, nullptr);
    EXPECT_EQ (readBack->getStepVelocities(), velocities);
}

TEST_F (GrooveSaveFlowTest, ABlankNameBecomesTheTimeStampedDefaultAndNoCategoryTheUsersOwn)
{
    // The name is two spaces, which trim to nothing, and the category is empty, so both fall back
    // to their defaults.
    const auto outcome = GrooveSaveFlow::save (getProcessor(), "  ", "", now);

    ASSERT_EQ (outcome.status, GrooveSaveFlow::Outcome::Status::saved) << outcome.error;
    EXPECT_EQ (outcome.key, "User Creations - My_Groove_20240131_154502");
    EXPECT_NE (getProcessor().getTemplateLibrary().getTemplate (outcome.key), nullptr);
    EXPECT_TRUE (categoryFolder ("User Creations").getChildFile ("My_Groove_20240131_154502.groove").existsAsFile());
}

TEST_F (GrooveSaveFlowTest, AFileThatCannotBeWrittenIsAFailureWithTheProcessorsMessage)
{
    // A plain file where the category's folder belongs: the folder cannot be made.
    const auto blocked = categoryFolder ("Imported");
    // The folder may exist from an earlier save, and a plain file cannot take its place until it
    // is gone.
    blocked.deleteRecursively();
    // The parent folder has to exist, or the blocking file itself could not be written.
    ASSERT_TRUE (blocked.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocked.replaceWithText ("not a folder"));

    const auto outcome = GrooveSaveFlow::save (getProcessor(), "Lost Beat", "Imported", now);

    EXPECT_EQ (outcome.status, GrooveSaveFlow::Outcome::Status::failed);
    EXPECT_TRUE (outcome.error.startsWith ("Could not create the folder")) << outcome.error;
    // No key is returned, even though the library does hold the groove, as checked below.
    EXPECT_TRUE (outcome.key.isEmpty());
    EXPECT_TRUE (blocked.existsAsFile());

    // The library keeps the groove it took before the write failed.
    EXPECT_NE (getProcessor().getTemplateLibrary().getTemplate ("Imported - Lost Beat"), nullptr);
    // Left in place, the plain file would block any later save into this category.
    blocked.deleteFile();
}
