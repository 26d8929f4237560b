#pragma once

#include "editor/stepgrid/StepDisplayCache.h"
#include "ui/look/ShapeSpriteCache.h"
#include "ui/look/StaticLayerCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GrooveEditor;
class LiveGrooveEditor;
class PulseWeaverAudioProcessor;

/** Paints a step grid, back to front: the backdrop (kept as an image per size and visible window),
    the ruler with its playhead, the lock toggle, the nudge buttons, then the step bars, the
    selection rings and the grouped blocks (their shapes kept as small images and blitted). Reads
    the grid's public state and its display cache, never takes the engine's lock and places the
    lock toggle as it paints it.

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

    /** Off, the backdrop is drawn straight into every paint instead of once per size into a kept
        image; the pixels are the same. On by default. */
    void setBackdropCached (bool shouldCache) noexcept;

    /** Off, the step bars, rings and blocks are drawn straight instead of blitted from kept images
        of their shapes; the pixels differ by a few levels at most, where a bar's or block's outline
        overlaps its fill. On by default. */
    void setShapesCached (bool shouldCache);

private:
    LiveGrooveEditor* engine() const noexcept;

    /** Where the step bars, rings and blocks can paint: the grid below the ruler. */
    juce::Rectangle<int> getStepLayerArea() const;

    void paintBackground (juce::Graphics& g) const;
    void paintRuler (juce::Graphics& g) const;
    void paintLockToggle (juce::Graphics& g, juce::Point<int> pointer);
    void paintNudgeButtons (juce::Graphics& g, juce::Point<int> pointer) const;
    void paintSteps (juce::Graphics& g);
    void paintSelectionRings (juce::Graphics& g);
    void paintGroupedBlocks (juce::Graphics& g);

    /** One step's bar with its rim, its timing dot and the cross of an inactive step. */
    void paintStepBar (juce::Graphics& g, const StepDisplayCache::Record& record, juce::Rectangle<float> bar);

    const GrooveEditor& grid;
    PulseWeaverAudioProcessor* const processor;             // borrowed; may be null
    StaticLayerCache backdrop { StaticLayerCache::Layer::opaque }; // paintBackground's pixels, per size and visible window
    ShapeSpriteCache shapes;                                // the step bars', rings' and blocks' shapes on show
    juce::Rectangle<float> lockToggleBounds;                // placed by paintLockToggle
};
