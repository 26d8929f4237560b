/*
 * Checks the shared menu look and the combo box popup styler mainly by painting into off-screen
 * images and reading pixels back. Most tests call a drawing method directly, or snapshot a
 * component that uses one of the looks, then compare single pixels, count pixels near a colour, or
 * compare whole images. Images start transparent, so alpha shows what was painted and what was
 * left alone. Both looks are process-wide objects that the tests borrow, and the tests that attach
 * one to a combo box or label detach it again at their end.
 */
#include "ui/UiTestHarness.h"
#include "ui/ui_module.h"

using namespace Swingloom;

namespace
{
    // Paints one 200 x 24 item that is not a separator and has no icon, with the fixed text
    // "Item". Everything sits at known coordinates, so callers can probe fixed pixels. A null
    // textColour means that the caller gives no colour of its own.
    juce::Image drawMenuItem (bool active, bool highlighted, bool ticked, bool hasSubMenu,
                              const juce::String& shortcut = {}, const juce::Colour* textColour = nullptr)
    {
        juce::Image image (juce::Image::ARGB, 200, 24, true);
        juce::Graphics g (image);
        getSharedMenuLookAndFeel().drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, active, highlighted, ticked,
                                                      hasSubMenu, "Item", shortcut, nullptr, textColour);
        return image;
    }

    // Lays the text out on one line and measures all its glyphs: a count of -1 means up to the
    // last one, and true includes whitespace.
    float glyphWidth (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }

    // Finds the strongest alpha in the image, which is 0 if nothing was painted. Anti-aliased
    // glyph edges have lower alpha, so the maximum reflects fully covered pixels.
    juce::uint8 maxAlpha (const juce::Image& image)
    {
        juce::uint8 most = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                most = juce::jmax (most, image.getPixelAt (x, y).getAlpha());

        return most;
    }
}

TEST (SharedLookAndFeel, OneInstanceOfEachServesTheWholeProcess)
{
    EXPECT_EQ (&getSharedMenuLookAndFeel(), &getSharedMenuLookAndFeel());
    EXPECT_EQ (&getSharedComboBoxPopupStyler(), &getSharedComboBoxPopupStyler());
    // The cast gives both pointers one type, so the comparison is between the addresses of two
    // distinct objects.
    EXPECT_NE (static_cast<GrooveCustomLookAndFeel*> (&getSharedComboBoxPopupStyler()), &getSharedMenuLookAndFeel());
}

TEST (SharedLookAndFeel, BothLooksSetThePaletteColourTable)
{
    // Pairs of JUCE colour id and expected palette colour. Both looks must agree on every row, so
    // a colour changed in one look alone fails here.
    const std::pair<int, juce::Colour> table[] = {
        { 0x1005700, ColorScheme::background },          { 0x1000100, ColorScheme::backgroundElevated },
        { 0x1000102, ColorScheme::textPrimary },         { 0x1000103, ColorScheme::textPrimary },
        { 0x1000B00, ColorScheme::backgroundElevated },  { 0x1000A00, ColorScheme::textPrimary },
        { 0x1000C00, ColorScheme::surfaceBright },       { 0x1000E00, ColorScheme::textSecondary },
        { 0x1001200, ColorScheme::surface },             { 0x1001300, ColorScheme::accentPrimary },
        { 0x1001310, ColorScheme::surfaceBright },       { 0x1001311, ColorScheme::accentPrimary },
        { 0x1001312, ColorScheme::surfaceBright },       { 0x1001400, ColorScheme::textPrimary },
        { 0x1001500, ColorScheme::backgroundElevated },  { 0x1001700, ColorScheme::surfaceBright },
        { 0x1000700, ColorScheme::backgroundElevated },  { 0x1000600, ColorScheme::textPrimary },
        { 0x1000601, ColorScheme::textSecondary },       { 0x1000900, ColorScheme::accentPrimary },
        { 0x1000800, ColorScheme::textPrimary },         { 0x1000281, ColorScheme::textPrimary },
        { 0x1000280, juce::Colour (0x00000000) },        { 0x1001B00, ColorScheme::backgroundElevated },
        { 0x1001C00, ColorScheme::textPrimary },         { 0x1001C10, ColorScheme::surfaceBright },
    };

    // The casts to the common base give the braced list a single element type, which the range-for
    // needs.
    for (auto* look : { static_cast<juce::LookAndFeel*> (&getSharedMenuLookAndFeel()),
                        static_cast<juce::LookAndFeel*> (&getSharedComboBoxPopupStyler()) })
        for (auto [id, colour] : table)
            EXPECT_EQ (look->findColour (id), colour) << std::hex << id;
}

