/*
 * Works the panel's selectors, the Combine button and the Save dialog, and checks that the panel
 * and the processor agree afterwards. A choice goes from the control through the panel's hooks
 * into the processor, and some of its effects reach the panel only later through the message loop,
 * hence the waits. The tests also check what must stay as it was: one pick loads once, a save
 * keeps the playing groove and its history, and a refused combination or a failed save leaves the
 * current groove alone.
 */
#include "editor/panel/GrooveSelectorLists.h"
#include "editor/panel/PanelActionsFixture.h"
#include "plugin/UserGrooveSaver.h"
#include "ui/controls/ActiveStepsSlider.h"
#include "ui/look/ColorScheme.h"
#include "ui/browser/SaveGrooveDialog.h"
#include "TestFiles.h"

using namespace EditorTest;
namespace ColorScheme = Swingloom::ColorScheme;

namespace
{
    // Counts only PresetBrowserOverlay objects, and only those directly under root, without
    // searching deeper.
    int countOfType (juce::Component& root)
    {
        int count = 0;

        for (auto* child : root.getChildren())
            count += dynamic_cast<PresetBrowserOverlay*> (child) != nullptr ? 1 : 0;

        return count;
    }
}

//==============================================================================
// The selectors and their browsers.

struct BrowserCase
{
    const char* boxName;
    const char* title;
};

class SelectorBrowsers : public PanelActions, public testing::WithParamInterface<BrowserCase> {};

TEST_P (SelectorBrowsers, AClickOpensOneBrowserAndNeverTheItemMenu)
{
    auto& selector = box (GetParam().boxName);
    // The combination selector is disabled until a Groove B is chosen, and a disabled box would
    // not open on a click.
    selector.setEnabled (true);

    auto* browser = openBrowserFrom (selector);
    ASSERT_NE (browser, nullptr);
    EXPECT_FALSE (UiTest::isPopupMenuOpen());
    // The browser must cover the whole panel, so that no control beneath it can be clicked while
    // it is open.
    EXPECT_EQ (browser->getBounds(), panel().getLocalBounds());

    auto* title = findChild<juce::Label> (*browser, "Title");
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), GetParam().title);

    // A second request while it is open changes nothing (the browser covers the box).
    selector.showPopup();
    pump (30);
    EXPECT_EQ (countOfType (panel()), 1);
    EXPECT_FALSE (UiTest::isPopupMenuOpen());

    closeBrowser (browser);
}

INSTANTIATE_TEST_SUITE_P (GrooveUI, SelectorBrowsers, testing::Values (
    BrowserCase { "GrooveTemplateSelector", "Groove A" },
    BrowserCase { "Groove2Selector", "Groove B" },
    BrowserCase { "VelocityPatternSelector", "Velocity Patterns" },
    BrowserCase { "CombinationSelector", "Combination Method" }),
    [] (const auto& info) { return juce::String (info.param.boxName).toStdString(); });

TEST_F (PanelActions, AGrooveAPickLoadsTheGrooveExactlyOnceAndShowsIt)
{
    int loads = 0;
    // The hook already bound is kept and called from the counting one, so the pick still loads its
    // groove.
    const auto bound = panel().onTemplateSelected;
    panel().onTemplateSelected = [&loads, bound] (const juce::String& name) { ++loads; bound (name); };

    auto* browser = openBrowserFrom (grooveA());
    ASSERT_NE (browser, nullptr);
    browser->navigatePreset (1);
    // Read before any messages are pumped: the pick has to reach the processor within the call.
    const auto picked = currentTemplate();
    // Long enough for a repeat to show. If updating the selector counted as a new pick, the load
    // count would go past 1 here.
    pump (200);

    EXPECT_EQ (loads, 1);
    EXPECT_NE (picked, "Default");
    EXPECT_EQ (grooveA().getText(), picked);
    EXPECT_EQ (grooveA().getTooltip(), picked);

    // Every step of the keyboard preview loads the next groove.
    browser->navigatePreset (1);
    pump (100);
    EXPECT_EQ (loads, 2);
    EXPECT_NE (currentTemplate(), picked);
    EXPECT_EQ (grooveA().getText(), currentTemplate());

    closeBrowser (browser);
}

