#include "acceptance/UserScenarioFixture.h"

#include "host/BlockDriver.h"
#include "model/MidiTestFiles.h"
#include "model/TestAudio.h"
#include "model/groove/GrooveNotePlacer.h"
#include "ui/exchange/DragButton.h"
#include "ui/exchange/FileDropZone.h"
#include "ui/browser/PresetBrowserOverlay.h"
#include "ui/browser/SaveGrooveDialog.h"
#include "TestFiles.h"

#include <stdexcept>

using namespace EditorTest;
using namespace UserScenarioTest;

// The library side of the editor, as a musician uses it: combining, humanising, saving, importing
// by dropping files and exporting by dragging. Each scenario checks what the user would check and
// leaves a screenshot in test-output/.

namespace
{
    constexpr int samplesPerStep = 6000;    // a sixteenth at 120 bpm and 48 kHz, as the play head below runs

    /** One note-on as the processor played it, counted from the start of the run. */
    struct HeardNote
    {
        juce::int64 sample;
        int velocity;

        bool operator== (const HeardNote& other) const { return sample == other.sample && velocity == other.velocity; }
    };

    void PrintTo (const HeardNote& note, std::ostream* os)    { *os << "{" << note.sample << ", " << note.velocity << "}"; }

    /** The note-ons the processor plays over the first steps of the song, in blocks of 512 at
        48 kHz and 120 bpm, as a host's transport runs it from the start. */
    std::vector<HeardNote> heardNoteOns (PulseWeaverAudioProcessor& processor, int steps)
    {
        processor.setPlayConfigDetails (0, 2, 48000.0, 512);
        TestPlayHead playHead;
        std::vector<HeardNote> notes;

        {
            BlockDriver driver (processor, playHead, 512);

            for (const auto& event : driver.run ((juce::int64) steps * samplesPerStep, { 512 }))
                if (event.message.isNoteOn())
                    notes.push_back ({ event.samplePosition, event.message.getVelocity() });
        }

        processor.setPlayHead (nullptr);
        return notes;
    }

    /** The velocities and timings of the processor's published groove, step by step. */
    PlayedSteps stepsPlayedBy (PulseWeaverAudioProcessor& processor)
    {
        PlayedSteps result;
        const GrooveTemplateManager::ScopedReader reader (processor.getLiveGrooveEditor()->getTemplateManager());

        for (int i = 0; reader.get() != nullptr && i < reader->getTotalSteps(); ++i)
        {
            result.velocities.push_back (reader->getStepVelocity (i));
            result.timings.push_back (reader->getStepTiming (i));
        }

        return result;
    }

    /** The note-on events of a MIDI file's only track, in time order. */
    std::vector<juce::MidiMessage> noteOnsOf (const juce::MidiFile& midi)
    {
        std::vector<juce::MidiMessage> notes;

        if (const auto* track = midi.getTrack (0))
            for (const auto* holder : *track)
                if (holder->message.isNoteOn())
                    notes.push_back (holder->message);

        return notes;
    }

    /** Stands in for the operating system's drag out of the window: takes a copy of the file it is
        handed, as the receiving application would, and lets the test end the drag. */
    class ReceivingDrag final : public ExternalFileDrag
    {
    public:
        struct Received
        {
            juce::File file;
            juce::MemoryBlock content;
            std::function<void()> endDrag;
        };

        explicit ReceivingDrag (std::vector<Received>& receivedFiles) : received (receivedFiles) {}

        bool start (const juce::StringArray& files, juce::Component&, std::function<void()> onFinished) override
        {
            for (const auto& path : files)
            {
                Received drop { juce::File (path), {}, onFinished };
                drop.file.loadFileAsData (drop.content);
                received.push_back (std::move (drop));
            }

            return true;
        }

    private:
        std::vector<Received>& received;
    };

    class LibraryScenario : public UserScenario
    {
    protected:
        ~LibraryScenario() override
        {
            UiTest::dismissOpenMenus();

            while (UiTest::getOpenAlert().has_value())
                if (! UiTest::answerOpenAlert (UiTest::getOpenAlert()->buttons[0]))
                    break;

            if (restarted != nullptr)
                closeRestartedEditor();
        }

