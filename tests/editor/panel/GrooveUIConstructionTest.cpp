/*
 * Checks the panel as it stands once built: where its children lie, what they are called, and
 * which ranges and values they show. It then drives the MIDI output controls and follows their
 * effect on the processor, and closes and reopens the editor with work still queued. Tests on
 * EditorFixture use its open panel, while those on PanelProcessorFixture prepare the processor
 * first and open the editor themselves, because the opening is what they examine. Many effects
 * arrive through the message queue, so the tests pump it before they look.
 */
#include "editor/EditorTestSupport.h"
#include "editor/stepgrid/GrooveEditor.h"
#include "plugin/RecordingMidiOutputPort.h"
#include "ui/controls/ActiveStepsSlider.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"
#include "ui/controls/ParameterKnob.h"

using namespace EditorTest;

namespace
{
    struct ChildCase
    {
        const char* name;                // component name
        const char* text;                // button text; "" for none
        juce::Rectangle<int> bounds;     // at 1200 x 700
        bool enabled;
        const char* tooltip;
    };

    // The top row mostly leaves 6 pixels between neighbours: CombinationSelector ends at 302 + 104
    // = 406 and CombineButton starts at 412. The row ends at 1080 + 100 = 1180, 20 pixels short of
    // the panel's right edge. A change to one width therefore moves the expected x of the controls
    // after it.
    const ChildCase childCases[] = {
        { "GrooveTemplateSelector", "", { 20, 14, 126, 22 }, true, "Groove A - Select a groove from this dropdown to load it into the Groove Editor below" },
        { "Groove2Selector", "", { 170, 14, 126, 22 }, true, "Groove B - Select a groove from this dropdown to combine it with the groove in the Groove A dropdown" },
        { "CombinationSelector", "", { 302, 14, 104, 22 }, false, "Combination Method - Select how to combine Groove A and Groove B" },
        { "CombineButton", "Combine", { 412, 14, 108, 22 }, false, "Choose a groove in Groove A to combine" },   // the default grid plays
        { "VelocityPatternSelector", "", { 526, 14, 104, 22 }, true, "Velocity Patterns - Select a pattern to apply it to the groove in the Groove Editor" },
        { "ClearGrooveButton", "Clear", { 636, 14, 100, 22 }, true, "Clear - Reset groove to straight default and reset all parameters" },
        { "InfectifyButton", "Infectify", { 742, 14, 100, 22 }, true, "Infectify - Apply groove-enhancing algorithms" },
        { "UndoButton", "Undo", { 960, 14, 40, 22 }, false, "Undo - Undo the last groove edit" },
        { "RedoButton", "Redo", { 1006, 14, 40, 22 }, false, "Redo - Redo the previously undone groove edit" },
        { "HelpButton", "?", { 1052, 14, 22, 22 }, true, "Open Swingloom documentation" },
        { "MIDI_Export", "Export MIDI", { 1080, 14, 100, 22 }, true, "Export MIDI - Click and drag this button to export the current groove as a MIDI file to your DAW or file system" },
        { "SaveButton", "Save", { 854, 14, 100, 22 }, true, "Save Groove - Save the current groove to the template library for later use" },
        { "FileDropZone", "", { 30, 570, 451, 110 }, true, "File Drop Zone - Drag and drop or click to browse for MIDI files (.mid, .midi) or audio files (.wav, .aiff, .flac) to extract and import their groove into the editor. Click works in DAWs that block native file drops." },
        { "ActiveStepsSlider", "", { 30, 190, 1140, 20 }, true, "Active Steps - Controls how many steps in the groove are active (1-64). Adjust this to create patterns of different lengths or odd time signatures." },
    };

    class PanelChildren : public EditorFixture, public testing::WithParamInterface<ChildCase> {};
}

TEST_P (PanelChildren, CarryTheirNameTextTooltipPlaceAndState)
{
    const auto& c = GetParam();
    auto* child = findChild (panel(), c.name);
    ASSERT_NE (child, nullptr) << c.name;

    // Bounds are relative to the parent, so the rectangles in the table hold only for direct
    // children of the panel.
    EXPECT_EQ (child->getParentComponent(), &panel());
    EXPECT_TRUE (child->isVisible());
    EXPECT_EQ (child->getBounds(), c.bounds);
    EXPECT_EQ (child->isEnabled(), c.enabled);

    // A plain component has no tooltip interface, so the cast decides; a child without one fails
    // its row instead of skipping the check.
    if (auto* client = dynamic_cast<juce::TooltipClient*> (child))
        EXPECT_EQ (client->getTooltip(), juce::String (c.tooltip));
    else
        ADD_FAILURE() << c.name << " has no tooltip";

    // Selectors, the slider and the drop zone have an empty text in the table and are not cast to
    // a button.
    if (juce::String (c.text).isNotEmpty())
    {
        auto* button = dynamic_cast<juce::Button*> (child);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getButtonText(), juce::String (c.text));
    }
}

