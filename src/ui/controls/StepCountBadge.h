#pragma once

#include "ui/controls/ActiveStepsSlider.h"

/** The floating step count above the active-steps slider while it is dragged ("24 steps").
    Takes no mouse clicks. Message thread. */
class ActiveStepsSlider::StepCountBadge : public juce::Component
{
public:
    StepCountBadge();
    ~StepCountBadge() override;

    /** Stores the text and repaints when it changed. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override;

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepCountBadge)
};
