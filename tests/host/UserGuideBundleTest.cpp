#include "editor/EditorTestSupport.h"
#include "editor/panel/UserGuide.h"

#include <gtest/gtest.h>

using namespace EditorTest;

// The user guide as the built bundle ships it, and the help button of an editor that runs from
// that bundle's binary.

namespace
{
    /** The plug-in binary in the built bundle: the one file in Contents/<platform>/. */
    juce::File builtPluginBinary()
    {
        const auto contents = juce::File (SWINGLOOM_VST3_BUNDLE).getChildFile ("Contents");

        for (const auto& folder : contents.findChildFiles (juce::File::findDirectories, false))
            if (folder.getFileName() != "Resources")
                for (const auto& binary : folder.findChildFiles (juce::File::findFiles, false))
                    return binary;

        return {};
    }

    /** What marks the page as the guide: the README's "Using it" sections, and nothing after them. */
    void expectTheGuide (const juce::File& page)
    {
        ASSERT_TRUE (page.existsAsFile()) << page.getFullPathName();
        const auto html = page.loadFileAsString();

        EXPECT_TRUE (html.startsWith ("<!DOCTYPE html>"));
        EXPECT_TRUE (html.contains ("<h2>Using it in a host</h2>"));
        EXPECT_TRUE (html.contains ("<h2>Using it</h2>"));

        for (const auto* paragraph : { "Open and play.", "Browse and load a groove.", "Import by dropping a file.", "Save." })
            EXPECT_TRUE (html.contains ("<strong>" + juce::String (paragraph) + "</strong>")) << paragraph;

        EXPECT_FALSE (html.contains ("For developers"));
        EXPECT_FALSE (html.contains ("Licence")) << "the licence is the project's, not the guide's";
        EXPECT_FALSE (html.contains ("**")) << "Markdown left in the page";

        // Every picture the page shows lies beside it.
        for (auto rest = html.fromFirstOccurrenceOf ("<img src=\"", false, false); rest.isNotEmpty();
             rest = rest.fromFirstOccurrenceOf ("<img src=\"", false, false))
        {
            const auto picture = rest.upToFirstOccurrenceOf ("\"", false, false);
            EXPECT_GT (page.getSiblingFile (picture).getSize(), 0) << picture;
        }
    }
}

TEST (UserGuideBundle, TheBuiltBundleShipsTheGuideInItsResources)
{
    const auto binary = builtPluginBinary();
    ASSERT_TRUE (binary.existsAsFile()) << "no plug-in binary in " << SWINGLOOM_VST3_BUNDLE;

    const auto guide = UserGuide::findNextTo (binary);
    EXPECT_EQ (guide.getParentDirectory(), juce::File (SWINGLOOM_VST3_BUNDLE).getChildFile ("Contents/Resources"));
    expectTheGuide (guide);
}

TEST_F (EditorFixture, TheHelpButtonOfTheBundlesBinaryOpensTheGuideItShips)
{
    const UiTest::ScopedDesktopWindow window (editor());
    pump (50);

    std::vector<juce::URL> opened;
    panel().setUrlLauncher ([&opened] (const juce::URL& url) { opened.push_back (url); });
    panel().setPluginBinary (builtPluginBinary());

    auto* help = findChild<juce::Button> (panel(), "HelpButton");
    ASSERT_NE (help, nullptr);
    UiTest::click (*help, help->getLocalBounds().toFloat().getCentre());

    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].getScheme(), "file");
    ASSERT_TRUE (opened[0].isLocalFile());
    expectTheGuide (opened[0].getLocalFile());
}
