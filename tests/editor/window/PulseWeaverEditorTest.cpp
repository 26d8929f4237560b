/*
 * Checks how stored settings shape the plug-in's editor window as it opens, and how keys and hooks
 * on the open window reach the engine, the processor and the groove library. Tests that create the
 * window themselves put any settings in first, and hand the editor back to the processor before
 * the window is deleted. The others use the editor, panel and engine that EditorFixture supplies
 * and call the panel's hooks directly, as its controls would. Two tables drive parameterised
 * tests, one of stored scales and one of key chords.
 */
#include "editor/EditorTestSupport.h"
#include "model/MidiTestFiles.h"
#include "model/conversion/MidiGrooveExtractor.h"
#include "TestFiles.h"
#include "ui/controls/ParameterKnob.h"

#include <cmath>
#include <limits>

using namespace EditorTest;

TEST_F (PanelProcessorFixture, HostGetsTheEditorWindowAtItsDesignSize)
{
    EXPECT_TRUE (processor.hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    auto* editor = dynamic_cast<PulseWeaverEditor*> (window.get());
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getWidth(), 1200);
    EXPECT_EQ (editor->getHeight(), 700);
    EXPECT_TRUE (editor->getWantsKeyboardFocus());
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits lie on this ratio too: 600 by 350 and 1200 by 700 are both 12:7, so the window
    // can reach either end without leaving its shape.
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 12.0 / 7.0, 1.0e-9);
    EXPECT_EQ (constrainer->getMinimumWidth(), 600);
    EXPECT_EQ (constrainer->getMinimumHeight(), 350);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1200);
    EXPECT_EQ (constrainer->getMaximumHeight(), 700);

    // A host's drag to an odd size lands on the 12:7 line inside the limits.
    juce::Rectangle<int> bounds (0, 0, 2000, 300);
    // The four flags name the edges being pulled: not the top or left, but the bottom and right.
    // 2000 by 300 is wider than the maximum and lower than the minimum, so both the limits and the
    // ratio have to act.
    constrainer->checkBounds (bounds, editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false, true, true);
    EXPECT_LE (bounds.getWidth(), 1200);
    EXPECT_GE (bounds.getWidth(), 600);
    // Bounds are whole pixels, so the ratio can be slightly off: 600 by 351 gives 1.709 against
    // 1.714, which the tolerance of 0.01 allows.
    EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 12.0 / 7.0, 0.01);

    // JUCE's editor destructor asserts that the processor no longer counts this editor as its
    // active one. The processor must therefore let go of it here, while the unique_ptr still owns
    // it.
    processor.editorBeingDeleted (editor);
}

namespace
{
    // One stored scale and the window size it must open at.
    struct ScaleCase
    {
        // Becomes the end of the test's name, so it must be unique in the table and hold only
        // letters, digits and underscores.
        const char* name;
        float storedScale;
        int width, height;
    };

    // WithParamInterface adds only the parameter, because the fixture already brings the test base
    // class.
    class RestoredScale : public PanelProcessorFixture, public testing::WithParamInterface<ScaleCase> {};
}

TEST_P (RestoredScale, OpensTheWindowAtAUsableSize)
{
    const auto& c = GetParam();
    // Stored before the window exists, because the test is about the size the window takes as it
    // opens.
    processor.changeSettings ([&] (PluginState::Settings& s) { s.pluginScale = c.storedScale; });

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    auto* editor = dynamic_cast<PulseWeaverEditor*> (window.get());
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getWidth(), c.width);
    EXPECT_EQ (editor->getHeight(), c.height);

    // The panel keeps its design size; only its transform follows.
    auto* panel = editor->getGrooveUI();
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1200, 700));
    // getBounds leaves the transform out and getBoundsInParent applies it. At 0.75 the panel is
    // still 1200 by 700 in itself but covers 900 by 525 of the window.
    EXPECT_EQ (panel->getBoundsInParent(), juce::Rectangle<int> (0, 0, c.width, c.height));

    // Sizing itself to the stored scale is no resize of the user's: the stored value stays.
    const auto kept = processor.getSettings().pluginScale;
    // NaN is unequal even to itself, so that case needs its own test. For 1.5 the window opens at
    // full size, yet 1.5 must still be what is stored.
    EXPECT_TRUE (kept == c.storedScale || (std::isnan (kept) && std::isnan (c.storedScale))) << kept;

    processor.editorBeingDeleted (editor);
}

