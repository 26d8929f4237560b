/*
 * Drives the plug-in's editor window with simulated mouse and keys and compares what results in
 * the window's controls, the groove the engine has published and the note-ons the processor
 * renders. The fixture holds the helpers; a test opens the window, waits until the step grid has
 * caught up before it uses step positions, acts, and then pumps the message loop until the result
 * shows. Note positions come from a separate render in fixed blocks at one tempo and sample rate,
 * so they can be compared as exact sample numbers. Window helpers need an open editor, while those
 * that read the engine or processor do not.
 */
#include "acceptance/UserScenarioFixture.h"

#include "host/BlockDriver.h"
#include "model/GrooveExpectations.h"
#include "ui/controls/ActiveStepsSlider.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"
#include "ui/browser/PresetBrowserOverlay.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

using namespace EditorTest;
using namespace UserScenarioTest;

namespace
{
    // A beat lasts half a second, which is 24000 samples, and a quarter of that is 6000.
    constexpr juce::int64 samplesPerSixteenth = 6000;   // 120 bpm at 48 kHz
    // Four beats to the bar, so 96000 samples; the expected positions and the render lengths are
    // all built from these two values.
    constexpr juce::int64 samplesPerBar = 16 * samplesPerSixteenth;

    /** The three main knobs as the window shows them. */
    struct KnobReading
    {
        // Swing and magnetism use the engine's own scale, but depth is in percent: the knob reads
        // 100 where the engine's velocity depth is 1.0.
        float swing, depth, magnetism;
    };

    /** The scenarios of editing the groove: picking, muting, clearing, grouping, switching the
        division and laying velocity patterns, all by mouse and keys on the open window. */
    class EditingScenario : public UserScenario
    {
    protected:
        // samplesPerSixteenth is worked out for this same 48 kHz, so a change of rate here needs a
        // change there too.
        EditingScenario()
        {
            // The rate and block size a host gives the processor before it prepares it.
            processor.setPlayConfigDetails (0, 2, 48000.0, 512);
        }

        // A test that stops halfway can leave a menu or a question open, which would get in the
        // way of the next one. Questions are answered one after another with their last button; if
        // an answer is not taken the loop ends, as it would otherwise spin forever on the same
        // alert.
        ~EditingScenario() override
        {
            UiTest::dismissOpenMenus();

            while (const auto alert = UiTest::getOpenAlert())
                if (! UiTest::answerOpenAlert (alert->buttons[alert->buttons.size() - 1]))
                    break;
        }

        // panel() and steps() reach through the open window, so they may be called only after
        // openEditor(). engine() belongs to the processor and works without a window.
        GrooveUI& panel() const             { return *editorWindow->getGrooveUI(); }
        GrooveEditor& steps() const         { return *panel().getGrooveEditor(); }
        LiveGrooveEditor& engine() const    { return *processor.getLiveGrooveEditor(); }

        /** The panel's control of that name; a missing one ends the test with its name. */
        template <typename ComponentType = juce::Component>
        ComponentType& child (const juce::String& name) const
        {
            if (auto* found = UiTest::findChild<ComponentType> (panel(), name))
                return *found;

            // Googletest's ASSERT macros return void and cannot be used in a function that returns
            // a reference, so a throw ends the test here and callers need no null checks.
            throw std::runtime_error ("no control named " + name.toStdString());
        }

        ParameterKnob& knob (const juce::String& name) const
        {
            if (auto* found = findKnob (panel(), name))
                return *found;

            throw std::runtime_error ("no knob " + name.toStdString());
        }

        // Reads the controls and not the engine. The window may follow an engine change a little
        // later, so tests poll this with pumpUntil before they compare.
        KnobReading knobs() const
        {
            return { knob ("Swing").getValue(), knob ("Velocity Depth").getValue(), knob ("Magnetism").getValue() };
        }

        static void clickCentre (juce::Component& component)
        {
            UiTest::click (component, component.getLocalBounds().toFloat().getCentre());
        }

        /** Turns a knob by dragging it up or down, as far as the value needs. */
        static void turnKnob (ParameterKnob& knobToTurn, float target)
        {
            // Takes 200 pixels of drag to cover the knob's whole range. On a range of 0 to 1,
            // going from 0 to 0.5 is a drag of 100 pixels.
            const auto pixelsPerUnit = 200.0f / (knobToTurn.getMaximum() - knobToTurn.getMinimum());
            // Rounding to whole pixels means the value can end half a pixel off the target. On a
            // range of 2 that is 0.005, which is why tests compare dragged values with a small
            // tolerance.
            const auto dy = std::round ((target - knobToTurn.getValue()) * pixelsPerUnit);
            const auto centre = knobToTurn.getLocalBounds().toFloat().getCentre();
            // Screen y grows downwards, so a higher target needs a negative offset.
            UiTest::drag (knobToTurn, centre, centre.translated (0.0f, -dy));
            pump (50);
        }

