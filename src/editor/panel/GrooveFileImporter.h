#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class TemplateLibrary;

/** The main panel's import of a dropped or chosen file into the groove library. The groove is
    named after the file without its extension and gets the category "Imported". Message thread. */
class GrooveFileImporter
{
public:
    /** By extension, in any letter case: ".mid" and ".midi"; ".wav", ".aiff" and ".flac". */
    enum class Kind
    {
        midi,
        audio,
        unsupported
    };

    static Kind getKind (const juce::File& file);

    /** The library name of the groove a file imports to. */
    static juce::String getGrooveName (const juce::File& file);

    /** Lets the import hook (the editor window's MIDI import) take the file, and says whether a new
        groove now stands in the library under the file's name. The hook reports nothing itself,
        so a groove of that name from before, or an unrelated one whose name merely contains it,
        never counts as the import's result. */
    static bool importMidi (TemplateLibrary& library, const juce::File& file,
                            const std::function<void (const juce::File&)>& importHook);

    /** Extracts a groove from the audio file's onsets at the tempo (beats per minute) and adds it
        to the library, replacing a groove of that name. False, with the library unchanged, for an
        empty path, a missing file, a failed extraction or an exception. */
    static bool importAudio (TemplateLibrary& library, const juce::File& file, double tempo);
};
