/*
 * Keeps a groove's parallel per-step lists, their unmodulated snapshot and its grouped blocks in
 * step with one another while callers edit, modulate, copy and compare the record. Edits go into
 * the played lists, saveUnmodulatedTimings copies those into the snapshot, and the modulation
 * methods compute the played values from the snapshot again, so repeated calls do not pile up.
 * Snapshot and played list are matched by size: where the sizes differ, a method either takes a
 * new snapshot or leaves the values alone. Methods call one another while holding recordLock,
 * which works because the lock is recursive. For playback, generateMidiGroove hands the record to
 * a GrooveNotePlacer and takes no lock itself.
 */
#include "model/groove/GrooveTemplate.h"

#include "model/groove/FiniteClamp.h"
#include "model/groove/SubdivisionPositions.h"
#include "model/groove/GrooveNotePlacer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
    constexpr float defaultVelocity = 0.8f;
    constexpr float defaultTiming = 0.0f;
    constexpr float defaultDuration = 0.5f;
    // Must equal the header's initial numSteps * numBars (16 * 4) and activeSteps, because the
    // constructor sizes its lists from this constant while the other methods work out the size
    // from those fields.
    constexpr int defaultTotalSteps = 64;

    // Both the empty string and "None" count as no pattern. The comparison is case-sensitive, so
    // "none" would count as a recorded id.
    bool isPatternRecorded (const juce::String& id)
    {
        return id.isNotEmpty() && id != "None";
    }
}

GrooveTemplate::GrooveTemplate()
    : stepVelocities ((size_t) defaultTotalSteps, defaultVelocity),
      stepTimings ((size_t) defaultTotalSteps, defaultTiming),
      stepMutes ((size_t) defaultTotalSteps, false),
      stepDurations ((size_t) defaultTotalSteps, defaultDuration)
{
    // Gives a new record a snapshot of matching size, so timing modulation can run on it straight
    // away.
    saveUnmodulatedTimings();
}

GrooveTemplate& GrooveTemplate::operator= (const GrooveTemplate& other)
{
    if (this == &other)
        return *this;

    // Source first, then destination: the order every lock holder in the system keeps.
    const juce::ScopedLock sourceLock (other.recordLock);
    const juce::ScopedLock destinationLock (recordLock);

    // The fields are copied one by one because the lock cannot be copied. A field added to the
    // class has to be added here, or clones lose it, and in hasSameContent, or comparisons miss
    // it.
    stepVelocities = other.stepVelocities;
    stepTimings = other.stepTimings;
    stepMutes = other.stepMutes;
    name = other.name;
    categoryName = other.categoryName;
    description = other.description;
    numSteps = other.numSteps;
    numBars = other.numBars;
    activeSteps = other.activeSteps;
    stepDurations = other.stepDurations;
    unmodulatedTimings = other.unmodulatedTimings;
    unmodulatedVelocities = other.unmodulatedVelocities;
    swingAmount = other.swingAmount;
    velocityDepth = other.velocityDepth;
    beatMagnetism = other.beatMagnetism;
    velocityPatternID = other.velocityPatternID;
    groupedBlocks = other.groupedBlocks;
    timingDivision = other.timingDivision;
    return *this;
}

std::unique_ptr<GrooveTemplate> GrooveTemplate::clone() const
{
    auto copy = std::make_unique<GrooveTemplate>();
    *copy = *this;
    return copy;
}

//==============================================================================
void GrooveTemplate::setNumSteps (int steps)
{
    const juce::ScopedLock sl (recordLock);
    // 0 becomes 1 and 300 becomes 256. A request that clamps to the present count leaves the
    // record untouched, including a shortened activeSteps, which expandStepArrays would set back
    // to the full grid.
    const auto clamped = juce::jlimit (1, 256, steps);

    if (clamped != numSteps)
        expandStepArrays (clamped);
}

void GrooveTemplate::setNumBars (int bars)
{
    const juce::ScopedLock sl (recordLock);
    const auto clamped = juce::jlimit (1, 8, bars);

    if (clamped != numBars)
    {
        // Has to be stored before the resize: expandStepArrays receives the unchanged step count
        // and reads the new bar count from this field.
        numBars = clamped;
        expandStepArrays (numSteps);
        saveUnmodulatedTimings();
    }
}

