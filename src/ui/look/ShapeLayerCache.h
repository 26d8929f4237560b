#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <initializer_list>
#include <vector>

/** Keeps what a component draws as one opaque image: a backdrop that changes only with its size
    or layout (gradients, frames, tints) and the many small shapes over it that change with what
    the component shows (bars, outlines, dots, buttons). A paint blits the part of the image under
    its clip, so a repaint costs one copy however much it shows.

    Each paint lists its shapes, each with its bounds and the values it is drawn from. Where a
    shape came, went or changed since the image was last brought up to date, the backdrop's pixels
    are put back and every shape over them is drawn again, straight and in order, clipped to those
    places. The image therefore holds the very pixels that drawing the backdrop and the shapes
    straight into a context at the component's origin gives (its snapshot), at whole-number pixel
    scales (1, or 2 on a dense display); inside a window a curve's edge pixel may differ by a level
    or two from drawing it straight there, as it does for a component moved by a pixel. At a
    fractional scale (a window scaled to three quarters), or switched off, both are drawn straight
    into every paint.

    Message thread only (whoever paints). */
class ShapeLayerCache
{
public:
    class Shapes;
    using BackdropPainter = std::function<void (juce::Graphics&)>;
    using ShapeWalker = std::function<void (Shapes&)>;

    /** Draws the backdrop and the shapes over it into g, covering `size` from the context's
        origin. The backdrop is drawn again with paintBackdrop only when the pixel scale, the size
        or backdropKey (see StaticLayerCache::makeKey) differ from the last call's. walkShapes hands every shape the paint shows to
        the Shapes it is given, in the order they are drawn; it may be called twice a paint. The
        whole image is brought up to date, whatever the clip. */
    void draw (juce::Graphics& g, juce::Point<int> size, juce::int64 backdropKey, const BackdropPainter& paintBackdrop,
               const ShapeWalker& walkShapes);

    /** Off, every paint draws the backdrop and the shapes straight into the context and keeps
        nothing: the pixels are the same, which is how a test shows it. On by default. */
    void setEnabled (bool shouldKeepImage);

    /** How many shapes were drawn into the kept image by the last paint that brought it up to
        date: what that paint redrew. */
    int getNumShapesLastRedrawn() const noexcept { return numShapesLastRedrawn; }

private:
    /** Physical pixels a redraw's clip reaches past the places it redraws. */
    static constexpr int marginWidth = 2;

    /** The most rectangles a redraw's clip holds. */
    static constexpr size_t maxColumns = 8;

    /** One listed shape: what it is drawn from, and the physical pixels it may touch. */
    struct Entry
    {
        juce::uint64 key;
        juce::Rectangle<int> pixels;
    };

    void drawStraight (juce::Graphics& g, juce::Point<int> size, const BackdropPainter& paintBackdrop,
                       const ShapeWalker& walkShapes) const;
    void redrawBackdrop (juce::Point<int> size, float scale, juce::int64 backdropKey, const BackdropPainter& paintBackdrop);
    void bringShapesUpToDate (float scale, const ShapeWalker& walkShapes);
    void redrawShapes (float scale, const ShapeWalker& walkShapes);
    void copyBackdrop (const juce::RectangleList<int>& places);
    void saveMargin (const juce::RectangleList<int>& margin);
    void restoreMargin (const juce::RectangleList<int>& margin);

    juce::Image backdrop;                   // the backdrop alone, physical pixels
    juce::Image layer;                      // the backdrop with the shown shapes over it
    std::vector<juce::uint8> marginPixels;  // what a redraw's margin held, row by row
    juce::Point<int> keptSize;              // component pixels
    float keptScale = 0.0f;                 // physical pixels per component pixel
    juce::int64 keptKey = 0;
    std::vector<Entry> shown, listed;       // sorted by key: in the layer, and asked for by this paint
    std::vector<juce::Rectangle<int>> changedPlaces, columns; // physical pixels, this paint's
    int numShapesLastRedrawn = 0;
    bool enabled = true;
};

/** What a ShapeWalker hands its shapes to: each is drawn, listed or left alone as the paint
    needs. */
class ShapeLayerCache::Shapes
{
public:
    /** Draws shapes with paintShapes, straight into the context it is given, inside `bounds` (with
        their anti-aliased edges). values and words must hold everything the shapes depend on
        besides their bounds (sizes, colours, flags): what tells a changed shape from the one
        before. */
    template <typename Painter>
    void draw (juce::Rectangle<float> bounds, std::initializer_list<float> values,
               std::initializer_list<juce::uint32> words, Painter&& paintShapes)
    {
        switch (pass)
        {
            case Pass::listing:
                list (bounds, values, words);
                break;

            case Pass::redrawing:
                if (dirty->intersectsRectangle (toPixels (bounds)))
                {
                    ++numDrawn;
                    paintShapes (*target);
                }
                break;

            case Pass::straight:
                if (target->clipRegionIntersects (bounds.getSmallestIntegerContainer()))
                    paintShapes (*target);
                break;
        }
    }

    /** What juce::Graphics::fillEllipse draws in this colour. */
    void fillEllipse (juce::Rectangle<float> area, juce::Colour colour);

    /** What juce::Graphics::drawLine draws in this colour. */
    void drawLine (juce::Line<float> line, float lineThickness, juce::Colour colour);

private:
    friend class ShapeLayerCache;

    enum class Pass { listing, redrawing, straight };

    Shapes (Pass passToRun, float pixelScale, juce::Graphics* targetContext,
            const juce::RectangleList<int>* placesToRedraw, std::vector<Entry>* entriesToList) noexcept;

    juce::Rectangle<int> toPixels (juce::Rectangle<float> bounds) const noexcept;
    void list (juce::Rectangle<float> bounds, std::initializer_list<float> values, std::initializer_list<juce::uint32> words);

    const Pass pass;
    const float scale;
    juce::Graphics* const target;                   // redrawing and straight
    const juce::RectangleList<int>* const dirty;    // redrawing: physical pixels
    std::vector<Entry>* const entries;              // listing
    int numDrawn = 0;
};
