#include "acceptance/UserScenarioFixture.h"

#include "ui/browser/PresetBrowserOverlay.h"

#include <stdexcept>

using namespace EditorTest;
using namespace UserScenarioTest;

// Finding grooves as a musician does: what Groove A names, and the groove browser worked from the
// keyboard. Each scenario checks what plays and leaves a screenshot in test-output/.

namespace
{
    class BrowsingScenario : public UserScenario
    {
    protected:
        ~BrowsingScenario() override
        {
            UiTest::dismissOpenMenus();

            while (const auto alert = UiTest::getOpenAlert())
                if (! UiTest::answerOpenAlert (alert->buttons[alert->buttons.size() - 1]))
                    break;
        }

        GrooveUI& panel() const { return *editorWindow->getGrooveUI(); }

        /** Opens the window with the keyboard, as a window manager hands it to the window the
            musician clicks into; the virtual display has none. The window takes the focus when it
            hears of it, and then gives it to the editor window, also away from a search box that
            has it: so the scenario starts once that has happened. The news may wait in the
            display connection's queue until the display sends something else, which the
            repaint's completion does. The display gives the focus only to a window it already
            shows, which on a loaded machine may be a while after the window opened: so if no
            focus comes, it is asked for once more. */
        void openFocusedEditor()
        {
            openEditor();
            ASSERT_NE (editorWindow->getPeer(), nullptr);

            const auto focused = [this]
            {
                editorWindow->repaint();
                return juce::Component::getCurrentlyFocusedComponent() == editorWindow.get();
            };

            editorWindow->getPeer()->grabFocus();

            if (! pumpUntil (focused))
            {
                editorWindow->getPeer()->grabFocus();
                ASSERT_TRUE (pumpUntil (focused, 10000)) << "the window never got the keyboard";
            }
        }

        template <typename ComponentType = juce::Component>
        ComponentType& child (const juce::String& name) const
        {
            if (auto* found = UiTest::findChild<ComponentType> (panel(), name))
                return *found;

            throw std::runtime_error ("no control named " + name.toStdString());
        }

        juce::ComboBox& grooveA() const { return child<juce::ComboBox> ("GrooveTemplateSelector"); }

        static void clickCentre (juce::Component& component)
        {
            UiTest::click (component, component.getLocalBounds().toFloat().getCentre());
        }

        juce::String currentTemplate() const
        {
            return processor.getSettings().currentTemplate;
        }

        /** The library groove's steps, as they play straight after it is loaded. */
        PlayedSteps libraryGroove (const juce::String& name)
        {
            PlayedSteps result;

            if (const auto* groove = processor.getTemplateLibrary().getTemplate (name))
            {
                for (int i = 0; i < groove->getTotalSteps(); ++i)
                {
                    result.velocities.push_back (groove->getStepVelocity (i));
                    result.timings.push_back (groove->getStepTiming (i));
                }
            }

            return result;
        }

        PresetBrowserOverlay* openBrowser() const
        {
            for (auto* c : panel().getChildren())
                if (auto* overlay = dynamic_cast<PresetBrowserOverlay*> (c))
                    return overlay;

            return nullptr;
        }

        /** Clicks Groove A and waits until its browser is up with the focus in its search box. */
        PresetBrowserOverlay* openGrooveBrowser()
        {
            clickCentre (grooveA());

            if (! pumpUntil ([this] { return openBrowser() != nullptr; }))
                return nullptr;

            auto& search = searchBox();
            return pumpUntil ([&search] { return search.hasKeyboardFocus (false); }) ? openBrowser() : nullptr;
        }

        juce::TextEditor& searchBox() const
        {
            if (auto* found = UiTest::findChild<juce::TextEditor> (*openBrowser(), "Search"))
                return *found;

            throw std::runtime_error ("the browser has no search box");
        }

        juce::StringArray presetRows() const
        {
            juce::StringArray rows;

            if (auto* list = UiTest::findChild<juce::ListBox> (*openBrowser(), "Presets"))
            {
                auto* model = UiTest::getListModel (*list);

                for (int row = 0; row < model->getNumRows(); ++row)
                    rows.add (model->getTooltipForRow (row));
            }

            return rows;
        }

