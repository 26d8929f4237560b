/*
 * Runs the panel's groove actions against the borrowed processor, its editing engine and the step
 * grid, then reports through the Display callbacks what the panel has to show. Saving, humanising
 * and reading dropped files are left to helper classes, whose results decide whether a groove is
 * renamed or loaded, or an alert appears. A velocity pattern may first wait for the step grid's
 * question, so its second half can run later from a callback, guarded by a weak reference.
 */
#include "editor/panel/MainPanelActions.h"

#include "editor/stepgrid/GrooveEditor.h"
#include "editor/panel/GrooveFileImporter.h"
#include "editor/panel/GrooveHumaniser.h"
#include "editor/panel/GrooveSaveFlow.h"
#include "editor/panel/UserGuide.h"
#include "model/groove/DiagnosticLine.h"
#include "patterns/VelocityPatterns.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/GrooveCustomLookAndFeel.h"

namespace ColorScheme = Swingloom::ColorScheme;

namespace
{
    /** An alert without an associated component, in the framework's asynchronous modal state. */
    void showInformation (const juce::String& title, const juce::String& message)
    {
        // Returns at once, so the caller carries on before the user has answered; the button
        // result is not needed.
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::InfoIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton ("OK"),
                                      [] (int) {});
    }

    /** The timing division the pattern switches the groove to; nothing when it keeps the groove's
        own or names no pattern. */
    std::optional<Swingloom::TimingDivision> requiredDivision (const VelocityPatterns& patterns, const juce::String& name)
    {
        const auto& catalogue = patterns.getPatterns();
        auto found = catalogue.find (name);

        // The name is tried as a catalogue key first; a key with a null pattern counts as not
        // found.
        if (found == catalogue.end() || found->second == nullptr)
        {
            // The second try turns the name into a pattern id and looks that up; an empty id ends
            // the search.
            const auto id = patterns.findPatternIdByName (name);
            found = id.isNotEmpty() ? catalogue.find (id) : catalogue.end();
        }

        // A negative division marks a pattern that keeps the groove's grid; 0 and above are read
        // as enum values.
        if (found == catalogue.end() || found->second == nullptr || found->second->timingDivision < 0)
            return std::nullopt;

        return (Swingloom::TimingDivision) found->second->timingDivision;
    }

    // Invoking an empty std::function throws, so callbacks without arguments go through this test.
    // Those with an argument are tested where they are called.
    void call (const std::function<void()>& callback)
    {
        if (callback)
            callback();
    }
}

// The seed default is a lambda, so the random device is asked at each humanise call and not here.
// The plug-in binary, by contrast, is looked up once, now.
MainPanelActions::MainPanelActions (PulseWeaverAudioProcessor* processorToUse, GrooveEditor* stepGridToUse, Display displayToUse)
    : processor (processorToUse),
      stepGrid (stepGridToUse),
      display (std::move (displayToUse)),
      seedSource ([] { return GrooveHumaniser::seedFromSystem(); }),
      urlLauncher ([] (const juce::URL& url) { url.launchInDefaultBrowser(); }),
      pluginBinary (UserGuide::getPluginBinary())
{
}

void MainPanelActions::setSeedSource (SeedSource source)
{
    // An empty source is accepted: humanise treats it like one that returned no seed.
    seedSource = std::move (source);
}

void MainPanelActions::setUrlLauncher (UrlLauncher launcher)
{
    urlLauncher = std::move (launcher);
}

void MainPanelActions::setPluginBinary (const juce::File& binary)
{
    pluginBinary = binary;
}

juce::URL MainPanelActions::getDocumentationUrl() const
{
    // Worked out anew on each call, so a later setPluginBinary takes effect.
    return UserGuide::getAddress (pluginBinary);
}

void MainPanelActions::openHelp() const
{
    if (urlLauncher)
        urlLauncher (getDocumentationUrl());
}

