/*
 * Applies edits to the double buffer's editing copy, records them for undo and publishes the
 * result for playback. Operations take editLock, change the record from getInactiveForWriting and
 * then publish, either directly or through commitEdit or commitTemplateChange; the step getters
 * and the MIDI generation read the published record instead. Swing, magnetism and depth are held
 * apart from the steps and laid over saved unmodulated values, so those base values must be
 * refreshed whenever the steps themselves are replaced. Small changes reach the history as before
 * and after snapshots through recordChange, and whole groove swaps as one command through
 * beginGrooveReplacement and endGrooveReplacement.
 */
#include "model/editing/LiveGrooveEditor.h"

#include "model/editing/GrooveChangeCommand.h"
#include "model/editing/InfectifyCommand.h"
#include "model/editing/MultiStepChangeCommand.h"
#include "model/editing/StepChangeCommand.h"
#include "model/groove/FiniteClamp.h"
#include "model/groove/SubdivisionPositions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    // Swing and magnetism within this distance of 0, and depth within this distance of 1, count as
    // neutral. Removing and re-applying the modulation must use the same limit, or one would undo
    // an effect that the other never laid on.
    constexpr float modulationThreshold = 0.001f;

    /** The timings the swing and magnetism work from, where the snapshot covers the grid. */
    void restoreBaseTimings (GrooveTemplate& groove)
    {
        groove.restoreUnmodulatedTimings();
    }

    /** The velocities the depth scales from, where the snapshot covers the grid. */
    void restoreBaseVelocities (GrooveTemplate& groove)
    {
        groove.restoreUnmodulatedVelocities();
    }

    /** The default timing offset of position j of a bar in a freshly switched division: triplets
        lean slightly late on their middle note, the odd tuplets on every other note. */
    float defaultTimingOffset (Swingloom::TimingDivision division, int positionInBar) noexcept
    {
        // Both range tests rely on the order of the enumerators: a division inserted between the
        // bounds joins that group. For triplets, positions 1, 4 and 7 get 0.02 of a step and the
        // rest 0.
        if (division >= Swingloom::QuarterTriplets && division <= Swingloom::ThirtySecondTriplets)
            return positionInBar % 3 == 1 ? 0.02f : 0.0f;

        // Here the odd positions 1, 3, 5 and so on get 0.01. The count restarts in each bar, so
        // with an odd number of steps per bar the last step of one bar and the first of the next
        // are both left at 0.
        if (division >= Swingloom::QuarterQuintuplets && division <= Swingloom::SixteenthNonuplets)
            return positionInBar % 2 == 1 ? 0.01f : 0.0f;

        return 0.0f;
    }

}

LiveGrooveEditor::LiveGrooveEditor()
    : templateManager (std::make_unique<GrooveTemplateManager>())
{
}

LiveGrooveEditor::~LiveGrooveEditor() = default;

bool LiveGrooveEditor::canUndo() const
{
    const juce::ScopedLock sl (editLock);
    return undoManager.canUndo();
}

bool LiveGrooveEditor::canRedo() const
{
    const juce::ScopedLock sl (editLock);
    return undoManager.canRedo();
}

void LiveGrooveEditor::setBlockListener (juce::MessageListener* listener)
{
    const juce::ScopedLock sl (editLock);
    blocks.setListener (listener);
}

//==============================================================================
void LiveGrooveEditor::editStep (int step, float velocity, float timing)
{
    const juce::ScopedLock sl (editLock);
    auto* groove = templateManager->getInactiveForWriting();

    // The step is checked against the editing copy, whose grid may already differ from the
    // published one.
    if (groove == nullptr || step < 0 || step >= groove->getTotalSteps())
        return;

    groove->fitUnmodulatedTimingsToGrid();

    auto command = std::make_unique<StepChangeCommand> (*templateManager, GrooveCommand::StepEdit::read (*groove, step, velocity, timing));
    // The group makes the value change and the unmute below one undo step: while it is open,
    // performUndoable starts no transaction of its own.
    const ScopedUndoGroup undoStep (*this, command->getDescription());
    performUndoable (std::move (command));

    // An edited step sounds; undoing the edit mutes it again.
    if (groove->isStepMuted (step))
        recordChange ("Unmute Step " + juce::String (step), [groove, step] { groove->setStepMutedDirect (step, false); });

    // This method does not publish. The edit stays in the editing copy until a later commitEdit or
    // another publishing operation, so a drag can send many edits and commit once. The callbacks
    // run with editLock held, so they should not wait for a thread that needs it.
    if (onStepChanged)
        onStepChanged (step);

    if (onEditPreview)
        onEditPreview();
}

