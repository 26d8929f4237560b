/*
 * Lets the base look draw and lay out a combo box, then adds what the box's component properties
 * ask for. They are read again at each call, so the shared instance keeps no state of any box.
 */
#include "ui/look/ComboBoxPopupStyler.h"

#include "ui/look/ColorScheme.h"

namespace Swingloom
{
    namespace
    {
        const juce::Identifier onDeckProperty { "onDeck" };
        const juce::Identifier leadGlyphInsetProperty { "leadGlyphInset" };
    }

    ComboBoxPopupStyler::ComboBoxPopupStyler() = default;
    ComboBoxPopupStyler::~ComboBoxPopupStyler() = default;

    void ComboBoxPopupStyler::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                            int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
    {
        juce::LookAndFeel_V4::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);

        if (! box.getProperties().contains (onDeckProperty) || ! (bool) box.getProperties()[onDeckProperty])
            return;

        juce::Path outline;
        // Half a pixel in from each side, a 1 pixel stroke covers whole pixels inside the box: at
        // width 100 it runs from 0.5 to 99.5.
        outline.addRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 4.0f);

        juce::Path dashed;
        const float dashes[] = { 3.0f, 3.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);

        g.setColour (ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x73));
        g.fillPath (dashed);
    }

    void ComboBoxPopupStyler::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
    {
        juce::LookAndFeel_V4::positionComboBoxText (box, label);

        if (! box.getProperties().contains (leadGlyphInsetProperty))
            return;

        const int inset = box.getProperties()[leadGlyphInsetProperty];
        // The width shrinks by what x gains, so the right edge stays put: x 1, width 70 and inset
        // 20 give x 21, width 50.
        label.setBounds (label.getX() + inset, label.getY(), juce::jmax (0, label.getWidth() - inset), label.getHeight());
    }

    ComboBoxPopupStyler& getSharedComboBoxPopupStyler()
    {
        static ComboBoxPopupStyler shared;
        return shared;
    }
}