        /** Waits until the step grid shows every step of the published groove. */
        void waitForGrid()
        {
            // Compares step counts only: between two grooves of 64 steps it can succeed on the
            // first poll. A timeout is recorded as a failure but, being an ASSERT in a helper, it
            // leaves just this helper and the test goes on.
            ASSERT_TRUE (pumpUntil ([this]
            {
                // Asked for on each poll, so that a grid not yet redrawn since the groove changed
                // gets the chance to catch up.
                steps().repaint();
                const auto shown = steps().copyDisplayCache().size();
                return shown > 0 && shown == played().velocities.size();
            }));
        }

        juce::Rectangle<float> stepBar (int step) const
        {
            // at() throws when the grid does not hold the step yet, so call waitForGrid() after
            // opening the window or changing the division. The rectangle is in the step grid's own
            // coordinates, as the click and drag helpers expect.
            return steps().copyDisplayCache().at ((size_t) step).hitArea;
        }

        /** Drags a lasso from the empty space above the bars, just left of the first step, down
            into the bar of the last step. */
        void lassoSteps (int first, int last)
        {
            // The drag spans from 2 pixels left of the first bar to 2 pixels right of the last,
            // and ends at half the last bar's height, so that the rectangle meets the bars from
            // first to last and not their neighbours.
            const auto firstBar = stepBar (first);
            const auto lastBar = stepBar (last);
            const auto gridTop = (float) steps().getGridArea().getY();
            const juce::Point<float> from { firstBar.getX() - 2.0f, gridTop + 4.0f };
            const juce::Point<float> to { lastBar.getX() + 2.0f, lastBar.getCentreY() };

            // A negative index means no step lies there. A drag that starts on a bar changes that
            // step's velocity instead of selecting, and the test would go on with an altered
            // groove.
            ASSERT_LT (steps().getStepAtPosition (from.toInt()), 0) << "the lasso must start on empty space";
            UiTest::drag (steps(), from, to);
            pump (30);
        }

        /** The note-ons the processor plays from the song's start, as a host rolling its transport
            at 120 bpm would hear them: their sample positions. */
        std::vector<juce::int64> playedNoteOns (juce::int64 numSamples)
        {
            // A new play head and driver for each call, so that one render does not carry on from
            // where the last one stopped and positions count from zero.
            TestPlayHead playHead;
            BlockDriver driver (processor, playHead, 512);
            std::vector<juce::int64> noteOns;

            for (const auto& event : driver.run (numSamples, { 512 }))
                if (event.message.isNoteOn())
                    noteOns.push_back (event.samplePosition);

            // Stop the transport again, so that the window shows no playhead in the screenshots.
            playHead.isPlaying = false;
            // The processor learns of the stopped transport only by processing another block with
            // it.
            driver.processBlock (512);
            // The play head is a local of this function, so the processor must not keep a pointer
            // to it after the return.
            processor.setPlayHead (nullptr);
            return noteOns;
        }

        // The start is included and the end is not, so neighbouring ranges never count a note
        // twice: a note at 24000 belongs to 24000..48000 and not to 0..24000.
        static int countWithin (const std::vector<juce::int64>& positions, juce::int64 start, juce::int64 end)
        {
            return (int) std::count_if (positions.begin(), positions.end(),
                                        [=] (juce::int64 p) { return p >= start && p < end; });
        }

        /** The library groove's steps, as they would play straight from the library. */
        PlayedSteps libraryGroove (const juce::String& name)
        {
            // An unknown name gives an empty result, which then fails the comparison with a groove
            // that plays.
            PlayedSteps result;
            const auto* groove = processor.getTemplateLibrary().getTemplate (name);

            if (groove != nullptr)
            {
                // Runs over the steps of all bars, not just the first, since played() is compared
                // with it as a whole.
                for (int i = 0; i < groove->getTotalSteps(); ++i)
                {
                    result.velocities.push_back (groove->getStepVelocity (i));
                    result.timings.push_back (groove->getStepTiming (i));
                }
            }

            return result;
        }

        int mutedStepCount() const
        {
            // The reader is held for the whole count, so all steps are read from one published
            // groove. With nothing published the count is 0. Steps of all bars are counted: every
            // second step of a 64-step groove muted gives 32.
            const GrooveTemplateManager::ScopedReader reader (engine().getTemplateManager());
            int muted = 0;

            for (int i = 0; reader.get() != nullptr && i < reader->getTotalSteps(); ++i)
                muted += reader->isStepMuted (i) ? 1 : 0;

            return muted;
        }