// The component name becomes part of the test name, so a new row needs a unique one made of
// letters, digits and underscores. A name with a space, such as "MIDI Out", would be rejected.
INSTANTIATE_TEST_SUITE_P (GrooveUI, PanelChildren, testing::ValuesIn (childCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFixture, PanelPlacesTheKnobsAndRecordsThePaintingRectangles)
{
    // The slot fills the gap between the two groove selectors: the first ends at 20 + 126 = 146
    // and the second starts at 170.
    EXPECT_EQ (panel().getStrandSlotBounds(), juce::Rectangle<int> (146, 14, 24, 22));
    EXPECT_EQ (panel().getSectionLabelBounds(), juce::Rectangle<int> (20, 0, 1160, 14));
    EXPECT_EQ (panel().getGrooveEditor()->getBounds(), juce::Rectangle<int> (30, 225, 1140, 325));
    // Starts 10 pixels after the drop zone, which ends at 30 + 451 = 481, and ends at 1170 like
    // the step editor above.
    EXPECT_EQ (panel().getMicrotimingPanel()->getBounds(), juce::Rectangle<int> (491, 570, 679, 110));

    // The knobs stand 170 pixels apart with the middle one centred: 565 + 35 = 600, half of 1200.
    const std::pair<const char*, juce::Rectangle<int>> knobs[] = {
        { "Swing", { 395, 85, 70, 70 } }, { "Velocity Depth", { 565, 85, 70, 70 } }, { "Magnetism", { 735, 85, 70, 70 } }
    };

    // Counting the matches makes a missing, renamed or doubled knob fail; without it the loop
    // would pass having compared nothing.
    int found = 0;
    for (auto* child : panel().getChildren())
        if (auto* knob = dynamic_cast<ParameterKnob*> (child))
            for (const auto& [label, bounds] : knobs)
                if (knobName (*knob) == label)
                {
                    EXPECT_EQ (knob->getBounds(), bounds) << label;
                    ++found;
                }
    EXPECT_EQ (found, 3);
}

TEST_F (EditorFixture, BottomRowMakesRoomForTheMicrotimingPanelWhileABlockIsShown)
{
    auto& micro = *panel().getMicrotimingPanel();
    GroupedBlock block;
    block.id = 1000;
    block.startStep = 0;
    block.endStep = 3;
    block.stepIndices = { 0, 1, 2, 3 };

    micro.setActiveBlock (block);
    // The right edge stays at 320 + 850 = 1170 while the left edge moves from 491 to 320, so the
    // panel gains 171 pixels.
    EXPECT_EQ (micro.getBounds(), juce::Rectangle<int> (320, 570, 850, 110));

    micro.clearActiveBlock();
    EXPECT_EQ (micro.getBounds(), juce::Rectangle<int> (491, 570, 679, 110));
}

TEST (GrooveUILayout, FollowsTheSameRulesAtTheConstructionSize)
{
    // Declared before the panel, so it is destroyed after it and the pointer handed to the panel
    // stays valid.
    PulseWeaverAudioProcessor processor;
    GrooveUI panel (&processor);
    ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 800, 600));

    // Width and height follow the panel by fixed margins: 800 - 60 = 740 and 600 - 375 = 225, just
    // as 1200 and 700 give 1140 and 325.
    EXPECT_EQ (panel.getGrooveEditor()->getBounds(), juce::Rectangle<int> (30, 225, 740, 225));

    ASSERT_NE (findKnob (panel, "Swing"), nullptr);
    // The knob keeps its distance from the centre: 400 - 205 = 195 here, 600 - 205 = 395 at full
    // width.
    EXPECT_EQ (findKnob (panel, "Swing")->getX(), 195);
}