void LiveGrooveEditor::commitEdit()
{
    const juce::ScopedLock sl (editLock);

    if (templateManager->getInactiveForWriting() == nullptr)
        return;

    // Publishes the steps as they stand, without laying the live modulation on again;
    // commitTemplateChange is the variant that does.
    templateManager->publish();

    if (onGrooveChanged)
        onGrooveChanged();
}

void LiveGrooveEditor::editMultipleSteps (const std::vector<int>& steps,
                                          const std::vector<float>& velocities,
                                          const std::vector<float>& timings)
{
    const juce::ScopedLock sl (editLock);
    auto* groove = templateManager->getInactiveForWriting();

    if (groove == nullptr)
        return;

    const auto total = groove->getTotalSteps();
    // The shortest list decides: five steps with five velocities and three timings give three
    // edits, and the remaining entries are ignored.
    const auto count = juce::jmin (steps.size(), velocities.size(), timings.size());
    std::vector<GrooveCommand::StepEdit> edits;

    // Every entry is read before any is written, so a step listed twice keeps the value it had
    // before the whole edit as its old value.
    for (size_t k = 0; k < count; ++k)
        if (steps[k] >= 0 && steps[k] < total)
            edits.push_back (GrooveCommand::StepEdit::read (*groove, steps[k], velocities[k], timings[k]));

    performUndoable (std::make_unique<MultiStepChangeCommand> (*templateManager, std::move (edits)));

    if (onEditPreview)
        onEditPreview();

    // The new values went in as plain step values, so the modulation in force is laid on again
    // before they are published.
    reapplyLiveModulation();
    templateManager->publish();
}

void LiveGrooveEditor::humanise (const std::function<void (GrooveTemplate&)>& humaniseSteps,
                                 int minOffsetSamples, int maxOffsetSamples, float intensity)
{
    const juce::ScopedLock sl (editLock);
    auto* groove = templateManager->getInactiveForWriting();

    if (groove == nullptr)
        return;

    // The copy is taken before the modulation is removed, so an undo brings back the steps as they
    // were played, together with their base values.
    auto before = groove->clone();
    // The humaniser has to work on plain steps. If it saw swung timings, saving them as the base
    // below would bake the swing in, and re-applying it would then swing them twice.
    removeLiveModulation (*groove);
    humaniseSteps (*groove);

    // The command's first perform records the humanised steps for a redo; they become the base
    // of the live modulation before it is applied again.
    performUndoable (std::make_unique<InfectifyCommand> (*templateManager, std::move (before),
                                                         minOffsetSamples, maxOffsetSamples, intensity));
    // This must come after the command, whose first perform reads the humanised grid, and before
    // the modulation is laid on again, or the modulated values would become the base.
    groove->saveUnmodulatedTimings();
    reapplyLiveModulation();
    templateManager->publish();

    if (onGrooveChanged)
        onGrooveChanged();
}

void LiveGrooveEditor::removeLiveModulation (GrooveTemplate& groove) const
{
    // Each half is restored only when its control is in effect. With swing 0.3, magnetism 0 and
    // depth 1, the timings go back to their base and the velocities stay as they are.
    if (std::abs (swingAmount.load()) > modulationThreshold || std::abs (beatMagnetism.load()) > modulationThreshold)
        restoreBaseTimings (groove);

    if (std::abs (velocityDepth.load() - 1.0f) > modulationThreshold)
        restoreBaseVelocities (groove);
}

void LiveGrooveEditor::commitTemplateChange()
{
    const juce::ScopedLock sl (editLock);

    if (templateManager->getInactiveForWriting() == nullptr)
        return;

    // Modulation first, then publish: in the other order the change would be heard without its
    // swing, magnetism and depth. Callers may already hold editLock, which the same thread can
    // take again.
    reapplyLiveModulation();
    templateManager->publish();

    if (onGrooveChanged)
        onGrooveChanged();
}

void LiveGrooveEditor::changeEditingGroove (const juce::String& actionName,
                                            const std::function<void (GrooveTemplate&)>& change)
{
    const juce::ScopedLock sl (editLock);

    // The publish happens inside the recorded change. That is why recordChange fetches the editing
    // copy afresh for its second snapshot.
    recordChange (actionName, [this, &change]
    {
        if (auto* groove = templateManager->getInactiveForWriting())
            change (*groove);

        // Taken again: a change that called back into the engine may have published meanwhile.
        commitTemplateChange();
    });
}