void GrooveTemplate::setTimingDivision (Swingloom::TimingDivision division)
{
    const juce::ScopedLock sl (recordLock);
    // Stored even when the step count stays the same, since two divisions may share a count and
    // the grid then needs no resize.
    timingDivision = division;
    const auto steps = Swingloom::getStepsPerBar (division);

    if (steps != numSteps)
        expandStepArrays (steps);
}

// Entries keep their flat index, not their bar and step. Going from 16 to 8 steps with 4 bars cuts
// 64 entries to 32, and entry 16, which was the first step of the second bar, becomes the first
// step of the third.
void GrooveTemplate::expandStepArrays (int newNumSteps)
{
    const juce::ScopedLock sl (recordLock);
    numSteps = newNumSteps;
    // The floor at 0 keeps a negative product from turning into a huge size_t and a failing
    // resize.
    const auto total = (size_t) juce::jmax (0, numSteps * numBars);

    stepVelocities.resize (total, defaultVelocity);
    stepTimings.resize (total, defaultTiming);
    stepDurations.resize (total, defaultDuration);
    stepMutes.resize (total, false);

    if (unmodulatedTimings.size() != total)
    {
        unmodulatedTimings.resize (total, defaultTiming);
        unmodulatedVelocities.resize (total, defaultVelocity);
    }

    activeSteps = (int) total;
}

void GrooveTemplate::initDefaultPattern()
{
    const juce::ScopedLock sl (recordLock);
    const auto total = (size_t) juce::jmax (0, numSteps * numBars);

    // assign overwrites existing entries, whereas the resize in expandStepArrays would keep the
    // old groove's values.
    stepVelocities.assign (total, defaultVelocity);
    stepTimings.assign (total, defaultTiming);
    stepDurations.assign (total, defaultDuration);
    stepMutes.assign (total, false);
    unmodulatedTimings = stepTimings;
    activeSteps = (int) total;
}

void GrooveTemplate::setActiveSteps (int count)
{
    const juce::ScopedLock sl (recordLock);
    // The inner jmax keeps the upper limit at 1 or more, because jlimit needs a lower bound that
    // does not exceed the upper one.
    activeSteps = juce::jlimit (1, juce::jmax (1, numSteps * numBars), count);
}

bool GrooveTemplate::isPlayable() const
{
    const juce::ScopedLock sl (recordLock);
    return isPlayableWithoutLock();
}

bool GrooveTemplate::isPlayableWithoutLock() const noexcept
{
    // With a negative size this product is meaningless, but the tests for at least one step and
    // one bar come first in the return expression and settle the answer before it is used.
    const auto total = (size_t) numSteps * (size_t) numBars;

    return numSteps >= 1 && numBars >= 1
        && stepVelocities.size() >= total
        && stepTimings.size() >= total;
}

//==============================================================================
float GrooveTemplate::limitVelocity (float velocity) noexcept
{
    return clampFinite (velocity, 0.0f, 1.0f, defaultVelocity);
}

float GrooveTemplate::limitTiming (float timing) noexcept
{
    return clampFinite (timing, -0.5f, 0.5f, defaultTiming);
}

float GrooveTemplate::limitDuration (float length) noexcept
{
    return clampFinite (length, 0.1f, 1.0f, defaultDuration);
}

void GrooveTemplate::setStepVelocity (int step, float velocity)
{
    const juce::ScopedLock sl (recordLock);

    if (isInside (stepVelocities, step))
        stepVelocities[(size_t) step] = limitVelocity (velocity);
}

void GrooveTemplate::setStepTiming (int step, float timing)
{
    const juce::ScopedLock sl (recordLock);

    if (isInside (stepTimings, step))
        stepTimings[(size_t) step] = limitTiming (timing);
}

void GrooveTemplate::setStepVelocityDirect (int step, float velocity)
{
    const juce::ScopedLock sl (recordLock);
    // Brings a list that is too short or too long to the grid size first, so a step inside the
    // grid is not dropped by the range check in setStepVelocity. That call takes the lock a second
    // time on the same thread.
    stepVelocities.resize ((size_t) juce::jmax (0, numSteps * numBars), defaultVelocity);
    setStepVelocity (step, velocity);
}

