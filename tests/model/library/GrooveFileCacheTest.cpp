#include "model/library/GrooveFileCache.h"
#include "model/library/GrooveFile.h"
#include "model/library/TemplateLibrary.h"

#include "DiagnosticCapture.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

// The cache must never be seen: whatever happens to a file between two reads, a read through the
// cache gives what reading the file directly gives.

namespace
{
    /** A one-bar groove file whose first step has the velocity given as text, so that two files
        can differ in content and not in length. */
    juce::String grooveText (const juce::String& velocity, const juce::String& nameAttribute = " name=\"Groove\"")
    {
        return "<?xml version=\"1.0\"?>\n<GroovePreset version=\"2.0\"" + nameAttribute + " category=\"User\">"
               "<Timing numSteps=\"16\" numBars=\"1\"><Step index=\"0\" timing=\"0.0\" velocity=\"" + velocity + "\"/>"
               "</Timing></GroovePreset>\n";
    }

    /** Writes the text and gives the file the modification time it had before, as an editor that
        saves within the same second (or a copy that keeps times) would leave it. */
    void rewriteKeepingItsTime (const juce::File& file, const juce::String& text)
    {
        const auto modified = file.getLastModificationTime();
        ASSERT_TRUE (file.replaceWithText (text));
        file.setLastModificationTime (modified);
    }

    float firstVelocityOf (const GrooveTemplate* groove)
    {
        return groove != nullptr ? groove->getStepVelocity (0) : -1.0f;
    }

    class GrooveFileCacheTest : public ::testing::Test
    {
    protected:
        ScopedTempFolder temp;
        juce::File file = temp.getChildFile ("Groove.groove");
        GrooveFileCache cache;

        /** The cache and a direct read agree on the file as it is now. */
        void expectReadsAsTheFileIsNow (const char* what)
        {
            SCOPED_TRACE (what);
            const auto document = cache.parse (file);
            const auto direct = GrooveFile::parse (file);
            ASSERT_EQ (document == nullptr, direct == nullptr);

            if (direct != nullptr)
            {
                EXPECT_TRUE (document->isEquivalentTo (direct.get(), false));
            }

            const auto groove = cache.read (file, "Fallback", "Elsewhere");
            const auto directGroove = GrooveFile::read (file, "Fallback", "Elsewhere");
            ASSERT_EQ (groove == nullptr, directGroove == nullptr);
            EXPECT_EQ (firstVelocityOf (groove.get()), firstVelocityOf (directGroove.get()));

            if (directGroove != nullptr)
            {
                EXPECT_EQ (groove->getName(), directGroove->getName());
                EXPECT_EQ (groove->getCategoryName(), directGroove->getCategoryName());
                EXPECT_EQ (groove->getTotalSteps(), directGroove->getTotalSteps());
            }
        }
    };
}

TEST_F (GrooveFileCacheTest, UnchangedBytesShareOneDocumentAndEveryReaderGetsItsOwnGroove)
{
    ASSERT_TRUE (file.replaceWithText (grooveText ("0.25")));

    const auto first = cache.parse (file);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (cache.parse (file).get(), first.get());

    auto mine = cache.read (file, "Fallback", "Elsewhere");
    ASSERT_NE (mine, nullptr);
    EXPECT_EQ (mine->getName(), "Groove");
    EXPECT_EQ (mine->getStepVelocity (0), 0.25f);
    mine->setStepVelocity (0, 0.9f);

    const auto yours = cache.read (file, "Fallback", "Elsewhere");
    ASSERT_NE (yours, nullptr);
    EXPECT_NE (yours.get(), mine.get());
    EXPECT_EQ (yours->getStepVelocity (0), 0.25f);
}

TEST_F (GrooveFileCacheTest, AFileChangedBetweenReadsReadsAsItIsNow)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> change;
    };

    const Case cases[] = {
        { "same length, other velocity, same time", [] (const juce::File& f) { rewriteKeepingItsTime (f, grooveText ("0.75")); } },
        { "no longer a groove document", [] (const juce::File& f) { rewriteKeepingItsTime (f, "<Other/>"); } },
        { "no longer well-formed", [] (const juce::File& f) { rewriteKeepingItsTime (f, "<GroovePreset"); } },
        { "emptied", [] (const juce::File& f) { rewriteKeepingItsTime (f, {}); } },
        { "removed", [] (const juce::File& f) { f.deleteFile(); } },
        { "a folder in its place", [] (const juce::File& f) { f.deleteFile(); f.createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        file.deleteRecursively();
        ASSERT_TRUE (file.replaceWithText (grooveText ("0.25")));
        expectReadsAsTheFileIsNow ("before");

        c.change (file);
        expectReadsAsTheFileIsNow (c.what);

        // And back: the original bytes read as they did.
        file.deleteRecursively();
        ASSERT_TRUE (file.replaceWithText (grooveText ("0.25")));
        expectReadsAsTheFileIsNow ("restored");
    }
}

TEST_F (GrooveFileCacheTest, AGrooveThatNamesNothingTakesEachReadersFallbacks)
{
    ASSERT_TRUE (file.replaceWithText (grooveText ("0.25", {}).replace (" category=\"User\"", {})));

    const auto first = cache.read (file, "Groove", "Factory");
    const auto second = cache.read (file, "Groove (User)", "User");
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (first->getName(), "Groove");
    EXPECT_EQ (first->getCategoryName(), "Factory");
    EXPECT_EQ (second->getName(), "Groove (User)");
    EXPECT_EQ (second->getCategoryName(), "User");
}

// What each instance of the plug-in sees: a library reads the files as they are when it is built,
// whatever the libraries built before it read, and owns what it read.
TEST (GrooveLibrariesInOneProcess, EachReadsTheFilesAsTheyAreWhenItIsBuilt)
{
    const DiagnosticCapture quiet;
    const ScopedTempFolder temp;
    const auto root = markFactoryPresetsInstalled (temp.getChildFile ("Presets"));
    const auto edited = root.getChildFile ("User/Edited.groove");
    ASSERT_TRUE (edited.create().wasOk());
    ASSERT_TRUE (edited.replaceWithText (grooveText ("0.25", " name=\"Edited\"")));

    TemplateLibrary first (root);
    EXPECT_EQ (firstVelocityOf (first.getTemplate ("Edited")), 0.25f);

    // Another instance saves a groove; the file of the first one is edited in place.
    GrooveTemplate saved;
    saved.setStepVelocity (0, 0.5f);
    ASSERT_TRUE (GrooveFile::writeUserGroove (saved, "Saved", "User Creations", root.getChildFile ("User/Saved.groove")));
    rewriteKeepingItsTime (edited, grooveText ("0.75", " name=\"Edited\""));

    TemplateLibrary second (root);
    EXPECT_EQ (firstVelocityOf (second.getTemplate ("Edited")), 0.75f);
    EXPECT_EQ (firstVelocityOf (second.getTemplate ("Saved")), 0.5f);

    // The first library keeps what it read, and the two own their grooves.
    EXPECT_EQ (firstVelocityOf (first.getTemplate ("Edited")), 0.25f);
    EXPECT_FALSE (first.contains ("Saved"));
    second.getTemplate ("Edited")->setStepVelocity (0, 1.0f);
    EXPECT_EQ (firstVelocityOf (first.getTemplate ("Edited")), 0.25f);

    // A removed file is gone for the next library, as without any earlier one.
    ASSERT_TRUE (edited.deleteFile());
    const TemplateLibrary third (root);
    EXPECT_FALSE (third.contains ("Edited"));
    EXPECT_TRUE (third.contains ("Saved"));
}
