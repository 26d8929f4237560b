#pragma once

#include "model/conversion/TransientDetector.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

class GrooveTemplate;

/** Turns the rhythm of the first four bars of an audio file into a groove of sixteen steps by four
    bars: the bars are mixed to mono, their hits found (see TransientDetector), a grid of 64
    sixteenths laid over them from the first hit, and the hits given their steps as a MIDI loop's
    notes are (see LoopStepPlacement). A file of one or two bars repeats them across the four, one
    of three bars gives a groove of three, as a MIDI loop does.
    The library's audio extraction is this one. Message thread (the import holds the library's
    lock throughout); writes only to its destination record, under that record's lock. */
class AudioGrooveExtractor
{
public:
    static constexpr int numGridSteps = 64; // sixteen sixteenths by four bars

    /** Reads a WAV, AIFF or FLAC file (any format JUCE's basic formats read) at tempo beats per
        minute and rewrites the groove as 16 steps by 4 bars, 64 active (3 bars, 48 active, for a
        loop of three bars), with one velocity and timing per step (velocity 0 where no onset
        landed). True when at least one onset was
        found; false, with the groove untouched, when the tempo is not a positive finite number,
        the file cannot be read or holds a WAV chunk that runs past its end (see
        GuardedAudioFileStream), its frame (channels by bytes per sample) is empty or larger than
        the WAV and AIFF readers take (5760 bytes), its sample rate lies outside 8 kHz..768 kHz,
        the four bars (or the file, when shorter) last more samples than four bars at 20 bpm at
        768 kHz, its loudest sample lies under -70 dBFS, or no onset is found. Decodes no more of
        the file than five bars: four and one of lead-in. */
    static bool extractGrooveFromAudio (const juce::File& audioFile, GrooveTemplate& groove, double tempo);

    /** Where the onsets of the loop land, repeated across the groove's bars. */
    struct StepGrid
    {
        int numBars = 4;                                // the groove's: 3 for a loop of three bars, else 4
        std::array<float, numGridSteps> timings {};    // offset from the step's grid position, fraction of a step, -0.5..0.5
        std::array<float, numGridSteps> velocities {}; // 0.1..1, the loudest hit 1; 0 where none landed
    };

    /** Lays the grid over onsets found in a file of fileLength samples at sampleRate Hz (positive,
        finite), played at tempo beats per minute (positive, finite), and gives the onsets their
        steps. The grid starts on the first strong hit (within 12 dB of the loudest), so that a soft
        pick-up in a lead-in is left out; its step is one sixteenth at the tempo. The loop
        is as many whole bars as the file holds from the grid's start, one to four, a bar line
        missed by less than a sixteenth still counted; one or two bars repeat across four, three
        make a groove of three. Each hit goes to its nearest step, or where a nearer hit holds
        that, to the free neighbour on its side (see LoopStepPlacement). Its velocity is the square
        root of its loudness against the loop's loudest-sounding hit: the same whatever level the
        file was recorded at. An onset whose amplitude lies more than 40 dB under the loudest is no
        hit, nor is one that follows a hit at least four times its amplitude within 0.3 s and lies
        more than 0.2 of a step from where the loop's other hits on that kind of step gather (the
        eighths, the off-beat eighths, the odd sixteenths), as far as its hits that follow no louder
        one show it: a reverb's echo, or a drum sample's own later burst. Needs at least one onset,
        in ascending order. */
    static StepGrid placeOnsets (const std::vector<TransientDetector::Onset>& onsets, double tempo, double sampleRate,
                                 juce::int64 fileLength);
};
