/*
 * Turns a panel size and two flags into rectangles for the panel's children, in one pass of
 * integer arithmetic. The top row is filled from both ends: the left group uses up a shared width
 * budget, the right group walks inwards from the right edge. Below it a height budget is spent
 * from the top down, with 150 pixels kept for the bottom row. The order of the steps is therefore
 * the order in which space is granted.
 */
#include "editor/panel/PanelLayout.h"

PanelLayout::Bounds PanelLayout::compute (int w, int h, bool withExportButton, bool blockShown)
{
    Bounds bounds;

    const auto band = juce::jmin (h, 36);
    // At full height the band is 36, so the row starts at 14 and the captions get 14 pixels; with
    // h = 10 the row starts at -12 and the captions have no height.
    const auto rowY = band - 22;
    constexpr int rowHeight = 22;

    bounds.sectionLabels = { 20, juce::jmin (band - 22, 0), juce::jmax (w - 40, 0), juce::jmax (band - 22, 0) };

    // Left group: what does not fit is squeezed to nothing from the right.
    auto remaining = juce::jmax (w - 40, 0);
    auto take = [&remaining] (int nominal) { const auto width = juce::jmin (remaining, nominal); remaining -= width; return width; };
    auto x = 20;

    {
        const auto width = take (126);
        bounds.grooveA = { x, rowY, width, rowHeight };
        x += width;
    }

    const auto slotWidth = take (24);
    bounds.strandSlot = { x, rowY, slotWidth, rowHeight };
    x += slotWidth;

    const std::pair<juce::Rectangle<int>*, int> leftGroup[] = {
        { &bounds.grooveB, 126 }, { &bounds.method, 104 }, { &bounds.combine, 108 },
        { &bounds.velocityPattern, 104 }, { &bounds.clear, 100 }
    };

    for (const auto& [area, nominal] : leftGroup)
    {
        // With w = 300 the budget is 260: Groove A and the slot take 150, Groove B the last 110,
        // and later gaps and boxes get 0.
        const auto width = take (nominal);
        *area = { x, rowY, width, rowHeight };
        x += width + take (6);
    }

    bounds.infectify = { x, rowY, take (100), rowHeight };

    // Right group, from the right edge leftwards.
    auto right = w;

    if (withExportButton)
    {
        right -= juce::jmin (right, 20);
        const auto width = juce::jmin (right, 100);
        right -= width;
        bounds.exportButton = { right, rowY, width, rowHeight };
    }

    const std::pair<juce::Rectangle<int>*, int> rightGroup[] = {
        { &bounds.help, 22 }, { &bounds.redo, 40 }, { &bounds.undo, 40 }, { &bounds.save, 100 }
    };

    for (const auto& [area, nominal] : rightGroup)
    {
        right -= juce::jmin (right, 6);
        const auto width = juce::jmin (right, nominal);
        right -= width;
        *area = { right, rowY, width, rowHeight };
    }

    // Knob row.
    auto rem = h - band;
    const auto gap1 = juce::jmin (rem, 9);
    rem -= gap1;
    const auto knobRowHeight = juce::jmin (rem, 120);
    const auto knobTop = band + gap1 + 40;
    // 410 is the span of the three knobs, 340 from first to last plus 70, so the trio is centred.
    const auto x0 = (w - 410) / 2;

    bounds.swing = { x0, knobTop, 70, 70 };
    bounds.velocityDepth = { x0 + 170, knobTop, 70, 70 };
    bounds.magnetism = { x0 + 340, knobTop, 70, 70 };

    // Active-steps slider row.
    auto y = band + gap1 + knobRowHeight;
    rem -= knobRowHeight;
    const auto gap2 = juce::jmin (rem, 20);
    y += gap2;
    rem -= gap2;
    const auto sliderRowHeight = juce::jmin (rem, 30);
    bounds.activeSteps = { 30, y + 5, juce::jmax (w - 60, 0), juce::jmax (sliderRowHeight - 10, 0) };
    y += sliderRowHeight;
    rem -= sliderRowHeight;

    // Step editor.
    const auto gap3 = juce::jmin (rem, 10);
    y += gap3;
    rem -= gap3;

    bounds.stepEditor = { 30, y, juce::jmax (w - 60, 0), juce::jmax (rem - 150, 0) };

    // Bottom row.
    const auto bottom = y + rem - 150;
    const auto inner = juce::jmax (w - 60, 0);
    const auto fraction = blockShown ? 0.25f : 0.4f;
    // With w = 1000 and a block shown, inner is 940 and share 235: the drop zone spans 30 to 260
    // and microtiming 270 to 970.
    const auto share = juce::jmin (inner, (int) ((float) inner * fraction));

    bounds.dropZone = { 30, bottom + 20, juce::jmax (share, 5) - 5, 110 };
    bounds.microtiming = { share + 35, bottom + 20, juce::jmax (inner - share - 5, 0), 110 };
    bounds.dropZoneAlone = { 35, bottom + 25, juce::jmax (w - 70, 0), 100 };
    return bounds;
}
