#pragma once

#include "model/editing/BlockManager.h"
#include "model/editing/BlockMessage.h"
#include "model/editing/GrooveChangeCommand.h"
#include "model/editing/GrooveCommand.h"
#include "model/editing/GrooveReplacementCommand.h"
#include "model/editing/GroupedBlockEditor.h"
#include "model/groove/GrooveTemplateManager.h"
#include "model/groove/GroupedBlock.h"
#include "model/groove/TimingDivision.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The editing engine: the one object through which every change of the playing groove goes.

    Every edit is made on the double buffer's editing copy under editLock, finished by re-applying
    the live swing, beat magnetism and velocity depth where the operation calls for it, and published
    in one step; the callbacks are then called, still under the lock. The engine also keeps the undo
    history of step edits, humanisations, mute toggles, block operations and replacements of the
    whole groove, and the grouped blocks
    of the groove being edited (GroupedBlockEditor), which post their messages to the registered
    block listener. Its lock,
    double buffer, block list and history are its own: callers change the groove only through
    the operations below.

    A float argument that is not finite (NaN or infinite) counts as its field's default: velocity
    0.8 and timing 0 for a step, the neutral 0 swing, 0 magnetism and 1 depth, and a block's
    defaults (tension, rotation, fade and grid offset 0, gate 100).

    Threads: every operation runs on the message thread or on a host thread restoring the plug-in
    state; editLock serialises them (it is recursive, so a callback may call the engine again). The
    audio thread only reads the published record through the double buffer and writes sampleRate.
    Lock order: editLock, then the block list's lock or the double buffer's lock, then record locks. */
class LiveGrooveEditor
{
public:
    using BlockManager = ::BlockManager;

    /** A double buffer of two default 16-by-4 grooves, an empty undo history and block list. */
    LiveGrooveEditor();

    /** Frees the undo history first, then the double buffer (which waits for the audio thread). */
    ~LiveGrooveEditor();

    //==============================================================================
    // Callbacks, installed by the processor; each is called only when set, and while editLock is
    // held (except by clearAllBlocks, which takes only the block list's lock).

    std::function<void (int step)> onStepChanged;                           // one step edited or (un)muted
    std::function<void()> onGrooveChanged;                                  // the published groove changed
    std::function<void()> onEditPreview;                                    // during step edits, undo and redo
    std::function<void (Swingloom::TimingDivision)> onTimingParadigmChanged; // the editing groove's division changed

    /** Told after an undo or redo put back a whole groove (after onGrooveChanged and
        onTimingParadigmChanged), with the name its owner showed for it then. */
    std::function<void (const juce::String& grooveName)> onGrooveRestored;

    /** Asked, when a replacement begins and when it ends, for the name the owner shows for the
        groove (the processor's current groove name), so that undo and redo can give it back. */
    std::function<juce::String()> getShownGrooveName;

    //==============================================================================
    // Accessors.

    /** The double buffer, to read the published groove through (GrooveTemplateManager::
        ScopedReader); every change goes through the operations below. */
    const GrooveTemplateManager& getTemplateManager() const noexcept { return *templateManager; }

    bool canUndo() const;
    bool canRedo() const;

    float getSwingAmount() const noexcept                        { return swingAmount.load(); }
    float getVelocityDepth() const noexcept                      { return velocityDepth.load(); }
    float getBeatMagnetism() const noexcept                      { return beatMagnetism.load(); }
    Swingloom::TimingDivision getTimingParadigm() const noexcept { return timingParadigm.load(); }

    /** Grooves loaded, grids rebuilt and whole grooves put back by undo or redo so far: tells the
        audio thread and the step editor a replaced groove from an edited one. Any thread. */
    juce::uint32 getGrooveReplacementCount() const noexcept      { return grooveReplacements.load(); }

    /** The receiver of the grouped-block messages, not owned; null drops them. Waits for an
        operation in progress on another thread, so the listener can be unset just before it dies. */
    void setBlockListener (juce::MessageListener* listener);

