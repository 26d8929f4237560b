/*
 * Drives the microtiming panel through its public calls and simulated mouse input, then checks
 * what it reports, where it puts its controls and which colours it draws. The fixture's callbacks
 * append each report and each change of active state to two vectors, which the tests compare with
 * the knobs and the selector. Loading a block already causes one report, so tests interested in a
 * later one clear the list first. GoogleTest builds a new fixture for each test, so nothing
 * recorded carries over. Menus and selector changes arrive through the message loop, which has to
 * be pumped before their effects are checked.
 */
#include "ui/UiTestHarness.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/ComboBoxPopupStyler.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"

#include <numeric>

namespace
{
    // One call of the full-change callback. The fields stand in the order of the callback's
    // arguments, because the fixture fills them by position.
    struct Report
    {
        int blockId, subdivisions;
        float tension, rotation, gate, fade;
        int envelopeType;
    };

    // The last step is inclusive: makeBlock (8, 4, 40) runs from step 8 to 11 and lists 8, 9, 10
    // and 11. Tension, rotation, gate and fade all differ from the knobs' starting values, so a
    // control that was not loaded from the block shows up.
    GroupedBlock makeBlock (int firstStep, int stepCount, int hits, int envelope = GroupedBlock::Linear, int id = 1000)
    {
        GroupedBlock block;
        block.id = id;
        block.startStep = firstStep;
        block.endStep = firstStep + stepCount - 1;
        block.subdivisions = hits;
        block.tension = 0.25f;
        block.rotation = 0.5f;
        block.gate = 80.0f;
        block.fade = -40.0f;
        block.envelopeType = envelope;
        block.stepIndices.resize ((size_t) stepCount);
        std::iota (block.stepIndices.begin(), block.stepIndices.end(), firstStep);
        return block;
    }

    /** A panel wide enough for its controls, on the desktop, with its reports recorded. */
    class PanelFixture : public ::testing::Test
    {
    protected:
        // The callbacks capture this and write to the vectors, so the fixture must stay in place
        // while the panel can still report.
        PanelFixture()
        {
            panel.setSize (900, 220);
            panel.onMicrotimingChangedFull = [this] (int id, int hits, float t, float r, float g, float f, int e)
            {
                reports.push_back ({ id, hits, t, r, g, f, e });
            };
            panel.onActiveStateChanged = [this] (bool active) { states.push_back (active); };
        }

        // The result is dereferenced unchecked, so the name must exist; the first test looks the
        // knobs up by pointer and asserts on them instead.
        ParameterKnob& knob (const char* name) { return *UiTest::findChild<ParameterKnob> (panel, name); }
        juce::ComboBox& selector() { return *UiTest::findChild<juce::ComboBox> (panel, "EnvelopeSelector"); }

        GroupedBlockMicrotimingPanel panel;
        // Declared after the panel, so it is destroyed first, while the panel it refers to still
        // exists.
        UiTest::ScopedDesktopWindow onDesktop { panel };
        std::vector<Report> reports;
        std::vector<bool> states;
    };
}