void GrooveTemplate::setStepTimingDirect (int step, float timing)
{
    const juce::ScopedLock sl (recordLock);
    stepTimings.resize ((size_t) juce::jmax (0, numSteps * numBars), defaultTiming);
    setStepTiming (step, timing);
}

void GrooveTemplate::setStepMutedDirect (int step, bool muted)
{
    const juce::ScopedLock sl (recordLock);
    const auto total = (size_t) juce::jmax (0, numSteps * numBars);

    // A list of the wrong size is rebuilt rather than resized, so old flags do not carry over to a
    // grid they were not set for.
    if (stepMutes.size() != total)
        stepMutes.assign (total, false);

    if (isInside (stepMutes, step))
        stepMutes[(size_t) step] = muted;
}

float GrooveTemplate::getStepVelocity (int step) const
{
    const juce::ScopedLock sl (recordLock);
    return isInside (stepVelocities, step) ? stepVelocities[(size_t) step] : defaultVelocity;
}

float GrooveTemplate::getStepTiming (int step) const
{
    const juce::ScopedLock sl (recordLock);
    return isInside (stepTimings, step) ? stepTimings[(size_t) step] : defaultTiming;
}

bool GrooveTemplate::isStepMuted (int step) const
{
    const juce::ScopedLock sl (recordLock);
    return isInside (stepMutes, step) && stepMutes[(size_t) step];
}

void GrooveTemplate::setStepDuration (int step, float length)
{
    const juce::ScopedLock sl (recordLock);

    if (isInside (stepDurations, step))
        stepDurations[(size_t) step] = limitDuration (length);
}

float GrooveTemplate::getStepDuration (int step) const
{
    const juce::ScopedLock sl (recordLock);
    return isInside (stepDurations, step) ? stepDurations[(size_t) step] : defaultDuration;
}

void GrooveTemplate::updateStepProperties (int step, float velocity, float timing)
{
    const juce::ScopedLock sl (recordLock);

    // Both lists are checked: a record whose timing list fell short of its velocity list must not
    // be written past the end.
    if (! isInside (stepVelocities, step) || ! isInside (stepTimings, step))
        return;

    const auto played = std::isfinite (timing) ? timing : defaultTiming;
    stepVelocities[(size_t) step] = std::isfinite (velocity) ? velocity : defaultVelocity;
    stepTimings[(size_t) step] = played;

    if (isInside (unmodulatedTimings, step))
    {
        // Takes out what applyTimingModulationFromUnmodulated adds for swing, on the same odd
        // steps of the bar. With a stored swing of 0.4, step 1 played at 0.2 is saved as 0.2 -
        // 0.25 * 0.4 = 0.1, and applying swing 0.4 brings back 0.2.
        const auto isSwungStep = swingAmount != 0.0f && numSteps > 0 && (step % numSteps) % 2 == 1;
        // The result stays unclamped so that the round trip holds: played -0.45 with swing 0.6
        // gives -0.6, and adding 0.15 returns -0.45. Clamping to -0.5 here would return -0.35.
        unmodulatedTimings[(size_t) step] = isSwungStep ? played - 0.25f * swingAmount : played;
    }
}

//==============================================================================
void GrooveTemplate::setName (const juce::String& newName)
{
    const juce::ScopedLock sl (recordLock);
    name = newName.isEmpty() ? juce::String ("Untitled") : newName;
}

// The copy is made while the lock is held, so the caller can keep the string after another thread
// renames the groove.
juce::String GrooveTemplate::getName() const
{
    const juce::ScopedLock sl (recordLock);
    return name;
}

void GrooveTemplate::setCategoryName (const juce::String& category)
{
    const juce::ScopedLock sl (recordLock);
    categoryName = category.isEmpty() ? juce::String ("User Creations") : category;
}

juce::String GrooveTemplate::getCategoryName() const
{
    const juce::ScopedLock sl (recordLock);
    return categoryName.isEmpty() ? juce::String ("User Creations") : categoryName;
}

void GrooveTemplate::setDescription (const juce::String& text)
{
    const juce::ScopedLock sl (recordLock);
    description = text;
}

juce::String GrooveTemplate::getDescription() const
{
    const juce::ScopedLock sl (recordLock);
    return description;
}

