#pragma once

#include <juce_core/juce_core.h>

class PulseWeaverAudioProcessor;

/** The main panel's save of the playing groove, once the save dialog has a name and a category:
    a copy of the published groove goes into the library and into a groove file, both under the
    one name the library will list it by in every later session too (the typed name, or that name
    made unique; see UserGrooveSaver::chooseLibraryName). The panel shows the dialog, the error and
    the selection; this class decides what is saved and whether it worked. Message thread. */
class GrooveSaveFlow
{
public:
    /** The categories the save dialog offers, in order. */
    static juce::StringArray getCategories();

    /** "My_Groove_" and the local time as "%Y%m%d_%H%M%S". */
    static juce::String makeDefaultName (juce::Time now);

    /** The description every saved groove carries. */
    static juce::String getDescription();

    struct Outcome
    {
        enum class Status
        {
            saved,          // in the library under key and written as a groove file
            nothingToSave,  // no editing engine or nothing published: nothing happened
            failed          // error holds the text for the user; the library entry may stay
        };

        Status status = Status::nothingToSave;
        juce::String key;
        juce::String error;
    };

    /** Saves the published groove under the trimmed name (the default name at `now` when blank)
        and the category ("User Creations" when empty): first into the library, then as a file
        that carries the name the library lists it by (the outcome's key). Announces
        LibraryChanged only when both worked. Never throws. */
    static Outcome save (PulseWeaverAudioProcessor& processor, const juce::String& name,
                         const juce::String& category, juce::Time now);
};