void LiveGrooveEditor::toggleStepMute (int step)
{
    const juce::ScopedLock sl (editLock);
    auto* groove = templateManager->getInactiveForWriting();

    if (groove == nullptr || step < 0 || step >= groove->getTotalSteps())
        return;

    // The captured pointer is still the editing copy when the lambda runs, because recordChange
    // takes its first snapshot without publishing. After commitTemplateChange it may be the other
    // record and must not be used.
    recordChange ("Toggle Step " + juce::String (step) + " Mute", [this, groove, step]
    {
        groove->toggleStepMuted (step);
        commitTemplateChange();
    });

    if (onStepChanged)
        onStepChanged (step);
}

void LiveGrooveEditor::setMutedSteps (const std::vector<int>& steps)
{
    // The list replaces the whole set of muted steps and leaves no undo step. In a 16-step groove,
    // {2, 2, 99} leaves step 2 muted and unmutes the other fifteen.
    const juce::ScopedLock sl (editLock);
    auto* groove = templateManager->getInactiveForWriting();

    if (groove == nullptr)
        return;

    {
        // The record stays locked from reading its size to writing the last flag, so the flags
        // cannot be sized for one grid and written to another. The scope ends before commitEdit
        // publishes.
        const auto gl = groove->lock();
        const auto total = groove->getTotalSteps();
        std::vector<bool> muted ((size_t) juce::jmax (0, total), false);

        for (const auto step : steps)
            if (step >= 0 && step < total)
                muted[(size_t) step] = true;

        for (int step = 0; step < total; ++step)
            groove->setStepMutedDirect (step, muted[(size_t) step]);
    }

    commitEdit();
}

float LiveGrooveEditor::getStepVelocity (int step) const
{
    // Reads the published record, so an edit that has not been committed does not show here yet.
    // The reader holds on to the record until the method returns.
    const GrooveTemplateManager::ScopedReader published (*templateManager);
    return published.get() != nullptr ? published->getStepVelocity (step) : 0.8f;
}

float LiveGrooveEditor::getStepTiming (int step) const
{
    const GrooveTemplateManager::ScopedReader published (*templateManager);
    return published.get() != nullptr ? published->getStepTiming (step) : 0.0f;
}

//==============================================================================
void LiveGrooveEditor::loadGrooveForEditing (const GrooveTemplate& source)
{
    // Without a modulation to restore, the load resets swing, magnetism and depth to their
    // defaults and can be undone.
    loadGroove (source, std::nullopt);
}

void LiveGrooveEditor::restoreGrooveForEditing (const GrooveTemplate& source, LiveModulation modulation)
{
    // With a modulation, the source's saved base values come along as well, and the history is
    // emptied rather than extended.
    loadGroove (source, modulation);
}

