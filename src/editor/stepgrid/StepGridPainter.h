#pragma once

#include "editor/stepgrid/StepDisplayCache.h"
#include "ui/look/ShapeLayerCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GrooveEditor;
class LiveGrooveEditor;
class PulseWeaverAudioProcessor;

/** Paints a step grid, back to front: the backdrop, the ruler with its playhead, the lock toggle,
    the nudge buttons, then the step bars, the selection rings and the grouped blocks; all kept as
    one image, redrawn only where something changed. Reads the grid's public state and its display
    cache, never takes the engine's lock and places the lock toggle as it paints it.

    Message thread only. */
class StepGridPainter
{
public:
    /** Both are borrowed and outlive the painter; the processor may be null. */
    StepGridPainter (const GrooveEditor& gridToPaint, PulseWeaverAudioProcessor* processor);

    /** Paints the grid whose display cache was just rebuilt; pointer is where the mouse is in grid
        pixels, {-1, -1} outside, and lights the button under it. */
    void paint (juce::Graphics& g, juce::Point<int> pointer);

    /** Where the last paint put the lock toggle; empty before the first paint. */
    juce::Rectangle<float> getLockToggleBounds() const noexcept { return lockToggleBounds; }

    /** Off, the backdrop and everything over it are drawn straight into every paint instead of
        kept in an image brought up to date where something changed; the pixels are the same. On
        by default. */
    void setLayerCached (bool shouldCache);

private:
    LiveGrooveEditor* engine() const noexcept;

    void paintBackground (juce::Graphics& g) const;
    /** The ruler, the lock toggle and the nudge buttons, lit where the pointer is. */
    void paintControls (ShapeLayerCache::Shapes& shapes, juce::Point<int> pointer) const;
    void paintRuler (juce::Graphics& g) const;
    void paintLockToggle (juce::Graphics& g, bool hovered) const;
    void paintNudgeButton (juce::Graphics& g, int index, bool hovered) const;
    void paintSteps (ShapeLayerCache::Shapes& shapes) const;
    void paintSelectionRings (ShapeLayerCache::Shapes& shapes) const;
    void paintGroupedBlocks (ShapeLayerCache::Shapes& shapes) const;

    /** One step's bar with its rim, its timing dot and the cross of an inactive step. */
    static void paintStepBar (ShapeLayerCache::Shapes& shapes, const StepDisplayCache::Record& record, juce::Rectangle<float> bar);

    const GrooveEditor& grid;
    PulseWeaverAudioProcessor* const processor;             // borrowed; may be null
    ShapeLayerCache layer;                                  // the backdrop with everything over it on show
    juce::Rectangle<float> lockToggleBounds;                // placed by paint
};