TEST_F (EditorFixture, MidiOutputControlsExistButTakeNoPlace)
{
    const char* names[] = { "MIDI Out", "MidiDeviceSelector", "MidiChannel", "MidiBaseNote",
                            "MidiOutputLabel", "MidiChannelLabel", "MidiBaseNoteLabel" };

    for (const auto* name : names)
    {
        auto* child = findChild (panel(), name);
        ASSERT_NE (child, nullptr) << name;
        EXPECT_TRUE (child->isVisible()) << name;
        // Empty bounds hide the controls although their visible flag is set, so they can still be
        // found by name and operated from code.
        EXPECT_TRUE (child->getBounds().isEmpty()) << name;
    }

    auto* devices = findChild<juce::ComboBox> (panel(), "MidiDeviceSelector");
    EXPECT_EQ (devices->getItemText (0), "None");
    // Item indexes start at 0 but ids at 1, since a combo box uses id 0 for no selection; "None"
    // is therefore index 0 and id 1.
    EXPECT_EQ (devices->getSelectedId(), 1);
    EXPECT_EQ (findChild<juce::Label> (panel(), "MidiOutputLabel")->getText(), "MIDI Output");
    EXPECT_EQ (findChild<juce::Label> (panel(), "MidiChannelLabel")->getText(), "Channel");
    EXPECT_EQ (findChild<juce::Label> (panel(), "MidiBaseNoteLabel")->getText(), "Base Note");
}

TEST_F (EditorFixture, KnobsEndInTheEngineUnitsAndTheSliderInTheDivisionRange)
{
    // All three move in whole percent and read alike.
    struct KnobCase { const char* name; float minimum, maximum, interval, value; const char* shown; };
    const KnobCase knobs[] = {
        { "Swing", -1.0f, 1.0f, 0.01f, 0.0f, "0%" },
        { "Velocity Depth", 0.0f, 200.0f, 1.0f, 100.0f, "100%" },
        { "Magnetism", -1.0f, 1.0f, 0.01f, 0.0f, "0%" },
    };

    for (const auto& k : knobs)
    {
        auto* knob = findKnob (panel(), k.name);
        ASSERT_NE (knob, nullptr) << k.name;
        EXPECT_FLOAT_EQ (knob->getMinimum(), k.minimum) << k.name;
        EXPECT_FLOAT_EQ (knob->getMaximum(), k.maximum) << k.name;
        EXPECT_FLOAT_EQ (knob->getInterval(), k.interval) << k.name;
        EXPECT_FLOAT_EQ (knob->getValue(), k.value) << k.name;
        EXPECT_EQ (knob->getShownValueText(), k.shown) << k.name;
    }

    // Swing and magnetism hold engine units and read as the percentage they set.
    EXPECT_EQ (findKnob (panel(), "Swing")->getValueText (0.25f), "25%");
    EXPECT_EQ (findKnob (panel(), "Magnetism")->getValueText (-0.6f), "-60%");
    EXPECT_EQ (findKnob (panel(), "Velocity Depth")->getValueText (150.0f), "150%");

    auto* slider = findChild<ActiveStepsSlider> (panel(), "ActiveStepsSlider");
    EXPECT_DOUBLE_EQ (slider->getMinimum(), 1.0);
    EXPECT_DOUBLE_EQ (slider->getMaximum(), 64.0);
    EXPECT_DOUBLE_EQ (slider->getValue(), 64.0);
}

