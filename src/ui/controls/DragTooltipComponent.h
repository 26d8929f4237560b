#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The read-out box the step editor shows while a step or a grouped block is dragged or
    inspected: the step's bar and place, velocity and timing offset (milliseconds, samples and
    ticks), or a block's span, hits and grid offset. Bar and step numbers and the offset's time
    always count sixteen steps per bar, whatever the groove's division. The owner shows, hides and
    places it; it takes no mouse clicks. Message thread. */
class DragTooltipComponent : public juce::Component
{
public:
    DragTooltipComponent();
    ~DragTooltipComponent() override;

    /** Shows a step: velocity 0..1, timingOffset in fractions of a step. Makes the box visible. */
    void updateStepInfo (int step, float velocity, float timingOffset, double sampleRate, double bpm);

    /** Shows a grouped block of startStep..endStep with its hits and grid offset (fractions of a
        step). Makes the box visible. */
    void updateBlockInfo (int startStep, int endStep, int subdivisions, float gridOffset, double sampleRate, double bpm);

    void setAccentColour (juce::Colour colour);

    /** The lines the box paints, top to bottom; empty before the first update. */
    juce::StringArray getLines() const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setOffset (float offsetInSteps, double sampleRate, double bpm);
    bool showsBlock() const noexcept { return velocity < 0.0f; }

    int stepIndex = -1;
    int barNumber = 1;              // stepIndex / 16 + 1
    int stepInBar = 1;              // stepIndex mod 16 + 1
    float velocity = 0.0f;          // 0..1; below 0 selects the block layout
    float timingOffset = 0.0f;      // fractions of a step (a block's grid offset)
    int velocityMidi = 0;
    double offsetMs = 0.0;
    int offsetSamples = 0;
    double offsetTicks = 0.0;       // timingOffset x 960
    bool hasStepInfo = false;
    int blockStepCount = 0;
    int blockSubdivisions = 0;
    int blockEndStep = 0;
    juce::Colour accentColour = juce::Colours::white;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragTooltipComponent)
};