        /** As when the plug-in is loaded again: a second processor, built on the same preset root
            under the test's HOME, with its editor open in the window instead of the first one's
            (which must be closed). */
        void restart()
        {
            ASSERT_EQ (editorWindow, nullptr);
            restarted = std::make_unique<PulseWeaverAudioProcessor>();
            restarted->prepareToPlay (48000.0, 512);
            shown = restarted.get();

            editorWindow.reset (dynamic_cast<PulseWeaverEditor*> (restarted->createEditorIfNeeded()));
            ASSERT_NE (editorWindow, nullptr);
            desktop = std::make_unique<UiTest::ScopedDesktopWindow> (*editorWindow);
            pump (100);
        }

        void closeRestartedEditor()
        {
            desktop.reset();

            if (editorWindow != nullptr)
            {
                restarted->editorBeingDeleted (editorWindow.get());
                editorWindow.reset();
            }

            restarted->releaseResources();
        }

        GrooveUI& panel() { return *editorWindow->getGrooveUI(); }

        template <typename Type = juce::Component>
        Type& control (const juce::String& name)
        {
            auto* found = findChild<Type> (panel(), name);

            // The test framework reports the exception as the test's failure.
            if (found == nullptr)
                throw std::runtime_error ("no control named " + name.toStdString());

            return *found;
        }

        static void clickCentre (juce::Component& component)
        {
            UiTest::click (component, component.getLocalBounds().toFloat().getCentre());
        }

        PresetBrowserOverlay* openBrowser()
        {
            for (auto* child : panel().getChildren())
                if (auto* browser = dynamic_cast<PresetBrowserOverlay*> (child))
                    return browser;

            return nullptr;
        }

        /** Clicks the selector, types the search into the browser that opens and clicks the row
            that reads `row`; waits until the browser has gone. */
        void pickInBrowser (const juce::String& selectorName, const juce::String& search, const juce::String& row)
        {
            clickCentre (control (selectorName));
            ASSERT_TRUE (pumpUntil ([this] { return openBrowser() != nullptr; })) << selectorName << " opened no browser";

            auto* browser = openBrowser();
            auto* searchBox = findChild<juce::TextEditor> (*browser, "Search");
            auto* presets = findChild<juce::ListBox> (*browser, "Presets");
            ASSERT_NE (searchBox, nullptr);
            ASSERT_NE (presets, nullptr);

            UiTest::typeText (*searchBox, search);
            pump (30);

            auto* model = UiTest::getListModel (*presets);
            int rowIndex = -1;

            for (int i = 0; i < model->getNumRows(); ++i)
                if (model->getTooltipForRow (i) == row)
                    rowIndex = i;

            ASSERT_GE (rowIndex, 0) << "the browser lists no " << row << " for the search " << search;
            presets->scrollToEnsureRowIsOnscreen (rowIndex);
            UiTest::click (*presets, presets->getRowPosition (rowIndex, true).getCentre().toFloat());

            ASSERT_TRUE (pumpUntil ([this] { return openBrowser() == nullptr; })) << "the browser stayed open";
            pump (50);
        }

        /** The name of the groove the processor whose editor is open last loaded. */
        juce::String currentTemplate()
        {
            return shown->getSettings().currentTemplate;
        }

        juce::String grooveAText()  { return control<juce::ComboBox> ("GrooveTemplateSelector").getText(); }

        /** Drags step 5 of the grid up by 30 % of its bar's height: a user's own edit. */
        void raiseStepFive()
        {
            auto* steps = panel().getGrooveEditor();
            ASSERT_TRUE (pumpUntil ([steps] { return steps->copyDisplayCache().size() >= 8; }));
            const auto bar = steps->copyDisplayCache()[5].hitArea;
            UiTest::drag (*steps, bar.getCentre(), bar.getCentre().translated (0.0f, -bar.getHeight() * 0.3f));
            pump (50);
        }

