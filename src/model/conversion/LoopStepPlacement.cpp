#include "model/conversion/LoopStepPlacement.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
    /** How good a placement is, compared field by field in this order. Distances are in ticks, so
        that two notes equally far from a step compare equal. */
    struct Score
    {
        int kept = 0;                   // more is better
        double clampedTicks = 0.0;      // how far clamping moves the kept notes; less is better
        int offNearest = 0;             // kept notes not on their nearest step; fewer is better
        double distanceTicks = 0.0;     // from each kept note to its step; less is better
        long long lateness = 0;         // the kept notes' indices summed; on a tie the later note wins

        bool isBetterThan (const Score& other) const noexcept
        {
            if (kept != other.kept)                     return kept > other.kept;
            if (clampedTicks != other.clampedTicks)     return clampedTicks < other.clampedTicks;
            if (offNearest != other.offNearest)         return offNearest < other.offNearest;
            if (distanceTicks != other.distanceTicks)   return distanceTicks < other.distanceTicks;
            return lateness > other.lateness;
        }

        Score operator+ (const Score& other) const noexcept
        {
            return { kept + other.kept, clampedTicks + other.clampedTicks, offNearest + other.offNearest,
                     distanceTicks + other.distanceTicks, lateness + other.lateness };
        }
    };

    /** A note that can be placed: its nearest step and the neighbour that may carry it instead.
        Steps run on a line 0..loopSteps, where loopSteps stands for the next round's step 0. */
    struct Contender
    {
        double tick;
        float velocity;
        int nearest;
        std::optional<int> neighbour;
    };

    /** The nearest step as a whole number, which may lie far beyond any int. Halves go down: a
        note half way to the next step stays on its own, late. */
    double nearestStep (double tick, double ticksPerStep)
    {
        return std::ceil (tick / ticksPerStep - 0.5);
    }

    /** The notes that may be placed: simultaneous notes made one (the loudest), every note that
        lies beyond the loop left out. */
    std::vector<Contender> contendersOf (const std::vector<LoopStepPlacement::Note>& notes, double ticksPerStep,
                                         int loopSteps, bool wrapsRound)
    {
        const auto lastLineStep = wrapsRound ? loopSteps : loopSteps - 1;
        // A note just at the reach stays within it, however its product rounds.
        const auto reachTicks = LoopStepPlacement::reach * ticksPerStep * (1.0 + 1.0e-9);
        std::vector<Contender> contenders;

        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& note = notes[i];

            if (i + 1 < notes.size() && notes[i + 1].tick == note.tick)
                continue;

            const auto nearestUnits = nearestStep (note.tick, ticksPerStep);

            if (! (nearestUnits >= 0.0 && nearestUnits <= lastLineStep))
                continue;

            const auto nearest = (int) nearestUnits;
            const auto offset = note.tick - nearest * ticksPerStep;
            const auto side = offset > 0.0 ? nearest + 1 : nearest - 1;
            std::optional<int> neighbour;

            if (offset != 0.0 && side >= 0 && side <= lastLineStep && std::abs (note.tick - side * ticksPerStep) <= reachTicks)
                neighbour = side;

            contenders.push_back ({ note.tick, note.velocity, nearest, neighbour });
        }

        return contenders;
    }

    /** Of the notes nearest one step, only the three earliest, the three latest and the three
        nearest the step can matter: the three steps they can take go to the best fitting of
        them. Keeps a file of thousands of notes per step quick. */
    std::vector<Contender> withoutHopelessContenders (const std::vector<Contender>& contenders, double ticksPerStep)
    {
        constexpr size_t kept = 3;
        std::vector<Contender> result;

        for (size_t first = 0; first < contenders.size();)
        {
            auto end = first;

            while (end < contenders.size() && contenders[end].nearest == contenders[first].nearest)
                ++end;

            std::vector<size_t> byDistance;

            for (auto i = first; i < end; ++i)
                byDistance.push_back (i);

            const auto stepTick = contenders[first].nearest * ticksPerStep;
            const auto nearestCount = std::min (kept, byDistance.size());
            std::partial_sort (byDistance.begin(), byDistance.begin() + (std::ptrdiff_t) nearestCount, byDistance.end(),
                               [&] (size_t a, size_t b)
                               {
                                   return std::abs (contenders[a].tick - stepTick) < std::abs (contenders[b].tick - stepTick);
                               });

            for (auto i = first; i < end; ++i)
            {
                const auto isNearest = std::find (byDistance.begin(), byDistance.begin() + (std::ptrdiff_t) nearestCount, i)
                                    != byDistance.begin() + (std::ptrdiff_t) nearestCount;

                if (i < first + kept || i + kept >= end || isNearest)
                    result.push_back (contenders[i]);
            }

            first = end;
        }

        return result;
    }

    /** The best placement of the contenders on the line steps lowest..highest, as a line step per
        contender (or nothing), and its score.

        A note's two possible steps are neighbours, and a later note's never lie before an earlier
        one's, so some best placement keeps the notes' order on the grid: walking the notes in
        time order, the state is the last step taken. */
    struct Assignment
    {
        std::vector<std::optional<int>> steps;
        Score score;
    };

    Assignment assign (const std::vector<Contender>& contenders, double ticksPerStep, int lowest, int highest)
    {
        const auto numNotes = contenders.size();
        const auto numStates = (size_t) highest + 2;    // the last step taken, plus one; 0 for none
        std::vector<Score> best ((numNotes + 1) * numStates);
        std::vector<int> choice (numNotes * numStates, -1);

        const auto scoreOf = [&] (size_t note, int step)
        {
            const auto& c = contenders[note];
            const auto distance = std::abs (c.tick - step * ticksPerStep);
            return Score { 1, std::max (0.0, distance - 0.5 * ticksPerStep), step != c.nearest ? 1 : 0,
                           distance, (long long) note };
        };

        for (auto note = numNotes; note-- > 0;)
        {
            const auto& c = contenders[note];

            for (size_t state = 0; state < numStates; ++state)
            {
                auto bestHere = best[(note + 1) * numStates + state];
                auto chosen = -1;

                for (const auto step : { std::optional<int> (c.nearest), c.neighbour })
                {
                    if (! step.has_value() || *step < lowest || *step > highest || (size_t) *step < state)
                        continue;

                    const auto candidate = scoreOf (note, *step) + best[(note + 1) * numStates + (size_t) *step + 1];

                    if (candidate.isBetterThan (bestHere))
                    {
                        bestHere = candidate;
                        chosen = *step;
                    }
                }

                best[note * numStates + state] = bestHere;
                choice[note * numStates + state] = chosen;
            }
        }

        Assignment result { std::vector<std::optional<int>> (numNotes), best[0] };
        size_t state = 0;

        for (size_t note = 0; note < numNotes; ++note)
        {
            if (const auto step = choice[note * numStates + state]; step >= 0)
            {
                result.steps[note] = step;
                state = (size_t) step + 1;
            }
        }

        return result;
    }
}

