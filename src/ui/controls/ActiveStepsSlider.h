#pragma once

#include "model/groove/TimingDivision.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** How many steps of the groove play, from 1 to four bars of the timing division. A horizontal
    slider without a text box; while its thumb is dragged a badge above it (in the slider's
    parent) shows the step count, and the framework's value text reads in bars and steps
    ("2 bars + 5 steps"). Message thread. */
class ActiveStepsSlider : public juce::Slider
{
public:
    class StepCountBadge;

    ActiveStepsSlider();
    ~ActiveStepsSlider() override;

    /** The new number of active steps, on every value change by drag or by code with notification. */
    std::function<void (int)> onActiveStepsChanged;

    /** Sets the range to 1..4 bars of the division (64 for a value outside 1..28). A value beyond
        the new end moves to it without any notification; the owner sets the value it wants. */
    void updateFromTimingParadigm (Swingloom::TimingDivision division);

    int getMaxSteps() const noexcept    { return maxSteps; }
    int getActiveSteps() const noexcept { return activeSteps; }

    /** The badge shown while dragging; null until the first drag. */
    StepCountBadge* getStepCountBadge() const noexcept { return stepCountBadge.get(); }

    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;
    juce::String getTextFromValue (double value) override;

private:
    void updateBadge();

    std::unique_ptr<StepCountBadge> stepCountBadge;
    int maxSteps = 64;      // four bars of timingDivision
    int activeSteps = 64;   // the value as last reported
    Swingloom::TimingDivision timingDivision = Swingloom::TimingDivision::SixteenthNotes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActiveStepsSlider)
};
