#pragma once

#include <vector>

/** Gives the notes of a loop (a MIDI file's notes, or an audio file's hits) a step each on a grid
    of sixteenths, losing none that a step can carry. A step plays one note, so two notes that
    round onto one step cannot both stay there: the one nearer the step keeps it, the other moves
    to the free neighbour on its side when that lies within reach, its timing clamped to the half
    step a timing can hold. The placement keeps as many notes as any placement could, and among
    those moves them least. Pure: any thread. */
namespace LoopStepPlacement
{
    /** How far from a note, in steps, a neighbour can still carry it. A note moved that far plays
        a fifth of a step from where it was written; a note further off has nearly the time of
        the one that holds its step, and adding it as a note of its own would invent a beat. */
    constexpr double reach = 0.7;

    /** One note of the loop: a MIDI file's note-on, or a hit of an audio loop. */
    struct Note
    {
        double tick;        // from the loop's start, as the file counts time (ticks, or samples)
        float velocity;     // 0..1
    };

    /** Where a note plays. */
    struct Placement
    {
        int step;           // 0..loopSteps - 1
        float timing;       // fraction of a step, -0.5..0.5
        float velocity;     // 0..1, the note's
    };

    /** Places the notes, given in time order and, among simultaneous ones, loudest last.
        - Each note's nearest step is the one within half a step; a note exactly half way stays on
          its own step, late by half a step.
        - Simultaneous notes make one note, the loudest: a step can hold only one.
        - A note whose nearest step is the loop's end (loopSteps) is the next round's first step
          played early, when wrapsRound: it opens the loop, unless a note of the loop itself lies
          nearest step 0, which always keeps it; then it may only take the loop's last step.
          Without wrapsRound (the file goes on past the loop) it belongs to the next bar and is
          left out, as is every note from there on.
        - Of two placements that keep as many notes, the one whose clamped timings move notes
          least wins, then the one with more notes on their nearest step, then the one with the
          notes nearest their steps; on a tie between notes contesting one step the later keeps it.
        Returns one placement per note kept. */
    std::vector<Placement> place (const std::vector<Note>& notes, double ticksPerStep, int loopSteps, bool wrapsRound);
}
