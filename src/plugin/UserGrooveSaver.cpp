/*
 * Turns a groove's name and category into a file under the presets root and writes it there, and
 * settles which name a groove goes by in the library. Saving picks the category's folder, creates
 * it, then chooses a file that is new or already holds a groove of the same name, so saving again
 * replaces that groove and leaves others alone. The two library lookups work on names alone and
 * touch no file. The only state is the root folder, set at construction.
 */
#include "plugin/UserGrooveSaver.h"

#include "model/library/GrooveFile.h"
#include "model/library/PresetManager.h"

namespace
{
    constexpr const char* hybridFolderName = "Hybrid";
    constexpr int maxNumberedFile = 999;

    bool isFactoryCategory (const juce::String& category)
    {
        return category.equalsIgnoreCase ("Factory Presets")
            || category.equalsIgnoreCase ("Factory")
            || category.equalsIgnoreCase ("Hybrid");
    }

    /** True when the library holds a groove of this name in this category. */
    bool holdsInCategory (const TemplateLibrary& library, const juce::String& name, const juce::String& category)
    {
        return library.contains (name) && library.getCategoryName (name) == category;
    }

    /** The category as the name of one folder inside "User": what makes a file name safe, and no
        leading dot either, so that a category never names a hidden folder. */
    juce::String categoryFolderName (const juce::String& category)
    {
        // Each leading dot becomes one underscore, so a safe name of "..Jazz" gives "__Jazz" and
        // its length stays the same.
        const auto safe = PresetManager::makeSafeFileName (category, PresetManager::Spaces::keep);
        const auto dots = safe.length() - safe.trimCharactersAtStart (".").length();
        return juce::String::repeatedString ("_", dots) + safe.substring (dots);
    }
}

UserGrooveSaver::UserGrooveSaver()
    : UserGrooveSaver (PresetManager::getDefaultPresetsRootDirectory())
{
}

UserGrooveSaver::UserGrooveSaver (const juce::File& root)
    : presetsRoot (root)
{
}

juce::File UserGrooveSaver::getCategoryFolder (const juce::String& category) const
{
    // The three factory spellings, in any letter case, share one folder; every other category gets
    // its own under the user folder.
    if (isFactoryCategory (category))
        return presetsRoot.getChildFile (PresetManager::factoryFolderName).getChildFile (hybridFolderName);

    return presetsRoot.getChildFile (PresetManager::userFolderName).getChildFile (categoryFolderName (category));
}

juce::String UserGrooveSaver::chooseLibraryName (const TemplateLibrary& library, const juce::String& name,
                                                 const juce::String& category)
{
    // A name held in the same category counts as free, because the groove there is the one being
    // replaced.
    const auto isFree = [&] (const juce::String& candidate)
    {
        return ! library.contains (candidate) || holdsInCategory (library, candidate, category);
    };

    for (const auto& candidate : { name, name + " (" + category + ")" })
        if (isFree (candidate))
            return candidate;

    // For "Swing" in "Jazz" the order is "Swing", "Swing (Jazz)", "Swing 2", "Swing 3" and so on;
    // the loop needs no bound because the library holds finitely many names.
    for (int n = 2;; ++n)
        if (const auto candidate = name + " " + juce::String (n); isFree (candidate))
            return candidate;
}

juce::String UserGrooveSaver::resolveStoredName (const TemplateLibrary& library, const juce::String& storedName)
{
    const juce::String separator (" - ");
    const auto split = storedName.indexOf (separator);

    // An exact match wins, so a groove whose own name contains the separator is not split. A split
    // of -1 means no separator, and 0 an empty category.
    if (library.contains (storedName) || split <= 0)
        return storedName;

    // The first separator divides the text: "Jazz - Swing - Slow" gives category "Jazz" and name
    // "Swing - Slow".
    const auto category = storedName.substring (0, split);
    const auto name = storedName.substring (split + separator.length());

    for (const auto& candidate : { name, name + " (" + category + ")" })
        if (holdsInCategory (library, candidate, category))
            return candidate;

    return storedName;
}

juce::Result UserGrooveSaver::save (const juce::String& name, const juce::String& category, const GrooveTemplate& groove) const
{
    // Without a name the file would be a hidden ".groove" that no list shows.
    if (name.trim().isEmpty())
        return juce::Result::fail ("Give the groove a name before saving it.");

    const auto folder = getCategoryFolder (category);

    if (const auto created = folder.createDirectory(); created.failed())
        return juce::Result::fail ("Could not create the folder " + folder.getFullPathName() + " (" + created.getErrorMessage() + ")");

    const auto file = chooseFile (folder, name);

    if (file == juce::File())
        return juce::Result::fail ("Too many grooves named like " + name + " in " + folder.getFullPathName());

    if (! GrooveFile::writeUserGroove (groove, name, category, file))
        return juce::Result::fail ("Could not write " + file.getFullPathName());

    return juce::Result::ok();
}

juce::File UserGrooveSaver::chooseFile (const juce::File& folder, const juce::String& name)
{
    const auto stem = PresetManager::makeSafeFileName (name);

    // Different names can share a stem, so the tries run from the plain stem through "_2" up to
    // "_999"; an empty File tells the caller that all are taken.
    for (int n = 1; n <= maxNumberedFile; ++n)
    {
        const auto candidate = folder.getChildFile ((n == 1 ? stem : stem + "_" + juce::String (n)) + ".groove");

        if (! candidate.exists() || holdsGrooveNamed (candidate, name))
            return candidate;
    }

    return {};
}

bool UserGrooveSaver::holdsGrooveNamed (const juce::File& file, const juce::String& name)
{
    // A folder of that name exists but is no file, so it counts as taken.
    if (! file.existsAsFile())
        return false;

    const auto root = GrooveFile::parse (file);

    // A file that can't be read as a groove is never matched, which keeps it from being
    // overwritten.
    if (root == nullptr || ! root->hasTagName (GrooveFile::rootTag))
        return false;

    // The library names a groove file without a name after the file itself.
    return root->getStringAttribute ("name", file.getFileNameWithoutExtension()) == name;
}
