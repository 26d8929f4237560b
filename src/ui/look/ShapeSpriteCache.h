#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>

/** Draws the small shapes a component paints many times over (bars, outlines, dots, rings), each
    from a kept image blitted at a whole-pixel position instead of from paths built and filled
    every paint. A shape is kept per size, colour and position, so a paint after an edit draws
    only the shapes the edit changed.

    A kept single shape (fillEllipse, drawLine) gives the very pixels of drawing it straight: both
    blend the same premultiplied colour into what lies beneath. The image is drawn on a canvas at
    the shape's own coordinates, so that its curves meet the same pixel edges as they do drawn
    straight into a context at the origin (a component's snapshot); inside a window, where the
    context's origin lies elsewhere, a curve may come out a shade different on an edge pixel, as
    it does when a shape moves by a pixel. A group of shapes kept as one image (a bar with its
    outline) is blended at once, which may move a channel of a pixel where two of them overlap by a
    few levels. At a pixel scale that is not a whole number, and for shapes reaching left of or
    above the context's origin, the shapes are drawn straight.

    Images no paint asked for are let go at the end of the paint, so the cache holds what the
    component shows, and a canvas as large as the component to draw new shapes on.

    Message thread only (whoever paints). */
class ShapeSpriteCache
{
public:
    /** Call before a paint's shapes: starts counting which images that paint uses. */
    void beginPaint() noexcept;

    /** Call after a paint's shapes: lets go of the images the paint did not ask for. */
    void endPaint();

    /** Draws shapes that overlap one another at most on their anti-aliased edges (a bar, its
        outline and its highlight) as one kept image. paintShapes draws them straight into a
        context, inside `bounds`; values and words must hold everything they depend on besides
        where they stand (sizes, colours, flags). */
    template <typename Painter>
    void drawGroup (juce::Graphics& g, juce::Rectangle<float> bounds, std::initializer_list<float> values,
                    std::initializer_list<juce::uint32> words, Painter&& paintShapes)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const bool visible = g.clipRegionIntersects (bounds.getSmallestIntegerContainer());
        const auto origin = originOf (bounds);

        if (! enabled || ! isWholeScale (scale) || origin.x < 0 || origin.y < 0)
        {
            if (visible)
                paintShapes (g);

            return;
        }

        // Looked up even when clipped away, so that a partial paint keeps what it does not show.
        const auto key = makeKey (bounds, origin, scale, values, words);
        const auto* sprite = find (key);

        if (! visible)
            return;

        if (sprite == nullptr)
            sprite = &keep (key, bounds, origin, scale, g.getClipBounds(), paintShapes);

        blit (g, *sprite, origin, scale);
    }

    /** What juce::Graphics::fillEllipse draws in this colour. */
    void fillEllipse (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

    /** What juce::Graphics::drawLine draws in this colour. */
    void drawLine (juce::Graphics& g, juce::Line<float> line, float lineThickness, juce::Colour colour);

    /** Off, every shape is drawn straight and nothing is kept. On by default. */
    void setEnabled (bool shouldKeepImages);

    /** How many images are kept now. */
    int getNumKept() const noexcept { return (int) sprites.size(); }

private:
    struct Sprite
    {
        juce::Image image;
        juce::uint32 lastPaint = 0;
    };

    using ShapePainter = std::function<void (juce::Graphics&)>;

    static bool isWholeScale (float scale) noexcept;
    static juce::Point<int> originOf (juce::Rectangle<float> bounds) noexcept;
    static juce::uint64 makeKey (juce::Rectangle<float> bounds, juce::Point<int> origin, float scale,
                                 std::initializer_list<float> values, std::initializer_list<juce::uint32> words) noexcept;
    static void blit (juce::Graphics& g, const juce::Image& sprite, juce::Point<int> origin, float scale);

    /** The kept image for the key, marked as used by this paint, or null. */
    const juce::Image* find (juce::uint64 key) noexcept;

    /** Draws the shapes on the canvas at their own coordinates and keeps the pixels of bounds; the
        canvas is made large enough for the whole of what the paint shows at once. */
    const juce::Image& keep (juce::uint64 key, juce::Rectangle<float> bounds, juce::Point<int> origin, float scale,
                             juce::Rectangle<int> shown, const ShapePainter& paintShapes);

    std::unordered_map<juce::uint64, Sprite> sprites;
    juce::Image canvas;                             // physical pixels from the context's origin
    std::unique_ptr<juce::Graphics> canvasGraphics; // draws on the canvas at canvasScale
    float canvasScale = 0.0f;
    juce::uint32 currentPaint = 0;
    bool enabled = true;
};
