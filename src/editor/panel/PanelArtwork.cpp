/*
 * Draws the main panel's static decoration and its small glyphs with JUCE graphics calls. The
 * backdrop function layers its pieces from back to front and calls the logo, knob, frame and
 * footer painters itself, while the helix, captions, Combine icon and strand glyph are entry
 * points of their own. Nothing is kept between calls, but the painters leave their last colour,
 * and in places their font, set on the graphics context. A caller that draws afterwards must set
 * its own.
 */
#include "editor/panel/PanelArtwork.h"

#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"

#include <cmath>

namespace ColorScheme = Swingloom::ColorScheme;

namespace
{
    /** The logo's face: Helvetica where the system has it, the default sans-serif otherwise. */
    juce::Font logoFont()
    {
        return Swingloom::Fonts::getFontOfFamily ("Helvetica", 18.0f, juce::Font::plain);
    }

    juce::Font panelFont (float height)
    {
        return Swingloom::Fonts::getFont (height);
    }

    // Returning early for an empty clip or path saves building a stroke outline that would show
    // nothing.
    void strokeIfVisible (juce::Graphics& g, const juce::Path& path, float thickness)
    {
        if (! g.isClipEmpty() && ! path.isEmpty())
            g.strokePath (path, juce::PathStrokeType (thickness));
    }

    void fillDashedIfVisible (juce::Graphics& g, const juce::Path& path, float thickness)
    {
        if (g.isClipEmpty() || path.isEmpty())
            return;

        // Lengths alternate between drawn and skipped, here 2 pixels on and 2 off, and the count
        // passed below must match the array. The result is already the outline of the dashes, so
        // it is filled and not stroked.
        const float dashes[] = { 2.0f, 2.0f };
        juce::Path dashed;
        juce::PathStrokeType (thickness).createDashedStroke (dashed, path, dashes, 2);
        g.fillPath (dashed);
    }
}

void PanelArtwork::paintBackdrop (juce::Graphics& g, const BackdropLayout& layout)
{
    const auto w = (float) layout.panel.getWidth();
    const auto h = (float) layout.panel.getHeight();
    const auto& background = ColorScheme::background;

    // Both gradient points share this x, so the gradient runs straight down and only the y values
    // shape it.
    const auto midX = (float) (layout.panel.getWidth() / 2);
    // The colour is unchanged down to 30 % of the height, then thins slightly to alpha 0xFC at 70
    // % and 0xFA (about 98 %) at the bottom edge.
    juce::ColourGradient backgroundGradient (background, midX, 0.0f, background.withAlpha ((juce::uint8) 0xFA), midX, h, false);
    backgroundGradient.addColour (0.3, background);
    backgroundGradient.addColour (0.7, background.withAlpha ((juce::uint8) 0xFC));
    g.setGradientFill (backgroundGradient);
    g.fillAll();

    paintLogoCard (g);

    // A faint grain; the dots move when the backdrop is drawn again, at the next layout.
    juce::Random random;

    for (int i = 0; i < 100; ++i)
    {
        const auto x = random.nextFloat() * w;
        const auto y = random.nextFloat() * h;
        // The alpha stays below 0.02, which rounds to between 0 and 5 of 255, so some dots are
        // fully transparent.
        const auto a = random.nextFloat() * 0.02f;
        g.setColour (ColorScheme::textPrimary.withAlpha ((juce::uint8) juce::roundToInt (a * 255.0f)));
        g.fillEllipse (x, y, 1.0f, 1.0f);
    }

    if (layout.knobs.has_value())
        paintKnobPanel (g, *layout.knobs);

    if (layout.stepEditorFrame.has_value())
        paintStepEditorFrame (g, *layout.stepEditorFrame);

    // The shade covers the lowest 50 pixels, from clear to about 15 % black; on a panel 600 high
    // it starts at 550. It goes on before the footer so that it does not darken the text.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, h - 50.0f,
                                             juce::Colours::black.withAlpha ((juce::uint8) 0x26), 0.0f, h, false));
    g.fillRect (0.0f, h - 50.0f, w, 50.0f);

    paintFooter (g, layout.panel, layout.footerText);
}

