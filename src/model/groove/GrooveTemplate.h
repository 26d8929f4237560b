#pragma once

#include "model/groove/GroupedBlock.h"
#include "model/groove/TimingDivision.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class GrooveNotePlacer;

/** One groove: a flat step grid (entry bar * numSteps + step of every per-step list), its size and
    division, its names, the stored modulation settings that groove files carry, the unmodulated
    snapshot the live modulation works from, and its grouped blocks.

    Every operation takes the record's own recursive lock for its whole run. Callers that need
    several values to agree hold lock() around them and may read the lists by reference while
    they hold it; the audio thread reads the published record through a
    GrooveTemplateManager::ScopedReader instead, which keeps every writer out without a lock. Setters clamp and ignore out-of-range steps;
    getters answer out-of-range steps with the defaults (velocity 0.8, timing 0, length 0.5, not
    muted). A step value that is not finite (NaN or infinite) is stored as that default, so nothing
    unplayable reaches the grid. Destruction takes no lock: the owner must make sure nobody uses the
    record any more. */
class GrooveTemplate
{
public:
    /** One playable hit of a grouped block. */
    struct SubdivisionEvent
    {
        double position = 0.0;  // fraction of the block's span, 0..0.999
        float velocity = 0.0f;  // 0..1: the block's velocity times its fade factor for this hit
        double length = 1.0;    // note length in the unit of the duration passed in, at least 1
        int index = 0;          // 0..subdivisions - 1, in computation order
    };

    GrooveTemplate();
    ~GrooveTemplate() = default;

    /** Copy by assignment or clone(): the lock cannot be copied. */
    GrooveTemplate (const GrooveTemplate&) = delete;

    /** Copies every field but the lock, locking the source first, then this record.
        Assigning a record to itself does nothing. */
    GrooveTemplate& operator= (const GrooveTemplate& other);

    /** A default record assigned from this one, owned by the caller. */
    std::unique_ptr<GrooveTemplate> clone() const;

    //==============================================================================
    // Size and division. A change of steps or bars keeps the lists by flat index and makes every
    // step active again.

    /** Clamps to 1..256 steps per bar; resizes the grid when the count changes. */
    void setNumSteps (int steps);

    /** Clamps to 1..8 bars; resizes the grid and renews the snapshot when the count changes. */
    void setNumBars (int bars);

    /** Stores the division as given (also out of range) and takes its steps per bar. */
    void setTimingDivision (Swingloom::TimingDivision division);

    /** Resets the grid of the current size: velocity 0.8, timing 0, length 0.5, unmuted, all active. */
    void initDefaultPattern();

    /** Sets numSteps unclamped and brings every per-step list to numSteps * numBars entries, keeping
        entries by index; makes every step active. The size setters' common part, also used by the
        editing engine when it switches the division. */
    void expandStepArrays (int newNumSteps);

    int getNumSteps() const            { const juce::ScopedLock sl (recordLock); return numSteps; }
    int getNumBars() const             { const juce::ScopedLock sl (recordLock); return numBars; }
    int getTotalSteps() const          { const juce::ScopedLock sl (recordLock); return numSteps * numBars; }
    int getActiveSteps() const         { const juce::ScopedLock sl (recordLock); return activeSteps; }
    Swingloom::TimingDivision getTimingDivision() const { const juce::ScopedLock sl (recordLock); return timingDivision; }

    /** Clamps to 1..numSteps * numBars. */
    void setActiveSteps (int count);

    /** True when the audio thread may play the record: at least one step and bar, and velocity and
        timing lists that cover the whole grid. */
    bool isPlayable() const;

    /** isPlayable without the lock, for a reader of the published record, which nothing writes
        while it is published (see GrooveTemplateManager::ScopedReader). */
    bool isPlayableWithoutLock() const noexcept;

    /** The grid's size and division as stored. */
    struct GridSize
    {
        int stepsPerBar;
        int bars;
        int activeSteps;
        Swingloom::TimingDivision division;
    };

    /** The size without the lock, for the same readers as isPlayableWithoutLock. */
    GridSize getGridSizeWithoutLock() const noexcept { return { numSteps, numBars, activeSteps, timingDivision }; }

    //==============================================================================
    // Steps. The plain setters write into the list at its present size; the Direct ones first bring
    // their list back to numSteps * numBars entries.

    /** True when index addresses an entry of the list (one of the per-step lists, which may
        differ from the grid in size). */
    template <typename Value>
    static bool isInside (const std::vector<Value>& list, int index) noexcept
    {
        return index >= 0 && index < (int) list.size();
    }