        SaveGrooveDialog* saveDialog()
        {
            for (auto* child : panel().getChildren())
                if (auto* dialog = dynamic_cast<SaveGrooveDialog*> (child))
                    return dialog;

            return nullptr;
        }

        /** Clicks Save, types the name over the proposed one, picks the category in its list and
            clicks the dialog's Save; the dialog is shot just before that click. */
        void saveThroughDialog (const juce::String& name, const juce::String& category, const juce::String& screenshotName)
        {
            clickCentre (control ("SaveButton"));
            ASSERT_TRUE (pumpUntil ([this] { return saveDialog() != nullptr; }));
            auto& dialog = *saveDialog();

            auto* nameEditor = findChild<juce::TextEditor> (dialog, "nameEditor");
            auto* categoryBox = findChild<juce::ComboBox> (dialog, "categoryComboBox");
            ASSERT_NE (nameEditor, nullptr);
            ASSERT_NE (categoryBox, nullptr);

            // The proposed name is selected once the box has the focus, so typing replaces it.
            ASSERT_TRUE (pumpUntil ([nameEditor] { return nameEditor->hasKeyboardFocus (true); }));
            EXPECT_TRUE (nameEditor->getHighlightedText().startsWith ("My_Groove_"));
            UiTest::typeText (*nameEditor, name);
            EXPECT_EQ (nameEditor->getText(), name);

            clickCentre (*categoryBox);
            ASSERT_TRUE (pumpUntil ([] { return UiTest::isPopupMenuOpen(); }));
            EXPECT_EQ (UiTest::getOpenMenuItemTexts(), juce::StringArray ({ "User Creations", "Imported" }));
            ASSERT_TRUE (UiTest::chooseOpenMenuItemWithText (category));
            ASSERT_TRUE (pumpUntil ([categoryBox, category] { return categoryBox->getText() == category; }));

            auto* saveButton = findChild<juce::Button> (dialog, "Save");
            ASSERT_NE (saveButton, nullptr);
            screenshot (screenshotName);
            clickCentre (*saveButton);
            ASSERT_TRUE (pumpUntil ([this] { return saveDialog() == nullptr; })) << "the dialog stayed open";
        }

        /** Writes the open alert window, which lies outside the editor's window, to
            test-output/<name>.png. */
        static void screenshotAlert (const juce::String& name)
        {
            auto* alert = juce::Component::getCurrentlyModalComponent();
            ASSERT_NE (alert, nullptr);
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("test-output/" + name + ".png");
            file.getParentDirectory().createDirectory();   // fails where a test running beside this one creates it first
            ASSERT_TRUE (file.getParentDirectory().isDirectory());
            file.deleteFile();

            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (UiTest::snapshot (*alert), out));
        }

        static juce::File presetRoot()
        {
            return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Swingloom/Presets");
        }

        std::unique_ptr<PulseWeaverAudioProcessor> restarted;
        PulseWeaverAudioProcessor* shown = &processor;     // the processor whose editor the window shows
    };
}

//==============================================================================
TEST_F (LibraryScenario, CombiningStraightWithSwing67PlaysAndSelectsTheNewGroove)
{
    openEditor();
    pickInBrowser ("GrooveTemplateSelector", "straight", "Straight");
    ASSERT_EQ (currentTemplate(), "Straight");

    auto& combine = control<juce::Button> ("CombineButton");
    EXPECT_FALSE (combine.isEnabled()) << "Combine is ready without a groove B";

    pickInBrowser ("Groove2Selector", "swing67", "Swing67");
    EXPECT_FALSE (combine.isEnabled()) << "Combine is ready without a method";
    pickInBrowser ("CombinationSelector", "50/50", "Mix 50/50");
    ASSERT_TRUE (combine.isEnabled());

    clickCentre (combine);
    ASSERT_TRUE (pumpUntil ([this] { return currentTemplate() == "Straight+Swing67_Mix"; }))
        << "now playing " << currentTemplate();
    pump (100);

    EXPECT_EQ (grooveAText(), "Straight+Swing67_Mix");
    EXPECT_EQ (control<juce::ComboBox> ("Groove2Selector").getText(), "Swing67");
    EXPECT_EQ (control<juce::ComboBox> ("CombinationSelector").getText(), "Mix 50/50");
    EXPECT_NE (processor.getTemplateLibrary().getTemplate ("Straight+Swing67_Mix"), nullptr);
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
    screenshot ("combined");

    // Half of Swing67's third of a step: every off-beat sixteenth sounds a sixth of a step late,
    // every note at Straight's (and Swing67's) velocity of 0.8.
    const auto heard = heardNoteOns (processor, 32);
    ASSERT_EQ (heard.size(), 32u);

    for (int step = 0; step < 32; ++step)
    {
        SCOPED_TRACE ("step " + juce::String (step));
        EXPECT_EQ (heard[(size_t) step].sample, step * samplesPerStep + (step % 2 == 1 ? samplesPerStep / 6 : 0));
        EXPECT_EQ (heard[(size_t) step].velocity, GrooveNotePlacer::toMidiVelocity (0.8f));
    }
}