//==============================================================================
void GrooveTemplate::saveUnmodulatedTimings()
{
    const juce::ScopedLock sl (recordLock);
    // Timings are brought to the grid size before copying, so the snapshot and the played list
    // agree in size, which the timing modulation requires.
    stepTimings.resize ((size_t) juce::jmax (0, numSteps * numBars), defaultTiming);
    unmodulatedTimings = stepTimings;
    unmodulatedVelocities = stepVelocities;
}

// Reads the snapshot and writes stepTimings, leaving the snapshot as it was. Calling it again with
// other amounts therefore replaces the earlier swing and magnetism instead of adding to them.
void GrooveTemplate::applyTimingModulationFromUnmodulated (float swing, float magnetism)
{
    const juce::ScopedLock sl (recordLock);

    if (unmodulatedTimings.size() != stepTimings.size())
        return;

    // Bounded by both the grid and the list, so a short list is not overrun. With numSteps at 0
    // the count is 0 and the modulo in the loop is not reached.
    const auto count = juce::jmin (numSteps * numBars, (int) stepTimings.size());
    const auto swingOn = std::abs (swing) > 0.001f;
    const auto magnetismOn = std::abs (magnetism) > 0.001f;

    for (int i = 0; i < count; ++i)
    {
        // Counted from the start of the bar, so the pattern restarts there even with an odd step
        // count: with 5 steps per bar, entry 5 is position 0 again and gets no swing.
        const auto position = i % numSteps;
        auto timing = unmodulatedTimings[(size_t) i];

        // Full swing delays the odd positions by a quarter of a step. With swing and magnetism
        // both at 1, position 1 moves by 0.25 + 0.15 = 0.4 and position 3 by 0.25 - 0.15 = 0.1.
        if (swingOn && position % 2 == 1)
            timing += 0.25f * swing;

        // Magnetism pulls the second and fourth step of every group of four, but only on steps that
        // sound at all; the mute flags are not consulted.
        if (magnetismOn && isInside (stepVelocities, i) && stepVelocities[(size_t) i] > 0.0f)
        {
            if (position % 4 == 1)
                timing += 0.15f * magnetism;
            else if (position % 4 == 3)
                timing -= 0.15f * magnetism;
        }

        // The limit applies to the sum: a snapshot timing of 0.2 moved by 0.4 is played at 0.5,
        // while the snapshot keeps 0.2 for the next call.
        stepTimings[(size_t) i] = limitTiming (timing);
    }
}

void GrooveTemplate::applyTimingModulation (float swing, float magnetism)
{
    const juce::ScopedLock sl (recordLock);

    // After this the sizes match, so the call below does not return early. The timings as played
    // at this moment become the base for later modulation.
    if (unmodulatedTimings.empty() || unmodulatedTimings.size() != stepTimings.size())
        unmodulatedTimings = stepTimings;

    applyTimingModulationFromUnmodulated (swing, magnetism);
}

void GrooveTemplate::applyDepthScaling (float depth)
{
    const juce::ScopedLock sl (recordLock);

    if (stepVelocities.empty())
        return;

    // Also guarantees that the loop below can index both lists with the same i.
    if (unmodulatedVelocities.size() != stepVelocities.size())
        unmodulatedVelocities = stepVelocities;

    // The bounds start the wrong way round so that the first sounding velocity replaces both.
    // Silent steps are left out, since a single 0 would pull the minimum down and shift the middle
    // of the range.
    auto minimum = 1.0f;
    auto maximum = 0.0f;
    auto sounding = 0;

    for (const auto u : unmodulatedVelocities)
    {
        if (u > 0.0f)
        {
            ++sounding;
            minimum = juce::jmin (minimum, u);
            maximum = juce::jmax (maximum, u);
        }
    }

    if (sounding == 0)
        return;

    // A nearly flat groove has no spread to scale, and dividing by a range close to 0 would blow
    // up. Below 0.01 the velocity is multiplied by depth instead: 0.6 at depth 0.5 becomes 0.3.
    const auto range = maximum - minimum;

    // Each velocity is mapped to 0..1 within the range, scaled around 0.5 and mapped back. For a
    // range of 0.4 to 0.8 at depth 0.5, 0.8 becomes (0.5 * 0.5 + 0.5) * 0.4 + 0.4 = 0.7 and 0.4
    // becomes 0.5. Depth 1 leaves the values unchanged.
    for (size_t i = 0; i < stepVelocities.size(); ++i)
    {
        const auto u = unmodulatedVelocities[i];

        // Silent steps must bypass the formula: with the range 0.4 to 0.8 and depth 0.5, a 0 would
        // come out as 0.3 and the step would start to sound.
        if (u <= 0.0f)
            stepVelocities[i] = 0.0f;
        else if (range < 0.01f)
            stepVelocities[i] = limitVelocity (u * depth);
        else
            stepVelocities[i] = limitVelocity ((((u - minimum) / range - 0.5f) * depth + 0.5f) * range + minimum);
    }
}