// Checks the panel before any block is loaded: ranges, starting values, texts and colours.
TEST_F (PanelFixture, BuildsItsKnobsAndEnvelopeSelector)
{
    const struct { const char* name; const char* label; float min, max, interval, value; } knobs[] = {
        { "GateKnob",      "GATE",      20.0f,  100.0f, 0.1f,  100.0f },
        { "FadeKnob",      "FADE",      -100.0f, 100.0f, 0.1f, 0.0f },
        { "DivisionsKnob", "DIVISIONS", 1.0f,   32.0f,  1.0f,  8.0f },
        { "TensionKnob",   "TENSION",   -1.0f,  1.0f,   0.01f, 0.0f },
        { "RotationKnob",  "ROTATION",  0.0f,   1.0f,   0.01f, 0.0f },
    };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.name);
        auto* found = UiTest::findChild<ParameterKnob> (panel, k.name);
        // An assertion rather than an expectation, since the lines below dereference the pointer;
        // a missing knob ends the test here.
        ASSERT_NE (found, nullptr);
        EXPECT_EQ (found->getMinimum(), k.min);
        EXPECT_EQ (found->getMaximum(), k.max);
        EXPECT_FLOAT_EQ (found->getInterval(), k.interval);
        EXPECT_FLOAT_EQ (found->getValue(), k.value);
        EXPECT_FALSE (found->isVisible()) << "hidden until a block is loaded";
    }

    // Each flag starts as the opposite of the expected answer, so a call that wrote nothing would
    // fail both checks.
    bool clicks = true, childClicks = false;
    panel.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks) << "only the children take the mouse";
    EXPECT_TRUE (childClicks);

    EXPECT_EQ (knob ("GateKnob").getValueText (50.0f), "50.0%");
    EXPECT_EQ (knob ("FadeKnob").getValueText (-25.0f), "-25.0%");

    auto& box = selector();
    EXPECT_EQ (box.getNumItems(), 5);
    const char* items[] = { "LIN", "EXP", "LOG", "S-C", "POW" };

    for (int i = 0; i < 5; ++i)
    {
        // Item ids start at 1 because a JUCE combo box uses 0 for no selection.
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), items[i]);
    }

    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.getTextWhenNoChoicesAvailable(), "--");
    // Compares addresses: the selector has to use the one shared styler, not another object of the
    // same type.
    EXPECT_EQ (&box.getLookAndFeel(), &Swingloom::getSharedComboBoxPopupStyler());
    EXPECT_EQ (box.findColour (juce::ComboBox::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (box.findColour (juce::ComboBox::arrowColourId), Swingloom::ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x99));
}

