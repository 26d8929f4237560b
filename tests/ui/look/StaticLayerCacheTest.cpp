/*
 * Checks that a layer kept by StaticLayerCache gives the same pixels as painting it directly, and
 * that it is repainted only when needed. The parameterised test paints one sample twice through a
 * cache and once straight, then compares the last cached result with the straight one. A second
 * test counts painter calls while size, key, pixel scale and the enabled state change in sequence,
 * so each expected count builds on the steps before it. The last covers how keys are made from
 * lists of values.
 */
#include "ui/look/Fonts.h"
#include "ui/look/StaticLayerCache.h"
#include "ui/UiTestHarness.h"

namespace
{
    /** What backdrops are made of, at fractional positions: gradients, anti-aliased strokes, text
        and translucent fills. An opaque layer starts with an opaque fill; a translucent one leaves
        its lower part see-through. */
    void paintSample (juce::Graphics& g, bool opaque, int width, int height)
    {
        const auto w = (float) width, h = (float) height;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0F0F15u), 0.0f, 0.0f,
                                                 juce::Colour (opaque ? 0xFF080810u : 0xC0080810u), 0.0f, h, false));
        g.fillAll();
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x6600D4FFu), w / 2.0f, 20.0f,
                                                 juce::Colours::transparentBlack, w / 2.0f, h - 20.0f, true));
        g.fillAll();
        g.setColour (juce::Colour (0x3300FFFFu));
        g.drawRoundedRectangle (1.3f, 2.7f, w - 5.1f, h - 4.4f, 3.0f, 0.5f);
        g.fillRoundedRectangle (10.4f, 12.6f, 33.3f, 20.2f, 2.0f);
        g.setColour (juce::Colour (0x99E0E0F0u));
        g.setFont (Swingloom::Fonts::getFont (11.0f));
        g.drawText ("swingloom 1.0", juce::Rectangle<float> (12.5f, h - 20.0f, 90.0f, 14.0f), juce::Justification::centredLeft, true);
    }

    // The declared layer kind and what is really painted are separate fields, so a case can make
    // them disagree.
    struct Case
    {
        const char* name;
        StaticLayerCache::Layer layer;
        bool opaquePainting;
        juce::Image::PixelFormat destination;
        float scale;
    };

    // The fifth case declares the layer opaque but paints it translucent. The destination is an
    // RGB image cleared to black, so the see-through part has to come out as if blended over
    // black.
    const Case cases[] = {
        { "translucent over a transparent image",       StaticLayerCache::Layer::translucent, false, juce::Image::ARGB, 1.0f },
        { "translucent over a black window",            StaticLayerCache::Layer::translucent, false, juce::Image::RGB,  1.0f },
        { "opaque over a transparent image",            StaticLayerCache::Layer::opaque,      true,  juce::Image::ARGB, 1.0f },
        { "opaque over a black window",                 StaticLayerCache::Layer::opaque,      true,  juce::Image::RGB,  1.0f },
        { "opaque-declared translucent over black",     StaticLayerCache::Layer::opaque,      false, juce::Image::RGB,  1.0f },
        { "opaque on a display of twice the pixels",    StaticLayerCache::Layer::opaque,      true,  juce::Image::ARGB, 2.0f },
    };

    class KeptLayer : public testing::TestWithParam<Case> {};

    /** The layer drawn at (7, 5) of a 160 x 90 image, through the cache or straight. */
    juce::Image paintThrough (StaticLayerCache& cache, const Case& c, bool throughCache)
    {
        const juce::Rectangle<int> area (7, 5, 120, 70);
        // The image grows with the scale, 320 x 180 pixels at 2.0, while the transform below keeps
        // the painting in the same logical coordinates.
        juce::Image image (c.destination, juce::roundToInt (160 * c.scale), juce::roundToInt (90 * c.scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (c.scale));
        const auto painter = [&c, area] (juce::Graphics& layer) { paintSample (layer, c.opaquePainting, area.getWidth(), area.getHeight()); };

        if (throughCache)
        {
            // The key stays 1, so a second call with the same cache and case can reuse the layer
            // from the first.
            cache.draw (g, area, 1, painter);
        }
        else
        {
            // Does by hand what the cache does for its painter: puts the layer's corner at (0, 0)
            // and confines it to the area. The origin must move first because the clip is given in
            // the new coordinates. Without the clip, the sample's fillAll would flood the whole
            // image.
            g.setOrigin (area.getPosition());
            g.reduceClipRegion (area.withZeroOrigin());
            painter (g);
        }

        return image;
    }
}