std::vector<LoopStepPlacement::Placement> LoopStepPlacement::place (const std::vector<Note>& notes, double ticksPerStep,
                                                                    int loopSteps, bool wrapsRound)
{
    if (! (ticksPerStep > 0.0) || loopSteps <= 0)
        return {};

    const auto contenders = withoutHopelessContenders (contendersOf (notes, ticksPerStep, loopSteps, wrapsRound), ticksPerStep);

    // The loop's end stands for its first step, which a note past the end may take only where no
    // note of the loop lies nearest it; and then only if that keeps more notes, or nearer.
    auto assignment = assign (contenders, ticksPerStep, 0, loopSteps - 1);
    const auto loopOpensOnItsFirstStep = std::any_of (contenders.begin(), contenders.end(),
                                                      [] (const Contender& c) { return c.nearest == 0; });

    if (wrapsRound && ! loopOpensOnItsFirstStep)
        if (auto wrapped = assign (contenders, ticksPerStep, 1, loopSteps); wrapped.score.isBetterThan (assignment.score))
            assignment = std::move (wrapped);

    std::vector<Placement> placements;

    for (size_t i = 0; i < contenders.size(); ++i)
    {
        if (const auto step = assignment.steps[i])
        {
            const auto timing = (contenders[i].tick - *step * ticksPerStep) / ticksPerStep;
            placements.push_back ({ *step % loopSteps, juce::jlimit (-0.5f, 0.5f, (float) timing), contenders[i].velocity });
        }
    }

    return placements;
}