    /** A step's values as the setters store them: clamped, and the default where not finite. */
    static float limitVelocity (float velocity) noexcept;   // 0..1, default 0.8
    static float limitTiming (float timing) noexcept;       // -0.5..0.5, default 0
    static float limitDuration (float length) noexcept;     // 0.1..1, default 0.5

    void setStepVelocity (int step, float velocity);        // limitVelocity
    void setStepTiming (int step, float timing);            // limitTiming
    void setStepVelocityDirect (int step, float velocity);
    void setStepTimingDirect (int step, float timing);

    /** A mute list of the wrong size is first rebuilt with every flag cleared. */
    void setStepMutedDirect (int step, bool muted);

    float getStepVelocity (int step) const;
    float getStepTiming (int step) const;
    bool isStepMuted (int step) const;

    void setStepDuration (int step, float length);          // limitDuration
    float getStepDuration (int step) const;

    /** The commands' raw write: velocity and timing unclamped (but the default where not finite),
        and the step's unmodulated timing with the stored swing taken out. Ignored unless the step
        lies inside both lists. */
    void updateStepProperties (int step, float velocity, float timing);

    //==============================================================================
    // Names.

    void setName (const juce::String& newName);             // empty becomes "Untitled"
    juce::String getName() const;
    void setCategoryName (const juce::String& category);    // empty becomes "User Creations"
    juce::String getCategoryName() const;                   // an empty category reads "User Creations"
    void setDescription (const juce::String& text);
    juce::String getDescription() const;

    //==============================================================================
    // Modulation: the live swing, beat magnetism and velocity depth are recomputed from the
    // unmodulated snapshot, never baked in for good.

    /** Brings the timings to the grid size and snapshots timings and velocities. */
    void saveUnmodulatedTimings();

    /** Recomputes the timings from the snapshot; does nothing when the snapshot's size differs. */
    void applyTimingModulationFromUnmodulated (float swing, float magnetism);

    /** The same, but first snapshots the timings when the snapshot is missing or of another size. */
    void applyTimingModulation (float swing, float magnetism);

    /** Spreads (depth > 1) or narrows (depth < 1) the velocities around the middle of their range,
        from the unmodulated snapshot (taken from the velocities first when it is missing or of
        another size), whether or not a velocity pattern is recorded. */
    void applyDepthScaling (float depth);

    /** The lists the playback and the modulation work on; read them while holding lock(), or
        through a published record's ScopedReader (which is how the audio thread reads them). */
    const std::vector<float>& getStepVelocities() const noexcept       { return stepVelocities; }
    const std::vector<float>& getStepTimings() const noexcept          { return stepTimings; }
    const std::vector<bool>& getStepMutes() const noexcept             { return stepMutes; }
    const std::vector<float>& getStepDurations() const noexcept        { return stepDurations; }
    const std::vector<float>& getUnmodulatedTimings() const noexcept   { return unmodulatedTimings; }
    const std::vector<float>& getUnmodulatedVelocities() const noexcept { return unmodulatedVelocities; }

    /** Replace the snapshot lists as given: the state restore and the undo of the commands, whose
        values come from a record or were limited already. */
    void setUnmodulatedTimings (std::vector<float> timings);
    void setUnmodulatedVelocities (std::vector<float> velocities);

    /** Write one step of the snapshot; ignored outside the list. */
    void setUnmodulatedTiming (int step, float timing);
    void setUnmodulatedVelocity (int step, float velocity);

    /** Brings the snapshot timings to the size of the timings, new entries 0. */
    void fitUnmodulatedTimingsToGrid();

    /** Put the snapshot back as the played values where it covers the list; otherwise do nothing. */
    void restoreUnmodulatedTimings();
    void restoreUnmodulatedVelocities();

    /** Drops the velocity snapshot: the next depth scaling takes it afresh from the velocities. */
    void clearUnmodulatedVelocities();

    /** Makes a grid of numSteps * numBars entries out of the present lists (new velocities and
        timings 0, lengths 0.5), nothing muted, every step active and no snapshot. */
    void resetGridForExtraction();

    /** Flips a step's mute flag; a mute list of the wrong size is first rebuilt with every flag
        cleared. Ignored outside the grid. */
    void toggleStepMuted (int step);

    /** The modulation settings a groove file stores, as read (the swing limited to 0..1). */
    void setStoredModulation (float swing, float depth, float magnetism);
    float getSwingAmount() const;
    float getVelocityDepth() const;
    float getBeatMagnetism() const;

    /** The recorded pattern id as stored: "" or "None" mean none. */
    juce::String getVelocityPatternID() const;

