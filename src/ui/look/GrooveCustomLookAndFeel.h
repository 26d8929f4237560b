#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Swingloom
{
    /** The dark, cyan-accented look of the framework's standard widgets: the colour table below,
        buttons, pop-up menus (a disabled item is drawn as a group heading) and labels. One shared
        instance serves the alerts and context menus of every plug-in instance; components keep a
        non-owning reference. Message thread. */
    class GrooveCustomLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        GrooveCustomLookAndFeel();
        ~GrooveCustomLookAndFeel() override;

        /** Sets the colour ids of buttons, combo boxes, sliders, menus, labels and tooltips to the
            palette. */
        void setupDefaultColors();

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

        /** Active items: text only (no tick, shortcut or icon), ">" for a sub-menu. Inactive items:
            a heading with a cyan triangle, bold cyan text and a faint line under it. */
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;

        void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                        int& idealWidth, int& idealHeight) override;

        /** Draws the text (dimmed when the label or a parent is disabled) and an outline only
            around an opaque label that has the focus. */
        void drawLabel (juce::Graphics&, juce::Label&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveCustomLookAndFeel)
    };

    /** The process-wide look for alerts and context menus, built on first use. Message thread. */
    GrooveCustomLookAndFeel& getSharedMenuLookAndFeel();
}