TEST_F (LibraryScenario, InfectifyIsTakenBackByOneUndoToTheGrooveBeforeIt)
{
    openEditor();
    pickInBrowser ("GrooveTemplateSelector", "swing67", "Swing67");
    auto& engine = *processor.getLiveGrooveEditor();
    engine.clearUndoHistory();

    raiseStepFive();
    ASSERT_TRUE (engine.canUndo()) << "the drag made no edit";

    // More swing on top, with the knob turned up.
    auto* swing = findKnob (panel(), "Swing");
    ASSERT_NE (swing, nullptr);
    const auto knobCentre = swing->getLocalBounds().toFloat().getCentre();
    UiTest::drag (*swing, knobCentre, knobCentre.translated (0.0f, -40.0f));
    pump (100);
    ASSERT_GT (engine.getSwingAmount(), 0.0f) << "the knob did not turn";
    const auto swingShown = swing->getValue();

    const auto before = played();
    const auto heardBefore = heardNoteOns (processor, 64);

    clickCentre (control<juce::Button> ("InfectifyButton"));
    pump (50);

    const auto humanised = played();
    ASSERT_FALSE (humanised == before) << "Infectify changed nothing";
    EXPECT_NE (heardNoteOns (processor, 64), heardBefore) << "the humanised groove plays as before";
    screenshot ("infectified");

    auto& undo = control<juce::Button> ("UndoButton");
    ASSERT_TRUE (pumpUntil ([&undo] { return undo.isEnabled(); }));
    clickCentre (undo);
    pump (50);

    EXPECT_EQ (played(), before);
    EXPECT_EQ (heardNoteOns (processor, 64), heardBefore);
    EXPECT_EQ (swing->getValue(), swingShown);
    EXPECT_TRUE (engine.canUndo()) << "the undo also took the drag back";
    ASSERT_TRUE (engine.canRedo());
    screenshot ("infectify-undone");

    // Redo brings the same humanisation back.
    auto& redo = control<juce::Button> ("RedoButton");
    ASSERT_TRUE (pumpUntil ([&redo] { return redo.isEnabled(); }));
    clickCentre (redo);
    pump (50);
    EXPECT_EQ (played(), humanised);
}

