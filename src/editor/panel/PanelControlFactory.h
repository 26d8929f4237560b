#pragma once

#include "editor/panel/BrowserTriggerComboBox.h"
#include "model/groove/TimingDivision.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ActiveStepsSlider;
class ParameterKnob;

/** Builds the main panel's selectors, header buttons, knobs and active-steps slider with their
    names, texts, colours, ranges and tooltips. The panel adds them in the order it wants them
    stacked and wires them itself.

    Threads: message thread only; it keeps no state. */
class PanelControlFactory
{
public:
    /** Groove A's tooltip while it names no groove. */
    static constexpr const char* grooveATooltip =
        "Groove A - Select a groove from this dropdown to load it into the Groove Editor below";

    /** Velocity Pattern's tooltip while the groove plays no pattern. */
    static constexpr const char* velocityPatternTooltip =
        "Velocity Patterns - Select a pattern to apply it to the groove in the Groove Editor";

    /** Groove B's tooltip while it names no groove. */
    static constexpr const char* grooveBTooltip =
        "Groove B - Select a groove from this dropdown to combine it with the groove in the Groove A dropdown";

    /** Combination Method's tooltip while it names no method. */
    static constexpr const char* methodTooltip = "Combination Method - Select how to combine Groove A and Groove B";

    /** Combine's tooltip while it can run. */
    static constexpr const char* combineTooltip =
        "Combine - Merge Groove A and Groove B using the selected combination method";

    struct Selectors
    {
        std::unique_ptr<BrowserTriggerComboBox> grooveA, velocityPattern, grooveB, combination;
    };

    struct HeaderButtons
    {
        std::unique_ptr<juce::TextButton> combine, clear, infectify, help, undo, redo;
    };

    struct Knobs
    {
        std::unique_ptr<ParameterKnob> swing, velocityDepth, magnetism;
    };

    /** The combination selector starts empty and disabled. */
    static Selectors makeSelectors();

    /** Combine, Undo and Redo start disabled. */
    static HeaderButtons makeHeaderButtons();

    /** Swing and magnetism at 0 of -1..1, velocity depth at 100 of 0..200 %. */
    static Knobs makeKnobs();

    /** Shows 64 steps for the division until the panel sets the engine's range. */
    static std::unique_ptr<ActiveStepsSlider> makeActiveStepsSlider (Swingloom::TimingDivision division);
};
