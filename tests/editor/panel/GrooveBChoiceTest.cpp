/*
 * Drives the panel as a user does, through browsers, buttons, drops and the host's state calls,
 * and checks Groove A, Groove B, the method and the Combine button against the processor. The
 * parameterised test makes the same choice each time, takes one road that disturbs the lists, then
 * expects the choice intact and a working Combine. The single tests cover the reasons Combine
 * gives for being disabled, clearing, and a Groove B that the library lacks. Much of the work
 * finishes on the message loop, so steps wait for a visible result before going on.
 */
#include "editor/panel/PanelActionsFixture.h"
#include "editor/panel/GrooveSelectorLists.h"
#include "editor/panel/PanelControlFactory.h"
#include "editor/panel/SelectorRow.h"
#include "model/MidiTestFiles.h"
#include "model/TestAudio.h"
#include "ui/browser/SaveGrooveDialog.h"
#include "ui/exchange/FileDropZone.h"
#include "TestFiles.h"

using namespace EditorTest;

// Groove B keeps the groove it names through every road that rebuilds the selector lists, so that
// the next Combine combines; and Combine says why whenever it cannot run.

namespace
{
    // The id of "Mix 50/50" in the method box. The same number is stored in the settings and goes
    // into the combined groove's name, so all three have to agree.
    constexpr int mix5050 = 1;

    class GrooveBChoice : public PanelActions
    {
    protected:
        juce::Button& combine() { return button ("CombineButton"); }

        /** Types into the browser the box opens and picks with Return. */
        void pickInBrowser (juce::ComboBox& box, const juce::String& typed)
        {
            auto* browser = openBrowserFrom (box);
            ASSERT_NE (browser, nullptr);
            auto* search = findChild<juce::TextEditor> (*browser, "Search");
            ASSERT_NE (search, nullptr);
            UiTest::typeText (*search, typed);
            // Lets the message loop handle the typed text before Return picks from the list.
            pump (30);
            ASSERT_TRUE (UiTest::pressKey (*browser, juce::KeyPress (juce::KeyPress::returnKey)));
            // Waits for the overlay to go, so that the next pick cannot find this browser still
            // open.
            ASSERT_TRUE (pumpUntil ([this] { return findOfType<PresetBrowserOverlay> (panel()) == nullptr; }));
        }

        /** Swing58 plays; Swing62 and "Mix 50/50" are picked in their browsers. */
        void chooseSwing62AndMix()
        {
            loadThroughGrooveA ("Swing58");
            pickInBrowser (grooveB(), "Swing62");
            pickInBrowser (methods(), "Mix 50/50");
            // A fatal failure inside pickInBrowser only leaves that helper, so the outcome of both
            // picks is checked again here.
            ASSERT_EQ (grooveB().getText(), "Swing62");
            ASSERT_EQ (methods().getSelectedId(), mix5050);
            ASSERT_TRUE (combine().isEnabled()) << combine().getTooltip();
        }

        /** Groove B names Swing62 in the box and in the processor, and the method is kept. */
        void expectSwing62AndMixChosen()
        {
            EXPECT_EQ (grooveB().getText(), "Swing62");
            EXPECT_EQ (grooveB().getTooltip(), "Swing62");
            EXPECT_TRUE (panel().isGrooveBReady());
            EXPECT_EQ (processor.getSettings().selectedGroove2, "Swing62");
            EXPECT_EQ (methods().getSelectedId(), mix5050);
            EXPECT_EQ (processor.getSettings().selectedCombinationMethod, mix5050);
        }