TEST_F (PanelActions, GrooveBAndMethodPicksAreStoredAndMakeCombineReady)
{
    EXPECT_EQ (grooveB().getItemText (0), "None");
    EXPECT_EQ (grooveB().getItemId (0), 1);
    EXPECT_FALSE (button ("CombineButton").isEnabled());
    EXPECT_FALSE (methods().isEnabled());
    // The onDeck property is set while no Groove B is chosen and cleared once there is one.
    EXPECT_TRUE ((bool) grooveB().getProperties()["onDeck"]);

    auto* browser = openBrowserFrom (grooveB());
    ASSERT_NE (browser, nullptr);
    browser->navigatePreset (1);
    closeBrowser (browser);

    const auto grooveBName = grooveB().getText();
    ASSERT_TRUE (grooveBName.isNotEmpty());
    {
        EXPECT_EQ (processor.getSettings().selectedGroove2, grooveBName);
    }
    EXPECT_TRUE (panel().isGrooveBReady());
    EXPECT_FALSE ((bool) grooveB().getProperties()["onDeck"]);
    EXPECT_EQ (grooveB().findColour (juce::ComboBox::textColourId), juce::Colour (0xFF9A8CFFu));
    EXPECT_TRUE (methods().isEnabled());
    // Choosing Groove B frees the method box, but that alone is not enough for Combine.
    EXPECT_FALSE (button ("CombineButton").isEnabled());

    browser = openBrowserFrom (methods());
    ASSERT_NE (browser, nullptr);
    browser->navigatePreset (1);
    closeBrowser (browser);

    // A ComboBox reports id 0 when nothing is selected, so an id above 0 means that the pick was
    // shown.
    EXPECT_GT (methods().getSelectedId(), 0);
    {
        EXPECT_EQ (processor.getSettings().selectedCombinationMethod, methods().getSelectedId());
    }

    // The default grid plays, no library groove: there is no Groove A to combine yet.
    auto& combine = button ("CombineButton");
    // The playing grid is not an entry of the list, so the box has no selected id even though a
    // groove is playing.
    EXPECT_EQ (grooveA().getSelectedId(), 0);
    EXPECT_FALSE (combine.isEnabled());

    loadThroughGrooveA ("Swing58");
    EXPECT_TRUE (combine.isEnabled());
    // A ready button is drawn at alpha 0xE6, 230 of 255 or about 90 %. Once it is off again, the
    // dim colour is used at 0x99, 153 of 255 or 60 %.
    EXPECT_EQ (combine.findColour (juce::TextButton::buttonColourId), ColorScheme::electricCyan.withAlpha ((juce::uint8) 0xE6));

    // Back to "None": not ready any more, and Combine is off again.
    grooveB().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (panel().isGrooveBReady());
    EXPECT_TRUE ((bool) grooveB().getProperties()["onDeck"]);
    EXPECT_FALSE (methods().isEnabled());
    EXPECT_FALSE (combine.isEnabled());
    EXPECT_EQ (combine.findColour (juce::TextButton::buttonColourId), ColorScheme::surfaceDim.withAlpha ((juce::uint8) 0x99));
}

//==============================================================================
// Combine.

TEST_F (PanelActions, CombineLoadsAndSelectsTheGeneratedGroove)
{
    loadThroughGrooveA ("Swing58");
    // "None" takes one entry, so more than two means that at least two grooves are on offer.
    ASSERT_TRUE (grooveB().getNumItems() > 2);

    // Groove B and the method are set through the panel's own display methods, without a browser,
    // and this must be enough to make Combine ready.
    panel().showGroove2Selection ("Swing62");
    panel().showCombinationMethod (PulseWeaverAudioProcessor::CombinationMethod (1));
    ASSERT_TRUE (button ("CombineButton").isEnabled());

    // The name is worked out from the same two grooves and method before the click, so that the
    // wait below can recognise the result.
    const auto expected = processor.generateCombinedTemplateName ("Swing58", "Swing62", 1);
    clickCentre (button ("CombineButton"));
    ASSERT_TRUE (pumpUntil ([&] { return currentTemplate() == expected; }));
    pump (50);

    EXPECT_NE (processor.getTemplateLibrary().getTemplate (expected), nullptr);
    EXPECT_EQ (grooveA().getText(), expected);
    // Only Groove A moves on to the result. Groove B keeps its choice, ready for another
    // combination.
    EXPECT_EQ (grooveB().getText(), "Swing62");
}

