#pragma once

#include <juce_core/juce_core.h>

class LiveGrooveEditor;
class TemplateLibrary;

/** Makes a new groove out of two library grooves, groove A and groove B, by one of the combination
    methods (see GrooveBlender): the result is A's copy with the method applied step by step, gets a
    generated name, is stored in the library's memory (not written to disk) and is loaded into the
    editing engine in its own timing division.

    Refusals, failures and progress go to the diagnostic log (writeDiagnosticLine).

    Message thread only. Borrows the library and the engine, which must outlive it. */
class GrooveCombiner
{
public:
    /** What the last audio block left behind, read by the combination's timing arithmetic. */
    struct Playback
    {
        double librarySampleRate = 48000.0;     // Hz; the rate grooves are copied out of the library at
        double hostSampleRate = 48000.0;        // Hz
        double tempo = 120.0;                   // beats per minute
    };

    /** The clock the mixes run on: the samples of one sixteenth note. */
    struct MixingClock
    {
        double sampleRate;              // Hz
        double tempo;                   // beats per minute
        double samplesPerSixteenth;     // finite, above 0
    };

    GrooveCombiner (TemplateLibrary& library, LiveGrooveEditor& engine) noexcept;

    /** True when both grooves exist and share a grid (the same steps per bar); otherwise false
        with the refusal for the user in reason, whose first paragraph says what is wrong. reason
        is emptied first in every case. Reads the grooves in place: cheap enough for an interface
        to ask whenever a choice changes, and raises no library callback. */
    bool canCombine (const juce::String& nameA, const juce::String& nameB, juce::String& reason) const;

    /** Combines, stores and loads; returns the new groove's name, or an empty string when
        nothing was done (the library and the engine are then untouched). Any method value is
        accepted: one outside 1..28 mixes half and half. */
    juce::String combine (const juce::String& nameA, const juce::String& nameB, int method,
                          const Playback& playback);

    /** The first 8 characters of each name (trailing white space removed, spaces as "_") joined
        with "+", then "_" and the method's tag; numbered "_1".."_98" when the library already
        holds that name, and stamped with the time (0..9999) past that, the first free stamp
        from the time on; beyond every stamp numbered on from 10000. Never a name the library
        holds. */
    juce::String generateName (const juce::String& nameA, const juce::String& nameB, int method) const;

    /** The mixing clock of the host's values. A tempo or sample rate of 0, below 0 or not finite
        counts as 120 beats per minute or 48 kHz, so that a missing host value cannot turn every
        mixed step into NaN. */
    static MixingClock mixingClockFor (double hostSampleRate, double tempo) noexcept;

private:
    bool holdsGroove (const juce::String& name) const;

    TemplateLibrary& library;
    LiveGrooveEditor& engine;
};
