#include "editor/EditorTestSupport.h"
#include "editor/stepgrid/GrooveEditor.h"

using namespace EditorTest;

namespace
{
    using Swatch = juce::Colour;

    const Swatch background (0xFF0A0A0Fu);
    const Swatch surface (0xFF1A1A25u);

    /** How many pixels of the area satisfy the test. */
    int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (test (image.getPixelAt (x, y)))
                    ++count;

        return count;
    }

    /** The Groove B violet (0x9A8CFF): blue well above green. The dimmed grey-blue (0x96A0AF) is not. */
    bool isViolet (juce::Colour c)     { return c.getBlue() > 110 && (int) c.getBlue() - (int) c.getGreen() > 45; }
    bool isCyan (juce::Colour c)       { return c.getGreen() > 110 && c.getBlue() > 110 && (int) c.getGreen() - (int) c.getRed() > 80; }
    bool isBrighterThanBackground (juce::Colour c) { return c.getBrightness() > background.getBrightness() + 0.1f; }

    class PanelSnapshot : public EditorFixture
    {
    protected:
        juce::Image snapshotPanel()
        {
            return panel().createComponentSnapshot (panel().getLocalBounds(), true, 1.0f);
        }
    };
}

TEST_F (PanelSnapshot, PaintsBackgroundKnobPanelLogoCaptionsAndFooterAtDesignSize)
{
    const auto image = snapshotPanel();
    ASSERT_EQ (image.getWidth(), 1200);
    ASSERT_EQ (image.getHeight(), 700);

    // Plain background between the logo and the knob panel (the noise is at most 2 % alpha).
    EXPECT_TRUE (coloursMatch (image.getPixelAt (250, 120), background, 6));

    // The knob panel: surface at alpha 0x14 over the background, (380, 70) to (820, 170).
    const auto knobPanel = background.overlaidWith (surface.withAlpha ((juce::uint8) 0x14));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (385, 78), knobPanel, 6));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (810, 165), knobPanel, 6));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (375, 78), background, 6));

    // The word in the logo card is cyan; the captions and the footer are grey text.
    EXPECT_GT (countPixels (image, { 20, 53, 125, 25 }, isCyan), 20);
    EXPECT_GT (countPixels (image, { 20, 0, 276, 10 }, isBrighterThanBackground), 10);
    EXPECT_GT (countPixels (image, { 526, 0, 104, 10 }, isBrighterThanBackground), 10);
    EXPECT_GT (countPixels (image, { 1080, 682, 106, 12 }, isBrighterThanBackground), 10);
    EXPECT_EQ (countPixels (image, { 1186, 682, 14, 12 }, isBrighterThanBackground), 0);
}

TEST_F (PanelSnapshot, GrooveBShowsDashedAndGreyUntilItIsChosen)
{
    const juce::Rectangle<int> helix (146, 14, 24, 22);
    const juce::Rectangle<int> grooveBGlyph (172, 15, 14, 21);

    const auto before = snapshotPanel();
    EXPECT_EQ (countPixels (before, helix, isViolet), 0);
    EXPECT_EQ (countPixels (before, grooveBGlyph, isViolet), 0);
    EXPECT_GT (countPixels (before, helix, isCyan), 5);     // the first strand is always cyan

    panel().showGroove2Selection ("Straight");
    ASSERT_TRUE (panel().isGrooveBReady());

    const auto after = snapshotPanel();
    EXPECT_GT (countPixels (after, helix, isViolet), 5);
    EXPECT_GT (countPixels (after, grooveBGlyph, isViolet), 5);

    // The Groove A glyph is cyan either way.
    EXPECT_GT (countPixels (after, { 22, 15, 14, 21 }, isCyan), 5);
}

TEST_F (PanelSnapshot, TwoPaintsOfAnUnchangedPanelDifferOnlyInTheNoise)
{
    const auto first = snapshotPanel();
    const auto second = snapshotPanel();

    int differing = 0;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (! coloursMatch (first.getPixelAt (x, y), second.getPixelAt (x, y), 8))
                ++differing;

    EXPECT_LT (differing, 50);
}