        /** A click on Combine plays the mix of what Groove A shows with Swing62, and the lists
            show it with Groove B still on Swing62. */
        void expectCombinePlaysTheCombination()
        {
            // Read before the click, because afterwards Groove A shows the combination's own name.
            const auto nameA = grooveA().getText();
            ASSERT_TRUE (nameA.isNotEmpty());
            ASSERT_TRUE (combine().isEnabled()) << combine().getTooltip();
            EXPECT_EQ (combine().getTooltip(), PanelControlFactory::combineTooltip);

            const auto before = published();
            // The processor builds the expected name from both grooves and the method, so the wait
            // below ends only when this very mix plays. After an earlier Combine, Groove A is
            // itself a mix, and the name is built from that.
            const auto expected = processor.generateCombinedTemplateName (nameA, "Swing62", mix5050);
            clickCentre (combine());
            ASSERT_TRUE (pumpUntil ([&] { return currentTemplate() == expected; }))
                << "Combine did not combine " << nameA << " with Swing62; " << currentTemplate() << " plays";
            // The new groove can be playing before the boxes have caught up, and they are read
            // below.
            pump (50);

            const auto* combined = processor.getTemplateLibrary().getTemplate (expected);
            ASSERT_NE (combined, nullptr);
            const auto playing = published();
            // What plays must be the groove the library holds under that name, in velocities as
            // well as timings.
            EXPECT_EQ (playing->getStepVelocities(), combined->getStepVelocities());
            EXPECT_EQ (playing->getStepTimings(), combined->getStepTimings());
            // Guards against a Combine that only renames Groove A: mixing in Swing62 has to move
            // some step.
            EXPECT_NE (playing->getStepTimings(), before->getStepTimings()) << "the mix sounds like Groove A alone";

            EXPECT_EQ (grooveA().getText(), expected);
            expectSwing62AndMixChosen();
        }

        void dropOnTheDropZone (const juce::File& file)
        {
            auto* zone = findOfType<FileDropZone> (panel());
            ASSERT_NE (zone, nullptr);
            // Calls the drop handler directly with a path, so no drag from the desktop is needed.
            zone->filesDropped ({ file.getFullPathName() }, 5, 5);
        }

    public:
        //==============================================================================
        // The roads that rebuild the lists or change what Groove A shows; public for the table.

        void save()
        {
            clickCentre (*findButtonByText (panel(), "Save"));
            auto* dialog = findOfType<SaveGrooveDialog> (panel());
            ASSERT_NE (dialog, nullptr);
            findChild<juce::TextEditor> (*dialog, "nameEditor")->setText ("Late Night");
            clickCentre (*findChild<juce::Button> (*dialog, "Save"));
            // The dialog closing is the sign that the save was accepted; the groove then plays
            // under its new name.
            ASSERT_TRUE (pumpUntil ([this] { return findOfType<SaveGrooveDialog> (panel()) == nullptr; }));
            ASSERT_EQ (currentTemplate(), "Late Night");
        }

        void importMidi()
        {
            const auto file = writeMidiFile (temp.getChildFile ("Even Hats.mid"),
                                             makeMidiFile (96, { makeTrack (evenNotes (16, 48.0, 90)) }));
            dropOnTheDropZone (file);
            // The import names the groove after the file without its extension, so this name in
            // the box shows that it has arrived.
            ASSERT_TRUE (pumpUntil ([this] { return grooveA().getText() == "Even Hats"; }));
        }

        void importAudio()
        {
            std::vector<TestAudio::Note> bar;

            // Puts hits on steps 0, 4, 8 and 12, one on each beat of a sixteen-step bar.
            for (int step = 0; step < 16; step += 4)
                bar.push_back ({ step, 0.0, 0.8f });

            const auto hits = TestAudio::repeatBar (bar, 120.0, 4, 0.05);
            dropOnTheDropZone (TestAudio::write (temp.getChildFile ("Four Floor.wav"),
                                                 { TestAudio::render (hits, TestAudio::Sound::drum, 44100.0, 8.6) }, 44100.0));
            ASSERT_TRUE (pumpUntil ([this] { return grooveA().getText() == "Four Floor"; }));
        }

        void loadFromTheBrowser()
        {
            // Swing67 is neither the groove playing nor Groove B, so its name can only come from
            // this pick.
            pickInBrowser (grooveA(), "Swing67");
            ASSERT_EQ (currentTemplate(), "Swing67");
        }

        void loadFromTheBox()
        {
            const auto index = GrooveSelectorLists::findItemIndex (grooveA(), "Swing67");
            ASSERT_GE (index, 0);
            // The lookup gives a position, while the box selects by id, so the one is turned into
            // the other. The synchronous notification makes the box act as if the user had chosen
            // the item.
            grooveA().setSelectedId (grooveA().getItemId (index), juce::sendNotificationSync);
            ASSERT_TRUE (pumpUntil ([this] { return currentTemplate() == "Swing67"; }));
        }

        void combineFirst()
        {
            // The test body combines once more afterwards, so this road also covers mixing a
            // combination with Swing62 again.
            expectCombinePlaysTheCombination();
        }