void GrooveTemplate::setVelocityPatternID (const juce::String& id)
{
    const juce::ScopedLock sl (recordLock);

    if (isPatternRecorded (id))
    {
        velocityPatternID = id;
        // An empty snapshot no longer matches the velocities in size, which is what makes
        // applyDepthScaling take a new one.
        unmodulatedVelocities.clear();
    }
    else if (isPatternRecorded (velocityPatternID))
    {
        // Reached when a recorded pattern is being removed. Clearing when none is recorded changes
        // nothing, so velocities edited by hand survive.
        velocityPatternID = {};
        std::fill (stepVelocities.begin(), stepVelocities.end(), defaultVelocity);
        unmodulatedVelocities.clear();
    }
}

// The size is not checked. With a list of another size, applyTimingModulationFromUnmodulated and
// restoreUnmodulatedTimings do nothing, while applyTimingModulation replaces the list with the
// played timings.
void GrooveTemplate::setUnmodulatedTimings (std::vector<float> timings)
{
    const juce::ScopedLock sl (recordLock);
    unmodulatedTimings = std::move (timings);
}

void GrooveTemplate::setUnmodulatedVelocities (std::vector<float> velocities)
{
    const juce::ScopedLock sl (recordLock);
    unmodulatedVelocities = std::move (velocities);
}

void GrooveTemplate::setUnmodulatedTiming (int step, float timing)
{
    const juce::ScopedLock sl (recordLock);

    if (isInside (unmodulatedTimings, step))
        unmodulatedTimings[(size_t) step] = timing;
}

void GrooveTemplate::setUnmodulatedVelocity (int step, float velocity)
{
    const juce::ScopedLock sl (recordLock);

    if (isInside (unmodulatedVelocities, step))
        unmodulatedVelocities[(size_t) step] = velocity;
}

void GrooveTemplate::fitUnmodulatedTimingsToGrid()
{
    const juce::ScopedLock sl (recordLock);
    // Follows the size of stepTimings rather than numSteps * numBars, because that is the size the
    // modulation and the restore compare against.
    unmodulatedTimings.resize (stepTimings.size(), 0.0f);
}

void GrooveTemplate::restoreUnmodulatedTimings()
{
    const juce::ScopedLock sl (recordLock);

    if (unmodulatedTimings.size() == stepTimings.size())
        stepTimings = unmodulatedTimings;
}

void GrooveTemplate::restoreUnmodulatedVelocities()
{
    const juce::ScopedLock sl (recordLock);

    if (unmodulatedVelocities.size() == stepVelocities.size())
        stepVelocities = unmodulatedVelocities;
}

void GrooveTemplate::clearUnmodulatedVelocities()
{
    const juce::ScopedLock sl (recordLock);
    unmodulatedVelocities.clear();
}

void GrooveTemplate::resetGridForExtraction()
{
    const juce::ScopedLock sl (recordLock);
    const auto total = (size_t) (numSteps * numBars);
    stepVelocities.resize (total, 0.0f);
    stepTimings.resize (total, 0.0f);
    stepDurations.resize (total, defaultDuration);
    // assign clears the flags of existing steps as well; resize would have kept them.
    stepMutes.assign (total, false);
    // With no snapshot, applyTimingModulationFromUnmodulated leaves a filled grid alone until
    // saveUnmodulatedTimings or applyTimingModulation takes a new one.
    unmodulatedTimings.clear();
    unmodulatedVelocities.clear();
    activeSteps = (int) total;
}