TEST_F (PanelActions, CombineShowsTheCombinedGroovesOwnActiveStepsAndUndoTheLoopBefore)
{
    loadThroughGrooveA ("Swing58");
    pump (50);      // the load's notices are in: only the combination can move the slider
    auto& slider = *findChild<ActiveStepsSlider> (panel(), "ActiveStepsSlider");
    const auto text = [&slider] { return slider.getTextFromValue (slider.getValue()); };

    // A shorter loop, set as a drag of the slider sets it.
    slider.setValue (26, juce::sendNotificationSync);
    // Confirms that the shorter loop reached the processor, since this is the count Undo has to
    // bring back.
    ASSERT_EQ (processor.getActiveSteps(), 26);

    // Groove B and the method chosen in their lists, as a user chooses them.
    const auto swing62 = GrooveSelectorLists::findItemIndex (grooveB(), "Swing62");
    ASSERT_GE (swing62, 0);
    // The search gives an index, while the box selects by id, so the index is turned into an id
    // first.
    grooveB().setSelectedId (grooveB().getItemId (swing62), juce::sendNotificationSync);
    methods().setSelectedId (PulseWeaverAudioProcessor::CombinationMethod (1), juce::sendNotificationSync);
    ASSERT_TRUE (button ("CombineButton").isEnabled());

    const auto expected = processor.generateCombinedTemplateName ("Swing58", "Swing62", 1);
    clickCentre (button ("CombineButton"));
    ASSERT_TRUE (pumpUntil ([&] { return currentTemplate() == expected; }));

    // The combination keeps Groove A's own count: all four bars play, and the slider says so.
    const auto* combined = processor.getTemplateLibrary().getTemplate (expected);
    ASSERT_NE (combined, nullptr);
    // The groove in the library must itself carry 64. Otherwise the slider could show 64 for some
    // other reason.
    ASSERT_EQ (combined->getActiveSteps(), 64);
    EXPECT_TRUE (pumpUntil ([&] { return (int) slider.getValue() == 64; })) << slider.getValue();
    // At 16 steps to the bar, 64 steps read as 4 bars, and 26 steps as 1 bar + 10 steps (16 + 10).
    EXPECT_EQ (text(), "4 bars");
    EXPECT_EQ (processor.getActiveSteps(), 64);

    // The button follows the engine through messages, so a click made before it is enabled would
    // be lost.
    ASSERT_TRUE (pumpUntil ([&] { return button ("UndoButton").isEnabled(); }));
    clickCentre (button ("UndoButton"));
    EXPECT_TRUE (pumpUntil ([&] { return (int) slider.getValue() == 26; })) << slider.getValue();
    EXPECT_EQ (text(), "1 bar + 10 steps");
}

TEST_F (PanelActions, ARefusalCombineCouldNotForeseeShowsTheProcessorsReasonAndChangesNothing)
{
    // Groove B on Groove A's grid, Combine ready.
    auto sixteenths = std::make_unique<GrooveTemplate>();
    sixteenths->setName ("Shifting");
    processor.getTemplateLibrary().addTemplate ("Shifting", std::move (sixteenths));
    // The library has just gained a groove, and the lists are filled again so that "Shifting" can
    // be selected below.
    panel().populateTemplateSelector();

    loadThroughGrooveA ("Swing58");
    panel().showGroove2Selection ("Shifting");
    panel().showCombinationMethod (2);
    ASSERT_TRUE (button ("CombineButton").isEnabled()) << button ("CombineButton").getTooltip();

    // Groove B is replaced by one on another grid, and Combine is clicked before the panel hears
    // of it.
    auto triplets = std::make_unique<GrooveTemplate>();
    triplets->setName ("Shifting");
    triplets->setTimingDivision (Swingloom::EighthTriplets);
    processor.getTemplateLibrary().addTemplate ("Shifting", std::move (triplets));

    juce::String reason;
    // Asked directly, the processor already refuses the pair, and its reason is the text the alert
    // must repeat.
    ASSERT_FALSE (processor.canCombineGrooves ("Swing58", "Shifting", reason));
    // Taken after the replacement, so any difference found later comes from the click alone.
    const auto names = processor.getTemplateLibrary().getTemplateNames();

    clickCentre (button ("CombineButton"));
    ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));

    const auto alert = UiTest::getOpenAlert();
    EXPECT_EQ (alert->title, "Can't combine these grooves");
    EXPECT_EQ (alert->message, reason);
    EXPECT_EQ (alert->buttons, juce::StringArray ({ "OK" }));
    EXPECT_TRUE (UiTest::answerOpenAlert ("OK"));

    EXPECT_EQ (currentTemplate(), "Swing58");
    EXPECT_EQ (processor.getTemplateLibrary().getTemplateNames(), names);

    // Once the library's change reaches the panel, the button says it before any click.
    EXPECT_TRUE (pumpUntil ([this] { return ! button ("CombineButton").isEnabled(); }));
    // The tooltip carries only the first paragraph of the reason, the part before the blank line.
    EXPECT_TRUE (reason.startsWith (button ("CombineButton").getTooltip() + "\n\n")) << button ("CombineButton").getTooltip();
}