    /** The audio thread's part of a block: records the rate and, through a ScopedReader of the
        published groove, lets that groove replace the block's MIDI with its notes (GrooveTemplate::
        generateMidiGroove). False, with the MIDI left as it came, when no playable groove is
        published. Takes no lock and never waits; allocates nothing. */
    bool generateMidiGrooveFromProcessor (GrooveNotePlacer& placer, juce::MidiBuffer& midi, double position16,
                                          double tempo, double sampleRate, int numSamples);

    /** Any thread, the audio thread included. */
    void setSampleRate (double newSampleRate) noexcept           { sampleRate.store (newSampleRate); }
    double getSampleRate() const noexcept                        { return sampleRate.load(); }

    //==============================================================================
    // Step editing. Steps are flat indices across all bars; an index outside the editing copy's
    // grid is ignored.

    /** Undoable edit of one step (velocity clamped to 0..1, timing to -0.5..0.5); unmutes the step,
        in the same undo step. Does not publish: end a run of calls with commitEdit(). */
    void editStep (int step, float velocity, float timing);

    /** Publishes the editing copy as it is. */
    void commitEdit();

    /** One undoable edit of several steps (parallel lists; as many entries as the shortest list
        holds); re-applies the live modulation and publishes. */
    void editMultipleSteps (const std::vector<int>& steps,
                            const std::vector<float>& velocities,
                            const std::vector<float>& timings);

    /** The humanising action ("Infectify") as one undo step of its own (or of the open group).
        Under editLock, lets humaniseSteps change the velocities and timings of the editing copy
        (nothing else of it, and only during the call), records an InfectifyCommand with the
        values its description shows, makes the result the base the live modulation works from,
        re-applies the modulation, publishes and calls onGrooveChanged. humaniseSteps sees the
        steps without the live swing, magnetism and depth, so they are applied once, not twice,
        and setting them back to neutral leaves the humanised groove. Nothing happens without an
        editing copy. */
    void humanise (const std::function<void (GrooveTemplate& editingCopy)>& humaniseSteps,
                   int minOffsetSamples, int maxOffsetSamples, float intensity);

    /** Re-applies the live modulation to the editing copy, publishes and calls onGrooveChanged. */
    void commitTemplateChange();

    /** A change the engine has no operation for (a velocity pattern, say), as one undo step named
        actionName (or part of the open group): under editLock lets change edit the editing copy
        (taking the copy's own lock as its setters do, and only during the call), then commits as
        commitTemplateChange does. The values change writes are the base the live modulation works
        from; the step keeps the steps' values and mutes and the recorded velocity pattern. Nothing
        happens without an editing copy. */
    void changeEditingGroove (const juce::String& actionName,
                              const std::function<void (GrooveTemplate& editingCopy)>& change);

    /** Flips one step's mute flag and publishes; undoable. */
    void toggleStepMute (int step);

    /** Mutes exactly the listed steps (those inside the grid) and unmutes the others; publishes
        without re-applying the live modulation, which mutes do not enter, and calls
        onGrooveChanged. For the plug-in state restore; not undoable. */
    void setMutedSteps (const std::vector<int>& steps);

    /** One step of the published groove; 0.8 and 0 outside it or when nothing is published. */
    float getStepVelocity (int step) const;
    float getStepTiming (int step) const;

    //==============================================================================
    // Whole-groove operations.

    /** Makes the editing groove a copy of the source's name, size, active steps, velocities,
        timings and grouped blocks (under new ids), resets swing, depth and magnetism to neutral
        and publishes; one replacement of the whole groove (see beginGrooveReplacement). Mute
        flags, note lengths, division, category, description, pattern id and the source's stored
        modulation are deliberately not copied. */
    void loadGrooveForEditing (const GrooveTemplate& source);

