#pragma once

#include "model/groove/TimingDivision.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LiveGrooveEditor;
class PulseWeaverAudioProcessor;

/** The step grid's timing-division box ("TimingParadigm") and its steps-per-bar read-out
    ("TimingInfo"), both children of the grid. A choice that would erase an edited groove asks
    first; the switch, with the blocks it clears, is one undo step.

    Message thread only. */
class TimingDivisionSelector
{
public:
    /** Adds the box and the read-out to the grid; both are borrowed, the processor may be null. */
    TimingDivisionSelector (juce::Component& grid, PulseWeaverAudioProcessor* processor);
    ~TimingDivisionSelector();

    /** Called after a confirmed switch has rebuilt the groove: the grid's selection belonged to
        the old one. */
    std::function<void()> onDivisionSwitched;

    /** Places the box and the read-out at the top right of a grid this wide. */
    void layOut (int gridWidth);

    /** Runs onConfirm at once when the groove is still its division's untouched default grid (or
        there is no engine), otherwise after the user confirms erasing the groove; a cancel puts the
        box back on the engine's division and then runs onCancel. */
    void confirmChange (Swingloom::TimingDivision division,
                        std::function<void()> onConfirm,
                        std::function<void()> onCancel);

    /** Rewrites the steps-per-bar read-out from the engine's division. */
    void updateDisplay();

    /** Puts the box on the engine's division without notifying, and rewrites the read-out. */
    void syncFromProcessor();

private:
    LiveGrooveEditor* engine() const noexcept;

    void divisionChosen();
    void switchTo (Swingloom::TimingDivision division);
    bool isDefaultGrid() const;
    void showConfirmation (Swingloom::TimingDivision division,
                           std::function<void()> onConfirm,
                           std::function<void()> onCancel);

    juce::Component& grid;
    PulseWeaverAudioProcessor* const processor;             // borrowed; may be null
    juce::ComboBox box { "TimingParadigm" };
    juce::Label readOut { "TimingInfo", "Steps per bar: 16" };

    JUCE_DECLARE_NON_COPYABLE (TimingDivisionSelector)
};
