#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The interface's rotary value control: a label strip on top, a round knob with a pointer, and
    an optional value strip below. Vertical dragging changes the value (200 pixels cover the
    range; shift, ctrl/command and both make the drag coarser), snapped to the interval and
    committed on release; a double-click or a command-click resets it to its default. The knob
    knows nothing of what it controls: it reports through the three members below. Message thread. */
class ParameterKnob : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    ParameterKnob();
    ~ParameterKnob() override;

    /** The committed value: on release of a drag that moved it, on a reset, on setValue with notify. */
    std::function<void (float)> onValueChange;

    /** The live value on every drag step, changed or not. */
    std::function<void (float)> onDragValueChange;

    /** Paints the label strip while the knob is dragged, in place of the label. */
    std::function<void (juce::Graphics&, const juce::Rectangle<float>&)> labelPainter;

    void setLabel (const juce::String& text);
    void setValueSuffix (const juce::String& suffix);

    /** Shows the value times this factor (1 by default): 100 shows a -1..1 value as the percentage
        it stands for, 0.6 as "60%". Only the text changes: the value, its range, its snapping and
        the callbacks stay in the owner's units. */
    void setDisplayScale (float factor);

    /** Sets the range and snap interval (0 or less: no snapping) and re-fits the value into them
        without a callback. */
    void setRange (float minimum, float maximum, float snapInterval);
    void setDefaultValue (float value);
    void setShowValueBelow (bool shouldShow);

    /** Sets the value from code, snapped and clamped; ignored while the user drags, and a change
        of 0.001 or less does nothing. Calls onValueChange only when notify is true. */
    void setValue (float newValue, bool notify);
    float getValue() const noexcept { return value; }

    float getMinimum() const noexcept  { return minValue; }
    float getMaximum() const noexcept  { return maxValue; }
    float getInterval() const noexcept { return interval; }

    /** The value times the display scale as text, with decimals by the interval times the display
        scale (whole numbers from 1, one decimal from 0.1, else two), followed by the suffix; the
        same in every locale. */
    juce::String getValueText (float v) const;

    /** The text the knob shows now: the dragged value's while dragging, else the committed one's. */
    juce::String getShownValueText() const  { return getValueText (isDragging ? displayValue : value); }

    /** Draws getValueText (v) centred in the area. */
    void drawValueText (juce::Graphics&, const juce::Rectangle<float>& area, float v) const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float snapAndClamp (float v) const;

    float value = 0.0f;
    float displayValue = 0.0f;      // follows the drag; equals value when idle
    float minValue = 0.0f;
    float maxValue = 100.0f;
    float interval = 0.1f;
    float defaultValue = 0.0f;
    bool isDragging = false;
    bool isHovered = false;
    float dragStartValue = 0.0f;
    float dragSensitivity = 200.0f; // pixels of vertical drag that cover the whole range
    int dragStartY = 0;             // screen y of the mouse-down
    bool inSetValue = false;        // a callback from setValue cannot reset or commit the knob
    juce::String label;
    juce::String valueSuffix;
    float displayScale = 1.0f;      // value text shows value * displayScale
    bool showValueBelow = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterKnob)
};
