/*
 * Keeps small painted shapes as images in a map and blits them on later paints instead of filling
 * their paths again. Within a beginPaint/endPaint pair, fillEllipse and drawLine hand bounds, key
 * values and a painter to drawGroup, which looks the key up with find, has keep draw a missing
 * image on the shared canvas, and calls blit. The paint counter links the steps: find and keep
 * stamp it on the image used, and endPaint drops images with another stamp.
 */
#include "ui/look/ShapeSpriteCache.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
/** What a kept image of a single shape shows, part of its key; groups are told apart by their
    own words. */
enum Kind : juce::uint32
{
    filledEllipse = 0x5350e111,
    line
};

juce::uint64 mix (juce::uint64 hash, juce::uint32 value) noexcept
{
    // FNV-1a over the value's bytes.
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Takes the low byte first whatever the machine's byte order: 0x0102 feeds 02, 01, 00, 00.
        hash ^= (juce::uint64) ((value >> shift) & 0xffu);
        hash *= 0x100000001b3ull;
    }

    return hash;
}

juce::uint32 bitsOf (float value) noexcept
{
    juce::uint32 bits = 0;
    // Copies the bits instead of converting the number, so 0.25 and 0.5 stay distinct where a cast
    // to an integer would make both 0.
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

void ShapeSpriteCache::beginPaint() noexcept
{
    // Images kept so far now carry an older number, so they count as unused until find stamps them
    // again.
    ++currentPaint;
}

void ShapeSpriteCache::endPaint()
{
    // erase returns the following iterator, because the erased one may no longer be advanced.
    for (auto it = sprites.begin(); it != sprites.end();)
        it = it->second.lastPaint != currentPaint ? sprites.erase (it) : std::next (it);
}

void ShapeSpriteCache::setEnabled (bool shouldKeepImages)
{
    enabled = shouldKeepImages;

    if (! enabled)
    {
        sprites.clear();
        // The context draws into the canvas, so it goes first. With the canvas empty, the next
        // keep after switching on again allocates both anew.
        canvasGraphics = nullptr;
        canvas = {};
    }
}

//==============================================================================
void ShapeSpriteCache::fillEllipse (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // One unit more on each side leaves room for the anti-aliased edge: an area at 10, 10 of 20 by
    // 20 gets bounds at 9, 9 of 22 by 22. The position is left out of the values because makeKey
    // hashes the bounds itself.
    drawGroup (g, area.expanded (1.0f), { area.getWidth(), area.getHeight() }, { filledEllipse, colour.getARGB() },
               [area, colour] (juce::Graphics& target)
               {
                   target.setColour (colour);
                   target.fillEllipse (area);
               });
}

void ShapeSpriteCache::drawLine (juce::Graphics& g, juce::Line<float> lineToDraw, float lineThickness, juce::Colour colour)
{
    const auto bounds = juce::Rectangle<float> (lineToDraw.getStart(), lineToDraw.getEnd()).expanded (lineThickness * 0.5f + 1.0f);
    // Both diagonals of a rectangle have the same bounds, so the end points must be in the key:
    // (0, 0) to (4, 4) and (0, 4) to (4, 0) differ only here.
    const auto start = lineToDraw.getStart() - bounds.getTopLeft();
    const auto end = lineToDraw.getEnd() - bounds.getTopLeft();

    drawGroup (g, bounds, { start.x, start.y, end.x, end.y, lineThickness }, { line, colour.getARGB() },
               [lineToDraw, lineThickness, colour] (juce::Graphics& target)
               {
                   target.setColour (colour);
                   target.drawLine (lineToDraw, lineThickness);
               });
}

//==============================================================================
bool ShapeSpriteCache::isWholeScale (float scale) noexcept
{
    // 1 and 2 pass; 1.5 fails because it rounds to 2, and zero fails the first test.
    return scale > 0.0f && scale == std::round (scale);
}

juce::Point<int> ShapeSpriteCache::originOf (juce::Rectangle<float> bounds) noexcept
{
    // floor, not a plain cast: -0.5 must give -1 so that drawGroup sees a negative origin and
    // draws straight, where a cast would give 0.
    return { (int) std::floor (bounds.getX()), (int) std::floor (bounds.getY()) };
}

juce::uint64 ShapeSpriteCache::makeKey (juce::Rectangle<float> bounds, juce::Point<int> origin, float scale,
                                        std::initializer_list<float> values, std::initializer_list<juce::uint32> words) noexcept
{
    // A shape's pixels depend on where it stands to the last bit: the same shape a whole pixel
    // further on may round its curves' edges a shade differently, so each position has its own.
    auto key = mix (mix ((juce::uint64) 0xcbf29ce484222325ull, (juce::uint32) origin.x), (juce::uint32) origin.y);

    // The exact position counts besides the whole origin: shapes at x 3.25 and 3.5 share origin 3
    // but cover their edge pixels differently.
    for (const auto value : { bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), scale })
        key = mix (key, bitsOf (value));

    for (const auto value : values)
        key = mix (key, bitsOf (value));

    for (const auto word : words)
        key = mix (key, word);

    return key;
}