//==============================================================================
void MainPanelActions::humanise()
{
    if (processor == nullptr)
        return;

    if (auto* engine = processor->getLiveGrooveEditor())
    {
        // The seed comes before any lock: a random device that fails leaves everything as it was.
        const auto seed = seedSource ? seedSource() : std::nullopt;

        if (seed.has_value())
        {
            // The change is made first and commitEdit then closes it as the undo step, with
            // listeners told after both.
            GrooveHumaniser::humanise (*engine, *seed);
            processor->sendChangeMessage();
            engine->commitEdit();
            processor->sendChangeMessage();
        }
        else
        {
            writeDiagnosticLine ("GrooveUI: Infectify needs a random seed; the groove is unchanged");
        }
    }

    // Reached also without an engine or a seed, so grooveEdited does not prove that the groove
    // changed.
    call (display.grooveEdited);
}

void MainPanelActions::clear (const juce::String& grooveName)
{
    if (processor == nullptr)
        return;

    // Loaded directly, blocks and all, so that Clear works also when Groove A shows it already,
    // and nothing of the groove before stays playing.
    const auto loaded = processor->loadTemplate (grooveName);

    // Done whether or not the load succeeded, so a failed Clear still forgets Groove B and the
    // method.
    processor->changeSettings ([] (PluginState::Settings& s)
    {
        s.selectedGroove2 = {};
        s.selectedCombinationMethod = 0;
    });

    if (display.grooveCleared)
        display.grooveCleared (loaded ? grooveName : juce::String());

    // The load has switched the division; the step grid follows without asking again.
    if (stepGrid != nullptr)
        stepGrid->syncTimingParadigmFromProcessor();

    // Also independent of the load's result. The block display is dropped before grooveEdited asks
    // the panel to show the groove again.
    processor->clearAllGroupedBlocks();
    call (display.blockCleared);
    call (display.grooveEdited);
}

void MainPanelActions::groupSelection()
{
    if (stepGrid == nullptr)
        return;

    // Begin and end come from two separate calls, so getSelectedSteps must return a reference to
    // one container. The copy keeps the steps beyond clearSelection below.
    const std::vector<int> steps (stepGrid->getSelectedSteps().begin(), stepGrid->getSelectedSteps().end());

    // A selection of one step returns here and stays selected.
    if (steps.size() < 2)
        return;

    // Only carries the step indices; it is not posted, the engine is called directly.
    const CreateBlockMessage message (steps);

    if (processor != nullptr)
    {
        if (auto* engine = processor->getLiveGrooveEditor())
        {
            engine->createGroupedBlock (message.stepIndices);
            processor->sendChangeMessage();
        }
    }

    stepGrid->clearSelection();
    call (display.stepGridRegrouped);
    stepGrid->repaint();
}

//==============================================================================
bool MainPanelActions::save (const juce::String& name, const juce::String& category)
{
    if (processor == nullptr)
        return false;

    const auto outcome = GrooveSaveFlow::save (*processor, name, category, juce::Time::getCurrentTime());

    // Only this status raises the alert. Any other status but saved ends quietly below, and the
    // caller gets false in both cases.
    if (outcome.status == GrooveSaveFlow::Outcome::Status::failed)
    {
        showSaveError (outcome.error);
        return false;
    }

    if (outcome.status != GrooveSaveFlow::Outcome::Status::saved)
        return false;

    // What plays is the saved groove already: it takes the saved name, and nothing is loaded, so
    // the save leaves the groove and its undo history as they were.
    processor->setCurrentTemplate (outcome.key);
    return true;
}

void MainPanelActions::showSaveError (const juce::String& text)
{
    auto* alert = new juce::AlertWindow ("Save Error", "Failed to save groove: " + text,
                                         juce::MessageBoxIconType::WarningIcon, nullptr);
    alert->addButton ("OK", 1);
    alert->setColour (juce::AlertWindow::backgroundColourId, ColorScheme::surface);
    alert->setColour (juce::AlertWindow::textColourId, ColorScheme::textPrimary);
    alert->setColour (juce::AlertWindow::outlineColourId, ColorScheme::electricCyan);
    // The last argument has the framework delete the alert once it is dismissed, so nothing here
    // may delete it. The call does not wait for the user.
    alert->enterModalState (true, nullptr, true);
}

