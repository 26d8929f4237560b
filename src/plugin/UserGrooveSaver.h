#pragma once

#include "model/groove/GrooveTemplate.h"
#include "model/library/TemplateLibrary.h"

#include <juce_core/juce_core.h>

/** Writes the user's grooves as groove files into the preset folders, where the groove library
    finds them when it is next built: a factory category ("Factory Presets", "Factory" or "Hybrid",
    in any letter case) goes to "Factory"/"Hybrid", any other category to a folder of its own
    inside "User". Category and name become one folder and one file name each, so that neither can
    lead outside the preset folders.

    A file is replaced only by a groove of the same name; a different groove whose name comes out
    as the same file name is written beside it under a numbered name.

    Message thread only; reads the groove under its own lock. */
class UserGrooveSaver
{
public:
    /** Saves below the default preset root in the user's application-data folder. */
    UserGrooveSaver();

    /** Saves below the given preset root (tests). */
    explicit UserGrooveSaver (const juce::File& presetsRoot);

    /** Writes the groove under the given name and category, both stored in the file unchanged.
        Fails, with a message for the user and nothing written, when the name is empty or only
        white space; fails when the folder cannot be created or the file cannot be written. */
    juce::Result save (const juce::String& name, const juce::String& category, const GrooveTemplate& groove) const;

    /** The folder a category's grooves go to; not created. */
    juce::File getCategoryFolder (const juce::String& category) const;

    /** The name to save a groove under, so that the library lists it by one name now and after
        it is next built from the files (the file carries this name): the name itself, unless the
        library holds a groove of that name in another category; then "name (category)", then
        "name 2", "name 3"... A groove of the same name and category is the one the save replaces. */
    static juce::String chooseLibraryName (const TemplateLibrary& library, const juce::String& name,
                                           const juce::String& category);

    /** A saved state's groove name as the library lists it now. Earlier versions named a groove
        saved in that session "category - name" while its file brought it back as "name" (or
        "name (category)"); such a name resolves to the groove of that category. Any other name
        comes back unchanged. */
    static juce::String resolveStoredName (const TemplateLibrary& library, const juce::String& storedName);

private:
    /** The file for the name in the folder: the name's file name, numbered "_2", "_3"... past
        files that hold other grooves. Invalid when every candidate is taken. */
    static juce::File chooseFile (const juce::File& folder, const juce::String& name);

    /** True when the file holds a groove file whose name is the given one. */
    static bool holdsGrooveNamed (const juce::File& file, const juce::String& name);

    juce::File presetsRoot;
};
