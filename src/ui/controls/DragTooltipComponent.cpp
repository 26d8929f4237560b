/*
 * Formats and paints the numbers for a dragged step or block. An update call stores the values,
 * derives the offset's other units through setOffset(), and requests a repaint; paint() then draws
 * whatever getLines() makes of that state. One sentinel, a negative velocity, chooses between the
 * two layouts for the text, the height and the font.
 */
#include "ui/controls/DragTooltipComponent.h"

#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"
#include "ui/look/NumberText.h"

#include <cmath>

namespace
{
    // The heights must hold the longest text of their layout: five step lines end at 55, six block
    // lines at 70.
    constexpr int stepHeight = 58;
    constexpr int blockHeight = 88;
    constexpr int boxWidth = 220;
}

DragTooltipComponent::DragTooltipComponent()
{
    setSize (boxWidth, stepHeight);
    setVisible (false);
    setAlwaysOnTop (true);
    setOpaque (false);
    // Lets the mouse reach what lies beneath, so a box under the pointer does not interrupt the
    // drag.
    setInterceptsMouseClicks (false, false);
}

DragTooltipComponent::~DragTooltipComponent() = default;

void DragTooltipComponent::setOffset (float offsetInSteps, double sampleRate, double bpm)
{
    timingOffset = offsetInSteps;

    // A step is a quarter of a beat; the milliseconds follow the truncated samples.
    if (sampleRate > 0.0 && bpm > 0.0)
    {
        // At 48000 Hz and 120 bpm a step is 6000 samples, so an offset of 0.25 gives 1500 samples
        // and 31.25 ms. The cast cuts towards zero, for early offsets too.
        offsetSamples = (int) (60.0 * sampleRate / bpm * 0.25 * offsetInSteps);
        offsetMs = offsetSamples / sampleRate * 1000.0;
    }
    else
    {
        offsetSamples = 0;
        offsetMs = 0.0;
    }

    // Ticks need neither sample rate nor tempo, so they stay meaningful when the other two units
    // are zeroed.
    offsetTicks = offsetInSteps * 960.0;
}

// The step counts from zero: 18 shows as bar 2, step 3. The velocity must not be negative, or the
// block layout would appear.
void DragTooltipComponent::updateStepInfo (int step, float newVelocity, float newTimingOffset, double sampleRate, double bpm)
{
    stepIndex = step;
    barNumber = step / 16 + 1;
    stepInBar = step % 16 + 1;
    velocity = newVelocity;
    // Truncates rather than rounds: 0.5 gives 63, while the percentage beside it is taken from the
    // unrounded velocity.
    velocityMidi = (int) (newVelocity * 127.0f);
    setOffset (newTimingOffset, sampleRate, bpm);
    hasStepInfo = true;

    setVisible (true);
    repaint();
}

void DragTooltipComponent::updateBlockInfo (int startStep, int endStep, int subdivisions, float gridOffset,
                                            double sampleRate, double bpm)
{
    stepIndex = startStep;
    barNumber = startStep / 16 + 1;
    stepInBar = startStep % 16 + 1;
    // Selects the block layout until the next updateStepInfo() stores a real velocity.
    velocity = -1.0f;
    setOffset (gridOffset, sampleRate, bpm);
    // Both ends are included: steps 4 to 11 make 8, shown as "Steps 5-12".
    blockStepCount = endStep - startStep + 1;
    blockSubdivisions = subdivisions;
    blockEndStep = endStep;
    hasStepInfo = true;

    setVisible (true);
    repaint();
}

void DragTooltipComponent::setAccentColour (juce::Colour colour)
{
    accentColour = colour;
    repaint();
}

juce::StringArray DragTooltipComponent::getLines() const
{
    using namespace Swingloom;

    if (! hasStepInfo)
        return {};

    juce::StringArray lines;

    if (showsBlock())
    {
        lines.add ("Grouped Block");
        lines.add ("Steps " + juce::String (stepIndex + 1) + "-" + juce::String (blockEndStep + 1)
                   + " (" + juce::String (blockStepCount) + " steps)");

        // Fewer than two hits drops the line, and the later ones move up.
        if (blockSubdivisions >= 2)
            lines.add ("Subdivisions: " + juce::String (blockSubdivisions));

        lines.add ("Microtiming: " + NumberText::signedFixed (offsetMs, 2) + "ms");
    }
    else
    {
        lines.add ("Step " + juce::String (barNumber) + "." + juce::String (stepInBar));
        lines.add ("Velocity: " + juce::String (velocityMidi) + "/127 (" + NumberText::fixed (velocity * 100.0, 0) + "%)");

        // Decided on whole samples, so an offset smaller than one sample also reads as on grid,
        // though the tick line can still show it.
        if (offsetSamples == 0)
            lines.add ("Timing: On grid (0 samples)");
        else
            lines.add ("Timing: " + NumberText::fixed (std::abs (offsetMs), 2) + "ms "
                       + (timingOffset > 0.0f ? "late" : "early") + " ("
                       + (offsetSamples > 0 ? "+" : "") + juce::String (offsetSamples) + " samples)");
    }

    lines.add ("PPQ: " + NumberText::signedFixed (offsetTicks, 3) + " ticks");
    lines.add ("Samples: " + NumberText::signedInteger (offsetSamples));
    return lines;
}

void DragTooltipComponent::paint (juce::Graphics& g)
{
    if (! hasStepInfo)
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // The cast picks the 8-bit overload of withAlpha(); the other takes a float from 0 to 1.
    g.setColour (Swingloom::ColorScheme::background.withAlpha ((juce::uint8) 0xF2));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    g.setColour (accentColour.withAlpha ((juce::uint8) 0x80));
    // The half-pixel inset keeps the one-pixel stroke inside the bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, width - 1.0f, height - 1.0f, 3.0f, 1.0f);

    // The box fits itself to its layout, keeping its position.
    const auto wantedHeight = showsBlock() ? blockHeight : stepHeight;

    // The frame above used the old size; a change of size here triggers another paint, which draws
    // it to fit.
    if (getHeight() != wantedHeight || getWidth() != boxWidth)
        setSize (boxWidth, wantedHeight);

    const auto lines = getLines();
    const auto textWidth = getWidth() - 12;
    g.setColour (juce::Colours::white);

    if (showsBlock())
    {
        g.setFont (Swingloom::Fonts::getFont (10.0f));
        g.drawText (lines[0], 6, 2, textWidth, 11, juce::Justification::centredLeft, true);

        // The heading has its own place, so the loop starts at 1 and the second line lands at 15,
        // the third at 26.
        for (int i = 1; i < lines.size(); ++i)
            g.drawText (lines[i], 6, 15 + 11 * (i - 1), textWidth, 11, juce::Justification::centredLeft, true);
    }
    else
    {
        g.setFont (Swingloom::Fonts::getFont (9.0f));
        g.drawText (lines[0], 6, 2, textWidth, 9, juce::Justification::centredLeft, true);

        for (int i = 1; i < lines.size(); ++i)
            g.drawText (lines[i], 6, 11 * i, textWidth, 11, juce::Justification::centredLeft, true);
    }
}

// There are no child components to place; paint() works out the layout itself.
void DragTooltipComponent::resized() {}
