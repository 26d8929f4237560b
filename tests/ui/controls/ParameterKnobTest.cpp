/*
 * Drives a rotary knob with simulated mouse input and direct calls, and checks its value, its
 * callbacks, its text and its painting. The fixture collects two streams: values reported while
 * dragging, and values committed by a release, a reset or a notifying setValue. Most of the rules
 * here concern which stream an action feeds, and how often. The text and pointer tests need no
 * mouse, so they build a new knob for each row.
 */
#include "ui/UiTestHarness.h"
#include "ui/look/ColorScheme.h"
#include "ui/controls/ParameterKnob.h"

namespace
{
    /** A knob on the desktop that records what it reports. */
    class KnobFixture : public ::testing::Test
    {
    protected:
        KnobFixture()
        {
            // The range spans 200 units and a plain drag covers it in 200 pixels, so in these
            // tests one pixel upwards is worth one unit unless a test sets another range.
            knob.setRange (-100.0f, 100.0f, 0.1f);
            knob.onValueChange = [this] (float v) { committed.push_back (v); };
            knob.onDragValueChange = [this] (float v) { dragged.push_back (v); };
        }

        juce::Point<float> centre() const { return { 40.0f, 60.0f }; }

        ParameterKnob knob;
        // Declared after the knob because it is built from it; members are initialised in the
        // order of their declaration.
        UiTest::ScopedDesktopWindow onDesktop { knob };
        std::vector<float> committed, dragged;
    };

    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
}

