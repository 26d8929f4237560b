/*
 * Checks that ActiveStepsSlider takes its range and value text from a timing division and shows a
 * StepCountBadge in its parent while it is dragged. The fixture puts the slider in a parent on the
 * desktop and records every reported step count, so tests can tell silent changes from reported
 * ones. Drags are simulated in the slider's own coordinates, while badge positions are checked in
 * the parent's. The final test paints the badge alone.
 */
#include "ui/UiTestHarness.h"
#include "ui/controls/ActiveStepsSlider.h"
#include "ui/look/ColorScheme.h"
#include "ui/controls/StepCountBadge.h"

using Swingloom::TimingDivision;

namespace
{
    // Casts without a range check, so tests can also pass values that name no division, such as 0,
    // 29 or 40.
    TimingDivision division (int value) { return static_cast<TimingDivision> (value); }

    /** A slider placed in a parent window, with its reports recorded. */
    class SliderFixture : public ::testing::Test
    {
    protected:
        SliderFixture()
        {
            parent.setSize (300, 100);
            parent.addAndMakeVisible (slider);
            slider.setBounds (50, 60, 200, 20);
            // The division comes first because the slider clamps its value to the current range,
            // and 64 is the top of this one. The callback is attached last, so this setup leaves
            // no reports behind.
            slider.updateFromTimingParadigm (TimingDivision::SixteenthNotes);
            slider.setValue (64.0, juce::dontSendNotification);
            slider.onActiveStepsChanged = [this] (int steps) { reported.push_back (steps); };
        }

        juce::Component parent;
        ActiveStepsSlider slider;
        UiTest::ScopedDesktopWindow onDesktop { parent };
        std::vector<int> reported;
    };
}

TEST (ActiveStepsSlider, RangeIsFourBarsOfTheDivision)
{
    // Entry d - 1 belongs to division d, and a quarter of it is one bar: division 3 has 64, so 16
    // steps a bar.
    const int expected[] = { 16, 32, 64, 128, 256, 24, 48, 96, 192, 20, 40, 80, 28, 56,
                             112, 36, 72, 144, 44, 52, 60, 68, 76, 92, 80, 112, 48, 64 };

    ActiveStepsSlider slider;

    for (int d = 1; d <= 28; ++d)
    {
        slider.updateFromTimingParadigm (division (d));
        EXPECT_EQ (slider.getMaxSteps(), expected[d - 1]) << d;
        EXPECT_EQ (slider.getMinimum(), 1.0);
        EXPECT_EQ (slider.getMaximum(), (double) expected[d - 1]);
        EXPECT_EQ (slider.getInterval(), 1.0);
    }

    // Values outside 1 to 28 fall back to 64 steps, the same as division 3.
    for (int outside : { 0, 29, -3 })
    {
        slider.updateFromTimingParadigm (division (outside));
        EXPECT_EQ (slider.getMaximum(), 64.0) << outside;
    }
}

TEST_F (SliderFixture, ShrinkingClampsTheValueWithoutACallbackAndGrowingKeepsIt)
{
    slider.updateFromTimingParadigm (TimingDivision::QuarterNotes);
    EXPECT_EQ (slider.getMaximum(), 16.0);
    EXPECT_EQ (slider.getValue(), 16.0);
    EXPECT_EQ (slider.getActiveSteps(), 16);

    // The wider range does not bring back the 64 that was lost when the range shrank.
    slider.updateFromTimingParadigm (TimingDivision::ThirtySecondNotes);
    EXPECT_EQ (slider.getValue(), 16.0);

    // Gives a callback posted to the message loop time to arrive before the list is checked for
    // being empty.
    UiTest::pumpFor (20);
    EXPECT_TRUE (reported.empty());

    // Checked without pumping, so the report has to come from within setValue. The value also lies
    // above the fixture's first maximum of 64.
    slider.setValue (100.0);
    EXPECT_EQ (reported, (std::vector<int> { 100 })) << "a change by code with notification reports";
}

TEST (ActiveStepsSlider, ValueTextCountsBarsAndStepsOfTheDivision)
{
    // Values are cut, not rounded: 64.9 counts as 64 steps, hence "4 bars". With 12 steps a bar in
    // division 7, 30 gives 2 bars and 6 left over. A remainder of zero drops the second part,
    // "bar" is singular only for 1, and the unit after the plus stays plural. Division 40 counts
    // 16 steps a bar.
    const struct { int division; double value; const char* text; } cases[] = {
        { 3,  21.0, "1 bar + 5 steps" },
        { 3,  32.0, "2 bars" },
        { 3,   5.0, "0 bars + 5 steps" },
        { 3,  16.0, "1 bar" },
        { 3,  64.9, "4 bars" },
        { 7,  30.0, "2 bars + 6 triplets" },
        { 6,   7.0, "1 bar + 1 triplets" },
        { 9,  50.0, "1 bar + 2 steps" },
        { 11, 13.0, "1 bar + 3 quintuplets" },
        { 13,  8.0, "1 bar + 1 septuplets" },
        { 16, 20.0, "2 bars + 2 nonuplets" },
        { 19, 12.0, "1 bar + 1 steps" },
        { 40, 17.0, "1 bar + 1 steps" },
    };

    UiTest::ScopedCommaLocale comma;
    ActiveStepsSlider slider;

    for (const auto& c : cases)
    {
        slider.updateFromTimingParadigm (division (c.division));
        EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.text)) << c.division << " " << c.value;
    }
}