void GrooveTemplate::toggleStepMuted (int step)
{
    const juce::ScopedLock sl (recordLock);
    const auto total = numSteps * numBars;

    // Checked against the grid before the list is touched, so an outside step does not trigger the
    // rebuild below. After the rebuild, a step inside the grid is a valid index.
    if (step < 0 || step >= total)
        return;

    if (stepMutes.size() != (size_t) total)
        stepMutes.assign ((size_t) total, false);

    stepMutes[(size_t) step] = ! stepMutes[(size_t) step];
}

// Records the settings without recomputing the grid. updateStepProperties later subtracts this
// swing, so it should match the swing the timings are played with, or the saved base will be off
// by the difference.
void GrooveTemplate::setStoredModulation (float swing, float depth, float magnetism)
{
    const juce::ScopedLock sl (recordLock);
    swingAmount = juce::jlimit (0.0f, 1.0f, swing);
    velocityDepth = depth;
    beatMagnetism = magnetism;
}

float GrooveTemplate::getSwingAmount() const
{
    const juce::ScopedLock sl (recordLock);
    return swingAmount;
}

float GrooveTemplate::getVelocityDepth() const
{
    const juce::ScopedLock sl (recordLock);
    return velocityDepth;
}

float GrooveTemplate::getBeatMagnetism() const
{
    const juce::ScopedLock sl (recordLock);
    return beatMagnetism;
}

juce::String GrooveTemplate::getVelocityPatternID() const
{
    const juce::ScopedLock sl (recordLock);
    return velocityPatternID;
}

void GrooveTemplate::restoreVelocityPatternID (const juce::String& id)
{
    const juce::ScopedLock sl (recordLock);
    velocityPatternID = id;
}

//==============================================================================
void GrooveTemplate::addGroupedBlock (const GroupedBlock& block)
{
    const juce::ScopedLock sl (recordLock);

    // The new block is tested against the held ones before it is added. An overlapping block is
    // dropped without notice, so callers that need to know must look at the list afterwards.
    const auto overlaps = std::any_of (groupedBlocks.begin(), groupedBlocks.end(),
                                       [&block] (const GroupedBlock& held) { return block.overlaps (held); });

    if (! overlaps)
        groupedBlocks.push_back (block);
}

void GrooveTemplate::removeGroupedBlock (int id)
{
    const juce::ScopedLock sl (recordLock);
    groupedBlocks.erase (std::remove_if (groupedBlocks.begin(), groupedBlocks.end(),
                                         [id] (const GroupedBlock& b) { return b.id == id; }),
                         groupedBlocks.end());
}

void GrooveTemplate::clearGroupedBlocks()
{
    const juce::ScopedLock sl (recordLock);
    groupedBlocks.clear();
}

void GrooveTemplate::setGroupedBlocks (std::vector<GroupedBlock> blocks)
{
    const juce::ScopedLock sl (recordLock);
    groupedBlocks = std::move (blocks);
}

// The callback gets a reference into groupedBlocks, so it must not add or remove blocks on this
// record, which could leave the reference dangling. Overlaps are not checked again after the
// change.
void GrooveTemplate::changeGroupedBlock (int id, const std::function<void (GroupedBlock&)>& change)
{
    const juce::ScopedLock sl (recordLock);
    const auto found = std::find_if (groupedBlocks.begin(), groupedBlocks.end(),
                                     [id] (const GroupedBlock& b) { return b.id == id; });

    if (found != groupedBlocks.end())
        change (*found);
}

bool GrooveTemplate::hasSameContent (const GrooveTemplate& other,
                                     const std::function<bool (const GroupedBlock&, const GroupedBlock&)>& sameBlock) const
{
    if (this == &other)
        return true;

    const juce::ScopedLock thisLock (recordLock);
    const juce::ScopedLock otherLock (other.recordLock);

    // std::tie builds tuples of references and copies nothing, so both locks must be held until
    // the comparison ends. Floats are compared exactly. The blocks are left out because sameBlock
    // decides about them.
    const auto fields = [] (const GrooveTemplate& g)
    {
        return std::tie (g.stepVelocities, g.stepTimings, g.stepMutes, g.name, g.categoryName, g.description,
                         g.numSteps, g.numBars, g.activeSteps, g.stepDurations, g.unmodulatedTimings,
                         g.unmodulatedVelocities, g.swingAmount, g.velocityDepth, g.beatMagnetism,
                         g.velocityPatternID, g.timingDivision);
    };

    return fields (*this) == fields (other)
        && std::equal (groupedBlocks.begin(), groupedBlocks.end(),
                       other.groupedBlocks.begin(), other.groupedBlocks.end(), sameBlock);
}