//==============================================================================
std::optional<juce::String> MainPanelActions::combine (const juce::String& nameA, const juce::String& nameB, int methodId,
                                                   const juce::String& methodText, juce::Component& over)
{
    // Both "None" and "None Selected" stand for no Groove B, and method id 0 for no method. The
    // method text is only tested here, not passed on.
    if (nameA.isEmpty() || nameB.isEmpty() || nameB == "None" || nameB == "None Selected"
        || methodText.isEmpty() || methodId <= 0 || processor == nullptr)
        return std::nullopt;

    juce::String reason;

    // The reason is filled in through the reference and becomes the alert's message.
    if (! processor->canCombineGrooves (nameA, nameB, reason))
    {
        showCombineRefusal (reason, over);
        return std::nullopt;
    }

    processor->combineGrooves (nameA, nameB, methodId);

    const auto combined = processor->getSettings().currentTemplate;

    // Success is read back from the processor: with Groove A "Straight", a current template that
    // is still "Straight" means no new groove. A name the library does not hold is not returned
    // either.
    if (combined == nameA || processor->getTemplateLibrary().getTemplate (combined) == nullptr)
        return std::nullopt;

    return combined;
}

void MainPanelActions::showCombineRefusal (const juce::String& reason, juce::Component& over)
{
    auto* alert = new juce::AlertWindow ("Can't combine these grooves", reason, juce::MessageBoxIconType::NoIcon, nullptr);
    // The look-and-feel is shared and not owned by the alert, so the callback below detaches it.
    alert->setLookAndFeel (&Swingloom::getSharedMenuLookAndFeel());
    alert->setColour (juce::AlertWindow::backgroundColourId, ColorScheme::surface);
    // Alpha 0x26 is 38 of 255, about 15 %, a faint outline; the text's 0xF2 is about 95 %.
    alert->setColour (juce::AlertWindow::outlineColourId, ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x26));
    alert->setColour (juce::AlertWindow::textColourId, ColorScheme::textPrimary.withAlpha ((juce::uint8) 0xF2));
    // Return and Escape both press the single button.
    alert->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));

    // Screen coordinates are used because the alert is a desktop window of its own, not a child of
    // the panel.
    if (auto* window = over.getTopLevelComponent())
        alert->setCentrePosition (window->getScreenBounds().getCentre());

    // Turns null if the alert is deleted first, so the callback cannot touch a dead window.
    const juce::Component::SafePointer<juce::AlertWindow> safeAlert (alert);
    // The callback runs before the framework deletes the alert, while the look-and-feel can still
    // be detached.
    alert->enterModalState (true, juce::ModalCallbackFunction::create ([safeAlert] (int)
                            {
                                if (auto* dismissed = safeAlert.getComponent())
                                    dismissed->setLookAndFeel (nullptr);
                            }), true);
}

//==============================================================================
void MainPanelActions::requestVelocityPattern (const juce::String& name, PatternApplier apply,
                                               std::function<void()> cancelled)
{
    // An empty name is ignored, whereas "None" goes on: it needs no division, so it is applied
    // without a question.
    if (name.isEmpty() || processor == nullptr)
        return;

    std::optional<Swingloom::TimingDivision> division;

    if (const auto* patterns = processor->getVelocityPatterns(); patterns != nullptr && name != "None")
        division = requiredDivision (*patterns, name);

    // With the division already in place, or no step grid to ask through, the pattern is applied
    // directly.
    if (division.has_value() && stepGrid != nullptr && *division != processor->getTimingDivision())
    {
        const juce::WeakReference<MainPanelActions> weakThis (this);

        // The name and both functions are captured by copy, because the answer may come after this
        // call has returned.
        stepGrid->confirmTimingParadigmChange (*division,
            [weakThis, name, apply]
            {
                if (auto* actions = weakThis.get())
                    actions->applyVelocityPattern (name, apply);
            },
            [weakThis, cancelled]
            {
                // The weak reference is tested although no member is used, to keep the promise
                // that cancelled is not called after these actions are gone.
                if (weakThis != nullptr && cancelled)
                    cancelled();
            });
        // Without this return the pattern would be laid before the user had answered.
        return;
    }

    applyVelocityPattern (name, apply);
}