TEST_F (PanelProcessorFixture, OpeningTheEditorCallsNoKnobHookAndShowsTheEngineValues)
{
    // None of the three is a default, so a knob that wrote its initial value back while the editor
    // opens would change the engine and fail the test.
    engine().setSwingAmount (0.3f);
    engine().setBeatMagnetism (-0.2f);
    engine().setVelocityDepth (1.5f);

    auto* window = dynamic_cast<PulseWeaverEditor*> (processor.createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    std::unique_ptr<PulseWeaverEditor> owner (window);
    // Runs what the opening has queued, so a late write to the engine would show in the checks
    // below.
    pump (120);

    EXPECT_FLOAT_EQ (engine().getSwingAmount(), 0.3f);
    EXPECT_FLOAT_EQ (engine().getBeatMagnetism(), -0.2f);
    EXPECT_FLOAT_EQ (engine().getVelocityDepth(), 1.5f);

    for (auto* child : window->getGrooveUI()->getChildren())
        if (auto* knob = dynamic_cast<ParameterKnob*> (child))
        {
            // The depth of 1.5 set above reads 150 on its knob; the other two knobs hold the
            // engine's own number.
            const auto expected = knobName (*knob) == "Swing" ? 0.3f : knobName (*knob) == "Magnetism" ? -0.2f : 150.0f;
            EXPECT_NEAR (knob->getValue(), expected, 1.0e-4f) << knobName (*knob);
        }

    // The processor must forget its active editor before the owning pointer destroys it at the end
    // of the scope.
    processor.editorBeingDeleted (window);
}

//==============================================================================
// The external MIDI output controls.

TEST_F (PanelProcessorFixture, OpeningTheEditorClosesTheStartUpDeviceAndWritesTheBaseNote)
{
    // Shared with the port, which the processor takes over, so the test can go on reading the
    // record whatever becomes of the port.
    auto record = std::make_shared<MidiOutputRecord>();
    processor.setMidiOutputPort (std::make_unique<RecordingMidiOutputPort> (record));
    ASSERT_TRUE (processor.isMidiOutputEnabled());
    // Note and channel both start away from what their sliders hold, 36 and 1, so a write by
    // either slider would be seen.
    processor.setMidiNote (50);
    processor.setMidiChannel (5);

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    ASSERT_TRUE (pumpUntil ([&] { return record->closing.load() && processor.getMidiNote() == 36; }));

    EXPECT_FALSE (processor.isMidiOutputEnabled());
    // Gives a late write to the channel time to arrive before it is ruled out.
    pump (50);
    EXPECT_EQ (processor.getMidiChannel(), 5);   // its slider already held 1: no change, no handler

    processor.editorBeingDeleted (window.get());
}

TEST_F (EditorFixture, MidiOutputControlsWriteTheProcessorSettings)
{
    // Opening the editor writes the base note from the queue, as the test above shows; that has to
    // be over before this test sets its own values.
    pump (50);
    auto* toggle = findChild<juce::ToggleButton> (panel(), "MIDI Out");
    auto* channel = findChild<juce::Slider> (panel(), "MidiChannel");
    auto* note = findChild<juce::Slider> (panel(), "MidiBaseNote");
    auto* devices = findChild<juce::ComboBox> (panel(), "MidiDeviceSelector");
    ASSERT_TRUE (toggle != nullptr && channel != nullptr && note != nullptr && devices != nullptr);

    // Synchronous notification runs the handler before the call returns, so the processor can be
    // checked on the next line. The value must differ from the current one, or no handler runs.
    channel->setValue (10.0, juce::sendNotificationSync);
    EXPECT_EQ (processor.getMidiChannel(), 10);
    note->setValue (38.0, juce::sendNotificationSync);
    EXPECT_EQ (processor.getMidiNote(), 38);

    // On with "None" chosen: the flag is set, nothing can be sent.
    toggle->triggerClick();
    // A triggered click is posted as a message and takes effect only when the queue runs.
    pump (20);
    EXPECT_TRUE (processor.isMidiOutputEnabled());

    // "None" again with no device open changes nothing.
    devices->setSelectedId (0, juce::dontSendNotification);
    // Id 1 was already selected, and choosing it again would notify nobody, hence the silent
    // change to 0 just before.
    devices->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_TRUE (processor.isMidiOutputEnabled());

    // A device that has vanished opens nothing and switches the copy off; the button stays on.
    devices->addItem ("Vanished Synth 9", 99);
    devices->setSelectedId (99, juce::sendNotificationSync);
    EXPECT_FALSE (processor.isMidiOutputEnabled());
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_EQ (devices->getText(), "Vanished Synth 9");
}

//==============================================================================
// Teardown.

TEST_F (EditorFixture, ClosingWithBlockMessagesQueuedDropsThemAndUnregisters)
{
    // There is no pump between this call and the closing, so the messages about the new block are
    // still queued when the panel goes.
    const auto id = engine().createGroupedBlock ({ 0, 1, 2, 3 });
    ASSERT_GE (id, 1000);
    closeEditor();
    pump (50);

    // Nothing is posted to the panel that is gone, and change messages find no listener.
    EXPECT_GE (engine().createGroupedBlock ({ 8, 9 }), 1000);
    processor.signalChange (GrooveChangeMessage::TimingParadigmChanged);
    pump (50);
    // The change is still pending after the pump, which shows that no listener collected it.
    EXPECT_NE (processor.takePendingChanges(), 0u);

    openEditor();
    pump (50);
    // Blocks were created both before and after the closing, yet the new panel starts with none
    // active, for which the id is -1.
    EXPECT_EQ (panel().getMicrotimingPanel()->getActiveBlockId(), -1);
}