TEST (SharedLookAndFeel, ButtonBackgroundFollowsPressAndHoverButNotTheGivenColour)
{
    // Being pressed wins over hovering: the last two rows differ only in highlighted and expect
    // the same fill. The alphas are about 90 per cent (0xE6 of 255) for hover and 70 per cent
    // (0xB2) for pressed.
    const struct { bool highlighted, down; juce::Colour fill; } cases[] = {
        { false, false, ColorScheme::surfaceElevated },
        { true,  false, ColorScheme::accentPrimary.withAlpha ((juce::uint8) 0xE6) },
        { false, true,  ColorScheme::accentPrimary.withAlpha ((juce::uint8) 0xB2) },
        { true,  true,  ColorScheme::accentPrimary.withAlpha ((juce::uint8) 0xB2) },
    };

    juce::TextButton button;
    button.setSize (60, 24);
    // The button is toggled on in every case, yet the first row still expects the plain fill, so
    // the toggle state must not affect the background.
    button.setToggleState (true, juce::dontSendNotification);

    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        // Red is passed as the button's own background colour because no expected fill resembles
        // it; any trace of it would mean that the argument was used.
        getSharedMenuLookAndFeel().drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down);

        EXPECT_TRUE (UiTest::pixelIs (image, 30, 12, c.fill, 2));
        EXPECT_TRUE (UiTest::colourAbsent (image, image.getBounds(), juce::Colours::red, 40));
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0x10) << "the corners are rounded";
    }
}

TEST (SharedLookAndFeel, MenuBackgroundIsElevatedWithAFaintCyanFrame)
{
    juce::Image image (juce::Image::ARGB, 100, 60, true);
    {
        // The inner scope ends the Graphics context before the pixels are read.
        juce::Graphics g (image);
        getSharedMenuLookAndFeel().drawPopupMenuBackground (g, 100, 60);
    }

    EXPECT_TRUE (UiTest::pixelIs (image, 50, 30, ColorScheme::backgroundElevated));
    // The frame is translucent cyan (0x66 of 255, 40 per cent) on top of the background already
    // painted, so the expected pixel is the blend of the two. Row 59 is the last of 60, which also
    // shows that the bottom edge is not clipped off.
    const auto frame = ColorScheme::backgroundElevated.overlaidWith (ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x66));
    EXPECT_TRUE (UiTest::pixelIs (image, 0, 30, frame, 2));
    EXPECT_TRUE (UiTest::pixelIs (image, 50, 59, frame, 2));
}

TEST (SharedLookAndFeel, ADisabledMenuItemIsDrawnAsAHeading)
{
    // Highlighted is true although the item is inactive, so the pixel checks below also prove that
    // a heading ignores the mouse.
    const auto heading = drawMenuItem (false, true, false, false);
    const auto brightened = juce::Colour (0xFF20202A);

    // Ties the literal to the palette: if backgroundElevated changes, this fails first and
    // explains the pixel failures after it. The open-menu test uses the same literal.
    EXPECT_EQ (ColorScheme::backgroundElevated.brighter (0.05f).getARGB(), brightened.getARGB());
    EXPECT_TRUE (UiTest::pixelIs (heading, 190, 5, brightened, 1)) << "no highlight under the mouse";
    EXPECT_TRUE (UiTest::pixelIs (heading, 12, 12, brightened.overlaidWith (ColorScheme::electricCyan.withAlpha ((juce::uint8) 0xCC)), 6))
        << "the triangle";
    // A one-pixel line on a whole y covers half of the rows on either side.
    EXPECT_TRUE (UiTest::pixelIs (heading, 100, 23, brightened.overlaidWith (ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x26)), 3))
        << "the line under it";
    EXPECT_TRUE (UiTest::pixelIs (heading, 5, 23, brightened, 1)) << "the line starts 10 pixels in";
    EXPECT_GT (UiTest::countPixels (heading, { 24, 0, 60, 22 }, ColorScheme::electricCyan, 30), 10) << "cyan text";
    // The triangle pixel probed at (12, 12) lies inside this region. The count can be zero only
    // because the triangle is an 80 per cent blend (0xCC) with the dark background, too far from
    // full cyan for the tolerance of 30.
    EXPECT_EQ (UiTest::countPixels (heading, { 0, 0, 22, 22 }, ColorScheme::electricCyan, 30), 0) << "no text before x 24";
}