std::vector<GrooveTemplate::SubdivisionEvent> GrooveTemplate::calculateGroupedBlockSubdivisions (const GroupedBlock& block,
                                                                                                 double duration) const
{
    std::vector<SubdivisionEvent> events;
    std::vector<double> sortedPositions;
    calculateGroupedBlockSubdivisions (block, duration, events, sortedPositions);
    return events;
}

void GrooveTemplate::calculateGroupedBlockSubdivisions (const GroupedBlock& block, double duration,
                                                        std::vector<SubdivisionEvent>& events,
                                                        std::vector<double>& sortedPositions) const
{
    // clear keeps the capacity, which lets the reserve calls below reuse the caller's storage.
    events.clear();
    sortedPositions.clear();
    const auto count = block.subdivisions;

    if (count <= 0)
        return;

    events.reserve ((size_t) count);
    sortedPositions.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        SubdivisionEvent event;
        event.position = SubdivisionPositions::forPlayback (block, i);
        event.index = i;
        events.push_back (event);
        sortedPositions.push_back (event.position);
    }

    // Positions need not rise with the index, so a sorted copy serves to find neighbours while
    // events stays in computation order.
    std::sort (sortedPositions.begin(), sortedPositions.end());

    // The gate is a percentage: 80 gives 0.8, 5 is raised to 0.1 and 150 is cut to 1, so a note
    // does not reach past the next hit unless the minimum length makes it.
    const auto gateFraction = juce::jlimit (0.1f, 1.0f, block.gate / 100.0f);

    for (auto& event : events)
    {
        auto fadeFactor = 1.0f;

        if (std::abs (block.fade) > 0.001f)
        {
            // Runs from 0 to (count - 1) / count, so it stops short of 1. It follows the
            // computation index, not the position in time.
            const auto progress = (float) event.index / (float) count;

            if (block.fade < 0.0f)
            {
                // A negative fade rises towards full velocity: -50 with 4 hits gives 0.5, 0.625,
                // 0.75 and 0.875.
                const auto depth = std::abs (block.fade) / 100.0f;
                fadeFactor = 1.0f - depth + depth * progress;
            }
            else
            {
                // A positive fade falls from full velocity: 100 with 4 hits gives 1, 0.75, 0.5 and
                // 0.25, so the last hit still sounds.
                fadeFactor = 1.0f - (block.fade / 100.0f) * progress;
            }
        }

        // The gap runs to the next hit in time, whatever order the hits were computed in.
        auto next = 1.0;
        const auto match = std::find_if (sortedPositions.begin(), sortedPositions.end(),
                                         [&event] (double p) { return std::abs (p - event.position) < 0.0001; });

        // The last hit in time has no successor and keeps next at 1, the end of the block's span.
        if (match != sortedPositions.end() && std::next (match) != sortedPositions.end())
            next = *std::next (match);

        // With hits at 0 and 0.25, a gate of 50 and a duration of 960, the first lasts 0.5 * 0.25
        // * 960 = 120. Hits at the same position leave a gap of about 0, and the floor of 1 then
        // sets the length.
        event.length = juce::jmax (1.0, (double) gateFraction * (next - event.position) * duration);
        event.velocity = fadeFactor * block.velocity;
    }
}

void GrooveTemplate::generateMidiGroove (GrooveNotePlacer& placer, juce::MidiBuffer& midi, double position16,
                                        double tempo, double sampleRate, int numSamples) const
{
    // Cleared before the check, so an unplayable record produces silence instead of passing on
    // what the buffer held.
    midi.clear();

    if (! isPlayableWithoutLock())
        return;

    // A block busier than the placer's storage keeps the notes that fit.
    placer.place (*this, { position16, tempo, sampleRate, numSamples });
    placer.addTo (midi);
}