void LiveGrooveEditor::loadGroove (const GrooveTemplate& source, const std::optional<LiveModulation>& restored)
{
    const juce::ScopedLock sl (editLock);
    std::optional<ScopedGrooveReplacement> replacement;

    // Opened before anything changes, so that the start state is the old groove. It is declared
    // after the lock and therefore destroyed first, which means the end state is taken after the
    // publish but still under editLock.
    if (! restored.has_value())
        replacement.emplace (*this, "Load Groove");

    auto* groove = templateManager->getInactiveForWriting();

    if (groove == nullptr)
        return;

    // Everything is read from the source first, under its lock alone: the source may even be one
    // of the double buffer's own records.
    juce::String name, patternId;
    int steps, bars, active, total;
    std::vector<float> velocities, timings, baseVelocities, baseTimings;
    std::vector<GroupedBlock> sourceBlocks;

    {
        const auto sourceLock = source.lock();

        if (restored.has_value())
        {
            // Base values are wanted only for a restore, where the source's steps may already
            // carry modulation. A plain load takes the steps themselves as its base further down.
            baseVelocities = source.getUnmodulatedVelocities();
            baseTimings = source.getUnmodulatedTimings();
        }

        name = source.getName();
        patternId = source.getVelocityPatternID();
        steps = source.getNumSteps();
        bars = source.getNumBars();
        active = source.getActiveSteps();
        total = source.getTotalSteps();
        sourceBlocks = source.getGroupedBlocks();

        for (int i = 0; i < total; ++i)
        {
            velocities.push_back (juce::jlimit (0.0f, 1.0f, source.getStepVelocity (i)));
            timings.push_back (juce::jlimit (-0.5f, 0.5f, source.getStepTiming (i)));
        }
    }

    blocks.replaceAll (*groove, sourceBlocks);

    groove->setName (name);
    // The grid is sized before the steps are written, since the loop below runs to the source's
    // total and needs room for each of them.
    groove->setNumSteps (steps);
    groove->setNumBars (bars);

    {
        const auto grooveLock = groove->lock();
        groove->setActiveSteps (active);

        // The pattern goes with the groove that carries it, and none stays from the groove before.
        groove->restoreVelocityPatternID (patternId);

        for (int i = 0; i < total; ++i)
        {
            groove->setStepVelocity (i, velocities[(size_t) i]);
            groove->setStepTiming (i, timings[(size_t) i]);
        }
    }

    // Makes the loaded steps the base. A restore then replaces this with the base values the
    // source brought, where they fit.
    groove->saveUnmodulatedTimings();

    if (restored.has_value())
    {
        const auto grooveLock = groove->lock();
        // Stored base values get the record's own limits before they are taken over, as they may
        // come from outside the editor.
        std::transform (baseTimings.begin(), baseTimings.end(), baseTimings.begin(),
                        [] (float t) { return GrooveTemplate::limitTiming (t); });
        std::transform (baseVelocities.begin(), baseVelocities.end(), baseVelocities.begin(),
                        [] (float v) { return GrooveTemplate::limitVelocity (v); });

        // Both sizes must match the grid. For a 64-step groove that brings 32 base timings, the
        // snapshot just saved stays in place; timings and velocities are judged separately.
        if (baseTimings.size() == (size_t) total && groove->getUnmodulatedTimings().size() == (size_t) total)
            groove->setUnmodulatedTimings (std::move (baseTimings));

        if (baseVelocities.size() == (size_t) total && groove->getUnmodulatedVelocities().size() == (size_t) total)
            groove->setUnmodulatedVelocities (std::move (baseVelocities));
    }

    // A restored state is where the history starts; anything else replaced here is undone as one.
    if (restored.has_value())
        clearUndoHistory();

    // Only the amounts are stored, and the modulation is not applied here: restored steps already
    // hold their played values, and applying it again is left to the next edit or control change.
    const auto modulation = restored.value_or (LiveModulation {});
    swingAmount = clampFinite (modulation.swing, -1.0f, 1.0f, 0.0f);
    velocityDepth = clampFinite (modulation.depth, 0.0f, 2.0f, 1.0f);
    beatMagnetism = clampFinite (modulation.magnetism, -1.0f, 1.0f, 0.0f);

    templateManager->publish();
    // Counted after the publish, so that whoever sees the new number does not find the old groove
    // still playing.
    ++grooveReplacements;

    if (onGrooveChanged)
        onGrooveChanged();
}

bool LiveGrooveEditor::generateMidiGrooveFromProcessor (GrooveNotePlacer& placer, juce::MidiBuffer& midi,
                                                        double position16, double tempo, double sampleRate,
                                                        int numSamples)
{
    // Keeps the published groove until the block's notes are placed, without a lock: a publish
    // meanwhile waits for this reader before it copies into the record.
    const GrooveTemplateManager::ScopedReader published (*templateManager);

    // Checked before anything is written: on false the MIDI buffer is untouched and the sample
    // rate is not stored.
    if (published.get() == nullptr || ! published->isPlayableWithoutLock())
        return false;

    setSampleRate (sampleRate);
    published->generateMidiGroove (placer, midi, position16, tempo, sampleRate, numSamples);
    return true;
}

int LiveGrooveEditor::getActiveStepCount() const
{
    const GrooveTemplateManager::ScopedReader published (*templateManager);

    if (published.get() == nullptr)
        return 64;

    // A groove with no active count set plays its full length, so 0 is answered with the total.
    // The 64 above stands in when nothing is published.
    const auto active = published->getActiveSteps();
    return active > 0 ? active : published->getTotalSteps();
}

juce::String LiveGrooveEditor::getVelocityPatternID() const
{
    const GrooveTemplateManager::ScopedReader published (*templateManager);

    if (published.get() == nullptr)
        return {};

    const auto id = published->getVelocityPatternID();
    // The word "None" and an empty id both mean no pattern; callers get the empty string for
    // either.
    return id == "None" ? juce::String() : id;
}

