#include "ui/look/ShapeLayerCache.h"

#include "ui/look/StaticLayerCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace
{
/** What a single shape shows, part of its key; a walker's own shapes are told apart by their
    words. */
enum Kind : juce::uint32
{
    filledEllipse = 0x5350e111,
    line
};

/** FNV-1a over a value's bytes. */
juce::uint64 mix (juce::uint64 hash, juce::uint32 value) noexcept
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        hash ^= (juce::uint64) ((value >> shift) & 0xffu);
        hash *= 0x100000001b3ull;
    }

    return hash;
}

juce::uint32 bitsOf (float value) noexcept
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

bool isWholeScale (float scale) noexcept
{
    return scale > 0.0f && scale == std::round (scale);
}
} // namespace

//==============================================================================
void ShapeLayerCache::draw (juce::Graphics& g, juce::Point<int> size, juce::int64 backdropKey, const BackdropPainter& paintBackdrop,
                            const ShapeWalker& walkShapes)
{
    if (size.x <= 0 || size.y <= 0)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // At a fractional pixel scale the image would land up to half a pixel off.
    if (! enabled || ! isWholeScale (scale))
    {
        drawStraight (g, size, paintBackdrop, walkShapes);
        return;
    }

    if (layer.isNull() || keptSize != size || keptScale != scale || keptKey != backdropKey)
        redrawBackdrop (size, scale, backdropKey, paintBackdrop);

    bringShapesUpToDate (scale, walkShapes);

    StaticLayerCache::drawUnderClip (g, layer, scale, {});
}

void ShapeLayerCache::setEnabled (bool shouldKeepImage)
{
    enabled = shouldKeepImage;

    if (! enabled)
    {
        backdrop = {};
        layer = {};
        marginPixels.clear();
        shown.clear();
    }
}

//==============================================================================
void ShapeLayerCache::drawStraight (juce::Graphics& g, juce::Point<int> size, const BackdropPainter& paintBackdrop,
                                    const ShapeWalker& walkShapes) const
{
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, 0, size.x, size.y);
    paintBackdrop (g);

    Shapes straight (Shapes::Pass::straight, 1.0f, &g, nullptr, nullptr);
    walkShapes (straight);
}

void ShapeLayerCache::redrawBackdrop (juce::Point<int> size, float scale, juce::int64 backdropKey, const BackdropPainter& paintBackdrop)
{
    const auto pixels = (juce::Rectangle<int> (size.x, size.y).toFloat() * scale).getSmallestIntegerContainer();

    // Opaque, so that a blit copies pixels instead of blending them; what the backdrop leaves
    // translucent shows black, as an opaque component's paint does over the cleared window.
    backdrop = juce::Image (juce::Image::RGB, juce::jmax (1, pixels.getWidth()), juce::jmax (1, pixels.getHeight()), true);
    {
        juce::Graphics backdropGraphics (backdrop);
        backdropGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintBackdrop (backdropGraphics);
    }

    layer = backdrop.createCopy();
    keptSize = size;
    keptScale = scale;
    keptKey = backdropKey;
    shown.clear();
}

void ShapeLayerCache::bringShapesUpToDate (float scale, const ShapeWalker& walkShapes)
{
    listed.clear();
    Shapes listing (Shapes::Pass::listing, scale, nullptr, nullptr, &listed);
    walkShapes (listing);

    const auto byKey = [] (const Entry& a, const Entry& b) { return a.key < b.key; };
    std::sort (listed.begin(), listed.end(), byKey);

    // Where a shape came, went or changed: entries in one list and not the other.
    changedPlaces.clear();
    const auto addPlace = [this] (const Entry& entry)
    {
        const auto place = entry.pixels.getIntersection (layer.getBounds());

        if (! place.isEmpty())
            changedPlaces.push_back (place);
    };

    auto was = shown.cbegin();
    auto now = listed.cbegin();

    while (was != shown.cend() || now != listed.cend())
    {
        if (now == listed.cend() || (was != shown.cend() && was->key < now->key))
            addPlace (*was++);
        else if (was == shown.cend() || now->key < was->key)
            addPlace (*now++);
        else
            ++was, ++now;
    }

    shown.swap (listed);
    numShapesLastRedrawn = 0;

    if (! changedPlaces.empty())
        redrawShapes (scale, walkShapes);
}

