#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The host's transport for one audio block as plain values, read once at the block's edge so
    that the code placing notes never talks to the host. Audio thread. */
struct HostTransport
{
    double position16 = 0.0;    // sixteenth notes since the song start; 0 when the host gives no PPQ position
    double tempo = 120.0;       // beats per minute as the host gives it (unchecked); 120 when it gives none
    bool playing = false;       // false when the host gives no position
    bool hasPosition = false;   // the play head answered at all

    /** Reads the play head, falling back field by field to the defaults above; a null play head
        or one without a position gives the defaults. Allocates nothing. */
    static HostTransport read (juce::AudioPlayHead* playHead);
};
