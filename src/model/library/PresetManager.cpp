/*
 * Turns a preset root into an in-memory list of groove files. A scan walks one folder tree, fills
 * a record from the file's path and times, lets a GroovePreset document override the name and
 * category, and stores the record under a key not yet taken. Documents come from the shared cache,
 * so a library that reads the same files next finds them parsed. Folders and factory grooves must
 * be in place before the scan, or they are not listed.
 */
#include "model/library/PresetManager.h"

#include "model/library/FactoryPresetInstaller.h"
#include "model/library/GrooveFile.h"

#include <stdexcept>

PresetManager::PresetManager()
    : PresetManager (getDefaultPresetsRootDirectory())
{
}

PresetManager::PresetManager (const juce::File& root)
    : presetsRoot (root)
{
}

juce::File PresetManager::getDefaultPresetsRootDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Swingloom")
        .getChildFile ("Presets");
}

juce::File PresetManager::getPresetsRootDirectory() const   { return presetsRoot; }
juce::File PresetManager::getFactoryDirectory() const       { return presetsRoot.getChildFile (factoryFolderName); }
juce::File PresetManager::getUserDirectory() const          { return presetsRoot.getChildFile (userFolderName); }
juce::File PresetManager::getImportedDirectory() const      { return presetsRoot.getChildFile (importedFolderName); }

void PresetManager::createPresetFolders() const
{
    // createDirectory makes missing parents as well, so the root needs no call of its own.
    getFactoryDirectory().createDirectory();
    getUserDirectory().createDirectory();
    getImportedDirectory().createDirectory();
}

void PresetManager::installFactoryPresetsIfNeeded() const
{
    FactoryPresetInstaller (getFactoryDirectory()).installIfNeeded();
}

void PresetManager::installPrimesFactoryPresets() const
{
    FactoryPresetInstaller (getFactoryDirectory()).installPrimes();
}

void PresetManager::scanDirectory (const juce::File& folder, bool isFactory)
{
    // Symbolic links are followed, but never round in a circle.
    const auto files = folder.findChildFiles (juce::File::findFiles, true, "*.groove;*.swloom;*.xml",
                                              juce::File::FollowSymlinks::noCycles);

    for (const auto& file : files)
    {
        try
        {
            PresetInfo info;
            info.name = file.getFileNameWithoutExtension();
            info.file = file;
            info.isFactory = isFactory;
            info.creationTime = file.getCreationTime().toMilliseconds();
            info.modificationTime = file.getLastModificationTime().toMilliseconds();

            const auto parent = file.getParentDirectory();
            // Only the nearest folder counts: below "User", "Jazz/Old/a.groove" falls back to
            // "Old", and "a.groove" directly in the scanned folder to "User". A file directly in
            // "Imported" also gets "User", because isFactory is the only distinction made here.
            info.category = parent.getFullPathName().equalsIgnoreCase (folder.getFullPathName())
                                ? juce::String (isFactory ? factoryFolderName : userFolderName)
                                : parent.getFileName();

            // A file that fails this test is still listed, under its file name and with an empty
            // author.
            if (const auto root = grooveFiles->parse (file); root != nullptr && root->getTagName() == GrooveFile::rootTag)
            {
                info.author = root->getStringAttribute ("author", "Unknown");
                info.description = root->getStringAttribute ("description");

                if (root->hasAttribute ("name"))
                    info.name = root->getStringAttribute ("name");

                if (root->hasAttribute ("category"))
                    info.category = root->getStringAttribute ("category");
            }

            // Three files that all say "Swing" in category "Jazz" get the keys "Swing", "Swing
            // (Jazz)" and "Swing 2", in the order found. Only the key changes; info.name stays
            // "Swing".
            auto key = info.name;

            if (presets.count (key) != 0)
            {
                key = info.name + " (" + info.category + ")";

                for (int suffix = 2; presets.count (key) != 0; ++suffix)
                    key = info.name + " " + juce::String (suffix);
            }

            presets[key] = std::move (info);
        }
        catch (const std::exception&)
        {
            // One unreadable file must not cost the others their place in the list.
        }
    }
}

// Adds to what is already listed, so scanning twice without clearPresets in between lists the same
// files again under other keys.
void PresetManager::scanPresetFolders()
{
    if (const auto factory = getFactoryDirectory(); factory.isDirectory())
        scanDirectory (factory, true);

    if (const auto user = getUserDirectory(); user.isDirectory())
        scanDirectory (user, false);

    if (const auto imported = getImportedDirectory(); imported.isDirectory())
        scanDirectory (imported, false);
}

void PresetManager::clearPresets()
{
    presets.clear();
}

void PresetManager::savePresetToFile64 (const GrooveTemplate& groove, const juce::File& file)
{
    GrooveFile::writeFactoryGroove (groove, file);
}

juce::String PresetManager::makeSafeFileName (const juce::String& text, Spaces spaces)
{
    // Replacement is one character for one: "AC/DC: live" becomes "AC_DC__live", or "AC_DC_ live"
    // when spaces are kept. Different texts can therefore meet in one name, as "a/b" and "a:b"
    // both give "a_b".
    const auto isUnsafe = [spaces] (juce::juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c < 0xa0)
            || (c == ' ' && spaces == Spaces::replace)
            || juce::String ("/\\:*?\"<>|").containsChar (c);
    };

    juce::String safe;
    safe.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        safe += isUnsafe (c) ? juce::juce_wchar ('_') : c;
    }

    // "." and ".." name the folder itself or its parent (and some systems drop trailing dots and
    // spaces, so ". ." counts as well); juce::File reads a leading "~" as a home folder.
    if (safe.containsOnly (". ") && safe.containsChar ('.'))
        safe = safe.replaceCharacter ('.', '_');

    if (safe.startsWithChar ('~'))
        safe = "_" + safe.substring (1);

    // Empty text comes back empty, so a caller that needs a real name has to check for that
    // itself.
    return safe;
}