TEST (SharedLookAndFeel, ActiveMenuItemsDrawNeitherTickShortcutNorIconButMarkSubMenus)
{
    const auto plain = drawMenuItem (true, false, false, false);

    // The item paints its own background; the image was transparent before.
    EXPECT_TRUE (UiTest::pixelIs (plain, 5, 5, ColorScheme::backgroundElevated));
    EXPECT_GT (UiTest::countPixels (plain, { 34, 0, 60, 24 }, ColorScheme::textPrimary, 30), 5);
    EXPECT_TRUE (UiTest::sameImage (plain, drawMenuItem (true, false, true, false))) << "a tick is not drawn";
    EXPECT_TRUE (UiTest::sameImage (plain, drawMenuItem (true, false, false, false, "Ctrl+Z"))) << "a shortcut is not drawn";

    const auto withSubMenu = drawMenuItem (true, false, false, true);
    // The plain item must have no text-coloured pixels in the last 20 columns, otherwise the count
    // on the next line could come from something other than the sub-menu mark.
    EXPECT_TRUE (UiTest::colourAbsent (plain, { 180, 0, 20, 24 }, ColorScheme::textPrimary, 60));
    EXPECT_GT (UiTest::countPixels (withSubMenu, { 180, 0, 20, 24 }, ColorScheme::textPrimary, 60), 2);

    const auto highlighted = drawMenuItem (true, true, false, false);
    // The expected colour keeps its alpha of 0x4C, so a highlighted item lays its tint straight on
    // what is beneath it, without first filling the elevated background as the plain item does.
    EXPECT_TRUE (UiTest::pixelIs (highlighted, 5, 5, ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x4C), 2));

    const auto orange = ColorScheme::electricOrange;
    EXPECT_GT (UiTest::countPixels (drawMenuItem (true, false, false, false, {}, &orange), { 34, 0, 60, 24 }, orange, 30), 5);
}

TEST (SharedLookAndFeel, SeparatorIsAFaintLineAcrossTheMiddle)
{
    juce::Image image (juce::Image::ARGB, 100, 14, true);
    {
        juce::Graphics g (image);
        // The first true makes this a separator. All other flags and both strings are set as well,
        // to show that they are ignored.
        getSharedMenuLookAndFeel().drawPopupMenuItem (g, { 0, 0, 100, 14 }, true, true, true, true, true, "Text", "X",
                                                      nullptr, nullptr);
    }

    // A one-pixel line on a whole y covers half of the rows on either side.
    EXPECT_NEAR (image.getPixelAt (50, 6).getAlpha() + image.getPixelAt (50, 7).getAlpha(), 0x4C, 2);
    // With the line's alpha of 0x4C (76) split over two rows, each holds about 38. Premultiplied
    // storage at that alpha has steps of about 255 / 38 = 6.7 levels when converted back, hence
    // the tolerance of 4.
    EXPECT_NEAR (image.getPixelAt (50, 6).getBlue(), ColorScheme::surfaceBright.getBlue(), 4);
    EXPECT_EQ (image.getPixelAt (5, 7).getAlpha(), 0) << "starts 10 pixels in";
    EXPECT_EQ (image.getPixelAt (50, 3).getAlpha(), 0) << "nothing but the line";
}

TEST (SharedLookAndFeel, IdealMenuItemSizes)
{
    auto& look = getSharedMenuLookAndFeel();
    int width = 0, height = 0;

    // A separator has a fixed size: neither the text nor the standard height of 30 has an effect.
    look.getIdealPopupMenuItemSize ("abc", true, 30, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 14);

    look.getIdealPopupMenuItemSize ("abc", false, 30, width, height);
    EXPECT_EQ (height, 24) << "the standard height is not used";
    // The width is the text width cut to whole pixels plus 54 for the margins; a text 20.7 pixels
    // wide would give 20 + 54 = 74.
    EXPECT_EQ (width - 54, (int) glyphWidth (Fonts::getFont (15.0f), "abc"));
    // Without this lower bound, the check above would also pass if both measurements came out as
    // 0.
    EXPECT_GT (width - 54, 15) << "three glyphs of a 15-pixel font";

    int longWidth = 0;
    look.getIdealPopupMenuItemSize ("abc abc abc", false, 30, longWidth, height);
    EXPECT_GT (longWidth, width + 30);
}

