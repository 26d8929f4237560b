#pragma once

#include "model/library/TemplateLibrary.h"

#include <juce_core/juce_core.h>

/** The user's import of a standard MIDI file into the groove library. */
namespace MidiFileImport
{
    /** The one MIDI import of the editor (drop zone and file chooser alike): reads the file
        (times left in ticks, note-offs unmatched), quantises its notes into a new groove named
        after the file without its extension, in the category "Imported" (see
        MidiGrooveExtractor::extractByTicks, which also repeats a loop shorter than four bars), and
        adds it to the library, replacing a groove of that name (under the library's lock, which
        the reading and quantising, done on a groove of the import's own, need not hold). False,
        with nothing added, when the path is empty, the file is missing, larger than
        MidiGrooveExtractor::maxFileBytes or not a readable MIDI file, or it holds no note-on.
        Nothing is written to disk. Message thread; the size bound keeps it short. */
    bool importMidiFile (const juce::File& file, TemplateLibrary& library);
}