        /** A copy of the published groove, every field included. */
        std::unique_ptr<GrooveTemplate> published() const
        {
            // A groove must have been published before this is called. The clone belongs to the
            // caller and outlives the reader, so it stays as a snapshot while the test goes on
            // editing.
            const GrooveTemplateManager::ScopedReader reader (engine().getTemplateManager());
            return reader->clone();
        }

        int publishedStepsPerBar() const
        {
            // Steps of one bar, not of the groove: 1/8 triplets give 12 here and 48 in total. 0
            // means nothing is published.
            const GrooveTemplateManager::ScopedReader reader (engine().getTemplateManager());
            return reader.get() != nullptr ? reader->getNumSteps() : 0;
        }

        juce::String currentTemplate() const
        {
            // The name the processor holds, which can differ from the text in the Groove A box
            // until the window has caught up; tests check the two separately.
            return processor.getSettings().currentTemplate;
        }

        juce::String playingVelocityPattern() const
        {
            return processor.getVelocityPattern();
        }

        //==============================================================================
        // The preset browser.

        PresetBrowserOverlay* openBrowser() const
        {
            // The overlay is looked for among the panel's direct children on each call and no
            // pointer is kept, so a null result is how the tests see that the browser has closed.
            for (auto* c : panel().getChildren())
                if (auto* overlay = dynamic_cast<PresetBrowserOverlay*> (c))
                    return overlay;

            return nullptr;
        }

        /** Clicks a selector box and waits for its browser, then types into the search box. */
        PresetBrowserOverlay* browseFrom (const juce::String& selectorName, const juce::String& search)
        {
            // Returns null when the browser does not come up or has no search box, so callers
            // check the result before they use it.
            clickCentre (child (selectorName));

            if (! pumpUntil ([this] { return openBrowser() != nullptr; }))
                return nullptr;

            auto* searchBox = UiTest::findChild<juce::TextEditor> (*openBrowser(), "Search");

            if (searchBox == nullptr)
                return nullptr;

            // The browser gives its search box the focus once it is up; the musician types there.
            pumpUntil ([searchBox] { return searchBox->hasKeyboardFocus (false); }, 500);
            // The outcome of the wait above is not checked, because the text goes to this box
            // directly and not to whatever has the focus.
            UiTest::typeText (*searchBox, search);
            pump (50);
            // Looked up again, since the message loop has run in the meantime and the overlay
            // might be gone.
            return openBrowser();
        }

        /** The rows of the preset column, as the browser lists them. */
        static juce::StringArray presetRows (PresetBrowserOverlay& browser)
        {
            juce::StringArray rows;

            // Asks the list's model and not the drawn rows, so rows scrolled out of view are
            // included. The index in the result is the row number, which clickPresetRow relies on.
            if (auto* list = UiTest::findChild<juce::ListBox> (browser, "Presets"))
                if (auto* model = UiTest::getListModel (*list))
                    for (int row = 0; row < model->getNumRows(); ++row)
                        rows.add (model->getTooltipForRow (row));

            return rows;
        }

        /** Clicks the preset row of that name; false when the browser does not list it. */
        static bool clickPresetRow (PresetBrowserOverlay& browser, const juce::String& name)
        {
            auto* list = UiTest::findChild<juce::ListBox> (browser, "Presets");
            const auto row = presetRows (browser).indexOf (name);

            if (list == nullptr || row < 0)
                return false;

            // A row outside the visible part has no spot to click. The position is asked for after
            // the scroll and the pump, because it is relative to the list as scrolled at that
            // moment.
            list->scrollToEnsureRowIsOnscreen (row);
            pump (20);
            UiTest::click (*list, list->getRowPosition (row, true).toFloat().getCentre());
            return true;
        }

        bool waitUntilBrowserGone()
        {
            return pumpUntil ([this] { return openBrowser() == nullptr; });
        }
    };
}