TEST_F (LibraryScenario, ASavedGrooveKeepsOneNameThroughTheProjectAndARestartAndAFailedSaveSaysSo)
{
    openEditor();
    pickInBrowser ("GrooveTemplateSelector", "swing58", "Swing58");
    raiseStepFive();
    const auto saved = played();

    saveThroughDialog ("  Test Beat ", "Imported", "save-dialog");
    ASSERT_TRUE (pumpUntil ([this] { return currentTemplate() == "Test Beat"; })) << "now playing " << currentTemplate();
    pump (50);

    EXPECT_EQ (grooveAText(), "Test Beat");
    EXPECT_EQ (played(), saved);
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());

    // The file lies in the user's preset folder under the trimmed name, and nothing else is there.
    const auto folder = presetRoot().getChildFile ("User/Imported");
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
    const auto file = folder.getChildFile ("Test_Beat.groove");
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), "Test Beat");
    EXPECT_EQ (xml->getStringAttribute ("category"), "Imported");
    screenshot ("saved");

    // The host saves the project with the groove under that name.
    processor.stateReady = true;           // as a second after the host prepared the plug-in
    juce::MemoryBlock project;
    processor.getStateInformation (project);
    closeEditor();

    // The plug-in loaded again and the project opened: a new processor on the same preset root
    // shows the saved groove in Groove A by the same name, with nothing picked.
    restart();
    EXPECT_EQ (restarted->getTemplateCategoryName ("Test Beat"), "Imported");
    restarted->setStateInformation (project.getData(), (int) project.getSize());
    EXPECT_TRUE (pumpUntil ([this] { return grooveAText() == "Test Beat"; })) << "Groove A shows " << grooveAText();
    EXPECT_EQ (currentTemplate(), "Test Beat");
    EXPECT_EQ (stepsPlayedBy (*restarted), saved);
    screenshot ("saved-groove-restored-with-the-project");

    // Picking it from the list is the same groove under the same name.
    pickInBrowser ("GrooveTemplateSelector", "test", "Test Beat");
    EXPECT_EQ (currentTemplate(), "Test Beat");
    EXPECT_EQ (grooveAText(), "Test Beat");
    EXPECT_EQ (stepsPlayedBy (*restarted), saved);
    screenshot ("saved-groove-after-restart");

    // A plain file where the category's folder belongs: the save cannot be written.
    const auto blocked = presetRoot().getChildFile ("User/User Creations");
    ASSERT_TRUE (blocked.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocked.replaceWithText ("in the way"));

    saveThroughDialog ("Lost Beat", "User Creations", "save-dialog-blocked-folder");
    ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); })) << "the failed save said nothing";
    const auto alert = UiTest::getOpenAlert();
    EXPECT_EQ (alert->title, "Save Error");
    EXPECT_TRUE (alert->message.startsWith ("Failed to save groove: ")) << alert->message;
    EXPECT_TRUE (alert->message.contains ("User Creations")) << "the message does not say where: " << alert->message;
    EXPECT_EQ (alert->buttons, juce::StringArray ({ "OK" }));
    screenshotAlert ("save-failed");
    EXPECT_TRUE (UiTest::answerOpenAlert ("OK"));

    pump (100);
    EXPECT_TRUE (blocked.existsAsFile());
    EXPECT_EQ (currentTemplate(), "Test Beat") << "the failed save loaded a groove";
    EXPECT_EQ (grooveAText(), "Test Beat");
}