void ShapeSpriteCache::blit (juce::Graphics& g, const juce::Image& sprite, juce::Point<int> origin, float scale)
{
    // A pure whole-pixel translation: the renderer copies the pixels without resampling, at the
    // opacity of the context's colour, which must be whole.
    const juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::black);
    // Scaling by 1 / scale cancels the context's own scale. At scale 2 with origin (5, 3), the
    // image's first pixel lands 10 and 6 physical pixels from the context's origin, the corner
    // keep cut it from.
    g.drawImageTransformed (sprite, juce::AffineTransform::scale (1.0f / scale).translated (origin.toFloat()));
}

const juce::Image* ShapeSpriteCache::find (juce::uint64 key) noexcept
{
    const auto found = sprites.find (key);

    if (found == sprites.end())
        return nullptr;

    found->second.lastPaint = currentPaint;
    // The pointer holds until the entry is erased, since growing an unordered_map does not move
    // its elements.
    return &found->second.image;
}

const juce::Image& ShapeSpriteCache::keep (juce::uint64 key, juce::Rectangle<float> bounds, juce::Point<int> origin, float scale,
                                           juce::Rectangle<int> shown, const ShapePainter& paintShapes)
{
    // At scale 2, bounds from x 3.25 to 8.75 have origin 3, so left is 6, the right edge 17.5
    // rounds up to 18, and the width is 12. The minimum of 1 keeps empty bounds from asking for an
    // image without pixels.
    const auto left = juce::roundToInt ((float) origin.x * scale);
    const auto top = juce::roundToInt ((float) origin.y * scale);
    const juce::Rectangle<int> pixels (left, top,
                                       juce::jmax (1, (int) std::ceil (bounds.getRight() * scale) - left),
                                       juce::jmax (1, (int) std::ceil (bounds.getBottom() * scale) - top));

    // Drawn with the context's own scale and no translation, the shapes' curves meet the same
    // pixel edges as when they are drawn straight.
    if (canvas.getWidth() < pixels.getRight() || canvas.getHeight() < pixels.getBottom())
    {
        // Growing to the clip's far corner at once spares a new canvas for each shape further
        // right or down. The old size is a lower limit, so the canvas never shrinks here.
        const auto reach = (shown.getBottomRight().toFloat() * scale).toInt();
        canvasGraphics = nullptr;
        canvas = juce::Image (juce::Image::ARGB, juce::jmax (pixels.getRight(), reach.x, canvas.getWidth()),
                              juce::jmax (pixels.getBottom(), reach.y, canvas.getHeight()), true);
    }
    else
    {
        const juce::Image::BitmapData area (canvas, pixels.getX(), pixels.getY(), pixels.getWidth(), pixels.getHeight(),
                                            juce::Image::BitmapData::writeOnly);

        // Earlier shapes leave their pixels on the canvas, and anti-aliased edges would blend with
        // them.
        for (int y = 0; y < area.height; ++y)
            std::memset (area.getLinePointer (y), 0, (size_t) (area.width * area.pixelStride));
    }

    // A changed scale needs a new context, since addTransform multiplies onto what is there: going
    // from 2 to 1 would stay at 2.
    if (canvasGraphics == nullptr || canvasScale != scale)
    {
        canvasGraphics = std::make_unique<juce::Graphics> (canvas);
        canvasGraphics->addTransform (juce::AffineTransform::scale (scale));
        canvasScale = scale;
    }

    {
        // Restores the clip afterwards; otherwise each new shape would be cut to the places of
        // those before.
        const juce::Graphics::ScopedSaveState state (*canvasGraphics);
        canvasGraphics->reduceClipRegion ((pixels.toFloat() / scale).getSmallestIntegerContainer());
        paintShapes (*canvasGraphics);
    }

    // Left uncleared because the copy below fills every row. It must be a copy of its own, as the
    // next shape may overwrite this part of the canvas.
    juce::Image image (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), false);
    {
        const juce::Image::BitmapData from (canvas, pixels.getX(), pixels.getY(), pixels.getWidth(), pixels.getHeight(),
                                            juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < to.height; ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (to.width * to.pixelStride));
    }

    auto& sprite = sprites[key];
    sprite.image = std::move (image);
    // Stamped like a found image, or endPaint would drop it in the very paint that drew it.
    sprite.lastPaint = currentPaint;
    return sprite.image;
}