//==============================================================================
// Save.

TEST_F (PanelActions, SaveNamesThePlayingGrooveAsItIsListedAndLeavesItAndItsHistoryAlone)
{
    loadThroughGrooveA ("Swing58");
    // These velocities from before the edit are what Undo must return to at the end, after the
    // save.
    const auto loaded = publishedVelocities (processor);
    makeUndoableEdit (3, 0.25f);
    const auto velocities = publishedVelocities (processor);

    clickCentre (*findButtonByText (panel(), "Save"));
    auto* dialog = findOfType<SaveGrooveDialog> (panel());
    ASSERT_NE (dialog, nullptr);

    auto* nameEditor = findChild<juce::TextEditor> (*dialog, "nameEditor");
    auto* category = findChild<juce::ComboBox> (*dialog, "categoryComboBox");
    ASSERT_NE (nameEditor, nullptr);
    ASSERT_NE (category, nullptr);
    EXPECT_TRUE (nameEditor->getText().startsWith ("My_Groove_"));
    ASSERT_EQ (category->getNumItems(), 2);
    EXPECT_EQ (category->getItemText (0), "User Creations");
    EXPECT_EQ (category->getItemText (1), "Imported");

    // The spaces at both ends must go, while the one inside stays in the listed name and becomes
    // an underscore in the file name: "Late Night" is stored as Late_Night.groove.
    nameEditor->setText ("  Late Night  ");
    category->setSelectedItemIndex (1, juce::sendNotificationSync);
    // The handler is called directly and finishes the save before it returns, so the checks after
    // it need no wait.
    dialog->handleSaveClicked();

    // Listed, shown and named as current under the name the file brings it back by.
    EXPECT_EQ (currentTemplate(), "Late Night");
    EXPECT_EQ (grooveA().getText(), "Late Night");
    EXPECT_EQ (grooveA().getTooltip(), "Late Night");
    EXPECT_EQ (processor.getTemplateCategoryName ("Late Night"), "Imported");
    EXPECT_TRUE (UserGrooveSaver().getCategoryFolder ("Imported").getChildFile ("Late_Night.groove").existsAsFile());
    // Messages that arrive late must not move the selection away from the saved name.
    pump (50);
    EXPECT_EQ (grooveA().getText(), "Late Night");
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());

    // Nothing was loaded: the edit still plays and is still the step Undo takes back.
    EXPECT_EQ (publishedVelocities (processor), velocities);
    // Had the save loaded the groove again or added a step of its own, this undo would not lead
    // back to the velocities from before the edit.
    ASSERT_TRUE (engine().canUndo());
    engine().undo();
    EXPECT_EQ (publishedVelocities (processor), loaded);
}

TEST_F (PanelActions, AFailedSaveShowsTheErrorAndLoadsAndSelectsNothing)
{
    loadThroughGrooveA ("Swing58");

    // A plain file put where the category folder belongs makes creating that folder fail. Any
    // folder already there has to go first, and the parent must exist for the file to be written.
    const auto blocked = UserGrooveSaver().getCategoryFolder ("User Creations");
    blocked.deleteRecursively();
    ASSERT_TRUE (blocked.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocked.replaceWithText ("in the way"));

    clickCentre (*findButtonByText (panel(), "Save"));
    auto* dialog = findOfType<SaveGrooveDialog> (panel());
    ASSERT_NE (dialog, nullptr);
    findChild<juce::TextEditor> (*dialog, "nameEditor")->setText ("Nowhere");
    dialog->handleSaveClicked();

    ASSERT_TRUE (pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));
    const auto alert = UiTest::getOpenAlert();
    EXPECT_EQ (alert->title, "Save Error");
    EXPECT_TRUE (alert->message.startsWith ("Failed to save groove: Could not create the folder")) << alert->message;
    EXPECT_EQ (alert->buttons, juce::StringArray ({ "OK" }));
    EXPECT_TRUE (UiTest::answerOpenAlert ("OK"));

    // Gives a mistaken load or selection time to show before the old groove is confirmed.
    pump (100);
    EXPECT_EQ (currentTemplate(), "Swing58");
    EXPECT_EQ (grooveA().getText(), "Swing58");
    // The dialog has closed although the save failed, so the alert is the only notice the user
    // gets.
    EXPECT_EQ (findOfType<SaveGrooveDialog> (panel()), nullptr);
    // Removes the blocking file, so that later saves can create the folder again.
    blocked.deleteFile();
}
