#pragma once

#include "editor/EditorTestSupport.h"

#include <vector>

/** What a producer does with a file of their own: drops it on the open editor's drop zone, as a
    file manager hands it over, and plays what the editor then loads from the song's start. */
class DroppedFileFixture : public EditorFixture
{
protected:
    /** Tells the processor its rate and block size, as a host does before it prepares it. */
    DroppedFileFixture();

    /** One note-on as the processor played it. */
    struct PlayedNote
    {
        double sixteenth;   // position from the song's start, in sixteenths at the tempo played
        int velocity;       // 1..127
    };

    /** Tells the processor the host's tempo, as a host's first block does (the transport stopped),
        so that an audio file dropped next is read at that tempo. */
    void setHostTempo (double bpm);

    /** Drops the file on the drop zone and waits until the groove named after it is the one that
        plays. False when it never is (the import failed; an alert may be open). */
    bool dropAndLoad (const juce::File& file);

    /** The note-ons the processor plays over numBars bars from the song's start, in blocks of 512
        at the tempo last set (120 bpm unless setHostTempo was called) and 48 kHz. */
    std::vector<PlayedNote> playBars (int numBars);

private:
    double hostTempo = 120.0;
};