TEST_F (SliderFixture, DraggingShowsTheBadgeInTheParentAndReportsEveryChange)
{
    const juce::Point<float> middle { 100.0f, 10.0f };

    UiTest::mouseDown (slider, middle);
    // The slider is 200 wide, so 400 lies past its right end and clamps to the maximum; -300 below
    // clamps to 1 in the same way.
    UiTest::dragTo (slider, { 400.0f, 10.0f });

    auto* badge = slider.getStepCountBadge();
    ASSERT_NE (badge, nullptr);
    // The badge is a child of the parent and not of the slider, so it can be drawn above the
    // slider's own bounds.
    EXPECT_EQ (badge->getParentComponent(), &parent);
    EXPECT_TRUE (badge->isVisible());
    EXPECT_TRUE (badge->isAlwaysOnTop());
    EXPECT_EQ (badge->getText(), "64 steps");
    EXPECT_EQ (reported.back(), 64);

    UiTest::dragTo (slider, { -300.0f, 10.0f });
    EXPECT_EQ (badge->getText(), "1 step");
    EXPECT_EQ (reported.back(), 1);
    EXPECT_EQ (slider.getActiveSteps(), 1);

    UiTest::mouseUp (slider, { -300.0f, 10.0f });
    EXPECT_EQ (badge->getParentComponent(), nullptr) << "removed after the drag";
    EXPECT_EQ (slider.getStepCountBadge(), badge) << "and kept for the next";
}

TEST_F (SliderFixture, TheBadgeStaysInsideItsParent)
{
    // expectedX is a code: 0 means flush with the parent's left edge, -1 flush with its right edge
    // and -2 centred over the thumb. expectedY is the slider's top minus the badge height of 20
    // and a gap of 4, so 60 gives 36 and 25 gives 1.
    const struct { const char* name; juce::Rectangle<int> sliderBounds; float dragTo; int expectedX; int expectedY; } cases[] = {
        { "left end",         { 0, 60, 200, 20 },   -100.0f, 0, 36 },
        { "right end",        { 150, 60, 150, 20 }, 400.0f,  -1, 36 },
        { "near the top",     { 50, 24, 200, 20 },  100.0f,  -2, 0 },
        { "just low enough",  { 50, 25, 200, 20 },  100.0f,  -2, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        slider.setBounds (c.sliderBounds);

        UiTest::mouseDown (slider, { 100.0f, 10.0f });
        UiTest::dragTo (slider, { c.dragTo, 10.0f });

        const auto badge = slider.getStepCountBadge()->getBounds();
        EXPECT_EQ (badge.getHeight(), 20);
        EXPECT_GE (badge.getWidth(), 48);
        EXPECT_GE (badge.getX(), 0);
        EXPECT_LE (badge.getRight(), parent.getWidth());
        EXPECT_EQ (badge.getY(), c.expectedY);

        if (c.expectedX == 0)
        {
            EXPECT_EQ (badge.getX(), 0);
        }
        else if (c.expectedX == -1)
        {
            EXPECT_EQ (badge.getRight(), parent.getWidth());
        }
        else
        {
            // The thumb position is relative to the slider, so the slider's x is added to compare
            // it with the badge in the parent's coordinates.
            const auto thumb = slider.getX() + juce::roundToInt (slider.getPositionOfValue (slider.getValue()));
            EXPECT_EQ (badge.getX(), thumb - badge.getWidth() / 2) << "centred over the thumb";
        }

        // Ends the drag, so the next case starts with the badge removed from the parent.
        UiTest::mouseUp (slider, { c.dragTo, 10.0f });
    }
}

TEST (StepCountBadge, PaintsCyanTextOnTheBackground)
{
    ActiveStepsSlider::StepCountBadge badge;
    badge.setSize (60, 20);
    badge.setText ("24 steps");

    const auto image = UiTest::snapshot (badge);
    // This point lies left of the area searched for text below, so it shows the bare background.
    EXPECT_TRUE (UiTest::pixelIs (image, 4, 10, Swingloom::ColorScheme::background));
    EXPECT_GT (UiTest::countPixels (image, { 8, 2, 44, 16 }, Swingloom::ColorScheme::electricCyan, 30), 10);
    // Both start as true, so the false results must have been written by the badge, which lets
    // clicks through to what lies beneath it.
    bool clicks = true, childClicks = true;
    badge.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
}
