/*
 * Checks that the guide's address is a file URL into the bundle's Contents/Resources folder,
 * worked out from the path of the plug-in binary, and that a given web address takes its place
 * unchanged.
 */
#include "editor/panel/UserGuide.h"

#include <gtest/gtest.h>

TEST (UserGuide, IsFoundInTheBundleOfTheBinaryUnlessTheBuildNamesAWebAddress)
{
    struct Case
    {
        const char* binary;
        const char* webAddress;
        const char* opened;
    };

    // The folder that holds the binary differs between the first two rows, yet both lead to
    // Contents/Resources.
    const Case cases[] = {
        { "/plugins/Swingloom.vst3/Contents/x86_64-linux/Swingloom.so", "", "file:///plugins/Swingloom.vst3/Contents/Resources/UserGuide.html" },
        { "/Library/Audio/Plug-Ins/VST3/Swingloom.vst3/Contents/MacOS/Swingloom", "",
          "file:///Library/Audio/Plug-Ins/VST3/Swingloom.vst3/Contents/Resources/UserGuide.html" },
        { "/plugins/Swingloom.vst3/Contents/x86_64-linux/Swingloom.so", "https://example.org/guide", "https://example.org/guide" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UserGuide::getAddress (juce::File (c.binary), c.webAddress).toString (false), c.opened) << c.binary << " " << c.webAddress;
}
