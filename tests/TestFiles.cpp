#include "TestFiles.h"

#include "model/library/FactoryPresetInstaller.h"

// Test processes run in parallel and share the temporary folder: a unique name keeps two of them
// from picking the same free name at the same moment and then working in one folder.
ScopedTempFolder::ScopedTempFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("swingloom-test-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

ScopedTempFolder::~ScopedTempFolder()
{
    folder.deleteRecursively();
}

juce::File markFactoryPresetsInstalled (const juce::File& presetsRoot)
{
    presetsRoot.getChildFile ("Factory").getChildFile (FactoryPresetInstaller::markerFileName).create();
    return presetsRoot;
}
