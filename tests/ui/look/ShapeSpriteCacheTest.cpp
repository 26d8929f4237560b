/*
 * Checks a cache that keeps small painted shapes as images and puts them back in later paints. A
 * table of cases draws bars, outlines, gradients, dots and lines, and each case is painted through
 * a filled cache and through a disabled one, after which the two images must match. A separate
 * test counts the kept images as shapes leave the paint, fall outside the clip or change colour.
 * Each paint runs between beginPaint and endPaint.
 */
#include "ui/look/ShapeSpriteCache.h"
#include "ui/UiTestHarness.h"

#include <functional>

namespace
{
    using Shapes = std::function<void (ShapeSpriteCache&, juce::Graphics&, juce::Point<float>)>;

    /** Shapes as the step grid draws them, each kept on its own, some layered over others: kept or
        drawn straight, they must give the very same pixels wherever they stand within a pixel. */
    struct Case
    {
        const char* name;
        // The point is where the case's shapes start. Its fraction matters, since it decides how
        // the edges fall across the pixels.
        Shapes paint;
    };

    const juce::Colour cyan (0xFF00E5FFu);

    /** One shape as a group of its own: a filled or outlined rounded rectangle. */
    void roundedBar (ShapeSpriteCache& s, juce::Graphics& g, juce::Rectangle<float> r, float corner, float line, juce::Colour colour)
    {
        // An outline is centred on the edge, so half its width lies outside the rectangle, and one
        // more unit leaves room for soft edges. With a line of 3 the area grows by 2.5 on each
        // side. The key lists size, corner, line and colour but not the position, so equal bars at
        // different places share a key.
        s.drawGroup (g, r.expanded (line * 0.5f + 1.0f), { r.getWidth(), r.getHeight(), corner, line }, { colour.getARGB() },
                     [=] (juce::Graphics& target)
                     {
                         // The rectangle and colour are captured by value, so the lambda does not
                         // depend on the caller's variables.
                         target.setColour (colour);

                         if (line > 0.0f)
                             target.drawRoundedRectangle (r, corner, line);
                         else
                             target.fillRoundedRectangle (r, corner);
                     });
    }

    const Case cases[] = {
        { "a translucent rounded bar", [] (ShapeSpriteCache& s, juce::Graphics& g, juce::Point<float> at)
          { roundedBar (s, g, { at.x, at.y, 28.9f, 120.3f }, 2.0f, 0.0f, cyan.withAlpha ((juce::uint8) 0xE6)); } },
        { "thin and thick outlines of tall, wide and tiny bars", [] (ShapeSpriteCache& s, juce::Graphics& g, juce::Point<float> at)
          {
              roundedBar (s, g, { at.x, at.y, 28.9f, 120.3f }, 2.0f, 0.5f, cyan.withAlpha ((juce::uint8) 0x4C));
              roundedBar (s, g, { at.x + 31.3f, at.y, 7.1f, 60.7f }, 2.0f, 3.0f, cyan.withAlpha ((juce::uint8) 0x22));
              roundedBar (s, g, { at.x, at.y + 125.2f, 40.6f, 6.0f }, 3.0f, 0.8f, cyan.withAlpha ((juce::uint8) 0x66));
              // The corner radius of 3 is larger than the whole width of 2, which tests the shape
              // at its smallest.
              roundedBar (s, g, { at.x + 31.3f, at.y + 64.1f, 2.0f, 3.0f }, 3.0f, 1.0f, cyan);
          } },
        { "a gradient bar", [] (ShapeSpriteCache& s, juce::Graphics& g, juce::Point<float> at)
          {
              const juce::Rectangle<float> bar (at.x, at.y, 10.2f, 77.7f);
              // The colour list is empty because both gradient colours are constants, so size
              // alone tells these bars apart within the case.
              s.drawGroup (g, bar.expanded (1.0f), { bar.getWidth(), bar.getHeight() }, {}, [bar] (juce::Graphics& target)
              {
                  // The gradient's end points come from the bar, so the colours move along with
                  // it.
                  target.setGradientFill (juce::ColourGradient (cyan.withAlpha (0.855f), bar.getCentreX(), bar.getY(),
                                                                cyan.withAlpha (0.675f), bar.getCentreX(), bar.getBottom(), false));
                  target.fillRoundedRectangle (bar, 3.0f);
              });
          } },
        { "a bar, its rim, a dot, the dot's core and a cross, each over the last", [] (ShapeSpriteCache& s, juce::Graphics& g, juce::Point<float> at)
          {
              const juce::Rectangle<float> bar (at.x, at.y, 10.2f, 77.7f);
              roundedBar (s, g, bar, 3.0f, 0.0f, cyan.withAlpha (0.8f));
              roundedBar (s, g, bar, 3.0f, 0.8f, cyan.withAlpha (0.36f));
              s.fillEllipse (g, juce::Rectangle<float> (9.0f, 9.0f).withCentre (bar.getCentre()), juce::Colour (0xCCFF6600u));
              // The core sits 1.62 to the right of the dot's centre and so has its own fraction of
              // a pixel. Its far edge is at 1.62 + 1.8 = 3.42, still inside the dot's radius of
              // 4.5.
              s.fillEllipse (g, juce::Rectangle<float> (3.6f, 3.6f).withCentre (bar.getCentre()).translated (1.62f, 0.0f), juce::Colour (0xCC0A0A0Fu));
              // The two diagonals are translucent and cross over everything before them, so an
              // error in any lower layer would show through.
              s.drawLine (g, { bar.getX(), bar.getY(), bar.getRight(), bar.getBottom() }, 1.0f, juce::Colour (0x800A0A0Fu));
              s.drawLine (g, { bar.getRight(), bar.getY(), bar.getX(), bar.getBottom() }, 1.0f, juce::Colour (0x800A0A0Fu));
          } },
    };