TEST_P (KeptLayer, GivesThePixelsOfDrawingStraight)
{
    StaticLayerCache cache (GetParam().layer);
    paintThrough (cache, GetParam(), true);            // draws the kept image
    // Only this second pass is compared, since the first may show the painter's direct output
    // rather than the kept image.
    const auto kept = paintThrough (cache, GetParam(), true);
    const auto straight = paintThrough (cache, GetParam(), false);

    EXPECT_TRUE (UiTest::sameImage (kept, straight)) << GetParam().name;
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so tests are named
// by index and the readable case name appears in the failure message.
INSTANTIATE_TEST_SUITE_P (StaticLayerCache, KeptLayer, testing::ValuesIn (cases),
                          [] (const auto& info) { return std::to_string (info.index); });

TEST (StaticLayerCache, DrawsTheLayerAgainOnlyWhenItsSizeScaleOrKeyChange)
{
    StaticLayerCache cache;
    int draws = 0;
    const auto painter = [&draws] (juce::Graphics& g) { ++draws; g.fillAll (juce::Colours::teal); };
    juce::Image image (juce::Image::ARGB, 200, 100, true);

    const auto drawAt = [&] (juce::Rectangle<int> area, juce::int64 key, float scale)
    {
        // A fresh context for each draw keeps the scale transforms from multiplying with one
        // another.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        cache.draw (g, area, key, painter);
    };

    drawAt ({ 0, 0, 50, 40 }, 1, 1.0f);
    drawAt ({ 0, 0, 50, 40 }, 1, 1.0f);
    drawAt ({ 30, 20, 50, 40 }, 1, 1.0f);              // moved, same size: the same pixels
    EXPECT_EQ (draws, 1);

    // From here each step changes one thing and repeats the rest, so a rise in the count has a
    // single cause.
    drawAt ({ 0, 0, 60, 40 }, 1, 1.0f);
    EXPECT_EQ (draws, 2) << "a new size";

    drawAt ({ 0, 0, 60, 40 }, 2, 1.0f);
    EXPECT_EQ (draws, 3) << "a new key";

    drawAt ({ 0, 0, 60, 40 }, 2, 2.0f);
    drawAt ({ 0, 0, 60, 40 }, 2, 2.0f);
    EXPECT_EQ (draws, 4) << "a new pixel scale";

    // The draw after this repeats the previous arguments exactly, so only the invalidation can
    // cause the repaint.
    cache.invalidate();
    drawAt ({ 0, 0, 60, 40 }, 2, 2.0f);
    EXPECT_EQ (draws, 5) << "forgotten";

    // Neither of the two draws is kept, so the count goes from 5 to 7.
    drawAt ({ 0, 0, 60, 40 }, 2, 0.75f);
    drawAt ({ 0, 0, 60, 40 }, 2, 0.75f);
    EXPECT_EQ (draws, 7) << "a fractional scale draws straight every time";

    // The same size, key and scale were served from the kept image earlier; now both draws call
    // the painter, taking the count from 7 to 9.
    cache.setEnabled (false);
    drawAt ({ 0, 0, 60, 40 }, 2, 2.0f);
    drawAt ({ 0, 0, 60, 40 }, 2, 2.0f);
    EXPECT_EQ (draws, 9) << "switched off, every draw paints straight";

    // The key is new and the cache is still switched off, so only the zero width can keep the
    // painter from being called.
    drawAt ({ 0, 0, 0, 40 }, 3, 1.0f);
    EXPECT_EQ (draws, 9) << "an empty area draws nothing";
}

TEST (StaticLayerCache, KeysDifferWithAnyValueOrOrder)
{
    EXPECT_EQ (StaticLayerCache::makeKey ({ 1, 2, 3 }), StaticLayerCache::makeKey ({ 1, 2, 3 }));
    EXPECT_NE (StaticLayerCache::makeKey ({ 1, 2, 3 }), StaticLayerCache::makeKey ({ 1, 2, 4 }));
    // The same values in another order rule out a plain sum, which would be 6 for both.
    EXPECT_NE (StaticLayerCache::makeKey ({ 1, 2, 3 }), StaticLayerCache::makeKey ({ 3, 2, 1 }));
    // The number of values counts too: an extra zero must change the key although it adds nothing
    // to a sum.
    EXPECT_NE (StaticLayerCache::makeKey ({ 0 }), StaticLayerCache::makeKey ({ 0, 0 }));
}