// Most rows fit steps times the whole part of 256 / stepsPerBar: 4 steps at 16 per bar give 4 * 16
// = 64, and 3 steps at 48 give 3 * 5 = 15, not 16. Other rows pin the bounds: Power stops at 128
// where Linear reaches 256, 40 steps at 64 per bar give 64 rather than 160, and 0 steps still give
// 4.
TEST (GroupedBlockMicrotimingPanel, HitLimitByStepsDivisionAndCurve)
{
    const struct { int steps, stepsPerBar, envelope, limit; } cases[] = {
        { 4,   16, GroupedBlock::Linear,      64 },
        { 1,   16, GroupedBlock::Linear,      16 },
        { 4,    4, GroupedBlock::Linear,     256 },
        { 16,  16, GroupedBlock::Linear,     256 },
        { 16,  16, GroupedBlock::Power,      128 },
        { 4,    8, GroupedBlock::Power,      128 },
        { 2,   16, GroupedBlock::Power,       32 },
        { 4,    8, GroupedBlock::SCurve,     128 },
        { 4,   64, GroupedBlock::Linear,      16 },
        { 40,  64, GroupedBlock::Linear,      64 },
        { 1,   64, GroupedBlock::Linear,       4 },
        { 0,   16, GroupedBlock::Linear,       4 },
        { 3,   48, GroupedBlock::Exponential, 15 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (GroupedBlockMicrotimingPanel::computeHitLimit (c.steps, c.stepsPerBar, c.envelope), c.limit)
            << c.steps << " steps, " << c.stepsPerBar << " per bar, envelope " << c.envelope;
}

TEST_F (PanelFixture, LoadingABlockSetsTheControlsSilentlyAndReportsItsValuesOnce)
{
    panel.setActiveBlock (makeBlock (0, 4, 12, GroupedBlock::Logarithmic));

    // One activation and one report are expected for the whole load, although several controls
    // change value.
    EXPECT_EQ (states, (std::vector<bool> { true }));
    ASSERT_EQ (reports.size(), 1u);
    const auto& r = reports[0];
    EXPECT_EQ (r.blockId, 1000);
    EXPECT_EQ (r.subdivisions, 12);
    EXPECT_FLOAT_EQ (r.tension, 0.25f);
    EXPECT_FLOAT_EQ (r.rotation, 0.5f);
    EXPECT_FLOAT_EQ (r.gate, 80.0f);
    EXPECT_FLOAT_EQ (r.fade, -40.0f);
    EXPECT_EQ (r.envelopeType, GroupedBlock::Logarithmic);

    // Four steps at 16 per bar allow 4 * 16 = 64 hits, so the knob's maximum moves up from its
    // initial 32 while the block's 12 hits stay as they are.
    EXPECT_EQ (knob ("DivisionsKnob").getMaximum(), 64.0f);
    EXPECT_FLOAT_EQ (knob ("DivisionsKnob").getValue(), 12.0f);
    EXPECT_FLOAT_EQ (knob ("GateKnob").getValue(), 80.0f);
    EXPECT_FLOAT_EQ (knob ("FadeKnob").getValue(), -40.0f);
    EXPECT_EQ (selector().getSelectedId(), 3);
    EXPECT_TRUE (knob ("GateKnob").isVisible());

    // Combo box notifications can be delivered asynchronously, so the loop runs for a moment to
    // let a stray one arrive before the reports are counted again.
    UiTest::pumpFor (20);
    EXPECT_EQ (reports.size(), 1u) << "setting the selector from the block notifies nothing";
}

TEST_F (PanelFixture, ABlockWithoutAMemberListCountsItsSpan)
{
    // With the list emptied, the count has to come from the span 8 to 11, which is 4 steps and a
    // limit of 64. Counting the empty list as 0 steps would give a limit of 4 and could not keep
    // the 40 hits.
    auto block = makeBlock (8, 4, 40);
    block.stepIndices.clear();

    panel.setActiveBlock (block);
    EXPECT_EQ (panel.getMaxSubdivisions(), 64);
    EXPECT_FLOAT_EQ (knob ("DivisionsKnob").getValue(), 40.0f);
}

// Sixteen steps allow 256 hits on the linear curve, so 200 load unchanged; Power's limit of 128
// then forces them down.
TEST_F (PanelFixture, ChoosingPowerLowersTheHitsTo128AndReportsAtOnce)
{
    panel.setActiveBlock (makeBlock (0, 16, 200));
    EXPECT_EQ (panel.getMaxSubdivisions(), 256);
    reports.clear();

    UiTest::click (selector(), { 25.0f, 8.0f });
    // The menu opens and the choice comes back through the message loop, so each stage is awaited
    // before the next one relies on it.
    ASSERT_TRUE (UiTest::pumpUntil ([] { return UiTest::isPopupMenuOpen(); }));
    EXPECT_EQ (UiTest::getOpenMenuItemTexts().joinIntoString (" "), "LIN EXP LOG S-C POW");
    ASSERT_TRUE (UiTest::chooseOpenMenuItem (5));
    ASSERT_TRUE (UiTest::pumpUntil ([this] { return ! reports.empty(); }));

    // Looks at the last report, which must already carry the new curve and the lowered hits
    // together.
    EXPECT_EQ (reports.back().subdivisions, 128);
    EXPECT_EQ (reports.back().envelopeType, GroupedBlock::Power);
    EXPECT_EQ (panel.getMaxSubdivisions(), 128);
    EXPECT_FLOAT_EQ (knob ("DivisionsKnob").getValue(), 128.0f);
    EXPECT_EQ (knob ("DivisionsKnob").getMaximum(), 128.0f);
}

TEST_F (PanelFixture, ADivisionChangeMovesTheLimitAndLowersTheHitsWhenNeeded)
{
    panel.setActiveBlock (makeBlock (0, 4, 40));
    reports.clear();

    // At 8 steps per bar the limit is 4 * 32 = 128 and the 40 hits fit. At 64 per bar it is 4 * 4
    // = 16, so they drop to 16 and that is reported.
    panel.updateTimingParadigm (8);
    EXPECT_EQ (panel.getMaxSubdivisions(), 128);
    EXPECT_TRUE (reports.empty()) << "a higher limit reports nothing";

    panel.updateTimingParadigm (64);
    EXPECT_EQ (panel.getMaxSubdivisions(), 16);
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].subdivisions, 16);
    EXPECT_FLOAT_EQ (knob ("DivisionsKnob").getValue(), 16.0f);

    panel.updateTimingParadigm (64);
    EXPECT_EQ (reports.size(), 1u) << "the same limit again does nothing";
}