//==============================================================================
TEST_F (EditingScenario, PickingSwing67FromTheGrooveABrowserPlaysItWithTheKnobsBackAtNeutral)
{
    openEditor();

    // The musician has turned Swing and Magnetism on the groove that was there.
    turnKnob (knob ("Swing"), 0.5f);
    turnKnob (knob ("Magnetism"), -0.3f);
    // These make sure the knobs really left neutral; otherwise the zeros expected after the pick
    // would prove nothing.
    ASSERT_NEAR (engine().getSwingAmount(), 0.5f, 0.011f);
    ASSERT_NEAR (engine().getBeatMagnetism(), -0.3f, 0.011f);

    auto* browser = browseFrom ("GrooveTemplateSelector", "swing67");
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (presetRows (*browser).contains ("Swing67")) << presetRows (*browser).joinIntoString (", ");

    // Finding Swing67 alone would also pass with an unfiltered list, so each listed row must match
    // the search.
    for (const auto& row : presetRows (*browser))
        EXPECT_TRUE (row.toLowerCase().contains ("swing67")) << row << " does not match the search";

    screenshot ("browser-swing67");

    ASSERT_TRUE (clickPresetRow (*browser, "Swing67"));
    EXPECT_TRUE (waitUntilBrowserGone()) << "the pick did not close the browser";
    ASSERT_TRUE (pumpUntil ([this] { return currentTemplate() == "Swing67"; }));
    // The processor changes first and the window follows, so the knobs are waited for separately
    // after the name.
    ASSERT_TRUE (pumpUntil ([this] { return knobs().swing == 0.0f && knobs().magnetism == 0.0f; }))
        << "the knobs still read " << knobs().swing << ", " << knobs().magnetism;

    EXPECT_EQ (child<juce::ComboBox> ("GrooveTemplateSelector").getText(), "Swing67");
    EXPECT_EQ (knobs().depth, 100.0f);
    EXPECT_EQ (engine().getSwingAmount(), 0.0f);
    EXPECT_EQ (engine().getBeatMagnetism(), 0.0f);
    EXPECT_EQ (engine().getVelocityDepth(), 1.0f);
    EXPECT_EQ (played(), libraryGroove ("Swing67")) << "the published groove is not the library's Swing67";

    // Every second sixteenth comes a third of a step late: at 120 bpm, 2000 samples.
    const auto noteOns = playedNoteOns (samplesPerBar);
    // Fatal, because the loop below indexes sixteen entries.
    ASSERT_EQ (noteOns.size(), 16u);

    // Step 0 plays at 0, step 1 at 6000 + 2000 = 8000 and step 2 at 12000 again: the off-beat
    // falls two thirds of the way through its pair of sixteenths.
    for (int step = 0; step < 16; ++step)
        EXPECT_EQ (noteOns[(size_t) step], step * samplesPerSixteenth + (step % 2 == 1 ? 2000 : 0)) << "step " << step;

    waitForGrid();
    screenshot ("browser-picked-swing67");
}

TEST_F (EditingScenario, MutingLockingAndClearingLeaveTheStraightGridWithNeutralKnobsAndNoBlocks)
{
    // Starts from a swung groove, so that the straight timings after Clear have to come from
    // Clear.
    ASSERT_TRUE (processor.loadTemplate ("Swing67"));
    openEditor();
    waitForGrid();

    // A block and a turned knob, so that Clear has something to clear.
    lassoSteps (8, 11);
    ASSERT_TRUE (UiTest::pressKey (steps(), juce::KeyPress ('g', {}, 'g')));
    ASSERT_TRUE (pumpUntil ([this] { return engine().getGroupedBlocks().size() == 1; }));
    turnKnob (knob ("Swing"), 0.4f);
    ASSERT_NEAR (engine().getSwingAmount(), 0.4f, 0.011f);

    // A right-click mutes the step under the pointer.
    UiTest::rightClick (steps(), stepBar (2).getCentre());
    pump (30);
    EXPECT_EQ (mutedStepCount(), 1);
    // Step 2 covers samples 12000 up to 18000.
    EXPECT_EQ (countWithin (playedNoteOns (samplesPerBar), 2 * samplesPerSixteenth, 3 * samplesPerSixteenth), 0)
        << "the muted step still plays";

    // Locked, the grid ignores the right-click; Clear still works.
    UiTest::click (steps(), steps().getLockToggleBounds().getCentre());
    pump (30);
    ASSERT_TRUE (steps().isGridLocked());
    // Step 5 is not muted yet, so a click that got through would raise the count to 2, while a
    // second click on step 2 could have lowered it to 0.
    UiTest::rightClick (steps(), stepBar (5).getCentre());
    pump (30);
    EXPECT_EQ (mutedStepCount(), 1) << "the locked grid muted a step";

    clickCentre (child ("ClearGrooveButton"));
    ASSERT_TRUE (pumpUntil ([this] { return currentTemplate() == "Straight" && knobs().swing == 0.0f; }));
    // Gives anything still queued time to arrive, so that the checks below see the settled state
    // and not a passing one.
    pump (100);

    EXPECT_EQ (played(), libraryGroove ("Straight"));
    EXPECT_EQ (mutedStepCount(), 0);
    const auto straight = played().timings;

    // Checked apart from the library comparison above, which would also pass if the library's own
    // Straight were off the grid.
    for (size_t i = 0; i < straight.size(); ++i)
        EXPECT_EQ (straight[i], 0.0f) << "step " << i;

    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    // -1 is the panel's value for no open block; an open one has an id above 0.
    EXPECT_EQ (panel().getMicrotimingPanel()->getActiveBlockId(), -1);
    EXPECT_EQ (knobs().swing, 0.0f);
    EXPECT_EQ (knobs().depth, 100.0f);
    EXPECT_EQ (knobs().magnetism, 0.0f);
    EXPECT_EQ (engine().getSwingAmount(), 0.0f);
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::SixteenthNotes);
    EXPECT_EQ (child<juce::ComboBox> ("GrooveTemplateSelector").getText(), "Straight");

    // What plays: every sixteenth of the bar, on the grid.
    const auto noteOns = playedNoteOns (samplesPerBar);
    ASSERT_EQ (noteOns.size(), 16u);

    for (int step = 0; step < 16; ++step)
        EXPECT_EQ (noteOns[(size_t) step], step * samplesPerSixteenth) << "step " << step;

    waitForGrid();
    screenshot ("muted-locked-cleared");
}