void LiveGrooveEditor::setActiveStepCount (int count)
{
    const juce::ScopedLock sl (editLock);
    auto* groove = templateManager->getInactiveForWriting();

    if (groove == nullptr)
        return;

    groove->setActiveSteps (count);
    templateManager->publish();

    if (onGrooveChanged)
        onGrooveChanged();
}

void LiveGrooveEditor::setTimingParadigm (Swingloom::TimingDivision division)
{
    const juce::ScopedLock sl (editLock);
    // Must precede the assignment below, so that the start state still holds the old division and
    // an undo brings it back with the old grid and blocks.
    const ScopedGrooveReplacement replacement (*this, "Change Timing Division");
    timingParadigm = division;

    auto* groove = templateManager->getInactiveForWriting();

    if (groove == nullptr)
        return;

    // A block's steps refer to the old grid and would cover other positions in the new one, so the
    // blocks go before the grid is resized.
    blocks.removeAll (*groove);

    int previousActive, previousTotal;

    {
        const auto grooveLock = groove->lock();
        previousActive = groove->getActiveSteps();
        previousTotal = groove->getTotalSteps();
    }

    // The active steps keep their share of a four-bar grid of the new division.
    const auto stepsPerBar = Swingloom::getStepsPerBar (division);
    const auto fourBars = 4 * stepsPerBar;
    // With 32 of 64 steps active and 12 steps per bar, the share is 0.5 and 24 of the 48 steps
    // become active. An empty grid gives share 0 and so 1 active step, and a count above the total
    // is capped at four bars.
    const auto share = previousTotal != 0 ? (float) previousActive / (float) previousTotal : 0.0f;
    const auto scaledActive = (int) ((float) fourBars * share);
    const auto newActive = scaledActive <= 0 ? 1 : juce::jmin (fourBars, scaledActive);

    // Every per-step list ends at exactly the grid's size (the mute flags included, so the next
    // mute toggle keeps the other flags).
    groove->setTimingDivision (division);
    // Sizes the step lists before the default pattern is written, because the loop relies on the
    // setters ignoring the steps the groove does not have.
    groove->expandStepArrays (stepsPerBar);
    groove->restoreVelocityPatternID ({});

    // The default pattern covers four bars; the resizing setters leave a shorter groove at its own
    // size and ignore the steps it does not have.
    for (int bar = 0; bar < 4; ++bar)
    {
        for (int position = 0; position < stepsPerBar; ++position)
        {
            const auto step = bar * stepsPerBar + position;
            groove->setStepVelocityDirect (step, 0.8f);
            groove->setStepTimingDirect (step, defaultTimingOffset (division, position));
            groove->setStepMutedDirect (step, false);
        }
    }

    // The defaults become the base for swing and depth; otherwise the next re-application would
    // work from values of the old division.
    groove->saveUnmodulatedTimings();
    groove->setActiveSteps (newActive);
    templateManager->publish();
    ++grooveReplacements;

    if (onGrooveChanged)
        onGrooveChanged();

    if (onTimingParadigmChanged)
        onTimingParadigmChanged (division);
}

void LiveGrooveEditor::undo()
{
    const juce::ScopedLock sl (editLock);

    if (undoManager.canUndo())
    {
        // Copied before the history moves, because publishHistoryStep needs the earlier list to
        // tell which blocks vanished or changed.
        const auto listed = blocks.getBlocks();
        undoManager.undo();
        publishHistoryStep (listed);
    }
}

void LiveGrooveEditor::redo()
{
    const juce::ScopedLock sl (editLock);

    if (undoManager.canRedo())
    {
        const auto listed = blocks.getBlocks();
        undoManager.redo();
        publishHistoryStep (listed);
    }
}

void LiveGrooveEditor::beginUndoGroup (const juce::String& actionName)
{
    const juce::ScopedLock sl (editLock);

    // The undo history opens the step only when the first command arrives, so an empty group
    // leaves nothing behind.
    if (undoGroupDepth++ == 0)
    {
        undoManager.beginNewTransaction (actionName);
        groupStart = takeWholeState();
    }
}