TEST_F (PanelFixture, DraggingGateReportsEveryStepAndShrinksTheBars)
{
    auto block = makeBlock (0, 4, 4);
    // Starts at full gate, so each bar fills its whole slot and the probe point lies inside the
    // first one.
    block.gate = 100.0f;
    panel.setActiveBlock (block);
    panel.setSubdivisionPositions ({ 0.0f, 0.25f, 0.5f, 0.75f });
    reports.clear();

    // The preview runs from x 10 over 584 pixels less 16 of inset: each hit has 146 pixels.
    const auto probe = juce::Point<int> (10 + 146 / 2 + 50, 110);
    const auto before = UiTest::snapshotOver (panel, Swingloom::ColorScheme::background);
    EXPECT_GT (before.getPixelAt (probe.x, probe.y).getBlue(), 150) << "inside the first bar, cyan at 70 % over the preview";

    auto& gate = knob ("GateKnob");
    // Dragging down lowers the value: 125 pixels take the gate from 100 to 50, or 0.4 per pixel.
    UiTest::drag (gate, { 25.0f, 25.0f }, { 25.0f, 25.0f + 125.0f }, 5);

    ASSERT_EQ (reports.size(), 6u) << "five drag steps and the release";
    EXPECT_NEAR (reports.back().gate, 50.0f, 0.01f);

    const auto after = UiTest::snapshotOver (panel, Swingloom::ColorScheme::background);
    EXPECT_LT (after.getPixelAt (probe.x, probe.y).getBlue(), 80) << "past the end of the half-width bar";
    EXPECT_GT (after.getPixelAt (10 + 30, 110).getBlue(), 150) << "the bar's start is still there";
}

// With 64 hits, even the panel's full 150 pixels would leave 2.3 per hit, and the block's gate of
// 80 % cuts that to under 1.9. Four hits at 900 wide have about 117 pixels each. The width varies,
// so each case builds its own panel.
TEST (GroupedBlockMicrotimingPanel, BarsThinnerThanTwoPixelsArePink)
{
    const struct { int width; int hits; bool pink; } cases[] = {
        { 150, 64, true },
        { 900, 4,  false },
    };

    for (const auto& c : cases)
    {
        GroupedBlockMicrotimingPanel panel;
        panel.setSize (c.width, 220);
        panel.setActiveBlock (makeBlock (0, 4, c.hits));

        const auto image = UiTest::snapshotOver (panel, Swingloom::ColorScheme::background);
        const auto pinkPixels = UiTest::countPixels (image, image.getBounds(), Swingloom::ColorScheme::electricPink, 90);
        EXPECT_EQ (pinkPixels > 0, c.pink) << c.width << " wide, " << c.hits << " hits: " << pinkPixels;
    }
}

TEST_F (PanelFixture, ClearingKeepsTheKnobsAndTheNextBlockReplacesThem)
{
    panel.setActiveBlock (makeBlock (0, 4, 12));
    panel.clearActiveBlock();

    EXPECT_EQ (panel.getActiveBlockId(), -1);
    EXPECT_EQ (states, (std::vector<bool> { true, false }));
    EXPECT_FLOAT_EQ (knob ("DivisionsKnob").getValue(), 12.0f);
    EXPECT_FALSE (knob ("DivisionsKnob").isVisible());

    reports.clear();
    // Tries both routes to a report, a knob change and a direct request. The 0.9 also leaves a
    // stale tension that the next block has to replace.
    knob ("TensionKnob").setValue (0.9f, true);
    panel.requestMicrotimingUpdate();
    EXPECT_TRUE (reports.empty()) << "nothing is reported while no block is active";

    auto next = makeBlock (4, 2, 5, GroupedBlock::SCurve, 1001);
    next.tension = -0.5f;
    panel.setActiveBlock (next);
    EXPECT_FLOAT_EQ (knob ("DivisionsKnob").getValue(), 5.0f);
    EXPECT_FLOAT_EQ (knob ("TensionKnob").getValue(), -0.5f);
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].blockId, 1001);
}