TEST_F (EditingScenario, ALassoedSpanGroupedWithGPlaysFourHitsAndGAgainUngroupsIt)
{
    openEditor();
    waitForGrid();

    lassoSteps (4, 7);
    // Both ends are included: a lasso from 4 to 7 selects four steps.
    EXPECT_EQ (steps().getSelectedSteps(), (std::set<int> { 4, 5, 6, 7 }));

    ASSERT_TRUE (UiTest::pressKey (steps(), juce::KeyPress ('g', {}, 'g')));
    ASSERT_TRUE (pumpUntil ([this] { return panel().getMicrotimingPanel()->getActiveBlockId() > 0; }))
        << "the new block did not open in the microtiming panel";

    const auto blocks = engine().getGroupedBlocks();
    ASSERT_EQ (blocks.size(), 1u);
    EXPECT_EQ (blocks[0].startStep, 4);
    EXPECT_EQ (blocks[0].endStep, 7);
    // Grouping uses up the selection, so the second G further down is pressed with no steps
    // selected.
    EXPECT_TRUE (steps().getSelectedSteps().empty());

    auto* divisions = UiTest::findChild<ParameterKnob> (*panel().getMicrotimingPanel(), "DivisionsKnob");
    ASSERT_NE (divisions, nullptr);
    // The knob can exist while the panel hides it, and a drag needs it on screen.
    ASSERT_TRUE (divisions->isShowing());
    turnKnob (*divisions, 4.0f);
    // Compared exactly although the drag moves in whole pixels, so the knob has to settle on the
    // whole number.
    EXPECT_EQ (divisions->getValue(), 4.0f);
    ASSERT_TRUE (pumpUntil ([this] { return engine().getGroupedBlocks().at (0).subdivisions == 4; }))
        << "the block plays " << engine().getGroupedBlocks().at (0).subdivisions << " hits";

    // The block's span plays its four hits in place of its steps; the other steps play as before.
    const auto grouped = playedNoteOns (samplesPerBar);
    // Four hits over four steps leave the bar's total at 16, so the span and the parts before and
    // after it are counted on their own: 4, 4 and 8.
    EXPECT_EQ (countWithin (grouped, 4 * samplesPerSixteenth, 8 * samplesPerSixteenth), 4);
    EXPECT_EQ (countWithin (grouped, 0, 4 * samplesPerSixteenth), 4);
    EXPECT_EQ (countWithin (grouped, 8 * samplesPerSixteenth, samplesPerBar), 8);

    waitForGrid();
    screenshot ("block-four-hits");

    ASSERT_TRUE (UiTest::pressKey (steps(), juce::KeyPress ('g', {}, 'g')));
    ASSERT_TRUE (pumpUntil ([this] { return engine().getGroupedBlocks().empty(); })) << "G did not ungroup";
    EXPECT_EQ (panel().getMicrotimingPanel()->getActiveBlockId(), -1);

    const auto ungrouped = playedNoteOns (samplesPerBar);
    ASSERT_EQ (ungrouped.size(), 16u);

    for (int step = 0; step < 16; ++step)
        EXPECT_EQ (ungrouped[(size_t) step], step * samplesPerSixteenth) << "step " << step;

    waitForGrid();
    screenshot ("block-ungrouped");
}