void ShapeLayerCache::redrawShapes (float scale, const ShapeWalker& walkShapes)
{
    // Changed places that stand side by side or overlap are redrawn as one column, and more than a
    // few columns as one rectangle: every shape is clipped to each rectangle of the clip, so it
    // stays a handful however many shapes changed (a new groove changes them all).
    std::sort (changedPlaces.begin(), changedPlaces.end(),
               [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });

    columns.clear();
    columns.push_back (changedPlaces.front());

    for (const auto& place : changedPlaces)
    {
        if (place.getX() <= columns.back().getRight() + 2 * marginWidth)
            columns.back() = columns.back().getUnion (place);
        else
            columns.push_back (place);
    }

    if (columns.size() > maxColumns)
        columns = { std::accumulate (columns.begin(), columns.end(), columns.front(),
                                     [] (const auto& all, const auto& column) { return all.getUnion (column); }) };

    juce::RectangleList<int> dirty, wider;

    for (const auto& column : columns)
    {
        dirty.addWithoutMerging (column);
        wider.addWithoutMerging (column.expanded (marginWidth).getIntersection (layer.getBounds()));
    }

    // The renderer shades a shape's pixels on the outer edge of a clip region a level or two off
    // drawing it unclipped. The shapes are drawn clipped a little wider, and the pixels of that
    // margin are put back as they were.
    auto margin = wider;
    margin.subtract (dirty);
    saveMargin (margin);

    copyBackdrop (wider);
    {
        juce::Graphics layerGraphics (layer);
        layerGraphics.reduceClipRegion (wider);
        layerGraphics.addTransform (juce::AffineTransform::scale (scale));

        Shapes redrawing (Shapes::Pass::redrawing, scale, &layerGraphics, &wider, nullptr);
        walkShapes (redrawing);
        numShapesLastRedrawn = redrawing.numDrawn;
    }

    restoreMargin (margin);
}

void ShapeLayerCache::copyBackdrop (const juce::RectangleList<int>& places)
{
    const juce::Image::BitmapData source (backdrop, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData destination (layer, juce::Image::BitmapData::writeOnly);

    for (const auto& place : places)
        for (int y = place.getY(); y < place.getBottom(); ++y)
            std::memcpy (destination.getPixelPointer (place.getX(), y), source.getPixelPointer (place.getX(), y),
                         (size_t) (place.getWidth() * destination.pixelStride));
}

void ShapeLayerCache::saveMargin (const juce::RectangleList<int>& margin)
{
    const juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::readOnly);
    marginPixels.clear();

    for (const auto& place : margin)
        for (int y = place.getY(); y < place.getBottom(); ++y)
        {
            const auto* row = pixels.getPixelPointer (place.getX(), y);
            marginPixels.insert (marginPixels.end(), row, row + place.getWidth() * pixels.pixelStride);
        }
}

void ShapeLayerCache::restoreMargin (const juce::RectangleList<int>& margin)
{
    const juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::writeOnly);
    const auto* saved = marginPixels.data();

    for (const auto& place : margin)
        for (int y = place.getY(); y < place.getBottom(); ++y)
        {
            const auto length = (size_t) (place.getWidth() * pixels.pixelStride);
            std::memcpy (pixels.getPixelPointer (place.getX(), y), saved, length);
            saved += length;
        }
}

//==============================================================================
ShapeLayerCache::Shapes::Shapes (Pass passToRun, float pixelScale, juce::Graphics* targetContext,
                                 const juce::RectangleList<int>* placesToRedraw, std::vector<Entry>* entriesToList) noexcept
    : pass (passToRun), scale (pixelScale), target (targetContext), dirty (placesToRedraw), entries (entriesToList)
{
}

void ShapeLayerCache::Shapes::fillEllipse (juce::Rectangle<float> area, juce::Colour colour)
{
    draw (area.expanded (1.0f), {}, { filledEllipse, colour.getARGB() }, [area, colour] (juce::Graphics& g)
    {
        g.setColour (colour);
        g.fillEllipse (area);
    });
}

void ShapeLayerCache::Shapes::drawLine (juce::Line<float> lineToDraw, float lineThickness, juce::Colour colour)
{
    const auto bounds = juce::Rectangle<float> (lineToDraw.getStart(), lineToDraw.getEnd()).expanded (lineThickness * 0.5f + 1.0f);

    // The bounds hold the line's ends but not which corners they join.
    draw (bounds, { lineToDraw.getStartX(), lineToDraw.getStartY(), lineThickness }, { line, colour.getARGB() },
          [lineToDraw, lineThickness, colour] (juce::Graphics& g)
          {
              g.setColour (colour);
              g.drawLine (lineToDraw, lineThickness);
          });
}

juce::Rectangle<int> ShapeLayerCache::Shapes::toPixels (juce::Rectangle<float> bounds) const noexcept
{
    return (bounds * scale).getSmallestIntegerContainer();
}

void ShapeLayerCache::Shapes::list (juce::Rectangle<float> bounds, std::initializer_list<float> values,
                                    std::initializer_list<juce::uint32> words)
{
    auto key = (juce::uint64) 0xcbf29ce484222325ull;

    for (const auto value : { bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight() })
        key = mix (key, bitsOf (value));

    for (const auto value : values)
        key = mix (key, bitsOf (value));

    for (const auto word : words)
        key = mix (key, word);

    entries->push_back ({ key, toPixels (bounds) });
}
