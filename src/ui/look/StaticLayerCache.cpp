#include "ui/look/StaticLayerCache.h"

#include <cmath>

void StaticLayerCache::draw (juce::Graphics& g, juce::Rectangle<int> area, juce::int64 key, const LayerPainter& paintLayer)
{
    if (area.isEmpty())
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // At a fractional pixel scale the layer's origin may fall between physical pixels, where a
    // kept image would land up to half a pixel off: such a context gets the layer drawn straight.
    if (! enabled || ! (scale > 0.0f) || scale != std::round (scale))
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (area.getPosition());
        g.reduceClipRegion (area.withZeroOrigin());
        paintLayer (g);
        return;
    }

    const auto size = area.withZeroOrigin();

    if (image.isNull() || imageArea != size || imageScale != scale || imageKey != key)
    {
        const auto pixels = (size.toFloat() * scale).getSmallestIntegerContainer();
        image = juce::Image (isOpaque ? juce::Image::RGB : juce::Image::ARGB, juce::jmax (1, pixels.getWidth()), juce::jmax (1, pixels.getHeight()), true);

        juce::Graphics imageGraphics (image);
        imageGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintLayer (imageGraphics);

        imageArea = size;
        imageScale = scale;
        imageKey = key;
    }

    drawUnderClip (g, image, scale, area.getPosition());
}

void StaticLayerCache::drawUnderClip (juce::Graphics& g, const juce::Image& image, float scale, juce::Point<int> origin)
{
    // Only the part under the clip: the renderer would otherwise build an edge table of the whole
    // image for every small repaint. At the scale it was drawn at, the part lands pixel for pixel
    // and the renderer copies it.
    const auto visible = ((g.getClipBounds() - origin).toFloat() * scale).getSmallestIntegerContainer()
                             .getIntersection (image.getBounds());

    if (visible.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image.getClippedImage (visible),
                            juce::AffineTransform::translation (visible.getPosition())
                                .scaled (1.0f / scale)
                                .translated (origin));
}

void StaticLayerCache::invalidate() noexcept
{
    image = {};
}

void StaticLayerCache::setEnabled (bool shouldKeepImage) noexcept
{
    enabled = shouldKeepImage;

    if (! enabled)
        invalidate();
}

juce::int64 StaticLayerCache::makeKey (std::initializer_list<int> values) noexcept
{
    // FNV-1a over the values' bytes.
    auto hash = (juce::uint64) 0xcbf29ce484222325ull;

    for (const auto value : values)
        for (int shift = 0; shift < 32; shift += 8)
        {
            hash ^= (juce::uint64) (((juce::uint32) value >> shift) & 0xffu);
            hash *= 0x100000001b3ull;
        }

    return (juce::int64) hash;
}
