/*
 * Checks the drag tooltip's wording, its first state and its size. The two text tests give raw
 * step, velocity and offset values to a fresh tooltip and compare all its lines joined by " | ",
 * so order, signs and number formats are pinned together. The other two tests take snapshots,
 * since the colours and the final size are judged on the painted component.
 */
#include "ui/UiTestHarness.h"
#include "ui/look/ColorScheme.h"
#include "ui/controls/DragTooltipComponent.h"

namespace
{
    juce::String joined (const DragTooltipComponent& tooltip) { return tooltip.getLines().joinIntoString (" | "); }
}

TEST (DragTooltipComponent, StepReadOutInEveryLocale)
{
    // Step 20 reads 20 / 16 + 1 = 2 and 20 % 16 + 1 = 5. At 120 bpm and 48 kHz a step lasts 6000
    // samples, so 0.1 is 600 samples or 12.50 ms. Fractions are cut: 0.8 * 127 = 101.6 reads 101.
    // At 97 bpm 2045.88 samples become 2045, and the milliseconds follow that whole number: 46.37,
    // not 46.39. A rate or tempo of 0 gives 0 samples, while the ticks still follow the offset.
    const struct { int step; float velocity; float offset; double rate, bpm; const char* lines; } cases[] = {
        { 20, 0.8f, -0.1f, 48000.0, 120.0,
          "Step 2.5 | Velocity: 101/127 (80%) | Timing: 12.50ms early (-600 samples) | PPQ: -96.000 ticks | Samples: -600" },
        { 20, 0.8f, 0.1f, 48000.0, 120.0,
          "Step 2.5 | Velocity: 101/127 (80%) | Timing: 12.50ms late (+600 samples) | PPQ: +96.000 ticks | Samples: +600" },
        { 0, 1.0f, 0.00001f, 48000.0, 120.0,
          "Step 1.1 | Velocity: 127/127 (100%) | Timing: On grid (0 samples) | PPQ: +0.010 ticks | Samples: +0" },
        { 15, 0.0f, 0.25f, 0.0, 120.0,
          "Step 1.16 | Velocity: 0/127 (0%) | Timing: On grid (0 samples) | PPQ: +240.000 ticks | Samples: +0" },
        { 63, 0.5f, 0.25f, 44100.0, 0.0,
          "Step 4.16 | Velocity: 63/127 (50%) | Timing: On grid (0 samples) | PPQ: +240.000 ticks | Samples: +0" },
        { 17, 0.33f, 0.3f, 44100.0, 97.0,
          "Step 2.2 | Velocity: 41/127 (33%) | Timing: 46.37ms late (+2045 samples) | PPQ: +288.000 ticks | Samples: +2045" },
    };

    UiTest::ScopedCommaLocale comma;
    ASSERT_TRUE (comma.isActive());

    for (const auto& c : cases)
    {
        DragTooltipComponent tooltip;
        tooltip.updateStepInfo (c.step, c.velocity, c.offset, c.rate, c.bpm);
        EXPECT_EQ (joined (tooltip), juce::String (c.lines)) << c.step;
    }
}

TEST (DragTooltipComponent, BlockReadOutDropsTheSubdivisionLineForASingleHit)
{
    // Both ends are inclusive and shown counting from 1: 4 to 7 reads 5-8, with 7 - 4 + 1 = 4
    // steps.
    const struct { int start, end, hits; float offset; const char* lines; } cases[] = {
        { 4, 7, 1, 0.0f,
          "Grouped Block | Steps 5-8 (4 steps) | Microtiming: +0.00ms | PPQ: +0.000 ticks | Samples: +0" },
        { 4, 7, 6, -0.1f,
          "Grouped Block | Steps 5-8 (4 steps) | Subdivisions: 6 | Microtiming: -12.50ms | PPQ: -96.000 ticks | Samples: -600" },
        { 16, 16, 2, 0.1f,
          "Grouped Block | Steps 17-17 (1 steps) | Subdivisions: 2 | Microtiming: +12.50ms | PPQ: +96.000 ticks | Samples: +600" },
    };

    UiTest::ScopedCommaLocale comma;

    for (const auto& c : cases)
    {
        DragTooltipComponent tooltip;
        tooltip.updateBlockInfo (c.start, c.end, c.hits, c.offset, 48000.0, 120.0);
        EXPECT_EQ (joined (tooltip), juce::String (c.lines)) << c.hits;
    }
}

TEST (DragTooltipComponent, StartsHiddenAndEmptyAndShowsItselfOnUpdate)
{
    DragTooltipComponent tooltip;

    EXPECT_EQ (tooltip.getBounds(), juce::Rectangle<int> (0, 0, 220, 58));
    EXPECT_FALSE (tooltip.isVisible());
    EXPECT_TRUE (tooltip.isAlwaysOnTop());
    EXPECT_FALSE (tooltip.isOpaque());
    bool clicks = true, childClicks = true;
    tooltip.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);

    EXPECT_TRUE (tooltip.getLines().isEmpty());
    EXPECT_EQ (UiTest::countPixels (UiTest::snapshot (tooltip), { 0, 0, 220, 58 }, juce::Colour (0x00000000), 0), 220 * 58)
        << "nothing drawn before the first update";

    tooltip.updateStepInfo (3, 0.5f, 0.0f, 48000.0, 120.0);
    EXPECT_TRUE (tooltip.isVisible());

    const auto image = UiTest::snapshotOver (tooltip, juce::Colours::black);
    // The panel colour is slightly transparent (0xF2 of 0xFF), so the expected pixel is that
    // colour laid over the black backdrop.
    const auto fill = juce::Colours::black.overlaidWith (Swingloom::ColorScheme::background.withAlpha ((juce::uint8) 0xF2));
    EXPECT_TRUE (UiTest::pixelIs (image, 210, 50, fill, 2));
    EXPECT_GT (UiTest::countPixels (image, { 6, 2, 100, 9 }, juce::Colours::white, UiTest::smallTextTolerance), 5) << "white text";
}

TEST (DragTooltipComponent, SizesItselfToItsLayoutWhenPaintedKeepingItsPosition)
{
    DragTooltipComponent tooltip;
    tooltip.setBounds (30, 40, 250, 60);

    tooltip.updateStepInfo (3, 0.5f, 0.0f, 48000.0, 120.0);
    UiTest::snapshot (tooltip);
    EXPECT_EQ (tooltip.getBounds(), juce::Rectangle<int> (30, 40, 220, 58));

    // This read-out has five lines, as the step one does, yet takes 88 pixels instead of 58: the
    // height depends on the kind of read-out, not just on the number of lines.
    tooltip.updateBlockInfo (4, 7, 1, 0.0f, 48000.0, 120.0);
    UiTest::snapshot (tooltip);
    EXPECT_EQ (tooltip.getBounds(), juce::Rectangle<int> (30, 40, 220, 88));
}
