#include "ui/look/ShapeLayerCache.h"
#include "ui/UiTestHarness.h"

#include <cmath>
#include <vector>

namespace
{
const juce::Colour cyan (0xFF00E5FFu);
const juce::Colour orange (0xCCFF6600u);
const juce::Colour dark (0xCC0A0A0Fu);

/** One shape as the step grid draws them: a rounded bar (filled, or outlined when line > 0), a
    filled dot or a line. */
struct Shape
{
    enum Kind { bar, dot, line } kind;
    juce::Rectangle<float> area;
    juce::Colour colour;
    float lineWidth = 0.0f;
};

using Frame = std::vector<Shape>;

constexpr juce::Point<int> size { 240, 200 };

void walk (const Frame& frame, ShapeLayerCache::Shapes& shapes)
{
    for (const auto& shape : frame)
    {
        const auto r = shape.area;

        switch (shape.kind)
        {
            case Shape::bar:
                shapes.draw (r.expanded (shape.lineWidth * 0.5f + 1.0f), { shape.lineWidth }, { shape.colour.getARGB() },
                             [shape] (juce::Graphics& g)
                             {
                                 g.setColour (shape.colour);

                                 if (shape.lineWidth > 0.0f)
                                     g.drawRoundedRectangle (shape.area, 3.0f, shape.lineWidth);
                                 else
                                     g.fillRoundedRectangle (shape.area, 3.0f);
                             });
                break;

            case Shape::dot:
                shapes.fillEllipse (r, shape.colour);
                break;

            case Shape::line:
                shapes.drawLine ({ r.getX(), r.getY(), r.getRight(), r.getBottom() }, shape.lineWidth, shape.colour);
                break;
        }
    }
}

/** A backdrop with something to blend over: a gradient from dark blue to grey, and a frame. */
void paintBackdrop (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0F0F40u), 0.0f, 0.0f, juce::Colour (0xFF808080u),
                                             (float) size.x, 0.0f, false));
    g.fillAll();
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawRoundedRectangle (1.0f, 1.0f, (float) size.x - 2.0f, (float) size.y - 2.0f, 3.0f, 0.5f);
}

/** Paints a frame through the cache into a context whose origin stands at `at` in the image, as
    a component's does inside its window; clip is in the frame's own coordinates. */
void paint (ShapeLayerCache& cache, juce::Image& image, juce::Point<int> at, float scale, const Frame& frame,
            juce::Rectangle<int> clip = { 0, 0, size.x, size.y }, juce::int64 backdropKey = 1)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setOrigin (at);
    g.reduceClipRegion (clip);
    cache.draw (g, size, backdropKey, paintBackdrop, [&frame] (ShapeLayerCache::Shapes& shapes) { walk (frame, shapes); });
}

/** What a kept layer shows: at a whole-number scale, the frame drawn straight into a context at
    the image's origin, as a component's snapshot shows it, then moved to `at` (drawn straight at
    `at`, a curve's edge pixel may come out a level or two different, as it does for a component
    moved by a pixel); at another scale, the frame drawn straight at `at`. */
juce::Image paintStraight (juce::Image::PixelFormat format, juce::Point<int> at, float scale, const Frame& frame)
{
    ShapeLayerCache straight;
    straight.setEnabled (false);
    const auto pixels = [scale] (int length) { return juce::roundToInt ((float) length * scale); };
    const bool whole = scale == std::round (scale);

    juce::Image atOrigin (format, pixels (size.x + 20), pixels (size.y + 20), true);
    paint (straight, atOrigin, whole ? juce::Point<int>() : at, scale, frame);

    if (! whole)
        return atOrigin;

    juce::Image moved (format, atOrigin.getWidth(), atOrigin.getHeight(), true);

    for (int y = 0; y < pixels (size.y); ++y)
        for (int x = 0; x < pixels (size.x); ++x)
            moved.setPixelAt (x + pixels (at.x), y + pixels (at.y), atOrigin.getPixelAt (x, y));

    return moved;
}

/** Shapes one over another, a fraction of a pixel off the grid, one reaching past the left edge. */
const Frame first {
    { Shape::bar, { 10.3f, 40.7f, 10.2f, 120.3f }, cyan.withAlpha (0.8f) },
    { Shape::bar, { 10.3f, 40.7f, 10.2f, 120.3f }, cyan.withAlpha (0.36f), 0.8f },
    { Shape::dot, juce::Rectangle<float> (9.0f, 9.0f).withCentre ({ 15.4f, 100.85f }), orange },
    { Shape::dot, juce::Rectangle<float> (3.6f, 3.6f).withCentre ({ 17.0f, 100.85f }), dark },
    { Shape::bar, { 30.0f, 60.0f, 28.9f, 100.3f }, cyan.withAlpha ((juce::uint8) 0xE6) },
    { Shape::bar, { 29.0f, 58.0f, 30.9f, 104.3f }, cyan.withAlpha ((juce::uint8) 0xCC), 1.0f },
    { Shape::line, { 70.5f, 150.2f, 9.6f, 8.0f }, dark.withAlpha ((juce::uint8) 0x80), 1.0f },
    { Shape::line, { 90.0f, 120.0f, 60.0f, 30.0f }, cyan.withAlpha (0.5f), 3.0f },
    { Shape::bar, { -4.5f, 170.25f, 40.6f, 6.0f }, cyan.withAlpha ((juce::uint8) 0x66), 3.0f },
    { Shape::bar, { 200.0f, 30.0f, 50.0f, 100.0f }, orange },
    { Shape::dot, { 220.0f, 60.0f, 3.0f, 3.0f }, cyan },
};