void PanelArtwork::paintLogoCard (juce::Graphics& g)
{
    // The card ends at x 145 and y 78. The gradients and the rings below repeat these coordinates
    // as plain numbers, so moving the card means changing them all.
    const juce::Rectangle<float> card (20.0f, 53.0f, 125.0f, 25.0f);

    g.setGradientFill (juce::ColourGradient (ColorScheme::surface.withAlpha ((juce::uint8) 0x1F), 20.0f, 53.0f,
                                             ColorScheme::surface.withAlpha ((juce::uint8) 0x33), 20.0f, 78.0f, false));
    g.fillRoundedRectangle (card, 3.0f);

    // Two rings imitate a glow: the first lies 1.5 pixels outside the card, the second 3 pixels
    // outside, thicker and fainter.
    g.setColour (ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x14));
    g.drawRoundedRectangle (18.5f, 51.5f, 128.0f, 28.0f, 4.0f, 1.5f);
    g.setColour (ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x0D));
    g.drawRoundedRectangle (17.0f, 50.0f, 131.0f, 31.0f, 5.0f, 2.0f);
    g.setColour (ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x26));
    g.drawRoundedRectangle (card, 3.0f, 0.5f);

    // Text is drawn with the current fill, so this gradient colours the letters themselves. It
    // spans the card's height, not that of the glyphs.
    g.setGradientFill (juce::ColourGradient (ColorScheme::electricCyan, 20.0f, 53.0f,
                                             ColorScheme::electricCyan.brighter (0.15f).withAlpha ((juce::uint8) 0xF2), 20.0f, 78.0f, false));
    g.setFont (logoFont());
    g.drawText ("swingloom", card, juce::Justification::centred, true);
}

void PanelArtwork::paintKnobPanel (juce::Graphics& g, juce::Rectangle<int> knobs)
{
    const auto area = knobs.expanded (15).toFloat();

    g.setColour (ColorScheme::surface.withAlpha ((juce::uint8) 0x14));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x0F));
    g.drawRoundedRectangle (area, 3.0f, 0.5f);
}

void PanelArtwork::paintStepEditorFrame (juce::Graphics& g, juce::Rectangle<int> stepEditor)
{
    const auto b = stepEditor.toFloat();

    // The dark outline reaches 1 pixel past the editor on the left and right and 2 pixels below,
    // with the same top, so it reads as a shadow falling downwards.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x33));
    g.drawRoundedRectangle (b.getX() - 1.0f, b.getY(), b.getWidth() + 2.0f, b.getHeight() + 2.0f, 3.0f, 1.0f);
    g.setColour (ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x1F));
    g.drawRoundedRectangle (b, 3.0f, 0.5f);
}

void PanelArtwork::paintFooter (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& text)
{
    const auto font = panelFont (8.5f);

    // The text is laid out once just to measure it; -1 asks for the bounds of all its glyphs.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const auto textWidth = (int) glyphs.getBoundingBox (0, -1, false).getWidth();

    g.setColour (ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x66));
    g.setFont (font);
    // The box is 10 pixels wider than the measured text, which absorbs the fraction lost in the
    // cast to int. Its right edge is always 15 pixels from the panel's: with a width of 800 and
    // text of 100, it runs from 675 to 785.
    g.drawText (text, panel.getWidth() - textWidth - 25, panel.getHeight() - 18, textWidth + 10, 12,
                juce::Justification::centredRight, true);
}

void PanelArtwork::paintHelix (juce::Graphics& g, juce::Rectangle<int> slotBounds, bool grooveBReady)
{
    if (slotBounds.getWidth() <= 0 || slotBounds.getHeight() <= 0)
        return;

    const auto slot = slotBounds.toFloat();
    const auto cx = slot.getX() + slot.getWidth() / 2.0f;
    // A slot narrower than 25 pixels scales the swing with its width, so 20 pixels give 6; wider
    // slots use a fixed 7.2.
    const auto amplitude = slot.getWidth() < 25.0f ? 0.3f * slot.getWidth() : 7.2f;
    const auto pi = juce::MathConstants<float>::pi;

    // Over t from 0 to 1 the angle covers one and a half turns. A phase of pi mirrors the strand
    // about the centre line, so the two cross at the top, at each third and at the bottom.
    const auto strandX = [&] (float t, float phase) { return cx + amplitude * std::sin (3.0f * pi * t + phase); };

    juce::Path strand1, strand2;
    strand1.startNewSubPath (cx, slot.getY());
    strand2.startNewSubPath (cx + amplitude * std::sin (pi), slot.getY());

    for (int i = 1; i <= 26; ++i)
    {
        const auto t = (float) i / 26.0f;
        const auto py = slot.getY() + t * slot.getHeight();
        strand1.lineTo (strandX (t, 0.0f), py);
        strand2.lineTo (strandX (t, pi), py);
    }

    g.setColour (ColorScheme::electricCyan.withAlpha ((juce::uint8) 0xD9));
    strokeIfVisible (g, strand1, 1.2f);

    // Each branch ends by setting the colour of the rungs, which the loop below relies on. Drawing
    // anything in between with another colour would recolour them.
    if (grooveBReady)
    {
        g.setColour (juce::Colour (0xD99A8CFFu));
        strokeIfVisible (g, strand2, 1.2f);
        g.setColour (ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x99));
    }
    else
    {
        g.setColour (juce::Colour (0x8096A0AFu));
        fillDashedIfVisible (g, strand2, 1.1f);
        g.setColour (juce::Colour (0x4C96A0AFu));
    }

    // The rungs use the same 26 divisions as the strands, and since the second strand mirrors the
    // first, plus and minus the offset are its two ends. The chosen steps miss the crossings near
    // 8.7 and 17.3, where a rung would shrink to nothing. At step 3 with amplitude 7.2 the offset
    // is about 6.4 pixels.
    for (const auto i : { 3, 7, 11, 15, 19, 23 })
    {
        const auto t = (float) i / 26.0f;
        const auto py = slot.getY() + t * slot.getHeight();
        const auto offset = amplitude * std::sin (3.0f * pi * t);
        g.drawLine (cx + offset, py, cx - offset, py, 0.8f);
    }
}