// The expected size is 1200 by 700 times the scale held within 0.5 to 1: 0.75 gives 900 by 525,
// while 0.2 and -1 both give 600 by 350. NaN and infinity open at full size.
INSTANTIATE_TEST_SUITE_P (PulseWeaverEditor, RestoredScale, testing::Values (
    ScaleCase { "ThreeQuarters", 0.75f, 900, 525 },
    ScaleCase { "Half", 0.5f, 600, 350 },
    ScaleCase { "Full", 1.0f, 1200, 700 },
    ScaleCase { "AboveFull", 1.5f, 1200, 700 },
    ScaleCase { "BelowHalf", 0.2f, 600, 350 },
    ScaleCase { "Negative", -1.0f, 600, 350 },
    ScaleCase { "NotANumber", std::numeric_limits<float>::quiet_NaN(), 1200, 700 },
    ScaleCase { "Infinite", std::numeric_limits<float>::infinity(), 1200, 700 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFixture, PanelScalesWithTheWindowWidthOnlyAndTheScaleIsStored)
{
    // The scale is the width over 1200, held within 0.5 to 1: 900 gives 0.75, 1500 stays at 1 and
    // 400 stops at 0.5.
    const std::pair<int, float> cases[] = { { 900, 0.75f }, { 1200, 1.0f }, { 1500, 1.0f }, { 600, 0.5f }, { 400, 0.5f } };

    for (const auto& [width, scale] : cases)
    {
        // The height is 350 throughout, half the design height. A panel that also fitted itself to
        // the height would come out at 0.5 for a width of 900 and fail. setSize does not ask the
        // constrainer, so 1500 and 400 do reach the editor.
        editor().setSize (width, 350);
        EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 1200, 700)) << width;
        EXPECT_EQ (panel().getBoundsInParent(), juce::Rectangle<int> (0, 0, juce::roundToInt (1200 * scale), juce::roundToInt (700 * scale))) << width;
        EXPECT_EQ (panel().getTransform().isIdentity(), scale == 1.0f) << width;
        // An exact comparison works because 0.5, 0.75 and 1 have exact float values.
        EXPECT_EQ (processor.getSettings().pluginScale, scale) << "stored for the next window, " << width;
    }
}

namespace
{
    struct KeyCase
    {
        const char* name;
        char letter;
        int modifiers;
        bool undoFirst;           // undo the edit before the key, so that a redo has something to do
        // What keyPressed must return. With false, JUCE offers the key to the parent components.
        bool handled;
        float expectedVelocity;   // of the edited step afterwards
    };

    // JUCE's command modifier is Ctrl on Windows and Linux and Cmd on macOS, so these cases follow
    // the platform's own shortcut.
    constexpr int ctrl = juce::ModifierKeys::commandModifier;
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    constexpr int alt = juce::ModifierKeys::altModifier;

    class EditorKeys : public EditorFixture, public testing::WithParamInterface<KeyCase> {};
}

TEST_P (EditorKeys, UndoAndRedoOnlyWithTheirExactModifiers)
{
    const auto& c = GetParam();
    makeUndoableEdit (0, 0.3f);

    // With the edit undone the step is back at 0.8, so a redo shows as 0.3 and a chord that
    // wrongly redoes cannot pass unnoticed.
    if (c.undoFirst)
        engine().undo();

    // The key goes straight to the editor's handler, so the test does not depend on keyboard
    // focus. The velocity is read afterwards to catch a key that is declined but still acts.
    EXPECT_EQ (editor().keyPressed (letterKey (c.letter, c.modifiers)), c.handled);
    EXPECT_FLOAT_EQ (publishedVelocities (processor)[0], c.expectedVelocity);
}