        void undoAndRedoACombination()
        {
            expectCombinePlaysTheCombination();
            // Kept because undo takes this name off Groove A, and redo has to bring back the same
            // one.
            const auto combined = currentTemplate();

            // A click on a disabled button does nothing, so wait until there is something to undo.
            ASSERT_TRUE (pumpUntil ([this] { return button ("UndoButton").isEnabled(); }));
            clickCentre (button ("UndoButton"));
            ASSERT_TRUE (pumpUntil ([this] { return grooveA().getText() == "Swing58"; }));
            // Undo changes what plays, but must leave Groove B and the method alone.
            expectSwing62AndMixChosen();

            ASSERT_TRUE (pumpUntil ([this] { return button ("RedoButton").isEnabled(); }));
            clickCentre (button ("RedoButton"));
            ASSERT_TRUE (pumpUntil ([&] { return grooveA().getText() == combined; }));
        }

        /** The host saves the project, the user clears, and the host opens the project again. */
        void restoreTheHostsState()
        {
            // The processor writes its state a moment after the host prepared it.
            juce::MemoryBlock project;
            // Asks again on each turn until the state is no longer empty; an empty block would
            // restore nothing.
            ASSERT_TRUE (pumpUntil ([&] { processor.getStateInformation (project); return project.getSize() > 0; }));

            // Clearing in between gives the restore something to bring back. Without it the boxes
            // would already show the expected names and the wait below would pass at once.
            clickCentre (button ("ClearGrooveButton"));
            ASSERT_TRUE (pumpUntil ([this] { return grooveB().getSelectedId() == 0; }));

            processor.setStateInformation (project.getData(), (int) project.getSize());
            // Both boxes are tested in one condition, because they need not be filled at the same
            // moment.
            ASSERT_TRUE (pumpUntil ([this] { return grooveB().getText() == "Swing62" && grooveA().getText() == "Swing58"; }))
                << "Groove A shows " << grooveA().getText() << ", Groove B " << grooveB().getText();
        }

    protected:
        ScopedTempFolder temp;
    };

    // One row of the table: the suffix of the test's name, and the fixture method that takes the
    // road.
    struct Road
    {
        const char* name;
        void (GrooveBChoice::*travel)();
    };

    class GrooveBKeepsItsChoice : public GrooveBChoice, public testing::WithParamInterface<Road> {};
}

TEST_P (GrooveBKeepsItsChoice, AndTheNextCombineCombines)
{
    chooseSwing62AndMix();

    (this->*GetParam().travel)();
    // A failed ASSERT in a helper returns from that helper only. This stops the test here, so that
    // a broken road is not also reported as a lost choice.
    ASSERT_FALSE (HasFatalFailure());
    // Lets list updates still waiting on the message loop run, since a late rebuild could drop the
    // choice.
    pump (50);

    expectSwing62AndMixChosen();
    // The right names in the boxes are not enough; the mix itself has to play.
    expectCombinePlaysTheCombination();
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
}