        /** A key on the keyboard, to whatever has the focus in the window. */
        static bool press (int keyCode)
        {
            const auto used = UiTest::pressKeyOnFocus (juce::KeyPress (keyCode));
            pump (30);
            return used;
        }

        /** The name the processor plays, Groove A's text and the steps that play all agree on the
            library groove. */
        void expectPlaying (const juce::String& name)
        {
            EXPECT_EQ (currentTemplate(), name);
            EXPECT_TRUE (pumpUntil ([this, name] { return grooveA().getText() == name; }))
                << "Groove A shows " << grooveA().getText() << " while " << name << " plays";
            EXPECT_EQ (played(), libraryGroove (name)) << name << " does not play";
        }

        int publishedStepsPerBar() const
        {
            const GrooveTemplateManager::ScopedReader reader (processor.getLiveGrooveEditor()->getTemplateManager());
            return reader.get() != nullptr ? reader->getNumSteps() : 0;
        }

        /** Switches the step editor's division through its list and answers the question. */
        void switchDivisionTo (const juce::String& division)
        {
            const auto stepsBefore = publishedStepsPerBar();
            clickCentre (child<juce::ComboBox> ("TimingParadigm"));
            ASSERT_TRUE (pumpUntil ([] { return UiTest::isPopupMenuOpen(); }));
            ASSERT_TRUE (UiTest::chooseOpenMenuItemWithText (division));
            ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));
            ASSERT_TRUE (UiTest::answerOpenAlert ("Erase and change"));
            ASSERT_TRUE (pumpUntil ([this, stepsBefore] { return publishedStepsPerBar() != stepsBefore; }))
                << "the new division's grid was never published";
        }

        /** Groove A names no groove, as it shows itself on the screen. */
        ::testing::AssertionResult grooveANamesNothing()
        {
            if (! pumpUntil ([this] { return grooveA().getSelectedId() == 0; }))
                return ::testing::AssertionFailure() << "Groove A shows " << grooveA().getText();

            if (grooveA().getText().isNotEmpty())
                return ::testing::AssertionFailure() << "Groove A reads " << grooveA().getText();

            return ::testing::AssertionSuccess();
        }
    };
}

//==============================================================================
TEST_F (BrowsingScenario, GrooveANamesOnlyTheLibraryGrooveThatPlays)
{
    openFocusedEditor();

    // At start-up the default grid plays, which is not a library groove.
    EXPECT_EQ (currentTemplate(), "Default");
    EXPECT_TRUE (grooveANamesNothing());
    EXPECT_FALSE (child<juce::Button> ("CombineButton").isEnabled());
    screenshot ("groove-a-at-start-up");

    auto* browser = openGrooveBrowser();
    ASSERT_NE (browser, nullptr);
    UiTest::typeTextOnFocus ("swing67");
    pump (30);
    ASSERT_TRUE (press (juce::KeyPress::downKey));
    ASSERT_TRUE (press (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([this] { return openBrowser() == nullptr; }));
    expectPlaying ("Swing67");

    // A division switch erases the groove for the default grid of the new division.
    switchDivisionTo ("1/8 Triplets");
    EXPECT_EQ (played().velocities.size(), 48u);
    EXPECT_TRUE (grooveANamesNothing());
    screenshot ("groove-a-after-a-division-switch");

    // So does a velocity pattern that needs another division. (The question's window has taken
    // the keyboard, which the virtual display does not give back: the pattern is clicked.)
    ASSERT_TRUE (processor.loadTemplate ("Swing58"));
    ASSERT_TRUE (pumpUntil ([this] { return grooveA().getText() == "Swing58"; }));
    clickCentre (child ("VelocityPatternSelector"));
    ASSERT_TRUE (pumpUntil ([this] { return openBrowser() != nullptr; }));
    UiTest::typeText (searchBox(), "triplet pulse");
    pump (30);
    ASSERT_EQ (presetRows(), juce::StringArray ("Triplet Pulse"));
    auto& patterns = *UiTest::findChild<juce::ListBox> (*openBrowser(), "Presets");
    UiTest::click (patterns, patterns.getRowPosition (0, true).toFloat().getCentre());
    ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); })) << "the switch was not asked";
    ASSERT_TRUE (UiTest::answerOpenAlert ("Erase and change"));
    ASSERT_TRUE (pumpUntil ([this] { return publishedStepsPerBar() == 12; }));
    EXPECT_TRUE (grooveANamesNothing());
    EXPECT_TRUE (pumpUntil ([this] { return openBrowser() == nullptr; }));

    // The host opens a project whose groove the library does not hold, then one that names a
    // library groove.
    restoreState ("currentTemplate=\"Borrowed Groove\" timingParadigm=\"3\" hasCustomGroove=\"0\"");
    EXPECT_TRUE (grooveANamesNothing());

    restoreState ("currentTemplate=\"Swing58\" timingParadigm=\"3\" hasCustomGroove=\"0\"");
    EXPECT_TRUE (pumpUntil ([this] { return grooveA().getText() == "Swing58"; })) << "Groove A shows " << grooveA().getText();

    // A window opened on a restored groove the library does not hold shows none either.
    restoreState ("currentTemplate=\"Borrowed Groove\" timingParadigm=\"3\" hasCustomGroove=\"0\"");
    closeEditor();
    openFocusedEditor();
    EXPECT_TRUE (grooveANamesNothing());
    screenshot ("groove-a-after-a-restored-unknown-groove");
}