TEST_F (EditingScenario, SwitchingToEighthTripletsAsksFirstAndErasingGivesTwelveStepsABar)
{
    ASSERT_TRUE (processor.loadTemplate ("Swing67"));
    openEditor();
    waitForGrid();
    // Loading Swing67 may have left an undo step; with the history empty, canUndo() below speaks
    // only of the division switch.
    processor.getLiveGrooveEditor()->clearUndoHistory();

    auto& division = child<juce::ComboBox> ("TimingParadigm");
    auto& slider = child<ActiveStepsSlider> ("ActiveStepsSlider");
    const auto before = played();
    const auto librarySize = processor.getTemplateLibrary().getTemplateNames().size();

    // An ASSERT in a lambda leaves just the lambda, so a failure here is recorded and the test
    // still runs on to the answer.
    const auto chooseEighthTriplets = [&]
    {
        clickCentre (division);
        ASSERT_TRUE (pumpUntil ([] { return UiTest::isPopupMenuOpen(); })) << "the division list did not open";
        ASSERT_TRUE (UiTest::chooseOpenMenuItemWithText ("1/8 Triplets"));
        ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));
        EXPECT_EQ (UiTest::getOpenAlert()->title, "Change timing paradigm?");
        EXPECT_TRUE (UiTest::getOpenAlert()->message.startsWith ("Switching to 1/8 Triplets"));
    };

    chooseEighthTriplets();
    ASSERT_TRUE (UiTest::answerOpenAlert ("Cancel"));
    pump (50);

    EXPECT_EQ (played(), before);
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::SixteenthNotes);
    // The division was already picked in the list when the question came up, so Cancel has to
    // leave the box naming the old one.
    EXPECT_EQ (division.getText(), "1/16 Notes");
    EXPECT_EQ (child<juce::Label> ("TimingInfo").getText(), "Steps per bar: 16 (Total: 64)");
    EXPECT_EQ (slider.getMinimum(), 1.0);
    // 16 steps in each of four bars. After the switch the same four bars have 12 steps each and
    // the slider ends at 48.
    EXPECT_EQ (slider.getMaximum(), 64.0);
    EXPECT_EQ (slider.getValue(), 64.0);
    EXPECT_EQ (processor.getTemplateLibrary().getTemplateNames().size(), librarySize);
    EXPECT_FALSE (engine().canUndo()) << "a cancelled switch left an undo step";
    screenshot ("division-cancelled");

    chooseEighthTriplets();
    ASSERT_TRUE (UiTest::answerOpenAlert ("Erase and change"));
    // The slider's new end is the sign that the window has taken over the new grid, so the other
    // controls are read only after it.
    ASSERT_TRUE (pumpUntil ([&] { return slider.getMaximum() == 48.0; })) << "the slider ends at " << slider.getMaximum();

    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::EighthTriplets);
    EXPECT_EQ (publishedStepsPerBar(), 12);
    EXPECT_EQ (played().velocities.size(), 48u);
    EXPECT_EQ (division.getText(), "1/8 Triplets");
    EXPECT_EQ (child<juce::Label> ("TimingInfo").getText(), "Steps per bar: 12 (Total: 48)");
    EXPECT_EQ (slider.getMinimum(), 1.0);
    EXPECT_EQ (slider.getValue(), 48.0) << "all four bars were playing and still are";
    EXPECT_EQ (processor.getActiveSteps(), 48);

    // What plays: twelve notes a bar, one every 8000 samples give or take the grid's own lilt.
    const auto noteOns = playedNoteOns (samplesPerBar);
    // A bar of 96000 samples divided by 12 gives one note every 8000; the tolerance below is 5
    // percent of that, 400 samples.
    ASSERT_EQ (noteOns.size(), 12u);
    EXPECT_EQ (playedNoteOns (4 * samplesPerBar).size(), 48u);

    for (int step = 0; step < 12; ++step)
        EXPECT_NEAR ((double) noteOns[(size_t) step], step * 8000.0, 0.05 * 8000.0) << "step " << step;

    waitForGrid();
    screenshot ("division-eighth-triplets");

    // Erased, but not lost: one Ctrl+Z brings Swing67 back on its own grid.
    ASSERT_TRUE (UiTest::pressKey (steps(), juce::KeyPress ('z', ctrl, 0)));
    ASSERT_TRUE (pumpUntil ([&] { return slider.getMaximum() == 64.0; })) << "the slider ends at " << slider.getMaximum();

    // Compared with the steps captured before the first question, so the undo must restore them
    // exactly and not just the number of steps.
    EXPECT_EQ (played(), before);
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::SixteenthNotes);
    EXPECT_EQ (division.getText(), "1/16 Notes");
    EXPECT_EQ (child<juce::Label> ("TimingInfo").getText(), "Steps per bar: 16 (Total: 64)");
    EXPECT_EQ (slider.getValue(), 64.0);
    EXPECT_EQ (playedNoteOns (samplesPerBar).size(), 16u);
}