TEST_F (KnobFixture, VerticalDragCoversTheRangeIn200PixelsAndModifiersMakeItCoarser)
{
    // Each row starts at -100. A plain drag gives 1 unit per pixel, shift 10 and ctrl 100: shift
    // over 4 pixels adds 40 and ends at -60, ctrl over 1 pixel adds 100 and ends at 0. With both
    // held, a single pixel is enough to cross all 200 units and stop at the upper end. Dragging
    // down from the lower end stays at -100.
    const struct { const char* name; int modifiers; float pixelsUp; float expected; } cases[] = {
        { "20 px",                0,            20.0f, -80.0f },
        { "40 px",                0,            40.0f, -60.0f },
        { "20 px down",           0,           -20.0f, -100.0f },
        { "shift 4 px",           shift,         4.0f, -60.0f },
        { "shift 20 px",          shift,        20.0f, 100.0f },
        { "ctrl 1 px",            ctrl,          1.0f, 0.0f },
        { "shift and ctrl 1 px",  shift | ctrl,  1.0f, 100.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        knob.setValue (-100.0f, false);
        committed.clear();
        dragged.clear();

        // The modifiers are pressed once the drag has begun: ctrl on the press itself resets.
        UiTest::mouseDown (knob, centre());
        UiTest::dragTo (knob, centre().translated (0.0f, -c.pixelsUp), c.modifiers);
        // Even the row that cannot move below -100 has to report a drag value, or there would be
        // no last element to read here.
        EXPECT_NEAR (dragged.back(), c.expected, 0.01f);
        EXPECT_TRUE (committed.empty()) << "nothing is committed before the release";

        // The release carries no modifiers, and the value must still be the one the last drag step
        // reached.
        UiTest::mouseUp (knob, centre().translated (0.0f, -c.pixelsUp));
        EXPECT_NEAR (knob.getValue(), c.expected, 0.01f);

        if (c.expected == -100.0f)
        {
            EXPECT_TRUE (committed.empty()) << "a drag that ends where it began commits nothing";
        }
        else
        {
            EXPECT_EQ (committed.size(), 1u);
        }
    }
}

TEST_F (KnobFixture, EveryDragStepReportsAndTheReleaseCommitsOnce)
{
    // Four steps of 5 pixels each from the starting value 0 give 5, 10, 15 and 20. The release
    // adds no fifth drag report, only the single commit.
    UiTest::drag (knob, centre(), centre().translated (0.0f, -20.0f), 4);

    ASSERT_EQ (dragged.size(), 4u);
    EXPECT_NEAR (dragged[0], 5.0f, 0.01f);
    EXPECT_NEAR (dragged[3], 20.0f, 0.01f);
    ASSERT_EQ (committed.size(), 1u);
    EXPECT_NEAR (committed[0], 20.0f, 0.01f);
}

TEST_F (KnobFixture, SetValueSnapsClampsAndIgnoresTinyChanges)
{
    knob.setValue (50.0f, false);
    EXPECT_TRUE (committed.empty()) << "no callback without notify";

    knob.setValue (50.04f, true);
    EXPECT_FLOAT_EQ (knob.getValue(), 50.0f);
    EXPECT_TRUE (committed.empty()) << "50.04 snaps to 50.0: no change";

    knob.setValue (50.06f, true);
    EXPECT_NEAR (knob.getValue(), 50.1f, 1e-4f);
    ASSERT_EQ (committed.size(), 1u);
    EXPECT_NEAR (committed[0], 50.1f, 1e-4f);

    // This clamps to 100 and notifies, which makes it the second commit; the count of 2 further
    // down relies on it.
    knob.setValue (500.0f, true);
    EXPECT_FLOAT_EQ (knob.getValue(), 100.0f);

    knob.setRange (0.0f, 10.0f, 1.0f);
    EXPECT_FLOAT_EQ (knob.getValue(), 10.0f) << "a new range re-fits the value";
    EXPECT_EQ (committed.size(), 2u) << "without a callback";

    // The ends are given as 10 and -10, so clamping has to sort them first: -20 lies below both
    // and ends at -10.
    knob.setRange (10.0f, -10.0f, 0.0f);
    knob.setValue (-20.0f, false);
    EXPECT_FLOAT_EQ (knob.getValue(), -10.0f) << "a reversed range clamps by its smaller end";
}

TEST_F (KnobFixture, SetValueDuringADragIsIgnoredAndTheReleaseCommitsTheDraggedValue)
{
    UiTest::mouseDown (knob, centre());
    UiTest::dragTo (knob, centre().translated (0.0f, -30.0f));

    // Asks for a notification on purpose: neither the value nor a callback may come through while
    // the mouse holds the knob, or the release would commit -50 instead of 30.
    knob.setValue (-50.0f, true);
    EXPECT_TRUE (committed.empty());

    UiTest::mouseUp (knob, centre().translated (0.0f, -30.0f));
    EXPECT_NEAR (knob.getValue(), 30.0f, 0.01f);
    ASSERT_EQ (committed.size(), 1u);
    EXPECT_NEAR (committed[0], 30.0f, 0.01f);
}

TEST_F (KnobFixture, DoubleClickAndCtrlClickResetToTheDefault)
{
    knob.setDefaultValue (25.0f);

    knob.setValue (70.0f, false);
    // A double click consists of two presses, yet it may commit the default only once.
    UiTest::doubleClick (knob, centre());
    EXPECT_FLOAT_EQ (knob.getValue(), 25.0f);
    EXPECT_EQ (committed, (std::vector<float> { 25.0f }));

    // Unlike setValue, which stays silent when nothing changes, a reset by the user reports each
    // time.
    UiTest::click (knob, centre(), ctrl);
    EXPECT_EQ (committed, (std::vector<float> { 25.0f, 25.0f })) << "also when the value already is the default";
    EXPECT_FALSE (knob.hasKeyboardFocus (true)) << "a click does not take the focus";
}

TEST_F (KnobFixture, ACallbackFromSetValueCannotResetTheKnob)
{
    knob.setDefaultValue (0.0f);
    knob.onValueChange = [this] (float v)
    {
        committed.push_back (v);
        // The ctrl click arrives while setValue is still running and has to be ignored. Since a
        // reset reports even an unchanged value, an accepted click would call this callback again
        // from within itself, over and over, and 40 would be lost to the default 0.
        UiTest::click (knob, centre(), ctrl);
    };

    knob.setValue (40.0f, true);
    EXPECT_EQ (committed, (std::vector<float> { 40.0f }));
    EXPECT_FLOAT_EQ (knob.getValue(), 40.0f);
}

TEST (ParameterKnob, ValueTextFollowsTheIntervalInEveryLocale)
{
    // The interval picks the decimals: 1 gives none, 0.1 one, 0.01 two, and 0 (no interval) also
    // two. With no decimals the fraction is cut towards zero, so 7.5 reads 7 and -2.5 reads -2.
    // The decimal separator has to stay a point whatever the locale.
    const struct { float interval; float value; const char* suffix; const char* expected; } cases[] = {
        { 1.0f,   7.5f,    "%",    "7%" },
        { 1.0f,  -2.5f,    " deg", "-2 deg" },
        { 1.0f,  64.0f,    "",     "64" },
        { 0.1f,  50.1f,    "%",    "50.1%" },
        { 0.1f, -12.34f,   "",     "-12.3" },
        { 0.01f, 50.1f,    "",     "50.10" },
        { 0.01f, -0.25f,   "",     "-0.25" },
        { 0.0f,   0.5f,    "",     "0.50" },
    };

    UiTest::ScopedCommaLocale comma;
    // If the comma locale could not be set, the rows would pass without proving anything about
    // locales, so the test stops here.
    ASSERT_TRUE (comma.isActive());

    for (const auto& c : cases)
    {
        ParameterKnob knob;
        knob.setRange (-100.0f, 100.0f, c.interval);
        knob.setValueSuffix (c.suffix);
        EXPECT_EQ (knob.getValueText (c.value), juce::String (c.expected)) << c.interval << " " << c.value;
    }
}

// An interval of 0.01 times the scale of 100 is shown as 1, hence no decimals; 0.001 becomes 0.1,
// hence one. Scaled values are rounded where unscaled ones are cut, and -0.001, shown as -0.1, has
// to read 0% without a minus sign.
TEST (ParameterKnob, AScaledKnobReadsItsValueTimesTheScaleRounded)
{
    // A -1..1 value shown as a percentage: the decimals follow the interval as shown, and float
    // error never costs a digit (0.29 is held as 0.28999999).
    const struct { float interval; float value; const char* expected; } cases[] = {
        { 0.01f,   0.6f,    "60%" },
        { 0.01f,   0.29f,   "29%" },
        { 0.01f,  -0.35f,   "-35%" },
        { 0.01f,   1.0f,    "100%" },
        { 0.01f,  -0.001f,  "0%" },
        { 0.001f,  0.125f,  "12.5%" },
        { 0.0f,    0.1234f, "12.34%" },
    };

    UiTest::ScopedCommaLocale comma;
    ASSERT_TRUE (comma.isActive());

    for (const auto& c : cases)
    {
        ParameterKnob knob;
        knob.setRange (-1.0f, 1.0f, c.interval);
        knob.setValueSuffix ("%");
        knob.setDisplayScale (100.0f);
        EXPECT_EQ (knob.getValueText (c.value), juce::String (c.expected)) << c.interval << " " << c.value;
    }
}

TEST_F (KnobFixture, AScaledKnobKeepsItsValueAndReadsTheScaledOneWhileDraggingAndAtRest)
{
    knob.setRange (-1.0f, 1.0f, 0.01f);
    knob.setValueSuffix ("%");
    knob.setDisplayScale (100.0f);
    EXPECT_EQ (knob.getShownValueText(), "0%");

    UiTest::mouseDown (knob, centre());
    UiTest::dragTo (knob, centre().translated (0.0f, -60.0f));   // 200 px cover the range of 2
    EXPECT_EQ (knob.getShownValueText(), "60%") << "while dragging";
    ASSERT_FALSE (dragged.empty());
    EXPECT_NEAR (dragged.back(), 0.6f, 1.0e-5f) << "the callbacks keep the knob's own units";

    UiTest::mouseUp (knob, centre().translated (0.0f, -60.0f));
    ASSERT_EQ (committed.size(), 1u);
    EXPECT_NEAR (committed[0], 0.6f, 1.0e-5f);
    EXPECT_NEAR (knob.getValue(), 0.6f, 1.0e-5f);
    EXPECT_EQ (knob.getShownValueText(), "60%") << "at rest";

    knob.setValue (-0.35f, false);
    EXPECT_EQ (knob.getShownValueText(), "-35%");
}

TEST_F (KnobFixture, WithoutAValueStripTheLabelStripShowsTheValueWhileDragging)
{
    using namespace Swingloom;
    knob.setShowValueBelow (false);
    knob.setLabel ("GATE");

    // Paints the knob anew on each call and counts pixels of the primary text colour in the top
    // strip, 80 by 15 pixels.
    const auto textPixels = [this]
    {
        return UiTest::countPixels (UiTest::snapshotOver (knob, ColorScheme::background), { 0, 0, 80, 15 },
                                    ColorScheme::textPrimary, UiTest::smallTextTolerance);
    };

    EXPECT_EQ (textPixels(), 0) << "the label is drawn in the dimmer secondary colour";

    UiTest::mouseDown (knob, centre());
    UiTest::dragTo (knob, centre().translated (0.0f, -30.0f));
    EXPECT_GT (textPixels(), 10);

    juce::Rectangle<float> paintedStrip;
    // This painter draws nothing, so no text pixels may remain. It runs only when the knob is
    // painted, which is why the pixel count comes before the check of the strip it was given.
    knob.labelPainter = [&] (juce::Graphics&, const juce::Rectangle<float>& strip) { paintedStrip = strip; };
    EXPECT_EQ (textPixels(), 0) << "a label painter takes the strip over";
    EXPECT_EQ (paintedStrip, juce::Rectangle<float> (0.0f, 0.0f, 80.0f, 15.0f));

    UiTest::mouseUp (knob, centre().translated (0.0f, -30.0f));
}

// The pointer's ends lie 45 degrees below the horizontal: 18.6 / 1.414 is about 13, which puts
// them at (40 - 13, 60 + 13) and (40 + 13, 60 + 13). Halfway through the range it points straight
// up, to about (40, 41).
TEST (ParameterKnob, PointerSweepsFromLowerLeftThroughTheTopToLowerRight)
{
    // 80 x 120 with both strips: the knob area is (0, 15, 80, 90), its centre (40, 60) and d = 53.2,
    // so the pointer stands 18.6 pixels from the centre.
    const struct { float value; juce::Point<int> pointer; } cases[] = {
        { 0.0f,   { 27, 73 } },
        { 50.0f,  { 40, 41 } },
        { 100.0f, { 53, 73 } },
    };

    for (const auto& c : cases)
    {
        ParameterKnob knob;
        knob.setRange (0.0f, 100.0f, 1.0f);
        knob.setValue (c.value, false);

        const auto image = UiTest::snapshotOver (knob, Swingloom::ColorScheme::background);
        const auto cyanAround = [&] (juce::Point<int> p)
        {
            return UiTest::countPixels (image, juce::Rectangle<int> (7, 7).withCentre (p), Swingloom::ColorScheme::electricCyan, 50);
        };

        EXPECT_GT (cyanAround (c.pointer), 6) << c.value;

        // Cyan must also be missing at the two other places, so a pointer drawn at a fixed spot,
        // or more than one pointer, fails.
        for (const auto& other : cases)
        {
            if (other.value != c.value)
            {
                EXPECT_EQ (cyanAround (other.pointer), 0) << c.value << " at " << other.value;
            }
        }
    }
}