// The groove starts at 0.8 everywhere; the edit sets step 0 to 0.3.
INSTANTIATE_TEST_SUITE_P (PulseWeaverEditor, EditorKeys, testing::Values (
    KeyCase { "CtrlZUndoes", 'z', ctrl, false, true, 0.8f },
    KeyCase { "CapitalZUndoes", 'Z', ctrl, false, true, 0.8f },
    KeyCase { "CtrlShiftZRedoes", 'z', ctrl | shift, true, true, 0.3f },
    KeyCase { "CtrlYRedoes", 'y', ctrl, true, true, 0.3f },
    KeyCase { "CtrlAltZIsNotUndo", 'z', ctrl | alt, false, false, 0.3f },
    KeyCase { "CtrlShiftYIsNotRedo", 'y', ctrl | shift, true, false, 0.8f },
    KeyCase { "PlainZTravelsOn", 'z', 0, false, false, 0.3f },
    KeyCase { "CtrlXTravelsOn", 'x', ctrl, false, false, 0.3f }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFixture, PanelKeysReachTheUndoAndRedoHooks)
{
    makeUndoableEdit (0, 0.3f);

    EXPECT_TRUE (panel().keyPressed (letterKey ('z', ctrl)));
    EXPECT_FLOAT_EQ (publishedVelocities (processor)[0], 0.8f);
    EXPECT_TRUE (panel().keyPressed (letterKey ('Y', ctrl)));
    EXPECT_FLOAT_EQ (publishedVelocities (processor)[0], 0.3f);
    EXPECT_FALSE (panel().keyPressed (letterKey ('z', ctrl | alt)));
    EXPECT_FLOAT_EQ (publishedVelocities (processor)[0], 0.3f);

    // The edit has just been redone, so there is something to undo. The false below therefore
    // comes from the missing hook, which the panel must check before it calls it.
    panel().onUndo = nullptr;
    EXPECT_FALSE (panel().keyPressed (letterKey ('z', ctrl)));
}

TEST_F (PanelProcessorFixture, WindowShowsTheRestoredGrooveBAndMethod)
{
    {
        processor.changeSettings ([&] (PluginState::Settings& s)
        {
            s.selectedGroove2 = "Straight";
            s.selectedCombinationMethod = 24;
        });
    }

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    // A cast to a reference throws when the type is wrong, so no null check is needed here.
    auto& panel = *dynamic_cast<PulseWeaverEditor&> (*window).getGrooveUI();

    auto* grooveB = findChild<juce::ComboBox> (panel, "Groove2Selector");
    auto* method = findChild<juce::ComboBox> (panel, "CombinationSelector");
    EXPECT_EQ (grooveB->getText(), "Straight");
    EXPECT_EQ (method->getText(), "Sweep A to B, 4 bars");
    EXPECT_TRUE (panel.isGrooveBReady());
    EXPECT_TRUE (method->isEnabled());
    // Filling the selectors must not leave the panel marked as being updated by code once the
    // window is open.
    EXPECT_FALSE (panel.isProgrammaticUpdateActive());

    processor.editorBeingDeleted (window.get());
}

TEST_F (PanelProcessorFixture, AnUnknownGrooveBLeavesItsSelectorAlone)
{
    processor.changeSettings ([&] (PluginState::Settings& s) { s.selectedGroove2 = "No Such Groove"; });

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    auto& panel = *dynamic_cast<PulseWeaverEditor&> (*window).getGrooveUI();

    // Id 0 is a ComboBox with nothing selected. Without a groove B there is nothing to combine, so
    // the method selector must be disabled as well.
    EXPECT_EQ (findChild<juce::ComboBox> (panel, "Groove2Selector")->getSelectedId(), 0);
    EXPECT_FALSE (panel.isGrooveBReady());
    EXPECT_FALSE (findChild<juce::ComboBox> (panel, "CombinationSelector")->isEnabled());

    processor.editorBeingDeleted (window.get());
}

TEST_F (EditorFixture, LoadingAGrooveSelectsItInGrooveA)
{
    // Loaded on the processor and not through the panel, so the selector has to follow a change it
    // did not start.
    ASSERT_TRUE (processor.loadTemplate ("Swing67"));
    EXPECT_EQ (findChild<juce::ComboBox> (panel(), "GrooveTemplateSelector")->getText(), "Swing67");

    // The selector hook loads through the processor, and an unknown name changes nothing.
    panel().onTemplateSelected ("Straight");
    EXPECT_EQ (findChild<juce::ComboBox> (panel(), "GrooveTemplateSelector")->getText(), "Straight");
    panel().onTemplateSelected ("No Such Groove");
    EXPECT_EQ (processor.getSettings().currentTemplate, "Straight");
}

TEST_F (EditorFixture, KnobHooksDriveTheEngineAndADoubleClickResetsDepth)
{
    // The hooks differ in their units: swing arrives as the engine holds it, magnetism of 3 is
    // held to 1, and depth is a percentage, so 40 becomes 0.4.
    panel().onSwingChanged (0.25f);
    panel().onMagnetismChanged (3.0f);
    panel().onVelocityDepthChanged (40.0f);

    EXPECT_FLOAT_EQ (engine().getSwingAmount(), 0.25f);
    EXPECT_FLOAT_EQ (engine().getBeatMagnetism(), 1.0f);
    EXPECT_FLOAT_EQ (engine().getVelocityDepth(), 0.4f);

    ParameterKnob* depth = nullptr;
    for (auto* child : panel().getChildren())
        if (auto* knob = dynamic_cast<ParameterKnob*> (child); knob != nullptr && knobName (*knob) == "Velocity Depth")
            depth = knob;
    ASSERT_NE (depth, nullptr);

    // The knob's bounds are relative to the panel, which is also the component that receives the
    // event, so the centre needs no conversion.
    const auto centre = depth->getBounds().getCentre().toFloat();
    const juce::MouseEvent doubleClick (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                        &panel(), &panel(), juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 2, false);
    panel().mouseDoubleClick (doubleClick);

    // Depth was 0.4 before the double click. Engine and knob must both return to full, each in its
    // own unit, and the swing set earlier must stay.
    EXPECT_FLOAT_EQ (engine().getVelocityDepth(), 1.0f);
    EXPECT_FLOAT_EQ (depth->getValue(), 100.0f);
    EXPECT_FLOAT_EQ (engine().getSwingAmount(), 0.25f);
}

// The largest file the import reads, of note-ons that never end: matching note-offs to them would
// hold the message thread for hours, so the hook must read the file as the bounded import does.
TEST_F (EditorFixture, MidiImportHookReadsTheLargestFileWithoutMatchingNoteOffs)
{
    ScopedTempFolder folder;
    // Exactly the limit, which must still be read; the test of bad files below uses one byte more.
    const auto file = writeUnendedNotes (folder.getChildFile ("Endless.mid"), MidiGrooveExtractor::maxFileBytes);

    panel().onMidiFileImported (file);

    const auto* groove = processor.getTemplateLibrary().getTemplate ("Endless");
    ASSERT_NE (groove, nullptr);
    // MIDI velocity 100 of 127 becomes about 0.787.
    EXPECT_FLOAT_EQ (groove->getStepVelocity (0), 100.0f / 127.0f);
}

TEST_F (EditorFixture, ActiveStepsHookSetsTheEngineCount)
{
    panel().onActiveStepsChanged (24);
    EXPECT_EQ (engine().getActiveStepCount(), 24);
}

TEST_F (EditorFixture, MidiImportHookStoresTheGrooveUnderTheFileName)
{
    ScopedTempFolder folder;
    const auto file = writeMidiFile (folder.getChildFile ("Late Hats.mid"),
                                     makeMidiFile (96, { makeTrack (evenNotes (16, 24.0, 100, [] (int i) { return i % 2 == 1 ? 6.0 : 0.0; })) }));
    // Empties the pending changes, so that the bit checked after the import can only come from the
    // import.
    processor.takePendingChanges();

    panel().onMidiFileImported (file);

    auto& library = processor.getTemplateLibrary();
    EXPECT_TRUE (library.getTemplateNames().contains ("Late Hats"));
    EXPECT_EQ (processor.getTemplateCategoryName ("Late Hats"), "Imported");
    // Pending changes are a bit mask in which each message type's value is its bit position.
    EXPECT_NE (processor.takePendingChanges() & (1u << GrooveChangeMessage::GrooveImported), 0u);

    // Not a MIDI file, larger than the import reads, or no file at all: nothing is added, and the
    // import is still announced.
    const auto names = library.getTemplateNames();
    const auto notMidi = folder.getChildFile ("Broken.mid");
    ASSERT_TRUE (notMidi.replaceWithText ("this is not a MIDI file"));
    const auto oversized = writeMidiFileOfSize (folder.getChildFile ("Huge.mid"), MidiGrooveExtractor::maxFileBytes + 1);

    for (const auto& bad : { notMidi, oversized, folder.getChildFile ("Missing.mid"), juce::File() })
    {
        panel().onMidiFileImported (bad);
        EXPECT_EQ (library.getTemplateNames(), names);
        // Taking the changes in every round clears the bit, so each bad file has to announce its
        // own import.
        EXPECT_NE (processor.takePendingChanges() & (1u << GrooveChangeMessage::GrooveImported), 0u);
    }
}
