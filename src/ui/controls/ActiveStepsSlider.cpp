/*
 * Keeps a step-count slider, its cached count and a floating badge in step with one another. The
 * timing division fixes the upper end of the range, and value changes then flow through
 * valueChanged() to the cache, the badge and the owner's callback. A drag adds the badge to the
 * slider's parent and its end takes it out again, while the slider keeps ownership throughout.
 */
#include "ui/controls/ActiveStepsSlider.h"

#include "ui/look/Fonts.h"
#include "ui/controls/StepCountBadge.h"

#include <cmath>

namespace
{
    // Works on the enumeration's numeric values, so renumbering it would change the words; values
    // outside the four ranges, 9 among them, read as plain steps.
    juce::String unitWord (Swingloom::TimingDivision division)
    {
        const auto d = (int) division;

        if (d >= 6 && d <= 8)   return " triplets";
        if (d >= 10 && d <= 12) return " quintuplets";
        if (d >= 13 && d <= 15) return " septuplets";
        if (d >= 16 && d <= 18) return " nonuplets";

        return " steps";
    }

    // Must use the same font as the badge's text to be a useful width; rounding up avoids losing
    // part of a pixel.
    int textWidth (const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (Swingloom::Fonts::getBoldFont (12.0f), text, 0.0f, 0.0f);
        return (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());
    }
}

ActiveStepsSlider::ActiveStepsSlider()
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
}

// Defined here because the unique_ptr needs the complete StepCountBadge, which the header only
// declares.
ActiveStepsSlider::~ActiveStepsSlider() = default;

void ActiveStepsSlider::updateFromTimingParadigm (Swingloom::TimingDivision division)
{
    timingDivision = division;
    maxSteps = 4 * Swingloom::getStepsPerBar (division);

    // The framework moves a value beyond the new range to its end without notifying anyone.
    setRange (1.0, (double) maxSteps, 1.0);

    // Clamped by hand, since valueChanged() does not run for that silent move: 64 active steps
    // become 48 when a bar has 12.
    activeSteps = juce::jlimit (1, maxSteps, activeSteps);
    repaint();
}

void ActiveStepsSlider::valueChanged()
{
    // Stored before the callback, so getActiveSteps() is already current inside it.
    activeSteps = (int) getValue();

    if (stepCountBadge != nullptr && stepCountBadge->isVisible())
        updateBadge();

    if (onActiveStepsChanged != nullptr)
        onActiveStepsChanged (activeSteps);
}

juce::String ActiveStepsSlider::getTextFromValue (double value)
{
    const auto n = (int) value;
    // With 16 steps per bar, 37 gives 2 bars and a rest of 5. The lower limit of 1 prevents a
    // division by zero.
    const auto stepsPerBar = juce::jmax (1, maxSteps / 4);
    const auto bars = n / stepsPerBar;
    const auto rest = n % stepsPerBar;

    juce::String text;
    text << bars << " bar" << (bars == 1 ? "" : "s");

    if (rest > 0)
        text << " + " << rest << unitWord (timingDivision);

    return text;
}

void ActiveStepsSlider::startedDragging()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    if (stepCountBadge == nullptr)
        stepCountBadge = std::make_unique<StepCountBadge>();

    stepCountBadge->setVisible (true);
    // The parent hosts the badge because a child of the slider would be clipped to the slider's
    // bounds. It must be attached before updateBadge() places it.
    parent->addChildComponent (*stepCountBadge);
    stepCountBadge->setAlwaysOnTop (true);
    updateBadge();
}

void ActiveStepsSlider::stoppedDragging()
{
    if (stepCountBadge != nullptr)
        if (auto* parent = stepCountBadge->getParentComponent())
            parent->removeChildComponent (stepCountBadge.get());
}

void ActiveStepsSlider::updateBadge()
{
    auto* parent = getParentComponent();

    if (stepCountBadge == nullptr || parent == nullptr)
        return;

    const auto n = juce::jlimit (1, juce::jmax (1, maxSteps), (int) getValue());
    const auto text = juce::String (n) + (n == 1 ? " step" : " steps");
    stepCountBadge->setText (text);

    const auto badgeWidth = juce::jmax (48, textWidth (text) + 16);
    // The thumb position is relative to the slider, so getX() moves it into the parent's
    // coordinates; half the width centres the badge.
    const auto thumbX = getX() + juce::roundToInt (getPositionOfValue (getValue())) - badgeWidth / 2;
    auto x = juce::jlimit (0, juce::jmax (0, parent->getWidth() - badgeWidth), thumbX);

    if (x < 1)
        x = 0;

    // A slider at 100 puts the 20-pixel badge at 76, leaving a gap of 4; near the parent's top it
    // stops at 0.
    const auto y = getY() < 25 ? 0 : getY() - 24;
    stepCountBadge->setBounds (x, y, badgeWidth, 20);
}