TEST_F (BrowsingScenario, TheBrowsersKeysLoadAsTheyStepAndReturnAndEscapeEndTheBrowsing)
{
    openFocusedEditor();
    ASSERT_NE (openGrooveBrowser(), nullptr);

    // Typing searches; Down and Up load each groove they reach, the browser staying open.
    UiTest::typeTextOnFocus ("swing6");
    pump (30);
    EXPECT_EQ (searchBox().getText(), "swing6");
    const auto rows = presetRows();
    ASSERT_GE (rows.size(), 3) << rows.joinIntoString (", ");

    ASSERT_TRUE (press (juce::KeyPress::downKey));
    expectPlaying (rows[0]);
    ASSERT_TRUE (press (juce::KeyPress::downKey));
    ASSERT_TRUE (press (juce::KeyPress::downKey));
    expectPlaying (rows[2]);
    ASSERT_TRUE (press (juce::KeyPress::upKey));
    expectPlaying (rows[1]);
    EXPECT_NE (openBrowser(), nullptr);
    EXPECT_TRUE (searchBox().hasKeyboardFocus (false));
    screenshot ("browser-stepping-with-the-arrow-keys");

    // Return keeps the groove reached and closes.
    ASSERT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([this] { return openBrowser() == nullptr; }));
    expectPlaying (rows[1]);

    // After a category click the focus stays in the search box and the keys browse the category.
    ASSERT_NE (openGrooveBrowser(), nullptr);
    auto& categories = *UiTest::findChild<juce::ListBox> (*openBrowser(), "Categories");
    UiTest::click (categories, categories.getRowPosition (1, true).toFloat().getCentre());
    pump (30);
    EXPECT_TRUE (searchBox().hasKeyboardFocus (false));
    const auto categoryRows = presetRows();
    ASSERT_FALSE (categoryRows.isEmpty());

    ASSERT_TRUE (press (juce::KeyPress::downKey));
    expectPlaying (categoryRows[0]);

    // Escape closes, and the groove the keys reached goes on playing.
    ASSERT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_TRUE (pumpUntil ([this] { return openBrowser() == nullptr; }));
    expectPlaying (categoryRows[0]);
}

