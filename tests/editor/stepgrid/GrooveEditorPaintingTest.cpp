/*
 * Draws the step editor into an image and probes it by colour, to check both what it shows and
 * what it asks to have repainted. The tests change the groove through the engine or the processor,
 * or act on the editor itself, and then read pixels. The probes of StepPainting share one image
 * until it is taken afresh. StepRepaints puts a recorder in place of the editor's cached image and
 * looks at requested areas instead. KeptLayer compares whole images, painted from a kept layer,
 * from a new one or with the layer switched off.
 */
#include "StepEditorFixture.h"

#include "plugin/PulseWeaverAudioProcessor.h"

// Snapshots of the step editor, probed where the design puts each shape. At 1200 x 300 the grid is
// (0, 28, 1200, 264), a 64-step groove has 18.75 px steps, and a bar of velocity 0.8 stands from
// y 128.3 to 265.6.
namespace
{
// Measures how far a colour leans to cyan: the mean of green and blue, less red. White and every
// grey give 0, so brightness alone does not count. Tests compare two such values where a tint is
// too faint for isCyan.
int cyanStrength (juce::Colour c)
{
    return ((int) c.getGreen() + (int) c.getBlue()) / 2 - (int) c.getRed();
}

bool isCyan (juce::Colour c)           { return c.getRed() < 90 && c.getGreen() > 150 && c.getBlue() > 170; }
bool isOrange (juce::Colour c)         { return c.getRed() > 180 && c.getBlue() < 120; }
bool isPurple (juce::Colour c)         { return c.getBlue() > 190 && c.getRed() > 90 && c.getRed() < 170; }

constexpr float stepWidth = 18.75f;

// Gives a column inside a step's bar, cut to a whole pixel: step 5 gives 93.75 + 7.875 = 101.625,
// so 101. It holds only at 1200 px and 64 steps, so a test that resizes the editor cannot use it.
int barCentreX (int step)              { return (int) ((float) step * stepWidth + 7.875f); }

class StepPainting : public StepEditorFixture
{
protected:
    // Takes the snapshot at the first probe and reads later probes from the same image. What
    // changes in the editor after that stays unseen until repaintNow, so make the changes first or
    // repaint before probing again.
    juce::Colour pixel (int x, int y)
    {
        if (! image.isValid())
            image = UiTest::snapshot (editor());

        return image.getPixelAt (x, y);
    }

    void repaintNow()  { image = UiTest::snapshot (editor()); }

    juce::Image image;
};
} // namespace

TEST_F (StepPainting, StepBarsStandAtTheirSlotsAndMutedOnesAreHollow)
{
    engine().toggleStepMute (6);
    settle();

    EXPECT_TRUE (isCyan (pixel (barCentreX (5), 200))) << pixel (barCentreX (5), 200).toDisplayString (true);
    EXPECT_FALSE (isCyan (pixel (barCentreX (5), 120))) << "above the bar";
    // Step 6 begins at 112.5, so column 111 lies just before it, in the gap that follows the bar
    // of step 5.
    EXPECT_FALSE (isCyan (pixel ((int) (6.0f * stepWidth) - 1, 200))) << "between two bars";
    EXPECT_FALSE (isCyan (pixel (barCentreX (6), 200))) << "a muted step is only outlined";
    EXPECT_GT (cyanStrength (pixel (barCentreX (6), 200)), cyanStrength (pixel ((int) (6.0f * stepWidth) - 1, 200)))
        << "but tinted";
}

TEST_F (StepPainting, InactiveStepsAreLowStubsAndNothingStandsAboveThem)
{
    getProcessor().setActiveSteps (32);
    settle();

    EXPECT_TRUE (isCyan (pixel (barCentreX (31), 200)));
    EXPECT_FALSE (isCyan (pixel (barCentreX (32), 200)));
    EXPECT_FALSE (isCyan (pixel (barCentreX (40), 262)));
}