TEST_F (LibraryScenario, DroppingAMidiFileAndASilentWavImportsTheFirstAndReportsTheSecond)
{
    openEditor();
    pickInBrowser ("GrooveTemplateSelector", "swing58", "Swing58");
    const auto namesBefore = processor.getTemplateLibrary().getTemplateNames();

    // A bar of sixteenths at 96 ticks a quarter: accents on the beats, the seventh note a quarter
    // of a sixteenth late.
    ScopedTempFolder temp;
    std::vector<TestNote> bar;

    for (int step = 0; step < 16; ++step)
        bar.push_back ({ step * 24.0 + (step == 6 ? 6.0 : 0.0), step % 4 == 0 ? 127 : 64 });

    const auto midiFile = writeMidiFile (temp.getChildFile ("Tight Hats.mid"), makeMidiFile (96, { makeTrack (bar) }));
    const auto silentWav = TestAudio::write (temp.getChildFile ("Room Tone.wav"), { std::vector<float> (88200, 0.0f) }, 44100.0);
    const juce::StringArray files { midiFile.getFullPathName(), silentWav.getFullPathName() };

    // Both files dragged in from a file manager in one go, as the framework hands them to the zone.
    auto& zone = control<FileDropZone> ("FileDropZone");
    ASSERT_TRUE (zone.isInterestedInFileDrag (files));
    zone.fileDragEnter (files, 10, 10);
    EXPECT_TRUE (zone.isDragOver());
    screenshot ("files-over-drop-zone");
    zone.filesDropped (files, 12, 12);

    ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); })) << "the silent file was not reported";
    const auto alert = UiTest::getOpenAlert();
    EXPECT_EQ (alert->title, "Audio Import Failed");
    EXPECT_EQ (alert->message, "Could not extract groove from audio file. Make sure the file contains clear rhythmic onsets.");
    EXPECT_EQ (alert->buttons, juce::StringArray ({ "OK" }));
    screenshotAlert ("audio-import-failed");
    EXPECT_TRUE (UiTest::answerOpenAlert ("OK"));
    pump (100);

    EXPECT_FALSE (zone.isDragOver());
    EXPECT_EQ (currentTemplate(), "Tight Hats");
    EXPECT_EQ (grooveAText(), "Tight Hats");
    EXPECT_EQ (processor.getTemplateCategoryName ("Tight Hats"), "Imported");

    auto namesAfter = processor.getTemplateLibrary().getTemplateNames();
    namesAfter.removeString ("Tight Hats");
    EXPECT_EQ (namesAfter, namesBefore) << "the silent file left a groove behind";
    screenshot ("midi-imported");

    // What plays is the file's bar: its accents and its late note.
    const auto heard = heardNoteOns (processor, 16);
    ASSERT_EQ (heard.size(), 16u);

    for (int step = 0; step < 16; ++step)
    {
        SCOPED_TRACE ("step " + juce::String (step));
        EXPECT_EQ (heard[(size_t) step].sample, step * samplesPerStep + (step == 6 ? samplesPerStep / 4 : 0));

        if (step % 4 == 0)
            EXPECT_EQ (heard[(size_t) step].velocity, 127);
        else
            EXPECT_NEAR (heard[(size_t) step].velocity, 64, 1);
    }
}

namespace
{
    /** The file dialog a click on the drop zone opens, answered with one file as the user picks
        it: after the click, from the message loop. */
    class PickingDialog final : public FileOpenDialog
    {
    public:
        explicit PickingDialog (juce::File fileToPick) : picked (std::move (fileToPick)) {}

        void open (std::function<void (const juce::File&)> onClosed) override
        {
            juce::MessageManager::callAsync ([onClosed, file = picked] { onClosed (file); });
        }

    private:
        juce::File picked;
    };

    /** Two bars of sixteenths at 96 ticks a quarter, the bars told apart by their velocities: the
        first accents its beats, the second plays softly throughout. */
    juce::File writeTwoBarLoop (const juce::File& file)
    {
        std::vector<TestNote> notes;

        for (int step = 0; step < 32; ++step)
            notes.push_back ({ step * 24.0, step >= 16 ? 50 : (step % 4 == 0 ? 127 : 90) });

        return writeMidiFile (file, makeMidiFile (96, { makeTrack (notes) }));
    }

    /** What a musician hears of the two-bar loop over four bars: all sixteen notes of each bar,
        the loop's first bar in bars one and three, its second in bars two and four. */
    void expectTheLoopInEachOfFourBars (PulseWeaverAudioProcessor& processor)
    {
        const auto heard = heardNoteOns (processor, 64);
        ASSERT_EQ (heard.size(), 64u);

        for (int step = 0; step < 64; ++step)
        {
            SCOPED_TRACE ("step " + juce::String (step));
            const auto loopStep = step % 32;
            EXPECT_EQ (heard[(size_t) step].sample, step * samplesPerStep);
            EXPECT_NEAR (heard[(size_t) step].velocity, loopStep >= 16 ? 50 : (loopStep % 4 == 0 ? 127 : 90), 1);
        }
    }
}

