#pragma once

#include "model/library/GrooveFileCache.h"

#include <juce_core/juce_core.h>

#include <map>

/** The preset folders and their scan. The preset root (by default "Swingloom"/"Presets" in the
    user's application-data folder) holds "Factory", "User" and "Imported"; every groove file lies
    somewhere below one of them. The groove library makes one while it is built, lets it create the
    folders and list the groove files, and lets it go again.

    Not thread-safe; used by one thread at a time (the one that builds the library). The static
    helpers are safe on any thread. */
class PresetManager
{
public:
    /** One listed file and what its document says about itself. */
    struct PresetInfo
    {
        juce::String name;                  // root "name", else the file name without extension
        juce::String category;              // root "category", else the containing folder's name, else "Factory"/"User"
        juce::String author;                // root "author", "Unknown" without it; empty for other documents
        juce::String description;           // root "description"
        juce::int64 creationTime = 0;       // milliseconds since 1970, 0 when unknown
        juce::int64 modificationTime = 0;   // milliseconds since 1970, 0 when unknown
        bool isFactory = false;             // found by a factory scan
        juce::File file;
    };

    /** Works below the default preset root. */
    PresetManager();

    /** Works below the given preset root (tests, tools). */
    explicit PresetManager (const juce::File& presetsRoot);

    /** "Swingloom"/"Presets" in the user's application-data folder; not created. */
    static juce::File getDefaultPresetsRootDirectory();

    /** This manager's preset root; not created. */
    juce::File getPresetsRootDirectory() const;

    juce::File getFactoryDirectory() const;     // the root's "Factory"
    juce::File getUserDirectory() const;        // the root's "User"
    juce::File getImportedDirectory() const;    // the root's "Imported"

    /** Creates "Factory", "User" and "Imported" (and the root) where missing; failures are ignored. */
    void createPresetFolders() const;

    /** Lists every "*.groove", "*.swloom" and "*.xml" file below the folder, recursively, under a
        display name that is unique in the list: the name, else the name followed by its category in
        parentheses, else the name followed by " 2", " 3"... Never fails. */
    void scanDirectory (const juce::File& folder, bool isFactory);

    /** Scans "Factory" (as factory), then "User", then "Imported", each where it exists, so that a
        factory groove keeps the plain name when a user groove shares it. */
    void scanPresetFolders();

    /** Forgets every listed file. */
    void clearPresets();

    /** Every listed file by display name, in case-sensitive string order. */
    const std::map<juce::String, PresetInfo>& getPresets() const noexcept { return presets; }

    /** Removes what older factory sets left in "Factory", then installs the factory grooves there
        unless their marker shows they already are (FactoryPresetInstaller). */
    void installFactoryPresetsIfNeeded() const;

    /** Writes the prime grouping grooves into "Factory"/"Primes" (part of the installation). */
    void installPrimesFactoryPresets() const;

    /** Writes the groove as a factory groove file (GrooveFile::writeFactoryGroove); a failure leaves
        no trace and is not reported. */
    static void savePresetToFile64 (const GrooveTemplate& groove, const juce::File& file);

    /** How makeSafeFileName treats spaces. */
    enum class Spaces
    {
        replace,    // file names: a space becomes "_"
        keep        // category folders, which are named as the category
    };

    /** The text as one file or folder name that stays inside the folder it is put in: each of
        space, "/", "\", ":", "*", "?", '"', "<", ">" and "|" (spaces only with Spaces::replace) and
        every control character becomes "_", a name made only of dots and spaces has its dots
        replaced too and a leading "~" becomes "_", so that neither "." nor ".." nor an absolute or
        home path can come out. Use it for every name or category that comes from a file or from the
        user before it becomes part of a path. */
    static juce::String makeSafeFileName (const juce::String& text, Spaces spaces = Spaces::replace);

    static constexpr const char* factoryFolderName = "Factory";
    static constexpr const char* userFolderName = "User";
    static constexpr const char* importedFolderName = "Imported";

private:
    juce::File presetsRoot;
    std::map<juce::String, PresetInfo> presets;
    juce::SharedResourcePointer<GrooveFileCache> grooveFiles;  // the scan's documents, shared with the library

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