void PanelArtwork::paintSectionCaptions (juce::Graphics& g, juce::Rectangle<int> labelRow, std::initializer_list<Caption> captions)
{
    if (labelRow.getWidth() <= 0 || labelRow.getHeight() <= 0)
        return;

    g.setColour (ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x6B));
    g.setFont (panelFont (8.0f));

    const auto top = labelRow.getY();
    // Text sits at the bottom of its box, so taking off 4 pixels leaves a gap under the captions.
    // A row of 16 gives 12, and a row under 4 gives 0, not a negative height.
    const auto height = juce::jmax (labelRow.getHeight() - 4, 0);

    for (const auto& caption : captions)
        if (caption.width > 0)
            g.drawText (juce::String (caption.text).toUpperCase(), caption.x, top, caption.width, height,
                        juce::Justification::centredBottom, false);
}

void PanelArtwork::paintCombineIcon (juce::Graphics& g, juce::Rectangle<int> button, bool enabled)
{
    const auto ox = (float) button.getX() + 8.0f;
    const auto oy = (float) button.getY() + (float) button.getHeight() / 2.0f - 6.0f;
    // The icon is designed on a grid of 7 units scaled to 12 pixels, placed 8 pixels from the
    // button's left edge and centred vertically.
    const auto unit = 12.0f / 7.0f;
    const auto at = [&] (float fx, float fy) { return juce::Point<float> (ox + fx * unit, oy + fy * unit); };

    g.setColour (enabled ? ColorScheme::electricCyan.withAlpha ((juce::uint8) 0xE6)
                         : ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x59));

    // Both curves belong to one path and are stroked together, so the translucent colour is not
    // laid down twice where they cross.
    juce::Path curves;
    curves.startNewSubPath (at (1.0f, 1.0f));
    curves.cubicTo (at (3.0f, 2.5f), at (4.0f, 4.5f), at (6.0f, 6.0f));
    curves.startNewSubPath (at (6.0f, 1.0f));
    curves.cubicTo (at (4.0f, 2.5f), at (3.0f, 4.5f), at (1.0f, 6.0f));
    g.strokePath (curves, juce::PathStrokeType (1.2f));

    // The curves meet at grid point 3.5, which is 6 pixels in, and the dot of 1.5 pixels starts at
    // 5.25 to be centred there.
    g.fillEllipse (ox + 5.25f, oy + 5.25f, 1.5f, 1.5f);
}

void PanelArtwork::drawStrandGlyph (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool dimmed)
{
    const auto x = area.getX();
    const auto y = area.getY();
    // The glyph has a fixed size whatever the area's width and height: the strands swing 3.52
    // pixels either side of this centre, from about 2 to 9 pixels in, and make one full turn over
    // the 20 pixels of height.
    const auto cx = x + 5.5f;
    constexpr float amplitude = 3.52f;
    const auto pi = juce::MathConstants<float>::pi;

    juce::Path strand1, strand2;
    strand1.startNewSubPath (cx, y);
    strand2.startNewSubPath (cx + amplitude * std::sin (pi), y);

    for (int i = 1; i <= 22; ++i)
    {
        const auto t = (float) i / 22.0f;
        const auto py = y + 20.0f * t;
        strand1.lineTo (cx + amplitude * std::sin (2.0f * pi * t), py);
        strand2.lineTo (cx + amplitude * std::sin (2.0f * pi * t + pi), py);
    }

    // The branch picks the rung colour along with the strands. When dimmed, fixed greys are used
    // and the colour argument has no effect.
    juce::Colour rungColour;

    if (! dimmed)
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0xE6));
        strokeIfVisible (g, strand1, 1.1f);
        strokeIfVisible (g, strand2, 1.1f);
        rungColour = colour.withAlpha ((juce::uint8) 0x99);
    }
    else
    {
        g.setColour (juce::Colour (0x8096A0AFu));
        strokeIfVisible (g, strand1, 1.1f);
        fillDashedIfVisible (g, strand2, 1.1f);
        rungColour = juce::Colour (0x5996A0AFu);
    }

    g.setColour (rungColour);

    // Steps 3, 8, 13 and 18 of 22 avoid the crossing at step 11, where the rung would have no
    // length. They fall at about 2.7, 7.3, 11.8 and 16.4 pixels down.
    for (const auto i : { 3, 8, 13, 18 })
    {
        const auto t = (float) i / 22.0f;
        const auto py = y + 20.0f * t;
        const auto offset = amplitude * std::sin (2.0f * pi * t);
        g.drawLine (cx + offset, py, cx - offset, py, 0.8f);
    }
}
