/*
 * Paints a short text centred in a filled, cyan-edged rounded box; setText stores the text and
 * asks for a repaint only when it differs.
 */
#include "ui/controls/StepCountBadge.h"

#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"

ActiveStepsSlider::StepCountBadge::StepCountBadge()
{
    setInterceptsMouseClicks (false, false);
}

ActiveStepsSlider::StepCountBadge::~StepCountBadge() = default;

void ActiveStepsSlider::StepCountBadge::setText (const juce::String& newText)
{
    if (text != newText)
    {
        text = newText;
        repaint();
    }
}

void ActiveStepsSlider::StepCountBadge::paint (juce::Graphics& g)
{
    using namespace Swingloom;

    // The half-pixel inset keeps the 1-pixel outline, which is centred on the box's edge, wholly
    // inside the component.
    const auto box = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (ColorScheme::background);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x66));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);

    g.setColour (ColorScheme::electricCyan);
    g.setFont (Fonts::getBoldFont (12.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}