TEST_F (PanelProcessorFixture, ScaledWindowPaintsThePanelAtThreeQuarters)
{
    processor.changeSettings ([&] (PluginState::Settings& s) { s.pluginScale = 0.75f; });

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    ASSERT_EQ (window->getWidth(), 900);
    const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);

    const auto knobPanel = background.overlaidWith (surface.withAlpha ((juce::uint8) 0x14));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (290, 59), knobPanel, 6));      // (386, 78) scaled
    EXPECT_TRUE (coloursMatch (image.getPixelAt (187, 90), background, 6));     // (250, 120) scaled
    EXPECT_GT (countPixels (image, { 15, 40, 94, 19 }, isCyan), 10);           // the logo word

    // Nothing of the window's dark grey shows: the panel covers it exactly.
    EXPECT_FALSE (coloursMatch (image.getPixelAt (899, 524), juce::Colours::darkgrey, 4));

    processor.editorBeingDeleted (window.get());
}

TEST_F (PanelSnapshot, TheKeptBackdropPaintsWhatDrawingItStraightPaintsBesideTheGrain)
{
    snapshotPanel();                                   // draws the backdrop into its image
    const auto kept = snapshotPanel();

    panel().setBackdropCached (false);
    const auto straight = snapshotPanel();
    panel().setBackdropCached (true);

    // The grain's hundred faint dots land elsewhere in each drawing: up to four pixels each, none
    // more than a few levels off. Everything else is the same pixel for pixel.
    int differing = 0, worst = 0;

    for (int y = 0; y < kept.getHeight(); ++y)
        for (int x = 0; x < kept.getWidth(); ++x)
        {
            const auto a = kept.getPixelAt (x, y), b = straight.getPixelAt (x, y);
            const int delta = juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                                          std::abs ((int) a.getGreen() - (int) b.getGreen()),
                                          std::abs ((int) a.getBlue() - (int) b.getBlue()));
            differing += delta > 0 ? 1 : 0;
            worst = juce::jmax (worst, delta);
        }

    EXPECT_LE (differing, 2 * 100 * 4);
    EXPECT_LE (worst, 6);
}

TEST_F (PanelSnapshot, TheKeptBackdropFollowsTheLayout)
{
    const auto before = snapshotPanel();
    auto& stepEditor = *panel().getGrooveEditor();
    stepEditor.setVisible (false);

    // The step editor's frame goes with it: under it the plain background shows again.
    const auto after = snapshotPanel();
    const auto frameTop = stepEditor.getY();
    EXPECT_FALSE (coloursMatch (before.getPixelAt (600, frameTop + 100), after.getPixelAt (600, frameTop + 100), 2));
    EXPECT_TRUE (coloursMatch (after.getPixelAt (600, frameTop + 100), background, 6));

    stepEditor.setVisible (true);
}

TEST_F (PanelProcessorFixture, AWindowScaledToThreeQuartersPaintsAsIfNothingWereKept)
{
    // At a fractional scale the step editor's origin falls between pixels: a kept image would
    // land half a pixel off its frame, so both backdrops are drawn straight.
    processor.changeSettings ([] (PluginState::Settings& settings) { settings.pluginScale = 0.75f; });

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    auto& panel = *dynamic_cast<PulseWeaverEditor&> (*window).getGrooveUI();
    const auto kept = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);

    panel.setBackdropCached (false);
    panel.getGrooveEditor()->setLayerCached (false);
    const auto straight = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);

    int worst = 0;

    for (int y = 0; y < kept.getHeight(); ++y)
        for (int x = 0; x < kept.getWidth(); ++x)
        {
            const auto a = kept.getPixelAt (x, y), b = straight.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs ((int) a.getRed() - (int) b.getRed()),
                                std::abs ((int) a.getGreen() - (int) b.getGreen()),
                                std::abs ((int) a.getBlue() - (int) b.getBlue()));
        }

    EXPECT_LE (worst, 6) << "only the grain's faint dots may differ";
    processor.editorBeingDeleted (window.get());
}