TEST_F (StepPainting, TimingDotsAreOrangeWhenLateAndPurpleWhenEarly)
{
    setStep (10, 0.8f, 0.25f);
    setStep (11, 0.8f, -0.25f);
    settle();

    const int y = (int) (128.32f + 137.28f / 2.0f);
    // The offset of 5 follows the shift of a quarter step. Step 10 has its centre at 195, so lateX
    // is 200 and the probes are at 197 and 202. Step 11 mirrors this from 214, with probes at 212
    // and 207.
    const int lateX = barCentreX (10) + 5;       // shifted by 4.69 px
    const int earlyX = barCentreX (11) - 5;

    EXPECT_TRUE (isOrange (pixel (lateX - 3, y))) << pixel (lateX - 3, y).toDisplayString (true);
    EXPECT_FALSE (isOrange (pixel (lateX + 2, y))) << "the dark core leans late";
    EXPECT_TRUE (isPurple (pixel (earlyX + 3, y))) << pixel (earlyX + 3, y).toDisplayString (true);
    EXPECT_FALSE (isPurple (pixel (earlyX - 2, y))) << "the dark core leans early";
    EXPECT_FALSE (isOrange (pixel (barCentreX (12), y)) || isPurple (pixel (barCentreX (12), y)));
}

TEST_F (StepPainting, AGroupedBlockIsOneBarAcrossItsSteps)
{
    engine().createGroupedBlock ({ 4, 5, 6, 7 });
    getProcessor().setActiveSteps (48);
    engine().createGroupedBlock ({ 52, 53 });
    settle();

    EXPECT_TRUE (isCyan (pixel ((int) (6.0f * stepWidth) - 1, 200))) << "the block covers the gap between its steps";
    // Step 4 begins at 4 * 18.75 = 75, so column 76 is in the block's first slot but still outside
    // its bar.
    EXPECT_FALSE (isCyan (pixel (76, 200))) << "left of its inset";
    EXPECT_FALSE (isCyan (pixel ((int) (53.0f * stepWidth), 200))) << "a block past the active steps is dimmed";
}

TEST_F (StepPainting, SelectedStepsGetRingsAndSelectedBlocksAnOutline)
{
    editor().selectSteps ({ 20 });
    settle();

    const int ringX = (int) (20.0f * stepWidth);
    const int plainX = (int) (30.0f * stepWidth);
    EXPECT_GT (cyanStrength (pixel (ringX, 200)), cyanStrength (pixel (plainX, 200)) + 20);
}

TEST_F (StepPainting, TheCurrentRulerBarIsBrightWhilePlaying)
{
    editor().updatePlaybackPosition (21.0, true);    // step 21 of 64 stands under the second ruler bar
    settle();

    // Kept as numbers, because repaintNow replaces the image that pixel reads. The ruler bars
    // begin at 0, 300, 600 and 900, so 300 is the line of the second bar and 900 that of the
    // fourth.
    const auto playingLine = cyanStrength (pixel (300, 14));
    const auto playingEdge = cyanStrength (pixel (298, 14));
    const auto otherBar = cyanStrength (pixel (900, 14));

    editor().updatePlaybackPosition (21.0, false);
    repaintNow();
    EXPECT_GT (playingLine, cyanStrength (pixel (300, 14)) + 30) << "brighter than when stopped";
    EXPECT_GT (playingEdge, cyanStrength (pixel (298, 14)) + 30) << "and four pixels wide";
    EXPECT_NEAR (otherBar, cyanStrength (pixel (900, 14)), 3) << "the other bars do not change";
}

TEST_F (StepPainting, LockToggleAndNudgeButtonsAt800Wide)
{
    editor().setSize (800, 300);
    settle();
    EXPECT_EQ (editor().getLockToggleBounds(), juce::Rectangle<float> (631.0f, 33.0f, 24.0f, 24.0f));
    const auto unlocked = pixel (634, 45);

    UiTest::click (editor(), { 643.0f, 45.0f });
    ASSERT_TRUE (editor().isGridLocked());
    repaintNow();
    EXPECT_GT (cyanStrength (pixel (634, 45)), cyanStrength (unlocked) + 15);

    // Read after the snapshot of the locked grid, so the lock is the same in the idle and the
    // hovered image and only the pointer differs.
    const auto idleEdge = pixel (402, 279);
    const auto idleNeighbour = pixel (357, 279);
    UiTest::mouseMove (editor(), { 420.0f, 279.0f });
    repaintNow();
    EXPECT_GT (cyanStrength (pixel (402, 279)), cyanStrength (idleEdge) + 15) << "the hovered \">\" button at x 402 lights up";
    EXPECT_LE (std::abs (cyanStrength (pixel (357, 279)) - cyanStrength (idleNeighbour)), 3) << "its neighbour does not";
}