void LiveGrooveEditor::endUndoGroup()
{
    const juce::ScopedLock sl (editLock);

    // The depth can already be 0 here: clearUndoHistory resets it even when a group is open, and
    // the late end must then do nothing instead of going negative.
    if (undoGroupDepth == 0 || --undoGroupDepth > 0)
        return;

    // Every undoable operation changes only what a whole state holds, so a group that ends where
    // it began changed nothing: its step goes, and undoing it writes back the values there already.
    const auto start = std::exchange (groupStart, std::nullopt);
    const auto now = takeWholeState();

    // A step dragged away and back ends with equal states, so its transaction is taken back. The
    // action count keeps a group that recorded nothing from touching the history.
    if (start.has_value() && now.has_value() && undoManager.getNumActionsInCurrentTransaction() > 0 && *start == *now)
    {
        undoManager.undoCurrentTransactionOnly();
        // Taking back a whole groove replacement runs restoreWholeState, which leaves a name here.
        // Left in place, it would make the next undo pass for a whole restore and skip its
        // modulation.
        restoredGrooveName.reset();
    }
}

void LiveGrooveEditor::beginGrooveReplacement (const juce::String& actionName)
{
    const juce::ScopedLock sl (editLock);

    // While this depth is above 0, performUndoable and recordChange carry out their changes
    // without recording them; the outermost end records the total as one command.
    if (replacementDepth++ == 0)
    {
        replacementName = actionName;
        replacementStart = unrecordedDepth > 0 ? std::nullopt : takeWholeState();
    }
}

void LiveGrooveEditor::endGrooveReplacement()
{
    const juce::ScopedLock sl (editLock);

    // The depth has to reach 0 before the command is handed over below, since performUndoable
    // records nothing while a replacement is open.
    if (replacementDepth == 0 || --replacementDepth > 0)
        return;

    const auto start = std::exchange (replacementStart, std::nullopt);

    if (! start.has_value() || unrecordedDepth > 0)
        return;

    // Equal states leave no undo step. The command calls back into this editor through the
    // captured pointer, so it must not outlive the editor.
    if (auto now = takeWholeState(); now.has_value() && ! (*start == *now))
        performUndoable (std::make_unique<GrooveReplacementCommand> ([this] (const GrooveReplacementCommand::State& state)
                                                                     { return restoreWholeState (state); },
                                                                     *start, std::move (*now), replacementName));
}

std::optional<GrooveReplacementCommand::State> LiveGrooveEditor::takeWholeState() const
{
    // Takes no lock itself: the caller holds editLock, which keeps the groove, the block list and
    // the modulation from belonging to different moments.
    const auto* groove = templateManager->getInactiveForWriting();

    if (groove == nullptr)
        return std::nullopt;

    GrooveReplacementCommand::State state;
    state.groove = groove->clone();
    state.listedBlocks = blocks.getListContents();
    state.swing = swingAmount.load();
    state.depth = velocityDepth.load();
    state.magnetism = beatMagnetism.load();
    state.division = timingParadigm.load();
    state.grooveName = getShownGrooveName ? getShownGrooveName() : juce::String();
    return state;
}

bool LiveGrooveEditor::restoreWholeState (const GrooveReplacementCommand::State& state)
{
    auto* groove = templateManager->getInactiveForWriting();

    if (groove == nullptr)
        return false;

    // The record's lock is let go before the block list's is taken (the engine's lock order).
    *groove = *state.groove;
    blocks.setListContents (state.listedBlocks);

    swingAmount = state.swing;
    velocityDepth = state.depth;
    beatMagnetism = state.magnetism;
    timingParadigm = state.division;
    // Doubles as the sign to publishHistoryStep that a whole groove came back, even when the name
    // itself is empty.
    restoredGrooveName = state.grooveName;
    return true;
}

bool LiveGrooveEditor::isUndoGroupOpen() const
{
    const juce::ScopedLock sl (editLock);
    return undoGroupDepth > 0;
}

void LiveGrooveEditor::clearUndoHistory()
{
    const juce::ScopedLock sl (editLock);
    undoManager.clearUndoHistory();
    // A group still open loses its start state too; its later end finds depth 0 and returns.
    undoGroupDepth = 0;
    groupStart.reset();
}

void LiveGrooveEditor::performUndoable (std::unique_ptr<GrooveCommand> command)
{
    // The command still has to run, as it may be what makes the change. It is destroyed
    // afterwards, so nothing can undo it.
    if (unrecordedDepth > 0 || replacementDepth > 0)
    {
        command->perform();
        return;
    }

    // Outside a group each command opens its own transaction. Inside one, it joins the transaction
    // begun by beginUndoGroup.
    if (undoGroupDepth == 0)
        undoManager.beginNewTransaction (command->getDescription());

    // The undo manager takes ownership of the raw pointer, so the command must not be used after
    // this call.
    undoManager.perform (command.release());
}

