/*
 * Creates the main panel's controls in their starting state and hands them over as structs of
 * unique pointers, so the caller owns them. Each group is built through a local lambda that
 * applies the shared settings, after which the lines that follow add what is particular to one
 * control. No callbacks are attached and no parent is set here. A control that starts disabled
 * stays so until other code enables it.
 */
#include "editor/panel/PanelControlFactory.h"

#include "ui/controls/ActiveStepsSlider.h"
#include "ui/controls/ParameterKnob.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/ComboBoxPopupStyler.h"

#include <optional>

namespace ColorScheme = Swingloom::ColorScheme;

PanelControlFactory::Selectors PanelControlFactory::makeSelectors()
{
    // The box refers to the shared styler without owning it, so the styler has to outlive every
    // box made here or be detached first.
    auto makeSelector = [] (const juce::String& name, const juce::String& tooltip)
    {
        auto box = std::make_unique<BrowserTriggerComboBox> (name);
        box->setLookAndFeel (&Swingloom::getSharedComboBoxPopupStyler());
        box->setTooltip (tooltip);
        return box;
    };

    Selectors selectors;

    selectors.grooveA = makeSelector ("GrooveTemplateSelector", grooveATooltip);
    // Component properties are looked up by name, so this key must be spelled alike wherever it is
    // set or read. Both groove selectors carry the same inset of 16, while the other two have
    // none.
    selectors.grooveA->getProperties().set ("leadGlyphInset", 16);

    selectors.velocityPattern = makeSelector ("VelocityPatternSelector", velocityPatternTooltip);

    selectors.grooveB = makeSelector ("Groove2Selector", grooveBTooltip);
    selectors.grooveB->getProperties().set ("leadGlyphInset", 16);
    selectors.grooveB->getProperties().set ("onDeck", true);
    // About 55 % alpha makes Groove B's text fainter than the plain secondary colour.
    selectors.grooveB->setColour (juce::ComboBox::textColourId, ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x8C));

    selectors.combination = makeSelector ("CombinationSelector", methodTooltip);
    // Id 0 means that nothing is selected in a JUCE combo box, and it is set without notifying
    // listeners.
    selectors.combination->setSelectedId (0, juce::dontSendNotification);
    selectors.combination->setEnabled (false);

    return selectors;
}

PanelControlFactory::HeaderButtons PanelControlFactory::makeHeaderButtons()
{
    // The text colour is optional: without one the button sets no override and takes the colour
    // its look and feel supplies. Combine is the one button that does this.
    auto makeButton = [] (const juce::String& name, const juce::String& text, juce::Colour buttonColour,
                          std::optional<juce::Colour> textColour, const juce::String& tooltip)
    {
        auto button = std::make_unique<juce::TextButton> (name);
        button->setButtonText (text);
        button->setColour (juce::TextButton::buttonColourId, buttonColour);

        if (textColour.has_value())
            button->setColour (juce::TextButton::textColourOffId, *textColour);

        button->setTooltip (tooltip);
        return button;
    };

    HeaderButtons buttons;

    buttons.combine = makeButton ("CombineButton", "Combine", ColorScheme::electricCyan.withAlpha ((juce::uint8) 0xCC), std::nullopt,
                                  combineTooltip);
    buttons.combine->setEnabled (false);

    buttons.clear = makeButton ("ClearGrooveButton", "Clear", ColorScheme::surfaceElevated, ColorScheme::textPrimary,
                                "Clear - Reset groove to straight default and reset all parameters");

    buttons.infectify = makeButton ("InfectifyButton", "Infectify", ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x4C), juce::Colours::white,
                                    "Infectify - Apply groove-enhancing algorithms");

    buttons.help = makeButton ("HelpButton", "?", juce::Colours::transparentBlack, juce::Colour (0xFFAAAAAAu),
                               "Open Swingloom documentation");
    // A text button has separate colours for its toggled-on state, and the lambda sets just the
    // off ones. Setting these too keeps the background transparent in both states, with white text
    // when on.
    buttons.help->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    buttons.help->setColour (juce::TextButton::textColourOnId, juce::Colours::white);

    buttons.undo = makeButton ("UndoButton", "Undo", ColorScheme::surfaceElevated, ColorScheme::textPrimary,
                               "Undo - Undo the last groove edit");
    buttons.undo->setEnabled (false);

    buttons.redo = makeButton ("RedoButton", "Redo", ColorScheme::surfaceElevated, ColorScheme::textPrimary,
                               "Redo - Redo the previously undone groove edit");
    buttons.redo->setEnabled (false);

    return buttons;
}

PanelControlFactory::Knobs PanelControlFactory::makeKnobs()
{
    // The default is used twice, as the starting value and as the knob's stored default, so the
    // two cannot drift apart. It is given in the knob's own units, not in displayed percent: a
    // default of 25 % on the swing knob would be 0.25, and 25 on velocity depth.
    auto makeKnob = [] (const juce::String& label, float minimum, float maximum, float interval, float displayScale,
                        float defaultValue, const juce::String& tooltip)
    {
        auto knob = std::make_unique<ParameterKnob>();
        knob->setLabel (label);
        knob->setRange (minimum, maximum, interval);
        knob->setDisplayScale (displayScale);
        knob->setValue (defaultValue, false);
        knob->setValueSuffix ("%");
        knob->setDefaultValue (defaultValue);
        knob->setTooltip (tooltip);
        return knob;
    };

    Knobs knobs;

    // Swing and magnetism run -1..1 in the engine and read as the percentage they set. All three
    // move in whole percent, a pixel of drag each, and read alike: "0%", "100%".
    knobs.swing = makeKnob ("Swing", -1.0f, 1.0f, 0.01f, 100.0f, 0.0f,
        "Swing - adjusts the timing of even-numbered sixteenth notes. Positive values delay these steps, negative values rush them. 0% = straight timing.");
    // Velocity depth is held in percent already, hence a display scale of 1 where the other two
    // use 100. Its range of 200 in steps of 1 gives 200 steps, the same number as -1 to 1 in steps
    // of 0.01, so the three knobs keep equal travel. Changing one range or interval alone would
    // break that.
    knobs.velocityDepth = makeKnob ("Velocity Depth", 0.0f, 200.0f, 1.0f, 1.0f, 100.0f,
        "Velocity Depth - controls the dynamic range of velocity variations in the groove. 100% = original dynamics, 0% = all notes at equal velocity, 200% = exaggerated dynamics.");
    knobs.magnetism = makeKnob ("Magnetism", -1.0f, 1.0f, 0.01f, 100.0f, 0.0f,
        "Beat Magnetism -- turn left to set downbeats as attractors and draw even-numbered sixteenth notes closer to the nearest downbeat. Turn right to set upbeats as attractors and draw even-numbered sixteenth notes closer to the nearest upbeat.");

    return knobs;
}

std::unique_ptr<ActiveStepsSlider> PanelControlFactory::makeActiveStepsSlider (Swingloom::TimingDivision division)
{
    auto slider = std::make_unique<ActiveStepsSlider>();
    slider->setName ("ActiveStepsSlider");
    // The division is applied first and the 64 written after it, so the starting count is the last
    // value set here. No listener is notified of it.
    slider->updateFromTimingParadigm (division);
    slider->setValue (64, juce::dontSendNotification);
    slider->setColour (juce::Slider::trackColourId, ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x99));
    slider->setColour (juce::Slider::thumbColourId, ColorScheme::electricCyan);
    slider->setTooltip ("Active Steps - Controls how many steps in the groove are active (1-64). Adjust this to create patterns of different lengths or odd time signatures.");
    return slider;
}