TEST (SharedLookAndFeel, AnOpenMenuShowsDisabledItemsAsHeadings)
{
    juce::Component anchor;
    anchor.setSize (60, 20);
    // The menu is placed relative to its target component, so the anchor needs a real window for
    // as long as the test runs.
    UiTest::ScopedDesktopWindow onDesktop (anchor);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getSharedMenuLookAndFeel());
    menu.addItem (1, "Straight", false);
    menu.addItem (2, "Swing");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (anchor), [] (int) {});

    // showMenuAsync returns at once, so messages have to be pumped before the menu window can be
    // looked up.
    ASSERT_TRUE (UiTest::pumpUntil ([] { return UiTest::isPopupMenuOpen(); }));

    // JUCE gives its popup window the component name "menu", and the desktop's component list is
    // the way to reach it from outside.
    juce::Component* window = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c->getName() == "menu")
            window = c;

    ASSERT_NE (window, nullptr);
    // Items are children of the window in the order they were added, so the first is the disabled
    // "Straight".
    auto* headingItem = window->getChildren()[0];
    ASSERT_EQ (headingItem->getHeight(), 24);

    const auto image = UiTest::snapshot (*headingItem);
    // The probe is near the right edge and the top, away from the triangle, the text and the line
    // below.
    EXPECT_TRUE (UiTest::pixelIs (image, headingItem->getWidth() - 12, 4, juce::Colour (0xFF20202A), 1));

    UiTest::dismissOpenMenus();
}

TEST (ComboBoxPopupStyler, OnDeckDrawsADashedOutlineOnlyWhenTrue)
{
    juce::ComboBox box;
    box.setLookAndFeel (&getSharedComboBoxPopupStyler());
    box.setSize (120, 24);

    const auto absent = UiTest::snapshot (box);

    box.getProperties().set ("onDeck", false);
    // A property set to false must look the same as one that was never set.
    EXPECT_TRUE (UiTest::sameImage (absent, UiTest::snapshot (box)));

    box.getProperties().set ("onDeck", true);
    const auto onDeck = UiTest::snapshot (box);
    EXPECT_FALSE (UiTest::sameImage (absent, onDeck));

    int dashPixels = 0, gaps = 0;
    // Compares the top row with the undecorated box and counts changed and unchanged pixels. The
    // 90 columns from 10 to 99 stay clear of the corners; a solid outline would leave no gaps, and
    // a missing one no dashes.
    for (int x = 10; x < 100; ++x)
        (onDeck.getPixelAt (x, 0) != absent.getPixelAt (x, 0) ? dashPixels : gaps)++;

    EXPECT_GT (dashPixels, 20) << "dashes along the top";
    EXPECT_GT (gaps, 20) << "with gaps between them";

    box.setLookAndFeel (nullptr);
}

TEST (ComboBoxPopupStyler, LeadGlyphInsetMovesTheTextRightAndNarrowsIt)
{
    juce::ComboBox box;
    box.setLookAndFeel (&getSharedComboBoxPopupStyler());
    box.setSize (100, 24);

    juce::Label* label = nullptr;
    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            label = l;

    ASSERT_NE (label, nullptr);
    const auto plain = label->getBounds();

    // Both expectations start from the bounds without an inset, so insets must not add up: after
    // 12, an inset of 500 gives x + 500, not x + 512. An inset wider than the box leaves a width
    // of 0, never a negative one.
    const struct { int inset; juce::Rectangle<int> expected; } cases[] = {
        { 12, plain.withX (plain.getX() + 12).withWidth (plain.getWidth() - 12) },
        { 500, plain.withX (plain.getX() + 500).withWidth (0) },
    };

    for (const auto& c : cases)
    {
        box.getProperties().set ("leadGlyphInset", c.inset);
        // Setting a property does not lay the box out again, so the test triggers the layout
        // itself.
        box.resized();
        EXPECT_EQ (label->getBounds(), c.expected) << c.inset;
    }

    box.setLookAndFeel (nullptr);
}

TEST (SharedLookAndFeel, LabelsDimWhenDisabledAndOutlineOnlyWithFocus)
{
    juce::Component parent;
    parent.setSize (100, 30);
    juce::Label label ({}, "Label");
    label.setLookAndFeel (&getSharedMenuLookAndFeel());
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setBounds (0, 0, 100, 30);
    parent.addAndMakeVisible (label);

    // The look's label background is transparent, so the alpha measured here comes from the white
    // text alone.
    EXPECT_EQ (maxAlpha (UiTest::snapshot (label)), 0xFF);

    // Only the parent is disabled; JUCE treats a child as disabled whenever one of its parents is.
    // Half of 255 rounds to 0x80.
    parent.setEnabled (false);
    EXPECT_NEAR (maxAlpha (UiTest::snapshot (label)), 0x80, 1) << "a disabled parent dims the text to half";

    parent.setEnabled (true);
    label.setColour (juce::Label::backgroundColourId, ColorScheme::surface);
    label.setOpaque (true);
    // Red would stand out at the left edge, where the next check expects the plain background.
    label.setColour (juce::Label::outlineColourId, juce::Colours::red);
    const auto unfocused = UiTest::snapshot (label);
    EXPECT_TRUE (UiTest::pixelIs (unfocused, 0, 15, ColorScheme::surface)) << "no outline without the focus";

    label.setLookAndFeel (nullptr);
}