void LiveGrooveEditor::recordChange (const juce::String& actionName, const std::function<void()>& change)
{
    const auto* groove = templateManager->getInactiveForWriting();

    // The change runs in this case as well; only the snapshots and the command are left out.
    if (groove == nullptr || unrecordedDepth > 0 || replacementDepth > 0)
    {
        change();
        return;
    }

    const auto before = GrooveChangeCommand::Snapshot::take (*groove, blocks);
    change();

    // Publishing inside change swaps the records: the editing copy is read again.
    if (const auto* edited = templateManager->getInactiveForWriting())
    {
        auto command = std::make_unique<GrooveChangeCommand> (*templateManager, blocks, before,
                                                              GrooveChangeCommand::Snapshot::take (*edited, blocks),
                                                              actionName);
        // A change that altered nothing, such as an update for an unknown block id, leaves no undo
        // step.
        if (! command->isEmpty())
            performUndoable (std::move (command));
    }
}

void LiveGrooveEditor::publishHistoryStep (const std::vector<GroupedBlock>& listedBefore)
{
    // Read and cleared in one go, so that the next history step does not inherit the name.
    const auto restoredName = std::exchange (restoredGrooveName, std::nullopt);

    // A whole groove put back is exactly as it played, modulation and all (a division switch leaves
    // its grid unmodulated until the next edit).
    if (! restoredName.has_value())
        reapplyLiveModulation();

    templateManager->publish();

    if (restoredName.has_value())
        ++grooveReplacements;

    if (onGrooveChanged)
        onGrooveChanged();

    if (onEditPreview)
        onEditPreview();

    // Comes after the publish and the callbacks, so the messages about blocks describe a groove
    // that is already in place.
    blocks.announceChangesSince (listedBefore);

    if (! restoredName.has_value())
        return;

    if (onTimingParadigmChanged)
        onTimingParadigmChanged (timingParadigm.load());

    if (onGrooveRestored)
        onGrooveRestored (*restoredName);
}

LiveGrooveEditor::ScopedUnrecordedChanges::ScopedUnrecordedChanges (LiveGrooveEditor& editorToPause)
    : editor (editorToPause)
{
    // A counter rather than a flag, so that pauses can nest. The lock is held only while counting,
    // not for the scope's lifetime, so edits from other threads in the meantime go unrecorded too.
    const juce::ScopedLock sl (editor.editLock);
    ++editor.unrecordedDepth;
}

LiveGrooveEditor::ScopedUnrecordedChanges::~ScopedUnrecordedChanges()
{
    const juce::ScopedLock sl (editor.editLock);
    --editor.unrecordedDepth;
}

//==============================================================================
void LiveGrooveEditor::setSwingAmount (float amount)
{
    const auto swing = clampFinite (amount, -1.0f, 1.0f, 0.0f);

    // Stored under the lock, so that a load resetting the modulation cannot come between the
    // store and the re-modulation (the groove would play swung while the swing read 0).
    const juce::ScopedLock sl (editLock);
    swingAmount = swing;

    if (auto* groove = templateManager->getInactiveForWriting())
    {
        // Magnetism is passed along because both controls shape the same timings. This runs for a
        // swing of 0 too, where reapplyLiveModulation would skip the timings and leave the last
        // swing in them.
        groove->applyTimingModulation (swing, beatMagnetism.load());
        templateManager->publish();
    }

    if (onGrooveChanged)
        onGrooveChanged();
}

void LiveGrooveEditor::setBeatMagnetism (float magnetism)
{
    const auto clamped = clampFinite (magnetism, -1.0f, 1.0f, 0.0f);

    const juce::ScopedLock sl (editLock);
    beatMagnetism = clamped;

    if (auto* groove = templateManager->getInactiveForWriting())
    {
        groove->applyTimingModulation (swingAmount.load(), clamped);
        templateManager->publish();
    }

    if (onGrooveChanged)
        onGrooveChanged();
}

