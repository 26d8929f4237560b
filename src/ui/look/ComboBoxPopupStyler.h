#pragma once

#include "ui/look/GrooveCustomLookAndFeel.h"

namespace Swingloom
{
    /** The look of every combo box: the framework's box in the palette's colours, the menu look for
        its drop-down list, and two options the box's owner sets as component properties:
        "onDeck" (bool; true draws a dashed outline over the box) and "leadGlyphInset" (int pixels;
        moves the box's text right by that much). One shared instance; message thread. */
    class ComboBoxPopupStyler : public GrooveCustomLookAndFeel
    {
    public:
        ComboBoxPopupStyler();
        ~ComboBoxPopupStyler() override;

        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox&) override;

        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxPopupStyler)
    };

    /** The process-wide combo-box look, built on first use. Message thread. */
    ComboBoxPopupStyler& getSharedComboBoxPopupStyler();
}
