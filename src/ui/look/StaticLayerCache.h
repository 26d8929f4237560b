#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <initializer_list>

/** What a component draws the same way until its size or layout changes (artwork, gradients,
    grain, frames, backdrops), kept as an image at the pixel scale it is shown at and drawn again
    only when that scale, its size or its key change.

    The kept image gives exactly the pixels that drawing the layer straight into the context would:
    wherever the layer is opaque, and where it is not, over the black or transparent background a
    component paints over first. That holds at whole-number pixel scales (1, or 2 on a dense
    display); at a fractional one (a window scaled to three quarters, say) the layer is drawn
    straight into every paint.

    Message thread only (whoever paints). */
class StaticLayerCache
{
public:
    using LayerPainter = std::function<void (juce::Graphics&)>;

    /** An opaque layer is kept without an alpha channel, which is quicker to draw, and drawn over
        black: what it leaves translucent shows black, as an opaque component's paint does over
        the cleared window. */
    enum class Layer { translucent, opaque };

    explicit StaticLayerCache (Layer kind = Layer::translucent) noexcept : isOpaque (kind == Layer::opaque) {}

    /** Draws the layer covering `area` (in the context's coordinates) into g, first redrawing the
        kept image with paintLayer when the context's pixel scale, the area's size or the key
        differ from the last call's. paintLayer draws in the area's own coordinates. */
    void draw (juce::Graphics& g, juce::Rectangle<int> area, juce::int64 key, const LayerPainter& paintLayer);

    /** Forgets the kept image: the next draw redraws the layer. */
    void invalidate() noexcept;

    /** Off, every draw paints the layer straight into the context and keeps nothing: the pixels
        are the same, which is how a test shows it. On by default. */
    void setEnabled (bool shouldKeepImage) noexcept;

    /** Draws the part of an image kept at `scale` physical pixels per unit, its top left at origin,
        that lies under g's clip: pixel for pixel, when g's pixel scale is the image's. */
    static void drawUnderClip (juce::Graphics& g, const juce::Image& image, float scale, juce::Point<int> origin);

    /** A key made of the values the layer depends on besides its size and scale. */
    static juce::int64 makeKey (std::initializer_list<int> values) noexcept;

private:
    juce::Image image;
    juce::Rectangle<int> imageArea;     // in the area's own coordinates: its size, at origin 0
    float imageScale = 0.0f;            // physical pixels per component pixel when it was drawn
    juce::int64 imageKey = 0;
    const bool isOpaque;
    bool enabled = true;
};