    /** A backdrop with something to blend over: a gradient from dark blue to grey. */
    juce::Image backdrop (juce::Image::PixelFormat format, float scale)
    {
        juce::Image image (format, juce::roundToInt (240 * scale), juce::roundToInt (200 * scale), true);
        juce::Graphics g (image);
        // No transform is set here, so the gradient's end is scaled by hand to reach the right
        // edge: at scale 1.5 the image is 360 pixels wide and the gradient ends at 360.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0F0F40u), 0.0f, 0.0f, juce::Colour (0xFF808080u), 240.0f * scale, 0.0f, false));
        g.fillAll();
        return image;
    }

    /** The shapes at a few positions within a pixel, two of them a whole number of pixels apart,
        one reaching past the image's left edge (drawn straight), after others are kept. */
    juce::Image paintThrough (ShapeSpriteCache& cache, const Case& c, juce::Image::PixelFormat format, float scale)
    {
        auto image = backdrop (format, scale);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        cache.beginPaint();

        // The second and third points are 100 and 40 apart, so they share the same fraction. At
        // scale 1.5 the distances become 150 and 60, which are still whole.
        for (const auto at : { juce::Point<float> (7.0f, 5.0f), juce::Point<float> (50.3f, 9.71f), juce::Point<float> (150.3f, 49.71f),
                               juce::Point<float> (101.77f, 20.5f), juce::Point<float> (-3.5f, 30.25f) })
            c.paint (cache, g, at);

        cache.endPaint();
        return image;
    }

    // Empty, since the test needs nothing but the case it gets as its parameter.
    class KeptShape : public testing::TestWithParam<Case> {};
}

TEST_P (KeptShape, GivesThePixelsOfDrawingStraight)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const float scale : { 1.0f, 2.0f, 1.5f })
        {
            // New caches for each format and scale, so no image from another combination can be
            // reused.
            ShapeSpriteCache kept, straight;
            // When disabled, the cache draws each shape directly, which gives the reference image.
            straight.setEnabled (false);
            paintThrough (kept, GetParam(), format, scale);             // keeps the images
            const auto fromKept = paintThrough (kept, GetParam(), format, scale);

            EXPECT_TRUE (UiTest::sameImage (fromKept, paintThrough (straight, GetParam(), format, scale)))
                << GetParam().name << " at scale " << scale << (format == juce::Image::RGB ? " over RGB" : " over ARGB");
        }
}

// Test names may hold only letters, digits and underscores, so the cases are numbered, and the
// readable name appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P (Shapes, KeptShape, testing::ValuesIn (cases),
                          [] (const testing::TestParamInfo<Case>& info) { return "case" + std::to_string (info.index); });

TEST (ShapeSpriteCache, KeepsWhatThePaintShowedAndForgetsTheRest)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    ShapeSpriteCache cache;

    const auto paint = [&] (std::initializer_list<juce::Colour> colours, juce::Rectangle<int> clip)
    {
        juce::Graphics g (image);
        // The clip stands for the part of a component that is being repainted.
        g.reduceClipRegion (clip);
        cache.beginPaint();
        float x = 2.0f;

        for (const auto colour : colours)
        {
            // The bars start at x = 2, 32 and 62, each 12 wide, so their drawing areas do not
            // overlap.
            roundedBar (cache, g, { x, 10.5f, 12.0f, 40.0f }, 2.0f, 0.0f, colour);
            x += 30.0f;
        }

        cache.endPaint();
    };

    paint ({ juce::Colours::red, juce::Colours::green, juce::Colours::blue }, image.getBounds());
    EXPECT_EQ (cache.getNumKept(), 3);

    // This clip ends at x = 20 and reaches only the red bar. Green and blue are still drawn by the
    // caller, merely out of sight, and must be kept.
    paint ({ juce::Colours::red, juce::Colours::green, juce::Colours::blue }, { 0, 0, 20, 100 });
    EXPECT_EQ (cache.getNumKept(), 3) << "a paint of one corner keeps the shapes it did not reach";

    // The clip covers the whole image again, so green and blue are missing because they were not
    // drawn, and their images go.
    paint ({ juce::Colours::red }, image.getBounds());
    EXPECT_EQ (cache.getNumKept(), 1) << "shapes no longer shown are let go";

    paint ({ juce::Colours::yellow }, image.getBounds());
    // Yellow adds an image and red, no longer drawn, loses its own, so the count stays at one.
    EXPECT_EQ (cache.getNumKept(), 1);
    // The pixel lies well inside the bar, which spans x 2 to 14 and y 10.5 to 50.5, so no soft
    // edge changes its colour.
    EXPECT_EQ (image.getPixelAt (8, 30), juce::Colours::yellow) << "the same shape in another colour is another image";
}
