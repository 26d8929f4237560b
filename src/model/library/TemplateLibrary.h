#pragma once

#include "model/groove/GrooveTemplate.h"
#include "model/library/GrooveFileCache.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>

/** The in-memory library of named grooves. Built once from the groove files of the preset folders;
    afterwards grooves are only added or replaced, never removed, and no operation touches a file.

    Names are keys compared case-sensitively by code point ("Swing" and "swing" are two grooves).
    getTemplate lends the stored record itself; loadTemplate copies it into a groove the caller owns.

    Threads: message thread (the plug-in state may call from another host thread). Every operation
    but the constructor takes the recursive lock; the callbacks run while it is held, so a callback
    may call back into the library but must not wait for a thread that needs the lock.
    Lock order: this lock before any groove record's lock. */
class TemplateLibrary
{
public:
    /** Creates the preset folders below the default preset root, installs the factory grooves the
        first time, and reads every groove file found there. Writes one start-up line to the
        diagnostic log (and, while installing, the MIDI extraction's trace). */
    TemplateLibrary();

    /** The same below the given preset root (tests, tools). */
    explicit TemplateLibrary (const juce::File& presetsRoot);

    /** Copies the named groove into target and calls onTemplateLoaded. False, with target
        untouched and no callback, when the name is unknown. The copy does not depend on the sample
        rate. */
    bool loadTemplate (const juce::String& name, GrooveTemplate& target, double sampleRate);

    /** Stores a copy of the groove under the name (named after it), replacing a groove of that
        name, and calls onLibraryChanged. An empty name does nothing. The copy is made complete
        before it replaces anything, so a failure (swallowed) leaves the library as it was; the
        groove may be the very record stored under the name. */
    void saveTemplate (const juce::String& name, const GrooveTemplate& groove);

    /** Takes the groove over under the name, as it is, replacing a groove of that name, then calls
        onTemplateAdded and onLibraryChanged. */
    void addTemplate (const juce::String& name, std::unique_ptr<GrooveTemplate> groove);

    /** Every name that holds a groove, ascending. */
    juce::StringArray getTemplateNames() const;

    /** The names of the grooves whose category (as GrooveTemplate::getCategoryName reports it)
        equals the given one exactly, ascending. */
    juce::StringArray getTemplateNamesByCategory (const juce::String& category) const;

    /** Every category a stored groove has (as GrooveTemplate::getCategoryName reports it), once,
        ascending. */
    juce::StringArray getCategoryNames() const;

    /** The stored groove, lent: valid until a groove is stored again under this name or the library
        goes. Null when the name is unknown. */
    GrooveTemplate* getTemplate (const juce::String& name);
    const GrooveTemplate* getTemplate (const juce::String& name) const;

    /** True when a groove is stored under the name. */
    bool contains (const juce::String& name) const;

    /** The named groove's category as GrooveTemplate::getCategoryName reports it; "User Creations"
        for an unknown name, as for a groove without one. */
    juce::String getCategoryName (const juce::String& name) const;

    /** The named groove's steps per bar, read in place (no copy, no callback); 0 for an unknown name. */
    int getStepsPerBar (const juce::String& name) const;

    //==============================================================================
    /** Installed once by the owner after construction; never called while empty. */
    std::function<void (const juce::String& name)> onTemplateLoaded;   // after loadTemplate copied a groove
    std::function<void (const juce::String& name)> onTemplateAdded;    // after addTemplate
    std::function<void()> onLibraryChanged;                            // after saveTemplate and addTemplate

    //==============================================================================
    /** The user import's extraction: quantises every note-on of a file read with its times still
        in ticks onto a 16 x 4 grid (see MidiGrooveExtractor::extractByTicks). False, with the
        groove untouched, when the file holds no note-on or is refused. Uses nothing of a library. */
    static bool extractHighResolutionTimingV2 (const juce::MidiFile& midiFile, GrooveTemplate& groove);

    /** The audio import's extraction (see AudioGrooveExtractor): a 16 x 4 groove from the onsets of
        the first four bars of a WAV, AIFF or FLAC file played at tempo beats per minute. False,
        with the groove untouched, when the file cannot be read or yields no onset. */
    static bool extractGrooveFromAudio (const juce::File& audioFile, GrooveTemplate& groove, double tempo);

private:
    /** The stored groove, or null. Caller holds lock. */
    GrooveTemplate* find (const juce::String& name) const;

    juce::CriticalSection lock;                                         // guards templates
    std::map<juce::String, std::unique_ptr<GrooveTemplate>> templates;  // by name, case-sensitive order

    // Keeps the groove files parsed for the next library built in this process; each library
    // still reads every file and takes its own copy of every groove.
    juce::SharedResourcePointer<GrooveFileCache> grooveFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TemplateLibrary)
};