/** The same shapes after an edit of each kind: one moved by a fraction of a pixel, one recoloured,
    the dot over the first bar changed (the bar under it must show again), a dot inside a wide bar
    recoloured (only a part of the bar is redrawn), one gone, one new. */
Frame edited()
{
    auto frame = first;
    frame[4].area = frame[4].area.translated (0.4f, -7.3f);
    frame[5].colour = orange;
    frame[10].colour = dark;
    frame[2].area = juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ 15.4f, 90.0f });
    frame.erase (frame.begin() + 7);
    frame.push_back ({ Shape::dot, { 120.0f, 80.0f, 10.0f, 10.0f }, cyan });
    return frame;
}

/** Bars side by side, one apart from another: what a grid of steps draws. */
Frame row (int count, juce::Colour colour = cyan)
{
    Frame frame;

    for (int i = 0; i < count; ++i)
        frame.push_back ({ Shape::bar, { 5.0f + 20.0f * (float) i, 60.0f, 12.0f, 90.0f }, colour });

    return frame;
}
} // namespace

TEST (ShapeLayerCache, EveryPaintGivesThePixelsOfDrawingStraight)
{
    // At 1.5 the layer is drawn straight; at 1 and 2 it is kept and brought up to date.
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const float scale : { 1.0f, 2.0f, 1.5f })
            for (const auto at : { juce::Point<int>(), juce::Point<int> (13, 7) })
            {
                ShapeLayerCache cache;
                const auto context = juce::String (format == juce::Image::RGB ? "RGB" : "ARGB") + " at scale "
                                     + juce::String (scale) + ", origin " + at.toString();

                for (const auto& [name, frame] : { std::pair<const char*, Frame> { "first", first },
                                                   { "unchanged", first },
                                                   { "edited", edited() },
                                                   { "back", first },
                                                   { "empty", {} },
                                                   { "refilled", edited() } })
                {
                    juce::Image image (format, juce::roundToInt ((float) (size.x + 20) * scale),
                                       juce::roundToInt ((float) (size.y + 20) * scale), true);
                    paint (cache, image, at, scale, frame);
                    EXPECT_TRUE (UiTest::sameImage (image, paintStraight (format, at, scale, frame))) << name << ", " << context;
                }
            }
}

TEST (ShapeLayerCache, RedrawsOnlyTheShapesWhereSomethingChanged)
{
    ShapeLayerCache cache;
    juce::Image image (juce::Image::ARGB, size.x, size.y, true);

    paint (cache, image, {}, 1.0f, row (10));
    EXPECT_EQ (cache.getNumShapesLastRedrawn(), 10) << "the first paint draws them all";

    paint (cache, image, {}, 1.0f, row (10));
    EXPECT_EQ (cache.getNumShapesLastRedrawn(), 0) << "nothing changed";

    auto oneTaller = row (10);
    oneTaller[3].area.setTop (50.0f);
    paint (cache, image, {}, 1.0f, oneTaller);
    EXPECT_EQ (cache.getNumShapesLastRedrawn(), 1);

    auto twoOverlapping = oneTaller;
    twoOverlapping.push_back ({ Shape::dot, { 68.0f, 100.0f, 9.0f, 9.0f }, orange });
    paint (cache, image, {}, 1.0f, twoOverlapping);
    EXPECT_EQ (cache.getNumShapesLastRedrawn(), 2) << "the new dot and the bar under it";

    paint (cache, image, {}, 1.0f, row (10, orange));
    EXPECT_EQ (cache.getNumShapesLastRedrawn(), 10) << "every bar recoloured";

    paint (cache, image, {}, 1.0f, row (10, orange), { 0, 0, size.x, size.y }, 2);
    EXPECT_EQ (cache.getNumShapesLastRedrawn(), 10) << "a new backdrop";
}

TEST (ShapeLayerCache, APaintOfAPartShowsOnlyThatPartAndBringsTheWholeImageUpToDate)
{
    const auto straightFirst = paintStraight (juce::Image::ARGB, {}, 1.0f, first);
    const auto straightEdited = paintStraight (juce::Image::ARGB, {}, 1.0f, edited());

    for (const auto& [name, clip] : { std::pair<const char*, juce::Rectangle<int>> { "a strip above the shapes", { 0, 0, size.x, 15 } },
                                      { "one corner", { 0, 150, 30, 50 } } })
    {
        ShapeLayerCache cache;
        juce::Image image (juce::Image::ARGB, size.x + 20, size.y + 20, true);
        paint (cache, image, {}, 1.0f, first);
        paint (cache, image, {}, 1.0f, edited(), clip);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y), (clip.contains (x, y) ? straightEdited : straightFirst).getPixelAt (x, y))
                    << name << ", at " << x << ", " << y;

        paint (cache, image, {}, 1.0f, edited());
        EXPECT_EQ (cache.getNumShapesLastRedrawn(), 0) << name;
        EXPECT_TRUE (UiTest::sameImage (image, straightEdited)) << name;
    }
}