    /** The live swing (-1..1), velocity depth (0..2) and beat magnetism (-1..1). */
    struct LiveModulation
    {
        float swing = 0.0f;
        float depth = 1.0f;
        float magnetism = 0.0f;
    };

    /** A groove as the plug-in state saved it: loads it as loadGrooveForEditing does, but keeps
        the source's unmodulated timings and velocities (each where it covers the source's grid) as
        the values the live modulation works from, and takes the modulation given (clamped as the
        setters clamp) without applying it again: the source's steps already carry it. So the
        groove plays as saved, and the knobs read and edit as they did. Clears the undo history:
        the restored groove starts a fresh one. */
    void restoreGrooveForEditing (const GrooveTemplate& source, LiveModulation modulation);

    /** The published groove's active steps (its total when 0 or less); 64 when nothing is published. */
    int getActiveStepCount() const;

    /** The velocity pattern recorded on the published groove, as it was applied (an id or a
        display name); empty when it plays none or nothing is published. */
    juce::String getVelocityPatternID() const;

    /** Clamps to 1..total and publishes. */
    void setActiveStepCount (int count);

    /** Switches the editing groove to a division with its default grid over four bars (velocity
        0.8, the division's timing offsets, unmuted, no velocity pattern), rescaling the active
        steps, and drops every grouped block. Publishes without re-applying the modulation; one replacement of the whole
        groove (see beginGrooveReplacement). */
    void setTimingParadigm (Swingloom::TimingDivision division);

    /** Reverts, or repeats, the last undo step; then re-applies the live modulation and publishes.
        A step that puts back a whole groove puts it back exactly as it played, with its division,
        blocks and live modulation, and calls onTimingParadigmChanged and onGrooveRestored. Nothing happens when
        there is nothing to undo or redo. */
    void undo();
    void redo();

    //==============================================================================
    // Undo steps. Every undoable operation (the step edits, the humanisation, the mute toggle,
    // changeEditingGroove and the grouped-block operations) is an undo step of its own, unless a
    // group is open: then every undoable operation until the group closes joins one step, named
    // after the group (a drag, a run of nudges, a knob drag, a menu action that edits several
    // times, a session of the groove browser). An operation that changes nothing leaves no step,
    // nor does a group whose operations end where they began (a knob turned and turned back).
    // Replacing the whole groove (a load, a division switch) is an undo step like any other;
    // restoring a state clears the history and closes any open group. Message thread.

    /** Opens a group, or nests in the open one (only the outermost name counts). A group that
        closes without an undoable operation in it leaves no undo step. */
    void beginUndoGroup (const juce::String& actionName);

    /** Closes one level of nesting; the outermost end closes the group. Ignored when none is open. */
    void endUndoGroup();

    bool isUndoGroupOpen() const;

    /** Drops every undo and redo step and closes any open group. */
    void clearUndoHistory();

    /** Opens a group for as long as it lives; for a group that begins and ends in one call stack. */
    class ScopedUndoGroup
    {
    public:
        ScopedUndoGroup (LiveGrooveEditor& editorToGroup, const juce::String& actionName)
            : editor (editorToGroup)                    { editor.beginUndoGroup (actionName); }
        ~ScopedUndoGroup()                              { editor.endUndoGroup(); }

    private:
        LiveGrooveEditor& editor;

        JUCE_DECLARE_NON_COPYABLE (ScopedUndoGroup)
    };

    /** Makes every change from here to the matching end one replacement of the whole groove: one
        undo step (or part of the open group) that gives back everything the engine held before
        (steps, mutes, note lengths, blocks with their ids, size, active steps, division, the live
        swing, depth and magnetism, and the shown name: see getShownGrooveName), taken when the
        outermost replacement begins; the operations in between record nothing of their own.
        Nests; a replacement that changed nothing leaves no step. */
    void beginGrooveReplacement (const juce::String& actionName);

    /** Closes one level of nesting; the outermost end records the step. Ignored when none is open. */
    void endGrooveReplacement();

