/*
 * Turns vertical mouse movement into a snapped value and paints it as a label strip, a round knob
 * and an optional value strip. A committed value and a display copy are kept apart: the copy
 * follows the pointer from mouseDown through mouseDrag, and mouseUp commits it if it has moved far
 * enough. While a drag runs, painting and text read the copy and setValue is ignored, so code
 * cannot pull the knob away from the pointer.
 */
#include "ui/controls/ParameterKnob.h"

#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"
#include "ui/look/NumberText.h"

#include <cmath>
#include <utility>

namespace
{
    // A difference up to this size counts as no change, both in setValue and at the end of a drag.
    // It is compared in the value's own units, before any display scale.
    constexpr float changeThreshold = 0.001f;

    // The cast picks the overload of withAlpha that takes a byte of 0 to 255; a plain int would be
    // ambiguous with the float one, which takes 0 to 1.
    juce::Colour cyan (int alpha) { return Swingloom::ColorScheme::electricCyan.withAlpha ((juce::uint8) alpha); }

    juce::Rectangle<float> circle (juce::Point<float> centre, float diameter)
    {
        return juce::Rectangle<float> (diameter, diameter).withCentre (centre);
    }
}

ParameterKnob::ParameterKnob()
{
    setSize (80, 120);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

ParameterKnob::~ParameterKnob() = default;

void ParameterKnob::setLabel (const juce::String& text)
{
    label = text;
    repaint();
}

void ParameterKnob::setValueSuffix (const juce::String& suffix)
{
    valueSuffix = suffix;
    repaint();
}

void ParameterKnob::setDisplayScale (float factor)
{
    displayScale = factor;
    repaint();
}

void ParameterKnob::setRange (float minimum, float maximum, float snapInterval)
{
    minValue = minimum;
    maxValue = maximum;
    interval = snapInterval;
    // Runs after the three assignments because snapAndClamp reads the new limits and interval.
    value = displayValue = snapAndClamp (value);
    repaint();
}

void ParameterKnob::setDefaultValue (float v)
{
    defaultValue = v;
}

void ParameterKnob::setShowValueBelow (bool shouldShow)
{
    if (std::exchange (showValueBelow, shouldShow) != shouldShow)
        repaint();
}

float ParameterKnob::snapAndClamp (float v) const
{
    // Steps are counted from zero, not from the minimum. Snapping comes before clamping so that
    // the result cannot leave the range: with 0..10 and an interval of 4, 10 rounds up to 12 and
    // is then held at 10.
    if (interval > 0.0f)
        v = std::round (v / interval) * interval;

    // Ordering the limits here lets a range be given with its minimum above its maximum.
    return juce::jlimit (juce::jmin (minValue, maxValue), juce::jmax (minValue, maxValue), v);
}

void ParameterKnob::setValue (float newValue, bool notify)
{
    if (isDragging)
        return;

    // Snapped before the comparison, so a move within one step is no change: at 0.5 with an
    // interval of 0.1, an input of 0.52 becomes 0.5 again and returns below.
    newValue = snapAndClamp (newValue);

    if (std::abs (newValue - value) <= changeThreshold)
        return;

    // Holds the flag until this method returns, so that a press or release handled inside the
    // callback finds it set. The value is stored before the callback, so a listener calling
    // getValue() reads the new one.
    const juce::ScopedValueSetter<bool> guard (inSetValue, true);
    value = displayValue = newValue;
    repaint();

    if (notify && onValueChange != nullptr && ! isDragging)
        onValueChange (value);
}

//==============================================================================
void ParameterKnob::mouseEnter (const juce::MouseEvent&)
{
    if (! isHovered)
    {
        isHovered = true;
        repaint();
    }
}

void ParameterKnob::mouseExit (const juce::MouseEvent&)
{
    // A drag can leave the knob's bounds; the resize cursor then stays until mouseUp restores the
    // normal one.
    if (! isDragging)
        setMouseCursor (juce::MouseCursor::NormalCursor);

    if (isHovered)
    {
        isHovered = false;
        repaint();
    }
}

void ParameterKnob::mouseDown (const juce::MouseEvent& e)
{
    // A reset returns before isDragging is set, so the moves and the release of the same press do
    // nothing. The command factors in mouseDrag therefore apply only when the key goes down after
    // the drag began.
    if (e.mods.isCommandDown() || e.getNumberOfClicks() == 2)
    {
        if (inSetValue)
            return;

        value = displayValue = defaultValue;
        repaint();

        if (onValueChange != nullptr)
            onValueChange (defaultValue);

        return;
    }

    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    isDragging = true;
    dragStartValue = displayValue = value;
    dragStartY = e.getScreenY();
}

void ParameterKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isDragging)
        return;

    // The modifiers shrink the span, so they make the drag coarser, not finer.
    auto span = dragSensitivity;

    // Both keys are tested first, since either single-key branch would also match them. Shift
    // alone turns 200 pixels into 20 for the whole range.
    if (e.mods.isShiftDown() && e.mods.isCommandDown())
        span *= 0.005f;
    else if (e.mods.isCommandDown() || e.mods.isCtrlDown())
        span *= 0.01f;
    else if (e.mods.isShiftDown())
        span *= 0.1f;

    // Screen y grows downwards, so moving up gives a positive difference. From 50 in 0..100, 20
    // pixels up add 20 / 200 * 100 = 10 and give 60; with shift the sum is 150, clamped to 100.
    // Measuring from the press rather than the last step keeps snapping errors from adding up.
    const auto v = dragStartValue + (float) (dragStartY - e.getScreenY()) / span * std::abs (maxValue - minValue);
    displayValue = snapAndClamp (v);
    repaint();

    if (onDragValueChange != nullptr)
        onDragValueChange (displayValue);
}

