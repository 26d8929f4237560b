#pragma once

#include <juce_core/juce_core.h>

/** Where the help button leads: the user guide, a page of HTML that the build writes into the
    plug-in bundle's Resources folder, or a web address that the build names instead. Any thread. */
class UserGuide
{
public:
    static constexpr const char* fileName = "UserGuide.html";

    /** The binary our code runs from, as the system loaded it: the plug-in's library inside its
        bundle (Contents/<platform>/) in a host, the executable itself in a test. */
    static juce::File getPluginBinary();

    /** The guide in the bundle that holds the binary: Contents/Resources/UserGuide.html, beside
        the binary's own folder. Whether it is there is not checked. */
    static juce::File findNextTo (const juce::File& pluginBinary);

    /** The web address when it is not empty, else the guide next to the binary as a file URL. */
    static juce::URL getAddress (const juce::File& pluginBinary, const juce::String& webAddress);

    /** getAddress with the web address the build names (none by default). */
    static juce::URL getAddress (const juce::File& pluginBinary);
};