TEST_F (EditingScenario, AVelocityPatternKeepsTheGridOrChangesItAfterAsking)
{
    ASSERT_TRUE (processor.loadTemplate ("Swing67"));
    openEditor();
    waitForGrid();
    const auto swing = played();

    // "Eighth Notes" keeps the sixteenth grid and its swing, and silences every second step.
    auto* browser = browseFrom ("VelocityPatternSelector", "eighth notes");
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (clickPresetRow (*browser, "Eighth Notes")) << presetRows (*browser).joinIntoString (", ");
    ASSERT_TRUE (waitUntilBrowserGone());
    ASSERT_TRUE (pumpUntil ([this] { return playingVelocityPattern() == "Eighth Notes"; }));
    pump (50);

    // The pump above gives a question time to appear, so its absence means something here.
    EXPECT_FALSE (UiTest::getOpenAlert().has_value()) << "a pattern on the same grid asked to erase the groove";
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::SixteenthNotes);
    EXPECT_EQ (played().timings, swing.timings) << "the pattern moved the steps";
    // Half of the 64 steps.
    EXPECT_EQ (mutedStepCount(), 32);
    EXPECT_EQ (child<juce::ComboBox> ("VelocityPatternSelector").getText(), "Eighth Notes");

    const auto eighths = playedNoteOns (samplesPerBar);
    ASSERT_EQ (eighths.size(), 8u);

    // Eighth i is step 2 * i: the second falls at 12000 and the last at 84000. Swing67 delays only
    // the odd steps, which are the silenced ones, so what remains lies exactly on the grid.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (eighths[(size_t) i], 2 * i * samplesPerSixteenth) << "eighth " << i;

    waitForGrid();
    screenshot ("pattern-eighth-notes");

    // "Triplet Pulse" needs 1/8 triplets: the window asks before it erases the groove.
    const auto pickTripletPulse = [this]
    {
        auto* tripletBrowser = browseFrom ("VelocityPatternSelector", "triplet pulse");
        ASSERT_NE (tripletBrowser, nullptr);
        ASSERT_TRUE (clickPresetRow (*tripletBrowser, "Triplet Pulse")) << presetRows (*tripletBrowser).joinIntoString (", ");
        ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); })) << "the switch was not asked";
        EXPECT_TRUE (UiTest::getOpenAlert()->message.startsWith ("Switching to 1/8 Triplets"));
    };

    // The state to return to is now the pattern laid on the swing, not the plain Swing67 captured
    // at the start.
    const auto eighthNotes = played();
    pickTripletPulse();
    ASSERT_TRUE (UiTest::answerOpenAlert ("Cancel"));
    pump (50);

    EXPECT_EQ (played(), eighthNotes);
    EXPECT_EQ (mutedStepCount(), 32);
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::SixteenthNotes);
    EXPECT_EQ (playingVelocityPattern(), "Eighth Notes");
    EXPECT_EQ (child<juce::ComboBox> ("VelocityPatternSelector").getText(), "Eighth Notes")
        << "the selector did not go back to the pattern that plays";

    pickTripletPulse();
    ASSERT_TRUE (UiTest::answerOpenAlert ("Erase and change"));
    ASSERT_TRUE (pumpUntil ([this] { return playingVelocityPattern() == "Triplet Pulse"; }));
    pump (50);

    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::EighthTriplets);
    EXPECT_EQ (publishedStepsPerBar(), 12);
    // The 32 mutes of Eighth Notes must not carry over to the new grid.
    EXPECT_EQ (mutedStepCount(), 0);
    EXPECT_EQ (child<juce::ComboBox> ("TimingParadigm").getText(), "1/8 Triplets");
    EXPECT_EQ (child<juce::ComboBox> ("VelocityPatternSelector").getText(), "Triplet Pulse");

    // One bar of the pattern, stronger on the four beats at steps 0, 3, 6 and 9. The loop wraps it
    // over all four bars: step 15 is checked against entry 3, 0.85.
    const std::vector<float> pulse { 0.90f, 0.65f, 0.65f, 0.85f, 0.65f, 0.65f, 0.90f, 0.65f, 0.65f, 0.85f, 0.65f, 0.65f };
    const auto velocities = played().velocities;
    ASSERT_EQ (velocities.size(), 48u);

    for (size_t i = 0; i < velocities.size(); ++i)
        EXPECT_NEAR (velocities[i], pulse[i % pulse.size()], 1.0e-4f) << "step " << i;

    const auto triplets = playedNoteOns (samplesPerBar);
    EXPECT_EQ (triplets.size(), 12u);

    waitForGrid();
    screenshot ("pattern-triplet-pulse");
}