// Road names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P (GrooveUI, GrooveBKeepsItsChoice, testing::Values (
    Road { "Save", &GrooveBChoice::save },
    Road { "MidiImport", &GrooveBChoice::importMidi },
    Road { "AudioImport", &GrooveBChoice::importAudio },
    Road { "LoadFromTheBrowser", &GrooveBChoice::loadFromTheBrowser },
    Road { "LoadFromTheBox", &GrooveBChoice::loadFromTheBox },
    Road { "Combine", &GrooveBChoice::combineFirst },
    Road { "UndoAndRedo", &GrooveBChoice::undoAndRedoACombination },
    Road { "HostStateRestore", &GrooveBChoice::restoreTheHostsState }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (GrooveBChoice, CombineSaysWhatIsMissingUntilItCanRun)
{
    // Checks the button and its tooltip together, as the tooltip is where the user reads why
    // Combine is disabled.
    const auto expectCombine = [this] (bool enabled, const juce::String& tooltip)
    {
        EXPECT_EQ (combine().isEnabled(), enabled) << tooltip;
        EXPECT_EQ (combine().getTooltip(), tooltip);
    };

    // The default grid plays: no library groove to combine.
    expectCombine (false, SelectorRow::noGrooveATooltip);

    loadThroughGrooveA ("Swing58");
    // Groove B and the method are both missing here, and Groove B is the one reported first.
    expectCombine (false, SelectorRow::noGrooveBTooltip);

    pickInBrowser (grooveB(), "Swing62");
    expectCombine (false, SelectorRow::noMethodTooltip);

    pickInBrowser (methods(), "Mix 50/50");
    expectCombine (true, PanelControlFactory::combineTooltip);

    // A groove B on another grid: the processor's refusal, in its first sentence.
    auto triplets = std::make_unique<GrooveTemplate>();
    triplets->setName ("Triplet Feel");
    // Eighth triplets give three steps a beat, so 12 in a four-beat bar against the 16 of Swing58.
    triplets->setTimingDivision (Swingloom::EighthTriplets);
    processor.getTemplateLibrary().addTemplate ("Triplet Feel", std::move (triplets));
    // The groove went straight into the library, so the lists are rebuilt by hand before it can be
    // picked.
    panel().populateTemplateSelector();
    pickInBrowser (grooveB(), "Triplet Feel");
    expectCombine (false, "These grooves are on different timing grids - Swing58 has 16 steps per bar, Triplet Feel has 12.");

    // Groove B on Groove A's grid again.
    pickInBrowser (grooveB(), "Swing62");
    expectCombine (true, PanelControlFactory::combineTooltip);

    // "None" in Groove B's list.
    grooveB().setSelectedId (1, juce::sendNotificationSync);
    // "None" is a real item with id 1, unlike id 0, which is no selection; Combine treats both as
    // a missing Groove B.
    expectCombine (false, SelectorRow::noGrooveBTooltip);
}

TEST_F (GrooveBChoice, ClearEmptiesGrooveBAndCombineSaysSo)
{
    chooseSwing62AndMix();

    clickCentre (button ("ClearGrooveButton"));
    pump (100);

    // JUCE's combo box gives id 0 when nothing is selected.
    EXPECT_EQ (grooveB().getSelectedId(), 0);
    EXPECT_EQ (grooveB().getTooltip(), PanelControlFactory::grooveBTooltip);
    EXPECT_FALSE (panel().isGrooveBReady());
    // The stored choice has to go as well, since a rebuilt list takes Groove B from the settings.
    EXPECT_TRUE (processor.getSettings().selectedGroove2.isEmpty());
    EXPECT_EQ (methods().getSelectedId(), 0);
    EXPECT_FALSE (combine().isEnabled());
    EXPECT_EQ (combine().getTooltip(), SelectorRow::noGrooveBTooltip);

    // The lists rebuilt after Clear do not bring the old choice back.
    panel().populateTemplateSelector();
    EXPECT_EQ (grooveB().getSelectedId(), 0);
    EXPECT_FALSE (combine().isEnabled());
}

TEST_F (GrooveBChoice, AGrooveBTheLibraryDoesNotHoldIsShownAsNoneButKeptForWhenItComesBack)
{
    loadThroughGrooveA ("Swing58");
    // Writes the choice straight into the settings, naming a groove that the library does not
    // hold.
    processor.changeSettings ([] (PluginState::Settings& s)
    {
        s.selectedGroove2 = "Borrowed Groove";
        s.selectedCombinationMethod = mix5050;
    });

    panel().populateTemplateSelector();
    // The box shows nothing, but the name stays in the settings; overwriting it here would lose
    // the choice.
    EXPECT_EQ (grooveB().getSelectedId(), 0);
    EXPECT_FALSE (combine().isEnabled());
    EXPECT_EQ (combine().getTooltip(), SelectorRow::noGrooveBTooltip);

    // The groove arrives (a drop, say): Groove B names it again.
    auto borrowed = std::make_unique<GrooveTemplate>();
    borrowed->setName ("Borrowed Groove");
    // The key has to equal the name kept in the settings, as that is how the rebuilt list finds
    // the groove again.
    processor.getTemplateLibrary().addTemplate ("Borrowed Groove", std::move (borrowed));
    panel().populateTemplateSelector();
    EXPECT_EQ (grooveB().getText(), "Borrowed Groove");
    // Nobody picked a method in this test, so Combine can only be enabled if the method came back
    // from the settings too.
    EXPECT_TRUE (combine().isEnabled()) << combine().getTooltip();
}
