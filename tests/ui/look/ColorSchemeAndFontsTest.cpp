/*
 * Pins down the interface's palette and fonts to exact values. The colour tests compare whole ARGB
 * words and the alpha bytes made from fractions, so a changed shade or a different rounding shows
 * at once. The font tests check height, style and face name, and that an unknown family still
 * yields a face that draws.
 */
#include "ui/UiTestHarness.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"

using namespace Swingloom;

TEST (ColorScheme, AlphaVariantsKeepTheColourAndReplaceTheAlphaByte)
{
    // Alpha is the top byte of the word, so 0xFF1A1A25 becomes 0xE61A1A25 and the other three
    // bytes stay.
    EXPECT_EQ (ColorScheme::surface.withAlpha ((juce::uint8) 0xE6).getARGB(), 0xE61A1A25u);
    EXPECT_EQ (ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x4C).getARGB(), 0x4C00E5FFu);

    // The fractions the framework turns into the bytes the interface paints with.
    const std::pair<float, juce::uint8> fractions[] = {
        { 0.02f, 0x05 }, { 0.03f, 0x08 }, { 0.05f, 0x0D }, { 0.08f, 0x14 }, { 0.1f, 0x1A },
        { 0.15f, 0x26 }, { 0.18f, 0x2E }, { 0.2f, 0x33 },  { 0.25f, 0x40 }, { 0.3f, 0x4C },
        { 0.4f, 0x66 },  { 0.45f, 0x73 }, { 0.5f, 0x80 },  { 0.6f, 0x99 },  { 0.65f, 0xA6 },
        { 0.7f, 0xB2 },  { 0.8f, 0xCC },  { 0.85f, 0xD9 }, { 0.9f, 0xE6 },  { 0.95f, 0xF2 },
    };

    // The product with 255 is rounded, and halves go to the even neighbour: 0.5 gives 127.5 and
    // then 128 (0x80), but 0.3 gives 76.5 and then 76 (0x4C).
    for (auto [fraction, byte] : fractions)
        EXPECT_EQ (ColorScheme::surface.withAlpha (fraction).getAlpha(), byte) << fraction;
}

TEST (ColorScheme, HoldsTheTwentyOpaquePaletteColours)
{
    const std::pair<juce::Colour, juce::uint32> palette[] = {
        { ColorScheme::background, 0xFF0A0A0F },         { ColorScheme::backgroundElevated, 0xFF151520 },
        { ColorScheme::surface, 0xFF1A1A25 },            { ColorScheme::surfaceElevated, 0xFF252530 },
        { ColorScheme::surfaceBright, 0xFF303040 },      { ColorScheme::surfaceDim, 0xFF121218 },
        { ColorScheme::textPrimary, 0xFFF0F0F5 },        { ColorScheme::textSecondary, 0xFFC0C0C8 },
        { ColorScheme::textDisabled, 0xFF808088 },       { ColorScheme::electricCyan, 0xFF00E5FF },
        { ColorScheme::electricBlue, 0xFF0099FF },       { ColorScheme::electricGreen, 0xFF00FF88 },
        { ColorScheme::electricOrange, 0xFFFF6600 },     { ColorScheme::electricPink, 0xFFFF0099 },
        { ColorScheme::electricPurple, 0xFF9966FF },     { ColorScheme::accentPrimary, 0xFF00D4FF },
        { ColorScheme::warning, 0xFFFF6600 },            { ColorScheme::grooveEditorBackground, 0xFF0F0F15 },
        { ColorScheme::grooveEditorBackgroundDeep, 0xFF080810 }, { ColorScheme::grooveEditorGlow, 0xFF00D4FF },
    };

    // Some entries share a value, such as warning and electricOrange. Each is checked under its
    // own name, so changing one colour does not excuse the other.
    for (auto [colour, argb] : palette)
        EXPECT_EQ (colour.getARGB(), argb);
}

TEST (Fonts, RegularAndBoldArePlainDefaultSansSerifOfTheAskedHeight)
{
    for (auto height : { 9.0f, 10.0f, 12.0f, 14.0f, 15.0f, 22.5f })
    {
        const auto regular = Fonts::getFont (height);
        const auto bold = Fonts::getBoldFont (height);

        // The bold getter adds no bold style, so both fonts must compare equal. The height of 22.5
        // shows that fractions are kept.
        EXPECT_EQ (regular, bold) << height;
        EXPECT_FLOAT_EQ (regular.getHeight(), height);
        EXPECT_FALSE (bold.isBold());
        EXPECT_FALSE (regular.isItalic());
        EXPECT_EQ (regular.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }
}

TEST (Fonts, AMissingFamilyFallsBackToTheSystemSansSerifFace)
{
    const auto missing = Fonts::getFontOfFamily ("Helvetica Neue Nowhere", 14.0f, juce::Font::bold);
    const auto sans = Fonts::getFontOfFamily (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold);

    ASSERT_NE (missing.getTypefacePtr(), nullptr);
    // Only the face is replaced: the fallback must match the sans-serif one by name, while the
    // font keeps the bold style it was asked for.
    EXPECT_EQ (missing.getTypefacePtr()->getName(), sans.getTypefacePtr()->getName());
    EXPECT_TRUE (missing.isBold());
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (missing, "Groove", 0.0f, 0.0f);
    // The count of -1 takes in all glyphs. A face without usable glyphs would leave the box too
    // narrow.
    EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 10.0f) << "the fallback face draws";
}