void MainPanelActions::applyVelocityPattern (const juce::String& name, const PatternApplier& apply)
{
    auto* engine = processor != nullptr ? processor->getLiveGrooveEditor() : nullptr;
    // The fallback value only fills the variable; it is compared below only when there is a
    // processor.
    const auto divisionBefore = processor != nullptr ? processor->getTimingDivision() : Swingloom::SixteenthNotes;

    // A pattern on another grid replaces the whole groove, and its name with it, in one undo step.
    std::optional<LiveGrooveEditor::ScopedGrooveReplacement> replacement;

    // Lives until the function returns, so both the pattern and the possible renaming to "Default"
    // fall inside it. It is optional because there may be no engine.
    if (engine != nullptr)
        replacement.emplace (*engine, "Apply Velocity Pattern");

    if (apply)
        apply (name);

    // A pattern that switched the division was laid on that division's default grid, which is no
    // library groove.
    if (processor != nullptr && processor->getTimingDivision() != divisionBefore)
        processor->setCurrentTemplate ("Default");
}

//==============================================================================
void MainPanelActions::importFile (const juce::File& file, const MidiImporter& importMidi)
{
    // Exceptions from reading a dropped file end here in the diagnostic log, without an alert.
    try
    {
        switch (GrooveFileImporter::getKind (file))
        {
            case GrooveFileImporter::Kind::midi:        importMidiFile (file, importMidi); break;
            case GrooveFileImporter::Kind::audio:       importAudioFile (file); break;
            case GrooveFileImporter::Kind::unsupported: break;
        }
    }
    catch (const std::exception& e)
    {
        writeDiagnosticLine ("GrooveUI: import of " + file.getFileName() + " failed: " + e.what());
    }
    catch (...)
    {
        // Drops the dropped file: nothing is added to the library.
        writeDiagnosticLine ("GrooveUI: import of " + file.getFileName() + " failed");
    }
}

void MainPanelActions::importMidiFile (const juce::File& file, const MidiImporter& importMidi)
{
    if (! importMidi || processor == nullptr)
        return;

    const auto name = GrooveFileImporter::getGrooveName (file);
    const auto imported = GrooveFileImporter::importMidi (processor->getTemplateLibrary(), file, importMidi);

    // Called after a failed import too, and before the load, so that the lists can already hold
    // the name grooveLoaded will select.
    call (display.grooveListsChanged);

    // The load is tried only after a successful import; a failure of either shows the same alert.
    if (! imported || ! loadImportedGroove (name))
        showInformation ("MIDI Import Failed",
                         "Could not extract a groove from the MIDI file. Make sure the file contains notes.");

    writeDiagnosticLine ("GrooveUI: MIDI file imported: " + file.getFileName());
}

void MainPanelActions::importAudioFile (const juce::File& file)
{
    if (processor == nullptr)
        return;

    const auto name = GrooveFileImporter::getGrooveName (file);
    // The tempo is read once, so the whole detection works with one value.
    auto imported = GrooveFileImporter::importAudio (processor->getTemplateLibrary(), file, processor->bpm.load());

    if (imported)
    {
        processor->signalChange (GrooveChangeMessage::LibraryChanged);
        call (display.grooveListsChanged);

        // Reuses the flag, so a groove that was added but could not be loaded also leads to the
        // alert below.
        imported = loadImportedGroove (name);
    }

    if (! imported)
        showInformation ("Audio Import Failed",
                         "Could not extract groove from audio file. Make sure the file contains clear rhythmic onsets.");
}

// Expects a processor; both callers have checked for null. The panel is told only after a
// successful load, so it does not show a groove that is not playing.
bool MainPanelActions::loadImportedGroove (const juce::String& name)
{
    if (! processor->loadTemplate (name))
        return false;

    if (display.grooveLoaded)
        display.grooveLoaded (name);

    return true;
}