TEST_F (EditingScenario, BrowsingFiveGroovesAndOneUndoBringBackTheEditedGrooveExactly)
{
    ASSERT_TRUE (processor.loadTemplate ("Swing58"));
    openEditor();
    waitForGrid();

    // The musician works on the groove: a step dragged down, a step muted, a block, the knobs.
    const auto stepFive = stepBar (5).getCentre();
    UiTest::drag (steps(), stepFive, stepFive.translated (0.0f, 40.0f));
    pump (30);
    UiTest::rightClick (steps(), stepBar (2).getCentre());
    pump (30);
    lassoSteps (8, 11);
    ASSERT_TRUE (UiTest::pressKey (steps(), juce::KeyPress ('g', {}, 'g')));
    ASSERT_TRUE (pumpUntil ([this] { return engine().getGroupedBlocks().size() == 1; }));
    turnKnob (knob ("Swing"), 0.4f);
    turnKnob (knob ("Magnetism"), -0.2f);
    // Leaves steps selected on purpose, so that the check after the browsing can show the
    // selection goes with its groove.
    lassoSteps (1, 3);
    ASSERT_FALSE (steps().getSelectedSteps().empty());

    // Taken after the last edit and before the first browsed groove. The undo is measured against
    // these copies, so an edit added below them would make the comparison fail.
    const auto edited = published();
    const auto editedBlocks = engine().getGroupedBlocks();
    const auto editedKnobs = knobs();
    const auto swing = engine().getSwingAmount();
    const auto magnetism = engine().getBeatMagnetism();
    // Without a real difference from the library's Swing58, a plain reload of it would pass for an
    // undo.
    ASSERT_NE (edited->getStepVelocity (5), processor.getTemplateLibrary().getTemplate ("Swing58")->getStepVelocity (5));
    ASSERT_EQ (mutedStepCount(), 1);

    // Five grooves through the browser's next button, then a click beside its panel closes it.
    clickCentre (child ("GrooveTemplateSelector"));
    ASSERT_TRUE (pumpUntil ([this] { return openBrowser() != nullptr; }));
    // The button's name is not ASCII, so its bytes must be marked as UTF-8; juce::String expects
    // plain ASCII from an ordinary literal.
    auto* next = UiTest::findChild<juce::Button> (*openBrowser(), juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb6")));
    ASSERT_NE (next, nullptr);
    juce::StringArray browsed;

    for (int i = 0; i < 5; ++i)
    {
        clickCentre (*next);
        // Waits until the name differs from the one before, Swing58 on the first round, so that no
        // click is sent before the previous groove has loaded.
        ASSERT_TRUE (pumpUntil ([&] { return currentTemplate() != (browsed.isEmpty() ? "Swing58" : browsed[browsed.size() - 1]); }));
        browsed.add (currentTemplate());
    }

    EXPECT_EQ (browsed.size(), 5) << browsed.joinIntoString (", ");
    UiTest::click (*openBrowser(), { 4.0f, 4.0f });
    ASSERT_TRUE (waitUntilBrowserGone());
    pump (50);

    // The fifth groove as published, kept for the comparison after the redo.
    const auto last = published();
    EXPECT_EQ (child<juce::ComboBox> ("GrooveTemplateSelector").getText(), browsed[4]);
    EXPECT_TRUE (steps().getSelectedSteps().empty()) << "the selection outlived its groove";
    screenshot ("browsed-five-grooves");

    ASSERT_TRUE (UiTest::pressKey (steps(), juce::KeyPress ('z', ctrl, 0)));
    // Undo is pressed just once. If the five grooves were five steps, this would show the fourth
    // one and time out.
    ASSERT_TRUE (pumpUntil ([this] { return currentTemplate() == "Swing58"; }));
    pump (100);

    expectSameContent (*published(), *edited);
    ASSERT_EQ (engine().getGroupedBlocks().size(), 1u);
    EXPECT_TRUE (GrooveChangeCommand::isSameBlock (engine().getGroupedBlocks()[0], editedBlocks[0])) << "the block came back under another id";
    // Exact equality is right although the knobs were dragged, since the expected value is what
    // the engine held after the drag and not the drag's target.
    EXPECT_EQ (engine().getSwingAmount(), swing);
    EXPECT_EQ (engine().getBeatMagnetism(), magnetism);
    ASSERT_TRUE (pumpUntil ([&] { return knobs().swing == editedKnobs.swing && knobs().magnetism == editedKnobs.magnetism; }))
        << "the knobs read " << knobs().swing << ", " << knobs().magnetism;
    EXPECT_EQ (knobs().depth, editedKnobs.depth);
    EXPECT_EQ (child<juce::ComboBox> ("GrooveTemplateSelector").getText(), "Swing58");
    EXPECT_EQ (mutedStepCount(), 1);
    EXPECT_TRUE (engine().canUndo()) << "the edits before the browsing are steps of their own";

    // What plays is the edited groove: the muted step stays silent.
    EXPECT_EQ (countWithin (playedNoteOns (samplesPerBar), 2 * samplesPerSixteenth, 3 * samplesPerSixteenth), 0);
    waitForGrid();
    screenshot ("browsing-undone");

    ASSERT_TRUE (UiTest::pressKey (steps(), juce::KeyPress ('z', ctrl | shift, 0)));
    // One redo must likewise jump over the four grooves in between, straight to the last one, and
    // leave nothing more to redo.
    ASSERT_TRUE (pumpUntil ([&] { return currentTemplate() == browsed[4]; }));
    pump (50);

    expectSameContent (*published(), *last);
    EXPECT_EQ (child<juce::ComboBox> ("GrooveTemplateSelector").getText(), browsed[4]);
    EXPECT_FALSE (engine().canRedo());
}
