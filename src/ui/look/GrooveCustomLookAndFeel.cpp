/*
 * Paints buttons, pop-up menus and labels, and loads the palette into the framework's colour table
 * for the widgets it does not paint itself. The framework asks for the size of a menu's items
 * before it draws them over the menu background, so the measured width and the drawn text insets
 * must change together. Labels look up their colours by id, so a component can override them; the
 * button and menu painters use the palette directly, whatever the ids hold. The painters keep no
 * state between calls.
 */
#include "ui/look/GrooveCustomLookAndFeel.h"

#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"

namespace Swingloom
{
    namespace
    {
        // Colour::withAlpha takes either a byte or a float from 0 to 1, and a plain int would be
        // ambiguous between them. The cast picks the byte: 0x4C is 76 of 255, about 30 % opaque.
        juce::uint8 alpha (int byte) { return (juce::uint8) byte; }

        float textWidth (const juce::Font& font, const juce::String& text)
        {
            // Measures the laid-out glyphs from the first to the last (-1), counting white space.
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, text, 0.0f, 0.0f);
            return glyphs.getBoundingBox (0, -1, true).getWidth();
        }
    }

    GrooveCustomLookAndFeel::GrooveCustomLookAndFeel()
    {
        // The base constructor has already set its own colours; this replaces the ids listed
        // below, and the others keep the framework's values.
        setupDefaultColors();
    }

    GrooveCustomLookAndFeel::~GrooveCustomLookAndFeel() = default;

    void GrooveCustomLookAndFeel::setupDefaultColors()
    {
        using namespace ColorScheme;

        setColour (juce::ResizableWindow::backgroundColourId, background);

        setColour (juce::TextButton::buttonColourId, backgroundElevated);
        setColour (juce::TextButton::textColourOffId, textPrimary);
        setColour (juce::TextButton::textColourOnId, textPrimary);

        setColour (juce::ComboBox::backgroundColourId, backgroundElevated);
        setColour (juce::ComboBox::textColourId, textPrimary);
        setColour (juce::ComboBox::outlineColourId, surfaceBright);
        setColour (juce::ComboBox::arrowColourId, textSecondary);

        setColour (juce::Slider::backgroundColourId, surface);
        setColour (juce::Slider::thumbColourId, accentPrimary);
        setColour (juce::Slider::trackColourId, surfaceBright);
        setColour (juce::Slider::rotarySliderFillColourId, accentPrimary);
        setColour (juce::Slider::rotarySliderOutlineColourId, surfaceBright);
        setColour (juce::Slider::textBoxTextColourId, textPrimary);
        setColour (juce::Slider::textBoxBackgroundColourId, backgroundElevated);
        setColour (juce::Slider::textBoxOutlineColourId, surfaceBright);

        setColour (juce::PopupMenu::backgroundColourId, backgroundElevated);
        setColour (juce::PopupMenu::textColourId, textPrimary);
        setColour (juce::PopupMenu::headerTextColourId, textSecondary);
        setColour (juce::PopupMenu::highlightedBackgroundColourId, accentPrimary);
        setColour (juce::PopupMenu::highlightedTextColourId, textPrimary);

        setColour (juce::Label::textColourId, textPrimary);
        setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);

        setColour (juce::TooltipWindow::backgroundColourId, backgroundElevated);
        setColour (juce::TooltipWindow::textColourId, textPrimary);
        setColour (juce::TooltipWindow::outlineColourId, surfaceBright);
    }

    void GrooveCustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
    {
        using namespace ColorScheme;

        // Down is tested first, because a button held under the mouse can be highlighted too. The
        // background colour passed in is ignored, so a button's own buttonColourId has no effect
        // here.
        const auto fill = shouldDrawButtonAsDown          ? accentPrimary.withAlpha (alpha (0xB2))
                        : shouldDrawButtonAsHighlighted   ? accentPrimary.withAlpha (alpha (0xE6))
                                                          : surfaceElevated;
        const auto bounds = button.getLocalBounds().toFloat();

        g.setColour (fill);
        g.fillRoundedRectangle (bounds, 4.0f);
        g.setColour (electricCyan.withAlpha (alpha (0x4C)));
        g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
    }

    void GrooveCustomLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
    {
        g.fillAll (ColorScheme::backgroundElevated);
        g.setColour (ColorScheme::electricCyan.withAlpha (alpha (0x66)));
        g.drawRect (0, 0, width, height);
    }

    void GrooveCustomLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     bool isSeparator, bool isActive, bool isHighlighted, bool,
                                                     bool hasSubMenu, const juce::String& text, const juce::String&,
                                                     const juce::Drawable*, const juce::Colour* textColour)
    {
        using namespace ColorScheme;

        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        // The separator line and the heading's triangle share this centre; an item at y 0 that is
        // 24 high has it at 12.
        const auto cy = y + h / 2;

        if (isSeparator)
        {
            g.setColour (surfaceBright.withAlpha (alpha (0x4C)));
            g.drawLine ((float) (x + 10), (float) cy, (float) (x + w - 10), (float) cy);
            return;
        }

        if (isActive)
        {
            // The highlight is translucent and lies over the menu background painted earlier; a
            // normal item is filled with that same background colour.
            g.setColour (isHighlighted ? electricCyan.withAlpha (alpha (0x4C)) : backgroundElevated);
            g.fillRect (area);

            g.setFont (Fonts::getFont (15.0f));
            // A colour set on the item itself wins over the palette.
            g.setColour (textColour != nullptr ? *textColour : textPrimary);
            // The text keeps 34 pixels free on the left and 10 on the right: in an item 200 wide
            // it runs from 34 to 190. The lower limit of 0 keeps a very narrow item from giving a
            // negative width.
            g.drawText (text, x + 34, y, juce::jmax (0, w - 44), h, juce::Justification::centredLeft, true);

            if (hasSubMenu)
                g.drawText (">", x + w - 20, y, 20, h, juce::Justification::centred, false);

            return;
        }

        // A disabled item heads the group of items under it.
        g.setColour (backgroundElevated.brighter (0.05f));
        g.fillRect (area);

        juce::Path triangle;
        // Points right, 6 pixels wide and high: with x 0 and cy 12 its corners are (10, 9), (10,
        // 15) and (16, 12), which leaves 8 pixels before the text at 24.
        triangle.addTriangle ((float) (x + 10), (float) (cy - 3), (float) (x + 10), (float) (cy + 3),
                              (float) (x + 16), (float) cy);
        g.setColour (electricCyan.withAlpha (alpha (0xCC)));
        g.fillPath (triangle);

        // Asks for the bold style by flag, since Fonts::getBoldFont returns the plain face.
        g.setFont (Fonts::getFontOfFamily (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold));
        g.setColour (electricCyan);
        g.drawText (text, x + 24, y, juce::jmax (0, w - 34), h, juce::Justification::centredLeft, true);

        g.setColour (electricCyan.withAlpha (alpha (0x4C)));
        g.drawLine ((float) (x + 10), (float) (y + h - 1), (float) (x + w - 10), (float) (y + h - 1));
    }

    void GrooveCustomLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                                             int& idealWidth, int& idealHeight)
    {
        if (isSeparator)
        {
            idealWidth = 50;
            idealHeight = 14;
            return;
        }

        // Must use the font that drawPopupMenuItem sets for active items. Of the 54 pixels, 44 are
        // its insets and 10 are spare, which also covers the fraction the cast cuts off: a text
        // 80.6 wide gives 134, leaving 90 to draw in.
        idealWidth = (int) textWidth (Fonts::getFont (15.0f), text) + 54;
        idealHeight = 24;
    }

    void GrooveCustomLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
    {
        // The label's text editor shows the text during editing; painting it here too would show
        // it twice.
        if (label.isBeingEdited())
            return;

        if (label.isOpaque())
        {
            g.fillAll (label.findColour (juce::Label::backgroundColourId));

            // With false, focus in a child component does not count, only focus on the label
            // itself.
            if (label.isEnabled() && label.hasKeyboardFocus (false))
            {
                g.setColour (label.findColour (juce::Label::outlineColourId));
                g.drawRect (label.getLocalBounds());
            }
        }

        const auto textColour = label.findColour (juce::Label::textColourId);
        // Multiplying keeps a translucent text colour in proportion: an alpha of 0.8 becomes 0.4
        // when disabled.
        g.setColour (textColour.withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));

        const auto font = getLabelFont (label);
        g.setFont (font);

        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // Allows as many lines as fit whole, and at least one: an area 40 high with a font height
        // of 15 gives 2. Text that is still too long is squeezed down to the label's minimum
        // horizontal scale, then cut short with an ellipsis.
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
    }

    GrooveCustomLookAndFeel& getSharedMenuLookAndFeel()
    {
        // Built at the first call and kept until static destruction, so callers can hold the
        // reference without owning it.
        static GrooveCustomLookAndFeel shared;
        return shared;
    }
}