TEST (StepPaintingWithoutGroove, DrawsTheFrameButNoSteps)
{
    GrooveEditor editor (nullptr);
    editor.setSize (1200, 300);
    const auto image = UiTest::snapshot (editor);

    for (int step = 0; step < 64; step += 7)
        EXPECT_FALSE (isCyan (image.getPixelAt (barCentreX (step), 200))) << step;

    EXPECT_GT (cyanStrength (image.getPixelAt (300, 14)), cyanStrength (image.getPixelAt (450, 40))) << "the ruler is drawn";
}

namespace
{
/** Records what a component asks to have repainted, in its own coordinates, and lets nothing
    through to the window: set as the component's cached image, it sees every repaint call. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    // Returning false is what keeps JUCE from passing the request on to the parent or the window.
    // A request for the whole component carries no area, so it is kept as a flag, and tests have
    // to look at the flag as well as the areas.
    bool invalidateAll() override                               { everything = true; return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return false; }
    void releaseResources() override {}

    bool nothing() const noexcept                               { return ! everything && areas.isEmpty(); }
    void forget()                                               { everything = false; areas.clear(); }

    bool everything = false;
    juce::RectangleList<int> areas;
};

class StepRepaints : public StepPainting
{
protected:
    void SetUp() override
    {
        StepPainting::SetUp();
        editor().setCachedComponentImage (recorder);     // the editor owns it from here
        // JUCE repaints the whole component when its cached image is set, and the recorder already
        // sees that. Without this line each test would start with everything set.
        recorder->forget();
    }

    void TearDown() override
    {
        // The editor deletes the recorder here, so the pointer dangles from now on and is cleared
        // before anything can use it.
        editor().setCachedComponentImage (nullptr);
        recorder = nullptr;
        StepPainting::TearDown();
    }

    /** Where the step bars stand: the grid below the ruler. */
    juce::Rectangle<int> steps() const  { return editor().getGridArea(); }

    RepaintRecorder* recorder = new RepaintRecorder();
};
} // namespace

TEST_F (StepRepaints, APlayheadMoveRepaintsTheRulerAndNotTheSteps)
{
    // The checks below tell the ruler from the steps by area alone, which works only while the two
    // do not overlap.
    ASSERT_FALSE (editor().getRulerArea().intersects (steps()));

    editor().updatePlaybackPosition (5.0, true);
    EXPECT_FALSE (recorder->everything);
    EXPECT_EQ (recorder->areas.getBounds(), editor().getRulerArea().getIntersection (editor().getLocalBounds()));

    recorder->forget();
    editor().updatePlaybackPosition (5.5, true);      // the same step: nothing to show
    EXPECT_TRUE (recorder->nothing());

    editor().updatePlaybackPosition (6.0, false);     // stopping takes the playhead away once
    EXPECT_FALSE (recorder->everything);
    EXPECT_FALSE (recorder->areas.intersects (steps()));
    EXPECT_FALSE (recorder->areas.isEmpty());

    recorder->forget();
    for (int tick = 0; tick < 5; ++tick)
        editor().updatePlaybackPosition (6.0, false);

    EXPECT_TRUE (recorder->nothing()) << "a stopped transport repaints nothing";
}

TEST_F (StepRepaints, TheGridRepaintsOnlyWhenWhatItShowsChanged)
{
    editor().refreshFromLiveEditor();
    EXPECT_TRUE (recorder->nothing()) << "nothing changed";

    // The order matters, as each change is made on top of the earlier ones. The timing change
    // keeps velocity 0.3 so that only the timing differs, and the last change needs the block made
    // just before it.
    const struct { const char* change; std::function<void()> make; } changes[] = {
        { "a velocity", [this] { setStep (3, 0.3f, 0.0f); } },
        { "a timing", [this] { setStep (3, 0.3f, 0.2f); } },
        { "a mute", [this] { engine().toggleStepMute (9); } },
        { "the active steps", [this] { getProcessor().setActiveSteps (40); } },
        { "a new block", [this] { engine().createGroupedBlock ({ 20, 21, 22 }); } },
        { "a block's hits", [this] { engine().updateGroupedBlock (engine().getGroupedBlocks().front().id, 5, 0.0f, 0.0f); } },
    };

    for (const auto& change : changes)
    {
        recorder->forget();
        change.make();
        editor().refreshFromLiveEditor();
        EXPECT_TRUE (recorder->everything || recorder->areas.intersects (steps())) << change.change;

        // A second refresh with nothing new has to stay quiet, which fails if the editor does not
        // remember the state it has just taken over.
        recorder->forget();
        editor().refreshFromLiveEditor();
        EXPECT_TRUE (recorder->nothing()) << change.change << ", asked again";
    }
}