TEST_F (BrowsingScenario, ReturnInEachBrowsersSearchPicksTheFirstMatchAsAClickWould)
{
    struct ReturnPick
    {
        const char* selector;
        const char* typed;
        bool loads;                  // the pick is a library groove, which then plays
        bool changesWhatPlays;       // then the pick is one undo step
        std::function<juce::String (PulseWeaverAudioProcessor&, const juce::ComboBox&)> stored;
    };

    const std::vector<ReturnPick> picks {
        { "GrooveTemplateSelector", "swing6", true, true,
          [] (auto& p, const auto&) { return p.getSettings().currentTemplate; } },
        { "Groove2Selector", "swing67", false, false,
          [] (auto& p, const auto&) { return p.getSettings().selectedGroove2; } },
        { "VelocityPatternSelector", "samba", false, true,
          [] (auto& p, const auto&) { return p.getVelocityPatterns()->getDisplayName (p.getVelocityPattern()); } },
        { "CombinationSelector", "ease-in", false, false,
          [] (auto& p, const auto& box) { return box.getItemText (box.indexOfItemId (p.getSettings().selectedCombinationMethod)); } },
    };

    openFocusedEditor();
    auto& engine = *processor.getLiveGrooveEditor();

    for (const auto& p : picks)
    {
        SCOPED_TRACE (p.selector);
        auto& selector = child<juce::ComboBox> (p.selector);
        ASSERT_TRUE (selector.isEnabled());
        clickCentre (selector);
        ASSERT_TRUE (pumpUntil ([this] { return openBrowser() != nullptr; }));
        auto& search = searchBox();
        ASSERT_TRUE (pumpUntil ([&search] { return search.hasKeyboardFocus (false); }));

        UiTest::typeTextOnFocus (p.typed);
        pump (30);
        const auto rows = presetRows();
        ASSERT_FALSE (rows.isEmpty()) << p.typed << " finds nothing";
        const auto first = rows[0];

        engine.clearUndoHistory();
        const auto before = played();

        ASSERT_TRUE (press (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([this] { return openBrowser() == nullptr; })) << "the browser stayed open";
        EXPECT_TRUE (pumpUntil ([&] { return selector.getText() == first; })) << "shows " << selector.getText() << ", not " << first;
        EXPECT_EQ (p.stored (processor, selector), first);

        const auto after = played();
        EXPECT_EQ (after == before, ! p.changesWhatPlays);

        if (p.loads)
        {
            EXPECT_EQ (after, libraryGroove (first));
        }

        EXPECT_EQ (engine.canUndo(), p.changesWhatPlays);

        if (p.changesWhatPlays)
        {
            ASSERT_TRUE (UiTest::pressKey (*editorWindow, letterKey ('z', ctrl)));
            EXPECT_EQ (played(), before);
            EXPECT_FALSE (engine.canUndo()) << "the pick was more than one undo step";
            ASSERT_TRUE (UiTest::pressKey (*editorWindow, letterKey ('z', ctrl | shift)));
            EXPECT_EQ (played(), after);
        }
    }

    screenshot ("return-picked-in-every-browser");
}

TEST_F (BrowsingScenario, ReturnAfterAWholeNameLoadsThatGrooveAndNotALongerOneHoldingIt)
{
    openFocusedEditor();

    // A combination whose name holds Swing57 and which the library lists before it.
    ASSERT_TRUE (processor.loadTemplate ("Straight"));
    ASSERT_TRUE (pumpUntil ([this] { return grooveA().getText() == "Straight"; }));
    panel().showGroove2Selection ("Swing57");
    panel().showCombinationMethod (PulseWeaverAudioProcessor::CombinationMethod::Mix5050);
    const auto combined = processor.generateCombinedTemplateName ("Straight", "Swing57", PulseWeaverAudioProcessor::CombinationMethod::Mix5050);
    clickCentre (child ("CombineButton"));
    expectPlaying (combined);

    const auto library = processor.getTemplateLibrary().getTemplateNames();
    ASSERT_LT (library.indexOf (combined), library.indexOf ("Swing57")) << combined;

    auto& engine = *processor.getLiveGrooveEditor();
    engine.clearUndoHistory();
    const auto before = played();

    ASSERT_NE (openGrooveBrowser(), nullptr);
    UiTest::typeTextOnFocus ("Swing57");
    pump (30);
    const auto rows = presetRows();
    ASSERT_TRUE (rows.contains (combined)) << rows.joinIntoString (", ");
    EXPECT_EQ (rows[0], "Swing57") << rows.joinIntoString (", ");
    screenshot ("the-typed-name-listed-first");

    ASSERT_TRUE (press (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([this] { return openBrowser() == nullptr; })) << "the browser stayed open";
    expectPlaying ("Swing57");

    // One undo step gives back the combination.
    ASSERT_TRUE (UiTest::pressKey (*editorWindow, letterKey ('z', ctrl)));
    EXPECT_EQ (played(), before);
    EXPECT_EQ (currentTemplate(), combined);
    EXPECT_FALSE (engine.canUndo()) << "the pick was more than one undo step";
}
