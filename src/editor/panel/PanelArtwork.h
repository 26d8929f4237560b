#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <optional>

/** The main panel's artwork as pure paint functions: each takes the graphics context and the
    rectangles it draws around, and keeps no state. The panel decides when each is drawn.

    Threads: message thread only (they paint). */
class PanelArtwork
{
public:
    /** What the backdrop is drawn around; a piece without its rectangle is left out. */
    struct BackdropLayout
    {
        juce::Rectangle<int> panel;                             // the whole panel
        std::optional<juce::Rectangle<int>> knobs;              // the union of the three knobs
        std::optional<juce::Rectangle<int>> stepEditorFrame;    // the visible step editor
        juce::String footerText;
    };

    /** Gradient, logo card, grain, knob panel, step editor frame, footer shade and text. */
    static void paintBackdrop (juce::Graphics&, const BackdropLayout&);

    /** The "swingloom" logo in its card at the top left. */
    static void paintLogoCard (juce::Graphics&);

    /** The faint panel behind the knobs, 15 pixels around them. */
    static void paintKnobPanel (juce::Graphics&, juce::Rectangle<int> knobs);

    /** The shadowed frame around the step editor. */
    static void paintStepEditorFrame (juce::Graphics&, juce::Rectangle<int> stepEditor);

    /** The footer's text at the panel's bottom-right corner. */
    static void paintFooter (juce::Graphics&, juce::Rectangle<int> panel, const juce::String& text);

    /** The double helix between Groove A and Groove B; its second strand is dashed until Groove B
        is ready. */
    static void paintHelix (juce::Graphics&, juce::Rectangle<int> slot, bool grooveBReady);

    /** A caption above a selector group: its text and its horizontal span in the panel. */
    struct Caption
    {
        const char* text;
        int x, width;
    };

    /** The captions in capitals along the label row; one whose width is not positive is left out,
        and an empty row draws none. */
    static void paintSectionCaptions (juce::Graphics&, juce::Rectangle<int> labelRow, std::initializer_list<Caption>);

    /** The crossing-curves icon at the left of the Combine button, dimmed while it is disabled. */
    static void paintCombineIcon (juce::Graphics&, juce::Rectangle<int> button, bool enabled);

    /** Draws the double-strand glyph, 20 pixels high, from the area's top-left corner. */
    static void drawStrandGlyph (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, bool dimmed);

    PanelArtwork() = delete;
};