void LiveGrooveEditor::setVelocityDepth (float depth)
{
    const juce::ScopedLock sl (editLock);
    velocityDepth = clampFinite (depth, 0.0f, 2.0f, 1.0f);

    if (auto* groove = templateManager->getInactiveForWriting())
    {
        // A neutral depth scales nothing, so the scaled velocities would stay: back to the base.
        if (std::abs (velocityDepth.load() - 1.0f) <= modulationThreshold)
            restoreBaseVelocities (*groove);

        // Going from 1.5 to 1.0, the restore above does the work and the depth part of this call
        // is skipped; going to 0.5, the restore is skipped and the scaling happens here.
        reapplyLiveModulation();
        templateManager->publish();
    }

    if (onGrooveChanged)
        onGrooveChanged();
}

void LiveGrooveEditor::reapplyLiveModulation()
{
    auto* groove = templateManager->getInactiveForWriting();

    if (groove == nullptr)
        return;

    const auto swing = swingAmount.load();
    const auto magnetism = beatMagnetism.load();
    const auto depth = velocityDepth.load();

    // Starts from the unmodulated timings, so repeated calls do not pile swing on swing. Neutral
    // controls are skipped and leave the steps as they are; whoever turns a control back to
    // neutral must restore the base.
    if (std::abs (swing) > modulationThreshold || std::abs (magnetism) > modulationThreshold)
        groove->applyTimingModulationFromUnmodulated (swing, magnetism);

    if (std::abs (depth - 1.0f) > modulationThreshold)
        groove->applyDepthScaling (depth);
}

//==============================================================================
int LiveGrooveEditor::createGroupedBlock (const std::vector<int>& steps)
{
    const juce::ScopedLock sl (editLock);
    int id = -1;
    // The lambda runs before recordChange returns, so writing to the local id by reference is
    // sound. It stays -1 when the steps cannot be grouped, and then no undo step arises from it.
    recordChange ("Group Steps", [this, &steps, &id] { id = blocks.create (steps); });
    return id;
}

void LiveGrooveEditor::updateGroupedBlock (int id, int subdivisions, float tension, float rotation)
{
    const juce::ScopedLock sl (editLock);
    recordChange ("Change Grouped Block", [&] { blocks.update (id, subdivisions, tension, rotation); });
}

void LiveGrooveEditor::updateGroupedBlock (int id, int subdivisions, float tension, float rotation,
                                           float gate, float fade, int envelopeType)
{
    const juce::ScopedLock sl (editLock);
    recordChange ("Change Grouped Block", [&] { blocks.update (id, subdivisions, tension, rotation, gate, fade, envelopeType); });
}

void LiveGrooveEditor::setGroupedBlockVelocity (int id, float velocity)
{
    const juce::ScopedLock sl (editLock);
    recordChange ("Change Grouped Block Velocity", [&] { blocks.setVelocity (id, velocity); });
}

void LiveGrooveEditor::applyBlockQuantizationToGroove (int id)
{
    const juce::ScopedLock sl (editLock);
    recordChange ("Lay Grouped Block Hits", [&]
    {
        // Projecting only writes the editing copy, so the publish has to follow. It happens for an
        // unknown id too.
        blocks.project (id);
        templateManager->publish();
    });
}

void LiveGrooveEditor::ungroupBlock (int id)
{
    const juce::ScopedLock sl (editLock);
    recordChange ("Ungroup Block", [&]
    {
        // Listeners are told only when a block was really dissolved. The callback runs inside the
        // recorded change, so edits it makes to the groove fall between the two snapshots.
        if (blocks.ungroup (id) && onGrooveChanged)
            onGrooveChanged();
    });
}

void LiveGrooveEditor::setBlockGridOffset (int id, float offset)
{
    const juce::ScopedLock sl (editLock);
    recordChange ("Move Grouped Block", [&] { blocks.setGridOffset (id, offset); });

    if (onGrooveChanged)
        onGrooveChanged();
}

void LiveGrooveEditor::clearAllBlocks()
{
    // Empties only the list the editor shows: the blocks in the editing copy stay, nothing is
    // published and no undo step is made. Unlike the operations above, it does not take editLock.
    blocks.clearList();

    if (onGrooveChanged)
        onGrooveChanged();
}

std::vector<GroupedBlock> LiveGrooveEditor::getGroupedBlocks() const
{
    return blocks.getBlocks();
}

std::optional<GroupedBlock> LiveGrooveEditor::findGroupedBlock (int id) const
{
    return blocks.find (id);
}

void LiveGrooveEditor::calculateSubdivisionPositions (const GroupedBlock& block, std::vector<float>& positions)
{
    SubdivisionPositions::forEditing (block, positions);
}
