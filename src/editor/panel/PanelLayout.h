#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the main panel's children go, as a pure function of the panel's size. Every figure is
    given at the design size (the window scales the panel); at smaller sizes what does not fit
    is squeezed to nothing from the right and from the bottom.

    Threads: any; it keeps no state. */
class PanelLayout
{
public:
    struct Bounds
    {
        juce::Rectangle<int> sectionLabels;     // above the selector row; the captions
        juce::Rectangle<int> grooveA, strandSlot, grooveB, method, combine, velocityPattern, clear, infectify;
        juce::Rectangle<int> exportButton, help, redo, undo, save;
        juce::Rectangle<int> swing, velocityDepth, magnetism;
        juce::Rectangle<int> activeSteps, stepEditor;
        juce::Rectangle<int> dropZone, microtiming;  // side by side
        juce::Rectangle<int> dropZoneAlone;         // the whole bottom row, without a microtiming panel
    };

    /** The bounds at this size; without the export button the right group starts at the edge.
        While a block is shown the drop zone gives room to the microtiming panel. */
    static Bounds compute (int width, int height, bool withExportButton, bool blockShown);

    PanelLayout() = delete;
};