TEST_F (PanelFixture, LaysOutTwoRowsOfControlsBesideThePreview)
{
    panel.setActiveBlock (makeBlock (0, 4, 4));

    // 900 wide: controls area (600, 2, 298, 216), gap 35, offset 36, so x0 = 639.
    EXPECT_EQ (knob ("FadeKnob").getBounds(), juce::Rectangle<int> (639, 2, 50, 50));
    EXPECT_EQ (selector().getBounds(), juce::Rectangle<int> (724, 26, 50, 17));
    EXPECT_EQ (knob ("GateKnob").getBounds(), juce::Rectangle<int> (809, 2, 50, 50));
    EXPECT_EQ (knob ("DivisionsKnob").getBounds(), juce::Rectangle<int> (639, 59, 50, 50));
    EXPECT_EQ (knob ("TensionKnob").getBounds(), juce::Rectangle<int> (724, 59, 50, 50));
    EXPECT_EQ (knob ("RotationKnob").getBounds(), juce::Rectangle<int> (809, 59, 50, 50));

    const auto image = UiTest::snapshotOver (panel, Swingloom::ColorScheme::background);
    EXPECT_TRUE (UiTest::pixelIs (image, 300, 5, Swingloom::ColorScheme::surface, 2)) << "the preview area";
    // The strip ends at y 17, above the selector's top at 26, so the selector's own text cannot be
    // counted.
    EXPECT_GT (UiTest::countPixels (image, { 724, 2, 50, 15 }, Swingloom::ColorScheme::textSecondary, 60), 3) << "ENVELOPE";
}

TEST (GroupedBlockMicrotimingPanel, WithoutABlockShowsOnlyTheHint)
{
    GroupedBlockMicrotimingPanel panel;

    for (auto* child : panel.getChildren())
        EXPECT_FALSE (child->isVisible());

    const auto image = UiTest::snapshotOver (panel, Swingloom::ColorScheme::background);
    // Alpha 0x4C is 76 of 255, about 30 %, so the expected colour is the text colour blended over
    // the background at that strength.
    const auto hint = Swingloom::ColorScheme::background.overlaidWith (Swingloom::ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x4C));
    EXPECT_GT (UiTest::countPixels (image, { 100, 100, 200, 20 }, hint, 12), 10);
    EXPECT_TRUE (UiTest::colourAbsent (image, image.getBounds(), Swingloom::ColorScheme::surface, 1)) << "no preview";
}

TEST_F (PanelFixture, FadeShowsItsCurveInTheLabelWhileDragged)
{
    panel.setActiveBlock (makeBlock (0, 4, 4));
    auto& fade = knob ("FadeKnob");

    // The button stays down until after the snapshot, because the curve is shown only during the
    // drag. The block starts at a fade of -40 and the downward drag lowers it further, keeping it
    // below 0.
    UiTest::mouseDown (fade, { 25.0f, 25.0f });
    UiTest::dragTo (fade, { 25.0f, 75.0f });

    const auto image = UiTest::snapshotOver (fade, Swingloom::ColorScheme::background);
    // Counts the cyan pixels in one column of the 15 pixel high label strip, which gives the
    // height of the bar at that x.
    const auto column = [&] (int x)
    {
        return UiTest::countPixels (image, { x, 0, 1, 15 }, Swingloom::ColorScheme::electricCyan, 40);
    };

    // Fade below 0: the five bars rise from the left (label strip centre 25, so bars from x 15).
    EXPECT_LT (column (16), column (32));
    EXPECT_GE (column (32), 7);

    UiTest::mouseUp (fade, { 25.0f, 75.0f });
}