void ParameterKnob::mouseUp (const juce::MouseEvent&)
{
    if (! isDragging)
        return;

    // Cleared before the callback, so that a listener may call setValue without being ignored.
    isDragging = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // A press without real movement commits nothing and reports nothing.
    if (std::abs (displayValue - dragStartValue) > changeThreshold)
    {
        value = displayValue;

        if (onValueChange != nullptr && ! inSetValue)
            onValueChange (value);
    }

    repaint();
}

//==============================================================================
juce::String ParameterKnob::getValueText (float v) const
{
    if (displayScale == 1.0f && interval >= 1.0f)
        return juce::String ((int) v) + valueSuffix;

    // A scaled value is rounded, not truncated, and its scaled interval may fall a hair short:
    // 0.29 is held as 0.28999999 and 0.01 x 100 comes to 0.99999994, yet they read "29" and "1".
    const auto slack = displayScale == 1.0f ? 1.0f : 0.999f;
    const auto shownInterval = interval * displayScale;
    // Unscaled, an interval of 0.1 gives one decimal and 0.05 gives two; an interval of 0, which
    // turns snapping off, also gives two.
    const auto decimals = shownInterval >= slack ? 0 : (shownInterval >= 0.1f * slack ? 1 : 2);
    return Swingloom::NumberText::fixed ((double) v * (double) displayScale, decimals) + valueSuffix;
}

void ParameterKnob::drawValueText (juce::Graphics& g, const juce::Rectangle<float>& area, float v) const
{
    g.setColour (Swingloom::ColorScheme::textPrimary.withAlpha ((juce::uint8) (isDragging ? 0xFF : 0xD9)));
    g.setFont (Swingloom::Fonts::getFont (10.0f));
    g.drawText (getValueText (v), area.toNearestInt(), juce::Justification::centred, true);
}

void ParameterKnob::paint (juce::Graphics& g)
{
    using namespace Swingloom;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto v = isDragging ? displayValue : value;

    const juce::Rectangle<float> labelStrip (0.0f, 0.0f, width, juce::jmin (height, 15.0f));
    auto rest = juce::Rectangle<float> (0.0f, labelStrip.getBottom(), width, height - labelStrip.getHeight());
    const auto valueStrip = showValueBelow ? rest.removeFromBottom (juce::jmin (15.0f, rest.getHeight()))
                                           : juce::Rectangle<float>();
    const auto knobArea = rest;

    // During a drag the painter has first claim on the strip; without one, the value replaces the
    // label only if no value strip shows it below.
    if (isDragging && labelPainter != nullptr)
    {
        labelPainter (g, labelStrip);
    }
    else if (isDragging && ! showValueBelow)
    {
        drawValueText (g, labelStrip, v);
    }
    else
    {
        g.setColour (ColorScheme::textSecondary.withAlpha ((juce::uint8) 0xCC));
        g.setFont (Fonts::getFont (10.0f));
        g.drawText (label, labelStrip.toNearestInt(), juce::Justification::centred, true);
    }

    const auto reduced = knobArea.reduced (2.0f);
    const auto centre = reduced.getCentre();
    // At the initial 80 x 120 both strips take 15 pixels, leaving 80 x 90, or 76 x 86 after the
    // inset, so the diameter is 0.7 * 76 = 53.2.
    const auto d = 0.7f * juce::jmin (reduced.getWidth(), reduced.getHeight());
    const auto knob = circle (centre, d);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x26));
    g.fillEllipse (circle (centre.translated (0.0f, 2.0f), d + 4.0f));

    g.setGradientFill (juce::ColourGradient (ColorScheme::surfaceElevated, centre.x, knob.getY(),
                                             ColorScheme::surface.withAlpha ((juce::uint8) 0xE6), centre.x, knob.getBottom(),
                                             false));
    g.fillEllipse (knob);

    g.setColour (ColorScheme::surface.withAlpha ((juce::uint8) 0xF2));
    g.fillEllipse (circle (centre, 0.7f * d));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    g.fillEllipse (circle (centre.translated (0.0f, -0.1f * d), 0.3f * d));

    if (isDragging)
    {
        g.setColour (cyan (0xA6));
        g.drawEllipse (knob, 1.4f);
    }
    else
    {
        g.setColour (cyan (isHovered ? 0x66 : 0x2E));
        g.drawEllipse (knob, 1.0f);

        if (isHovered)
        {
            g.setColour (cyan (0x1A));
            g.drawEllipse (circle (centre, d + 4.0f), 1.5f);
        }
    }

    const auto range = maxValue - minValue;
    // An empty range puts the pointer at its start instead of dividing by zero.
    const auto n = range != 0.0f ? juce::jlimit (0.0f, 1.0f, (v - minValue) / range) : 0.0f;
    // The pointer sweeps 270 degrees clockwise on screen: 0 lies at the lower left (0.75 pi), 0.5
    // at the top (1.5 pi) and 1 at the lower right (2.25 pi).
    const auto angle = n * juce::MathConstants<float>::pi * 1.5f + juce::MathConstants<float>::pi * 0.75f;
    const auto pointer = centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * (0.35f * d);

    if (isDragging)
    {
        g.setColour (cyan (0x33));
        g.fillEllipse (circle (pointer, 10.0f));
    }

    g.setColour (cyan (isDragging ? 0xFF : 0xE6));
    g.fillEllipse (circle (pointer, 6.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    g.fillEllipse (circle (pointer, 2.0f));

    if (showValueBelow)
        drawValueText (g, valueStrip, v);
}
