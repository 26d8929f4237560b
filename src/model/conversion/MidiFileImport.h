#pragma once

#include "model/library/TemplateLibrary.h"

#include <juce_core/juce_core.h>

/** The user's import of a standard MIDI file into the groove library. */
namespace MidiFileImport
{
    /** Reads the file (times left in ticks), quantises its notes into a new 16 x 4 groove named
        after the file without its extension, in the category "Imported", and adds it to the
        library, replacing a groove of that name (under the library's lock, which the reading and
        quantising, done on a groove of the import's own, need not hold). False, with nothing added, when the path is empty, the
        file is missing, larger than MidiGrooveExtractor::maxFileBytes or not a readable MIDI file,
        or it holds no note-on. Nothing is written to disk. Message thread. */
    bool importMidiFile (const juce::File& file, TemplateLibrary& library);
}
