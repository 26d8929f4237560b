/*
 * Finds the user guide for the help button: a non-empty web address wins, otherwise a file URL is
 * built from the location of the running binary.
 */
#include "editor/panel/UserGuide.h"

juce::File UserGuide::getPluginBinary()
{
    // currentExecutableFile gives the plug-in's own library, where the host's path would lead to
    // the wrong Resources folder.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

juce::File UserGuide::findNextTo (const juce::File& pluginBinary)
{
    return pluginBinary.getParentDirectory().getSiblingFile ("Resources").getChildFile (fileName);
}

juce::URL UserGuide::getAddress (const juce::File& pluginBinary, const juce::String& webAddress)
{
    if (webAddress.isNotEmpty())
        return juce::URL (webAddress);

    return juce::URL (findNextTo (pluginBinary));
}

juce::URL UserGuide::getAddress (const juce::File& pluginBinary)
{
    return getAddress (pluginBinary, SWINGLOOM_HELP_WEB_ADDRESS);
}