TEST_F (LibraryScenario, ATwoBarMidiLoopChosenByClickingTheDropZonePlaysInEachOfFourBars)
{
    openEditor();
    ScopedTempFolder temp;
    const auto loop = writeTwoBarLoop (temp.getChildFile ("Two Bar Loop.mid"));

    auto& zone = control<FileDropZone> ("FileDropZone");
    zone.setFileOpenDialogFactory ([loop] { return std::make_unique<PickingDialog> (loop); });
    clickCentre (zone);

    ASSERT_TRUE (pumpUntil ([this] { return currentTemplate() == "Two Bar Loop"; })) << "the chosen file was not loaded";
    pump (50);
    EXPECT_EQ (grooveAText(), "Two Bar Loop");
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
    screenshot ("two-bar-loop-chosen");

    expectTheLoopInEachOfFourBars (processor);
}

TEST_F (LibraryScenario, ATwoBarMidiLoopDroppedOnTheDropZonePlaysInEachOfFourBars)
{
    openEditor();
    ScopedTempFolder temp;
    const juce::StringArray files { writeTwoBarLoop (temp.getChildFile ("Dropped Loop.mid")).getFullPathName() };

    auto& zone = control<FileDropZone> ("FileDropZone");
    ASSERT_TRUE (zone.isInterestedInFileDrag (files));
    zone.fileDragEnter (files, 10, 10);
    zone.filesDropped (files, 12, 12);
    pump (50);

    EXPECT_EQ (currentTemplate(), "Dropped Loop");
    EXPECT_EQ (grooveAText(), "Dropped Loop");
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());

    expectTheLoopInEachOfFourBars (processor);
}

TEST_F (LibraryScenario, DraggingExportHandsOverAMidiFileOfTheGrooveWhichIsRemovedAfterwards)
{
    openEditor();
    pickInBrowser ("GrooveTemplateSelector", "swing67", "Swing67");
    raiseStepFive();
    const auto groove = played();

    auto& exportButton = control<DragButton> ("MIDI_Export");
    std::vector<ReceivingDrag::Received> received;
    exportButton.setExternalFileDrag (std::make_unique<ReceivingDrag> (received));

    const auto start = exportButton.getLocalBounds().toFloat().getCentre();
    UiTest::mouseDown (exportButton, start);
    UiTest::dragTo (exportButton, start.translated (3.0f, 0.0f));
    EXPECT_TRUE (received.empty()) << "the drag started before the pointer moved 6 pixels";
    UiTest::dragTo (exportButton, start.translated (40.0f, -30.0f));
    ASSERT_EQ (received.size(), 1u);
    screenshot ("export-dragging");

    // The receiving application drops the file, then the release reaches the button.
    received[0].endDrag();
    UiTest::mouseUp (exportButton, start.translated (40.0f, -30.0f));

    const auto file = received[0].file;
    EXPECT_TRUE (file.getFileName().startsWith ("Swingloom_Export_"));
    EXPECT_TRUE (file.hasFileExtension ("mid"));

    juce::MidiFile midi;
    juce::MemoryInputStream content (received[0].content, false);
    ASSERT_TRUE (midi.readFrom (content)) << "the file handed over is no MIDI file";
    EXPECT_EQ (midi.getNumTracks(), 1);
    EXPECT_EQ (midi.getTimeFormat(), 32767);

    // The groove's 64 steps, each a note 36 at its step plus its timing, with its velocity.
    const auto notes = noteOnsOf (midi);
    ASSERT_EQ (notes.size(), groove.velocities.size());
    const auto ticksPerStep = 32767.0 / 4.0;

    for (size_t step = 0; step < notes.size(); ++step)
    {
        SCOPED_TRACE ("step " + juce::String ((int) step));
        EXPECT_EQ (notes[step].getNoteNumber(), 36);
        EXPECT_NEAR (notes[step].getTimeStamp(), ((double) step + groove.timings[step]) * ticksPerStep, 1.0);
        EXPECT_EQ (notes[step].getVelocity(), GrooveNotePlacer::toMidiVelocity (groove.velocities[step]));
    }

    EXPECT_GT (notes[5].getVelocity(), notes[4].getVelocity()) << "the raised step is not in the file";

    // Kept while the host may still be reading it, then removed.
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (pumpUntil ([&file] { return ! file.exists(); }, DragButton::cleanupDelayMs + 3000))
        << "the exported file was left behind: " << file.getFullPathName();
    screenshot ("exported");
}
