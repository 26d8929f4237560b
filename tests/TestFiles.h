#pragma once

#include <juce_core/juce_core.h>

/** A fresh folder under the system temporary folder, deleted with everything in it when the
    object goes. */
class ScopedTempFolder
{
public:
    ScopedTempFolder();
    ~ScopedTempFolder();

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File getChildFile (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedTempFolder)
};

/** Marks the factory set of the preset root as installed without installing it (the marker alone),
    so that a library built on the root reads only what a test puts there. Returns the root. */
juce::File markFactoryPresetsInstalled (const juce::File& presetsRoot);