    /** A replacement for as long as it lives. */
    class ScopedGrooveReplacement
    {
    public:
        ScopedGrooveReplacement (LiveGrooveEditor& editorToReplace, const juce::String& actionName)
            : editor (editorToReplace)                  { editor.beginGrooveReplacement (actionName); }
        ~ScopedGrooveReplacement()                      { editor.endGrooveReplacement(); }

    private:
        LiveGrooveEditor& editor;

        JUCE_DECLARE_NON_COPYABLE (ScopedGrooveReplacement)
    };

    /** While one lives, the operations change the groove without recording undo steps: for the
        plug-in state restore, which rebuilds the groove through them and is no edit of the user's.
        Any thread the operations may run on. */
    class ScopedUnrecordedChanges
    {
    public:
        explicit ScopedUnrecordedChanges (LiveGrooveEditor& editorToPause);
        ~ScopedUnrecordedChanges();

    private:
        LiveGrooveEditor& editor;

        JUCE_DECLARE_NON_COPYABLE (ScopedUnrecordedChanges)
    };

    //==============================================================================
    // Live modulation: the knobs, and the plug-in state restore (possibly from a host thread). Each
    // setter stores its value under editLock, in one step with the re-modulation.

    /** Clamped to -1..1; re-modulates the timings and publishes. */
    void setSwingAmount (float amount);

    /** Clamped to -1..1; re-modulates the timings and publishes. */
    void setBeatMagnetism (float magnetism);

    /** Clamped to 0..2; re-applies the whole live modulation and publishes. */
    void setVelocityDepth (float depth);

    //==============================================================================
    // Grouped blocks. Each exists twice under one id: in the block list (what the editor shows)
    // and in the editing copy (what plays once published). Every operation that changes a block
    // is undoable (clearAllBlocks excepted); its undo puts back the steps, both block lists and
    // their ids as they were, and posts a BlockDeletedMessage or BlockUpdatedMessage for each
    // listed block it removes or changes.

    /** Groups the steps into one block of one hit spanning the lowest to the highest step; returns
        its id (1000 or more), or -1 when the steps are empty, reach outside the grid or overlap a
        block of the editing copy. */
    int createGroupedBlock (const std::vector<int>& steps);

    /** Subdivisions clamped to 1..256, tension and rotation to -1..1; stores them in both copies,
        projects the hits onto the steps, publishes and posts a BlockUpdatedMessage. An unknown id
        changes nothing. */
    void updateGroupedBlock (int id, int subdivisions, float tension, float rotation);

    /** As above, also with gate (10..100), fade (-100..100) and envelopeType (0..4; the Power
        curve holds at most 128 hits). */
    void updateGroupedBlock (int id, int subdivisions, float tension, float rotation,
                             float gate, float fade, int envelopeType);

    /** Projects a block's hits onto the editing copy's steps and publishes. */
    void applyBlockQuantizationToGroove (int id);

    /** Stores the velocity of the block's hits (clamped to 0..1) in both copies, projects the hits,
        publishes and posts a BlockUpdatedMessage; an unknown id changes nothing. The plug-in
        state restore puts back the velocity a block was saved with: derived again from the member
        steps, which already hold its faded hits, it would change with every reload. */
    void setGroupedBlockVelocity (int id, float velocity);

    /** Dissolves a block: its span's steps get timing 0 and velocity 0.787; publishes and posts a
        BlockDeletedMessage. An unknown id changes nothing. */
    void ungroupBlock (int id);

    /** Offset clamped to -0.5..0.5 steps; publishes even when no block has the id. */
    void setBlockGridOffset (int id, float offset);

    /** Empties the block list (ids restart at 1000) without touching the editing copy; the
        processor calls it right before setTimingParadigm, which drops the copy's blocks. */
    void clearAllBlocks();

    /** A copy of the block list. Any thread. */
    std::vector<GroupedBlock> getGroupedBlocks() const;