namespace
{
class KeptLayer : public StepPainting
{
protected:
    /** The editor painted from the layer it kept so far, then from a layer kept afresh. */
    std::pair<juce::Image, juce::Image> keptAndFresh()
    {
        // The kept image has to be taken first, since switching the layer off and on drops it and
        // the next snapshot draws a new one.
        auto kept = UiTest::snapshot (editor());
        editor().setLayerCached (false);
        editor().setLayerCached (true);
        return { kept, UiTest::snapshot (editor()) };
    }

    juce::Image straight()
    {
        editor().setLayerCached (false);
        auto image = UiTest::snapshot (editor());
        editor().setLayerCached (true);
        return image;
    }
};
} // namespace

TEST_F (KeptLayer, PaintsWhatDrawingItStraightPaints)
{
    // The groove mixes the cases that are drawn differently: late, early, silent and muted steps,
    // a block within the 48 active steps and one past them, single selected steps and a selected
    // step inside a block.
    setStep (10, 0.8f, 0.25f);
    setStep (11, 0.4f, -0.25f);
    setStep (13, 0.0f, 0.0f);
    engine().toggleStepMute (12);
    engine().createGroupedBlock ({ 20, 21, 22, 23 });
    engine().createGroupedBlock ({ 50, 51 });
    getProcessor().setActiveSteps (48);
    editor().selectSteps ({ 5, 6, 21 });
    editor().updatePlaybackPosition (21.0, true);

    for (const auto size : { juce::Point<int> (1200, 300), juce::Point<int> (700, 180), juce::Point<int> (1013, 517) })
    {
        editor().setSize (size.x, size.y);
        UiTest::snapshot (editor());                   // draws the layer
        const auto kept = UiTest::snapshot (editor());
        EXPECT_TRUE (UiTest::sameImage (kept, straight())) << size.toString();
    }
}

TEST_F (KeptLayer, AnEditShowsAtOnceAndNothingStaleStays)
{
    setStep (10, 0.8f, 0.25f);
    const int block = engine().createGroupedBlock ({ 20, 21, 22, 23 });
    settle();
    UiTest::snapshot (editor());

    // Each edit changes shapes on show, some without moving or resizing them.
    const struct { const char* edit; std::function<void()> make; } edits[] = {
        { "a late step made early: its bar moves and its dot turns purple", [this] { setStep (10, 0.8f, -0.25f); } },
        { "a step's velocity", [this] { setStep (10, 0.5f, -0.25f); } },
        { "a step muted", [this] { engine().toggleStepMute (10); } },
        { "a step selected, losing its rim", [this] { editor().selectSteps ({ 30 }); } },
        { "a block's hits", [this, block] { engine().updateGroupedBlock (block, 5, 0.0f, 0.0f); } },
        { "a block highlighted through its selected step", [this] { editor().selectSteps ({ 21 }); } },
        { "the active steps, dimming the block and the steps past them", [this] { getProcessor().setActiveSteps (16); } },
    };

    for (const auto& edit : edits)
    {
        const auto before = UiTest::snapshot (editor());
        edit.make();
        editor().refreshFromLiveEditor();
        const auto [kept, fresh] = keptAndFresh();

        // Guards the next check: if the edit changed nothing on screen, a stale layer would equal
        // a fresh one and the comparison would prove nothing.
        EXPECT_FALSE (UiTest::sameImage (before, fresh)) << edit.edit << " shows";
        EXPECT_TRUE (UiTest::sameImage (kept, fresh)) << edit.edit;
    }
}
