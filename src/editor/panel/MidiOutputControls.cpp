/*
 * Builds a set of JUCE controls for external MIDI output and passes what the user picks to the
 * processor. The constructor creates each control, attaches its handler and fills the device list.
 * Each handler then reads its own control and makes one call on the processor, or does nothing
 * when the pointer is null. Values set during construction are posted, so a handler they trigger
 * runs later from the message loop, when all the controls exist.
 */
#include "editor/panel/MidiOutputControls.h"

#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/ComboBoxPopupStyler.h"
#include "ui/look/Fonts.h"

namespace ColorScheme = Swingloom::ColorScheme;

MidiOutputControls::MidiOutputControls (PulseWeaverAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    setName ("MidiOutputControls");

    outputToggle = std::make_unique<juce::ToggleButton> ("MIDI Out");
    outputToggle->setButtonText ("MIDI Out");
    outputToggle->setToggleState (false, juce::dontSendNotification);
    outputToggle->setTooltip ("Enable/disable external MIDI output to hardware devices");
    outputToggle->onClick = [this] { outputToggled(); };
    addAndMakeVisible (*outputToggle);

    deviceSelector = std::make_unique<juce::ComboBox> ("MidiDeviceSelector");
    deviceSelector->setLookAndFeel (&Swingloom::getSharedComboBoxPopupStyler());
    deviceSelector->setTooltip ("Select MIDI output device for external hardware");
    deviceSelector->onChange = [this] { deviceChosen(); };
    addAndMakeVisible (*deviceSelector);

    // The range is set before the value because a slider clamps to its current range: 36 would not
    // survive JUCE's default range of 0 to 10. The step of 1.0 keeps values whole, so the
    // handlers' casts to int lose nothing.
    auto makeSlider = [this] (const juce::String& name, double minimum, double maximum, double value, const juce::String& tooltip)
    {
        auto slider = std::make_unique<juce::Slider> (name);
        slider->setRange (minimum, maximum, 1.0);
        slider->setValue (value, juce::sendNotificationAsync);
        slider->setSliderStyle (juce::Slider::LinearBar);
        slider->setTooltip (tooltip);
        addAndMakeVisible (*slider);
        return slider;
    };

    channelSlider = makeSlider ("MidiChannel", 1.0, 16.0, 1.0, "MIDI channel for external output (1-16)");
    channelSlider->onValueChange = [this] { channelChosen(); };

    // Setting 36 moves the slider off its lower limit of 0, so a change is posted. It arrives
    // after the handler below is attached, and the processor is given note 36 without any user
    // action.
    baseNoteSlider = makeSlider ("MidiBaseNote", 0.0, 127.0, 36.0, "Base MIDI note for drum mapping (0-127, default 36=C2)");
    baseNoteSlider->onValueChange = [this] { baseNoteChosen(); };

    auto makeLabel = [this] (const juce::String& name, const juce::String& text, juce::Colour colour)
    {
        auto label = std::make_unique<juce::Label> (name, text);
        label->setColour (juce::Label::textColourId, colour);
        label->setFont (Swingloom::Fonts::getFont (10.0f));
        addAndMakeVisible (*label);
        return label;
    };

    outputLabel = makeLabel ("MidiOutputLabel", "MIDI Output", ColorScheme::textPrimary);
    channelLabel = makeLabel ("MidiChannelLabel", "Channel", ColorScheme::textSecondary);
    baseNoteLabel = makeLabel ("MidiBaseNoteLabel", "Base Note", ColorScheme::textSecondary);

    deviceSelector->clear (juce::sendNotificationAsync);
    deviceSelector->addItem ("None", 1);

    if (processor != nullptr)
    {
        const auto devices = processor->getAvailableMidiOutputDevices();

        // A combo box reserves id 0 for no selection and "None" holds 1, so devices start at 2:
        // three devices get ids 2, 3 and 4.
        for (int i = 0; i < devices.size(); ++i)
            deviceSelector->addItem (devices[i], i + 2);
    }

    // Moving from no selection to "None" makes the device handler run once after construction,
    // which closes the device the processor opened at start-up.
    deviceSelector->setSelectedId (1, juce::sendNotificationAsync);
}

void MidiOutputControls::outputToggled()
{
    if (processor != nullptr)
        processor->setMidiOutputEnabled (outputToggle->getToggleState());
}

void MidiOutputControls::deviceChosen()
{
    if (processor == nullptr)
        return;

    // The device is identified by its displayed text, not its id. The literal compared here must
    // therefore stay the same as the "None" item added in the constructor.
    const auto name = deviceSelector->getText();

    if (name != "None")
        processor->setMidiOutputDevice (name);
    else
        processor->closeMidiOutputDevice();
}

void MidiOutputControls::channelChosen()
{
    if (processor != nullptr)
        processor->setMidiChannel ((int) channelSlider->getValue());
}

void MidiOutputControls::baseNoteChosen()
{
    if (processor != nullptr)
        processor->setMidiNote ((int) baseNoteSlider->getValue());
}