    /** A copy of the first listed block with this id. Any thread. */
    std::optional<GroupedBlock> findGroupedBlock (int id) const;

    /** The editing engine's hit positions of a block, 0..1 (see SubdivisionPositions). */
    static void calculateSubdivisionPositions (const GroupedBlock& block, std::vector<float>& positions);

private:
    /** loadGrooveForEditing, and restoreGrooveForEditing when restored is given. */
    void loadGroove (const GrooveTemplate& source, const std::optional<LiveModulation>& restored);

    /** Swing and magnetism, then depth, each only where not neutral. Caller holds editLock. */
    void reapplyLiveModulation();

    /** Puts the editing copy's steps back to the values the live modulation works from, where it
        is in force and keeps them. Caller holds editLock. */
    void removeLiveModulation (GrooveTemplate& groove) const;

    /** Hands the command to the undo history: a step of its own, or part of the open group. While
        changes go unrecorded or a replacement is open, only performs it. Caller holds editLock. */
    void performUndoable (std::unique_ptr<GrooveCommand> command);

    /** Runs change, an edit of the editing copy and the block list with no command of its own, and
        hands what it changed to the undo history as a GrooveChangeCommand named actionName.
        Records nothing when change changed nothing or while changes go unrecorded. Caller holds
        editLock. */
    void recordChange (const juce::String& actionName, const std::function<void()>& change);

    /** After an undo or redo: re-modulates, publishes, reports, and announces the block changes
        since listedBefore and a whole groove put back. Caller holds editLock. */
    void publishHistoryStep (const std::vector<GroupedBlock>& listedBefore);

    /** Everything a replacement changes, as the engine holds it now; nothing without an editing
        copy. Caller holds editLock. */
    std::optional<GrooveReplacementCommand::State> takeWholeState() const;

    /** Writes a whole state into the editing copy, the block list and the live modulation, for a
        GrooveReplacementCommand; publishHistoryStep announces it. Caller holds editLock. */
    bool restoreWholeState (const GrooveReplacementCommand::State& state);

    //==============================================================================
    // Destruction runs bottom-up: the undo history goes before the double buffer its commands
    // borrow.

    std::unique_ptr<GrooveTemplateManager> templateManager;
    GroupedBlockEditor blocks { *templateManager };     // the grouped blocks of the groove being edited
    juce::CriticalSection editLock;                     // recursive; held by every change of the editing copy
    juce::UndoManager undoManager { 30000, 30 };        // the undoable edits; its commands borrow templateManager

    // The live modulation, stored under editLock. Atomic because the plug-in state's save may read
    // them from a host thread while the message thread edits.
    std::atomic<float> swingAmount { 0.0f };            // -1..1, 0 is off
    std::atomic<float> velocityDepth { 1.0f };          // 0..2, 1 is off
    std::atomic<float> beatMagnetism { 0.0f };          // -1..1, 0 is off

    std::atomic<double> sampleRate { 48000.0 };         // Hz; the audio thread writes, the humanising action reads
    std::atomic<Swingloom::TimingDivision> timingParadigm { Swingloom::SixteenthNotes };
    std::atomic<juce::uint32> grooveReplacements { 0 };  // see getGrooveReplacementCount
    int undoGroupDepth = 0;                             // nesting of open undo groups; guarded by editLock
    std::optional<GrooveReplacementCommand::State> groupStart;       // the open group's starting point; guarded by editLock
    int replacementDepth = 0;                                       // nesting of open replacements; guarded by editLock
    std::optional<GrooveReplacementCommand::State> replacementStart; // the open replacement's before-state; guarded by editLock
    juce::String replacementName;                                   // the open replacement's undo step name; guarded by editLock
    std::optional<juce::String> restoredGrooveName;                 // set by restoreWholeState until announced; guarded by editLock
    int unrecordedDepth = 0;                            // live ScopedUnrecordedChanges; guarded by editLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiveGrooveEditor)
};