    /** Stores the id as given, without setVelocityPatternID's resets: the undo of a pattern edit,
        which puts the velocities and the snapshot back itself. */
    void restoreVelocityPatternID (const juce::String& id);

    /** Records an applied velocity pattern and drops the velocity snapshot, so that the next depth
        scaling starts from the pattern's own velocities; an empty id or "None" clears a recorded
        one and resets every velocity to 0.8. */
    void setVelocityPatternID (const juce::String& id);

    //==============================================================================
    // Grouped blocks.

    /** Appends a copy unless its span shares a step with a block already held. */
    void addGroupedBlock (const GroupedBlock& block);

    /** Removes every block with this id. */
    void removeGroupedBlock (int id);

    /** Empties the block list. */
    void clearGroupedBlocks();

    /** Replaces the block list as given, overlaps included: the undo of a block edit. */
    void setGroupedBlocks (std::vector<GroupedBlock> blocks);

    /** Lets change edit the first block with this id, under the lock; does nothing without one. */
    void changeGroupedBlock (int id, const std::function<void (GroupedBlock&)>& change);

    /** The blocks in the order they were added; read them while holding lock(). */
    const std::vector<GroupedBlock>& getGroupedBlocks() const noexcept { return groupedBlocks; }

    //==============================================================================
    // Locking and whole-record reads.

    /** Holds the record's lock until the returned guard goes out of scope. */
    [[nodiscard]] juce::ScopedLock lock() const { return juce::ScopedLock (recordLock); }

    /** Takes the lock when it is free, without waiting; ask the guard's isLocked(). */
    [[nodiscard]] juce::ScopedTryLock tryLock() const { return juce::ScopedTryLock (recordLock); }

    /** True when every field but the lock equals the other record's (blocks compared by
        sameBlock); locks this record first, then the other. */
    bool hasSameContent (const GrooveTemplate& other,
                         const std::function<bool (const GroupedBlock&, const GroupedBlock&)>& sameBlock) const;

    /** The playable hits of a block whose span lasts duration (ticks for the rendering, sixteenths
        for the playback), in computation order. Reads nothing of this record and takes no lock. */
    std::vector<SubdivisionEvent> calculateGroupedBlockSubdivisions (const GroupedBlock& block, double duration) const;

    /** The same into storage the caller owns, for the audio thread: allocates nothing while events
        and sortedPositions have capacity for the block's subdivisions. */
    void calculateGroupedBlockSubdivisions (const GroupedBlock& block, double duration,
                                            std::vector<SubdivisionEvent>& events,
                                            std::vector<double>& sortedPositions) const;

    //==============================================================================
    // MIDI.

    /** Replaces the block's MIDI with this groove's notes of one audio block, which the placer
        works out (see GrooveNotePlacer); leaves it empty when the record is not playable. Takes
        no lock: the caller holds the lock or reads the published record through a ScopedReader.
        Allocates nothing. Audio thread. */
    void generateMidiGroove (GrooveNotePlacer& placer, juce::MidiBuffer& midi, double position16,
                             double tempo, double sampleRate, int numSamples) const;

private:
    /** Lets the tests build records that no operation makes: short lists, no bars, raw values. */
    friend struct GrooveTemplateFields;

    // Fields, all guarded by recordLock.

    std::vector<float> stepVelocities;          // per step, 0..1; below 0.01 stays silent
    std::vector<float> stepTimings;             // per step, fraction of a step, -0.5..0.5, positive is later
    std::vector<bool> stepMutes;                // per step
    juce::CriticalSection recordLock;           // recursive; copying locks the source first
    juce::String name;
    juce::String categoryName { "Basic Patterns" };
    juce::String description;
    int numSteps = 16;                          // steps per bar, 1..256
    int numBars = 4;                            // 1..8
    int activeSteps = 64;                       // steps that play, counted from the first, 1..numSteps * numBars
    std::vector<float> stepDurations;           // per step, note length as a fraction of a step (export only)
    std::vector<float> unmodulatedTimings;      // timings before swing and beat magnetism
    std::vector<float> unmodulatedVelocities;   // velocities before depth scaling
    float swingAmount = 0.0f;                   // as stored in a groove file
    float velocityDepth = 0.8f;                 // as stored in a groove file
    float beatMagnetism = 0.0f;                 // as stored in a groove file
    juce::String velocityPatternID;             // "" or "None" means no pattern
    std::vector<GroupedBlock> groupedBlocks;    // no two share a step
    Swingloom::TimingDivision timingDivision = Swingloom::SixteenthNotes;

    JUCE_LEAK_DETECTOR (GrooveTemplate)
};
