/*
 * Drives a real preset browser through clicks, key presses, typed searches and painted pixels, and
 * checks what the user would see and which names are reported. A test opens the browser with a
 * provider first, since the accessors look for children of an open overlay, and then compares the
 * lists and the detail pane with a second provider of the same kind. Each reported name lands in
 * one array in the order it came. Search changes, focus and closing arrive through the message
 * loop, so tests pump it before checking their effect and watch the overlay through a SafePointer
 * while it goes away.
 */
#include "ui/browser/ModalOverlayFixture.h"

#include "ui/look/ColorScheme.h"
#include "ui/browser/CombinationMethodProvider.h"
#include "ui/browser/PresetBrowserOverlay.h"
#include "ui/browser/TemplatePresetProvider.h"
#include "ui/browser/VelocityPatternProvider.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    namespace Colours = Swingloom::ColorScheme;

    /** A browser over a main-panel stand-in, fed by providers over a real processor. Every pick
        is recorded. */
    class PresetBrowserOverlayTest : public UiTest::ModalOverlayFixture<PresetBrowserOverlay, UiTest::ProcessorFixture>
    {
    protected:
        // Hands the provider over to the browser and returns the overlay the fixture now tracks.
        // Tests assert that the result is not null before they use the child accessors or the
        // overlay pointer.
        PresetBrowserOverlay* open (std::unique_ptr<PresetBrowserDataProvider> provider)
        {
            // The callback writes into the fixture, so names from several browsers opened in one
            // test add up in the same array.
            PresetBrowserOverlay::show (parent.get(), std::move (provider), [this] (const juce::String& name) { picks.add (name); });
            return trackOpenOverlay();
        }

        // The two strings become the title and subtitle of the browser, which the first test reads
        // back from its labels.
        PresetBrowserOverlay* openGrooves()
        {
            return open (std::make_unique<TemplatePresetProvider> (&getProcessor(), "Groove A", "Load a groove into the editor"));
        }

        // These accessors look the child up by its component name at each call, so a test that
        // closes one browser and opens another does not hold on to a child of the first.
        juce::ListBox& presetList()   { return child<juce::ListBox> ("Presets"); }
        juce::ListBox& categoryList() { return child<juce::ListBox> ("Categories"); }
        juce::TextEditor& searchBox() { return child<juce::TextEditor> ("Search"); }
        juce::String detailName()     { return child<juce::Label> ("DetailName").getText(); }
        juce::String detailCategory() { return child<juce::Label> ("DetailCategory").getText(); }
        juce::String description()    { return child<juce::TextEditor> ("DetailDescription").getText(); }

        // Asks the model rather than counting row components, because a list box has components
        // just for the rows near its visible part.
        int numRows (juce::ListBox& list) { return UiTest::getListModel (list)->getNumRows(); }

        /** The listed presets, read as the rows' tooltips show them. */
        juce::StringArray listedPresets()
        {
            // Names are collected in row order, so comparing the result with an expected array
            // checks the order as well as the content.
            juce::StringArray names;

            for (int row = 0; row < numRows (presetList()); ++row)
                names.add (UiTest::getListModel (presetList())->getTooltipForRow (row));

            return names;
        }

        // Clicks the middle of a row, in the list box's own coordinates, so the press travels the
        // way a mouse click does instead of setting the selection directly.
        void clickRow (juce::ListBox& list, int row, bool twice = false)
        {
            // Scrolling has to come before the position is read: the position is relative to the
            // list box's top left corner and moves with the scroll offset. A row outside the
            // visible part would otherwise give a point that misses the list.
            list.scrollToEnsureRowIsOnscreen (row);
            const auto centre = list.getRowPosition (row, true).getCentre().toFloat();

            if (twice)
                UiTest::doubleClick (list, centre);
            else
                UiTest::click (list, centre);
        }

        /** The category rows as the user finds them: clicking each shows its name in the detail
            pane. Leaves "All" selected. */
        juce::StringArray listedCategories()
        {
            // Row 0 is put in by hand and the loop starts at 1, because "All" leaves the detail
            // name empty and could not be read back that way.
            juce::StringArray names { "All" };

            for (int row = 1; row < numRows (categoryList()); ++row)
            {
                clickRow (categoryList(), row);
                names.add (detailName());
            }

            // The clicks above leave the last category selected, so this one restores the full
            // preset list for the caller.
            clickRow (categoryList(), 0);
            return names;
        }

        // Finds the row by clicking through the categories, then clicks the wanted one. The
        // assertions return from this helper alone, so a failure here is recorded but the calling
        // test carries on.
        void selectCategory (const juce::String& category)
        {
            const auto rows = listedCategories();
            const auto row = rows.indexOf (category);
            // indexOf gives -1 for an unknown name and 0 for "All", so 1 is the lowest row
            // accepted. A category that a search has dropped also fails here.
            ASSERT_GE (row, 1) << category;
            clickRow (categoryList(), row);
            ASSERT_EQ (detailName(), category);
        }

        /** Types into the search box; the box reports its changes asynchronously. */
        void search (const juce::String& text)
        {
            // The text goes in as given, with its spaces and capitals, so trimming and case
            // folding are left to the browser.
            UiTest::typeText (searchBox(), text);
            UiTest::pumpFor (30);
        }

        /** A key as the overlay gets it once the search box has let go of the focus. */
        bool key (int keyCode)
        {
            // Returns whether the overlay consumed the key, which is how tests tell a handled key
            // from one passed on.
            return UiTest::pressKey (*overlay, juce::KeyPress (keyCode));
        }

        // The panel is 900 by 550 and centred in the parent. Bounds of its children are relative
        // to it, so pixel checks and outside clicks add this position to get overlay coordinates.
        juce::Rectangle<int> panelBounds() const { return centredPanel (900, 550); }

        // Holds previews from stepping with Up and Down as well as final picks, in the order
        // reported. A name that is previewed and then confirmed with Return appears twice.
        juce::StringArray picks;
    };

    /** The names holding the text, as a search lists them: the text itself, then the names
        starting with it, then the others (see SearchOrder for the rule spelled out). */
    juce::StringArray matching (const juce::StringArray& names, const juce::String& lowerCaseText)
    {
        // The groups exclude one another, so no name is added twice. For "tumble", "TUMBLE" falls
        // in the first, "Tumbleweed" in the second and "Big Tumble" in the third. The names are
        // lower-cased before the test but the search text is not, so it has to be passed in lower
        // case and without outer spaces.
        juce::StringArray result;
        const std::function<bool (const juce::String&)> groups[] = {
            [&] (const juce::String& name) { return name == lowerCaseText; },
            [&] (const juce::String& name) { return name != lowerCaseText && name.startsWith (lowerCaseText); },
            [&] (const juce::String& name) { return ! name.startsWith (lowerCaseText) && name.contains (lowerCaseText); },
        };

        // Looping over the groups outside and the names inside keeps the incoming order within
        // each group. Swapping the loops would give back plain library order.
        for (const auto& inGroup : groups)
            for (const auto& name : names)
                if (inGroup (name.toLowerCase()))
                    result.add (name);

        return result;
    }
}

// Covers the opened state: a single overlay in front of its parent, the layout, and the focus that
// arrives later.
TEST_F (PresetBrowserOverlayTest, OpensOneBrowserOverTheWholeParent)
{
    auto* opened = openGrooves();
    ASSERT_NE (opened, nullptr);

    // A second browser, whatever its provider, is refused while one is open.
    PresetBrowserOverlay::show (parent.get(), std::make_unique<CombinationMethodProvider>(), [this] (const juce::String&) { picks.add ("second"); });
    // A null parent and a null callback must leave the open browser as it is too.
    PresetBrowserOverlay::show (nullptr, std::make_unique<CombinationMethodProvider>(), nullptr);
    EXPECT_EQ (findOverlay(), opened);

    EXPECT_EQ (opened->getBounds(), parent->getLocalBounds());
    // JUCE draws children in order, so the last child is the one in front.
    EXPECT_EQ (parent->getChildren().getLast(), opened);
    EXPECT_EQ (child<juce::Label> ("Title").getText(), "Groove A");
    EXPECT_EQ (child<juce::Label> ("Subtitle").getText(), "Load a groove into the editor");

    const auto panel = panelBounds();
    // The numbers hang together: the search box is 900 - 2 * 20 = 860 wide, the lists start 8
    // below it at 70 + 28 + 8 = 106 and end 20 above the panel's bottom, 550 - 20 - 106 = 424
    // high. The categories end at 220 and the presets start at 232, a gap that other tests click
    // in.
    EXPECT_EQ (child<juce::Label> ("Title").getBounds(), juce::Rectangle<int> (20, 20, 830, 30));
    EXPECT_EQ (child<juce::Label> ("Title").getParentComponent()->getBounds(), panel);
    EXPECT_EQ (searchBox().getBounds(), juce::Rectangle<int> (20, 70, 860, 28));
    EXPECT_EQ (categoryList().getBounds(), juce::Rectangle<int> (20, 106, 200, 424));
    EXPECT_EQ (presetList().getBounds(), juce::Rectangle<int> (232, 106, 400, 424));
    EXPECT_EQ (child<juce::TextEditor> ("DetailDescription").getBounds(), juce::Rectangle<int> (652, 168, 220, 316));
    // The pixel tests work out row positions from these heights, so a change here means changing
    // their arithmetic as well.
    EXPECT_EQ (categoryList().getRowHeight(), 28);
    EXPECT_EQ (presetList().getRowHeight(), 24);

    // The search box takes the focus once the browser is up, so typing searches at once.
    EXPECT_TRUE (UiTest::pumpUntil ([this] { return searchBox().hasKeyboardFocus (false); }));
    // Opening and taking the focus must not report a preset.
    EXPECT_TRUE (picks.isEmpty());
}

// Ties the opening state to the provider's own data, then does the same for one category.
TEST_F (PresetBrowserOverlayTest, StartsWithEveryPresetUnderAll)
{
    ASSERT_NE (openGrooves(), nullptr);
    // A separate provider over the same processor supplies the expected values. Its title and
    // subtitle are empty because just its data is compared.
    const TemplatePresetProvider provider (&getProcessor(), {}, {});

    // The extra row is "All", which the browser adds in front of the provider's categories.
    EXPECT_EQ (numRows (categoryList()), provider.getCategoryNames().size() + 1);
    EXPECT_EQ (listedPresets(), provider.getAllPresetNames());
    // With "All" selected and no preset highlighted, the prompt sits in the category label and the
    // other two fields are empty. Other tests use that prompt as the sign of this state.
    EXPECT_EQ (detailName(), "");
    EXPECT_EQ (detailCategory(), "Select a preset");
    EXPECT_EQ (description(), "");

    selectCategory ("Primes");
    EXPECT_EQ (listedPresets(), provider.getPresetNamesForCategory ("Primes"));
    // For a selected category the fields change roles: its name moves to the name label, the
    // category label goes blank and the description is the category's.
    EXPECT_EQ (detailCategory(), "");
    EXPECT_EQ (description(), provider.getCategoryDescription ("Primes"));
}

TEST_F (PresetBrowserOverlayTest, SearchIsTrimmedAndIgnoresCase)
{
    ASSERT_NE (openGrooves(), nullptr);
    const TemplatePresetProvider provider (&getProcessor(), {}, {});
    const auto expected = matching (provider.getAllPresetNames(), "swing");
    // An empty expectation would let a search that finds nothing pass.
    ASSERT_FALSE (expected.isEmpty());

    // A category without a swing groove drops out of the list and the browser falls back to "All".
    selectCategory ("Primes");
    // Precondition for the fallback below: if this category had a match it would stay in the list
    // and the browser would have no reason to leave it.
    ASSERT_TRUE (matching (provider.getPresetNamesForCategory ("Primes"), "swing").isEmpty());

    // Outer spaces and capitals must give the same rows as "swing", which is what the expected
    // list was built from.
    search ("  SWING  ");

    EXPECT_EQ (listedPresets(), expected);
    // The prompt proves the fallback, since a browser still on "Primes" would show a blank
    // category label here.
    EXPECT_EQ (detailCategory(), "Select a preset");

    juce::StringArray expectedCategories { "All" };

    // A category is expected if it has at least one match, in the provider's order and behind
    // "All".
    for (const auto& category : provider.getCategoryNames())
        if (! matching (provider.getPresetNamesForCategory (category), "swing").isEmpty())
            expectedCategories.add (category);

    EXPECT_EQ (listedCategories(), expectedCategories);
    EXPECT_FALSE (expectedCategories.contains ("Primes"));

    // A category keeps only its matching presets.
    const auto& withSwing = expectedCategories[1];
    // Row 1 is the first category after "All", the same index as in the expected array.
    clickRow (categoryList(), 1);
    EXPECT_EQ (listedPresets(), matching (provider.getPresetNamesForCategory (withSwing), "swing"));
}

namespace
{
    // One search over the added grooves, together with the full list of rows it should leave.
    struct RankCase
    {
        // Also becomes the test's name, so it must be unique and hold just letters, digits and
        // underscores, as GoogleTest requires.
        const char* name;
        const char* search;
        juce::StringArray listed;   // in the order the browser lists them
    };

    // Adds its own grooves to the processor's library, so the expected order does not depend on
    // the names the library already has.
    class SearchOrder : public PresetBrowserOverlayTest, public testing::WithParamInterface<RankCase>
    {
    protected:
        /** Grooves whose names hold "tumble" in every way, listed by the library in code-point order. */
        void addTumbles()
        {
            // Capitals sort before small letters and a space before a letter, so "TUMBLE" precedes
            // "Tumble", and "Tumble Late" precedes "Tumbleweed". The expected lists rely on this
            // order within each group.
            for (const auto* name : { "Big Tumble", "TUMBLE", "Tumble", "Tumble Late", "Tumbleweed", "tumble", "tumbled drums" })
            {
                // The groove carries the name itself and is also added under it, and the library
                // takes ownership of the object.
                auto groove = std::make_unique<GrooveTemplate>();
                groove->setName (name);
                getProcessor().getTemplateLibrary().addTemplate (name, std::move (groove));
            }
        }
    };
}

// Adds the grooves before opening, so they are in the library when the browser first asks for
// names.
TEST_P (SearchOrder, ListsTheExactNameFirstThenThoseStartingWithItThenTheRest)
{
    const auto& c = GetParam();
    addTumbles();
    ASSERT_NE (openGrooves(), nullptr);

    search (c.search);
    // Compares the whole list, so an extra row fails as surely as a wrong order.
    EXPECT_EQ (listedPresets(), c.listed) << listedPresets().joinIntoString (", ");

    // Return picks the first row: what was typed, when a groove is called so.
    ASSERT_TRUE (key (juce::KeyPress::returnKey));
    // Nothing was highlighted, so Return falls back to row 0. Each case must therefore list at
    // least one name.
    EXPECT_EQ (picks, juce::StringArray (c.listed[0])) << picks.joinIntoString (", ");
}

// "tumble" matches three names exactly apart from case, then three that start with it, then "Big
// Tumble". For "tumbl" the exact group is empty, so "tumble" drops back to its library place among
// the six that start with it. For "umble" no name starts with it, so library order stands and "Big
// Tumble" comes first.
INSTANTIATE_TEST_SUITE_P (PresetBrowserOverlay, SearchOrder, testing::Values (
    RankCase { "ExactNamesIgnoringCaseLead", "tumble",
               { "TUMBLE", "Tumble", "tumble", "Tumble Late", "Tumbleweed", "tumbled drums", "Big Tumble" } },
    RankCase { "TheTypedCaseAndSpacesDoNotMatter", "  TuMbLe ",
               { "TUMBLE", "Tumble", "tumble", "Tumble Late", "Tumbleweed", "tumbled drums", "Big Tumble" } },
    RankCase { "WithoutAnExactNameThoseStartingWithItLead", "tumbl",
               { "TUMBLE", "Tumble", "Tumble Late", "Tumbleweed", "tumble", "tumbled drums", "Big Tumble" } },
    RankCase { "AWholeNameWithASpace", "big tumble", { "Big Tumble" } },
    RankCase { "OnlyContainingKeepsTheLibrarysOrder", "umble",
               { "Big Tumble", "TUMBLE", "Tumble", "Tumble Late", "Tumbleweed", "tumble", "tumbled drums" } },
    RankCase { "AWordInsideAName", "weed", { "Tumbleweed" } }),
    [] (const auto& info) { return std::string (info.param.name); });

// With no rows left, each way of stepping or picking must do nothing, and Return must not close
// the browser.
TEST_F (PresetBrowserOverlayTest, ASearchThatFindsNothingOffersNothingToPick)
{
    ASSERT_NE (openGrooves(), nullptr);
    search ("no groove is called this");

    // The row that remains is "All", which stays even without a match.
    EXPECT_EQ (numRows (categoryList()), 1);
    EXPECT_EQ (numRows (presetList()), 0);

    for (auto keyCode : { juce::KeyPress::downKey, juce::KeyPress::upKey, juce::KeyPress::returnKey })
        EXPECT_TRUE (key (keyCode));

    // The step buttons are found by their text. It is not ASCII, so it goes through
    // CharPointer_UTF8, as a plain char pointer to juce::String is meant for ASCII.
    UiTest::click (child<juce::TextButton> (juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb6"))), { 25.0f, 15.0f });
    UiTest::click (child<juce::TextButton> (juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x80"))), { 25.0f, 15.0f });
    UiTest::pumpFor (30);

    EXPECT_TRUE (picks.isEmpty());
    // Checked after pumping, because a close would be deferred and the overlay would still be
    // there right after the clicks.
    EXPECT_EQ (findOverlay(), overlay);
}

// Follows the highlight around both ends of a category. Each step reports a name and leaves the
// browser open.
TEST_F (PresetBrowserOverlayTest, ArrowKeysWrapAndPreviewWithoutClosing)
{
    ASSERT_NE (open (std::make_unique<CombinationMethodProvider>()), nullptr);
    selectCategory ("Complex");
    const auto complex = CombinationMethodProvider().getPresetNamesForCategory ("Complex");
    ASSERT_EQ (listedPresets(), complex);

    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_TRUE (key (juce::KeyPress::downKey));

    // From no highlight, Down goes to 0, Up wraps to 6, Up goes to 5, Down to 6 and Down wraps to
    // 0. Index 6 being the wrap target means the category has seven presets.
    const juce::StringArray expectedPicks { complex[0], complex[6], complex[5], complex[6], complex[0] };
    EXPECT_EQ (picks, expectedPicks);
    EXPECT_EQ (detailName(), complex[0]);
    EXPECT_EQ (detailCategory(), "Complex");
    // A highlighted preset shows the description of its category.
    EXPECT_EQ (description(), CombinationMethodProvider().getCategoryDescription ("Complex"));

    // The buttons step the same way.
    UiTest::click (child<juce::TextButton> (juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x80"))), { 25.0f, 15.0f });
    // The first button steps back from 0 and wraps to 6, and this one steps forward to 0 again.
    // With the five keys that makes seven picks.
    UiTest::click (child<juce::TextButton> (juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb6"))), { 25.0f, 15.0f });
    EXPECT_EQ (picks.size(), 7);
    EXPECT_EQ (picks[5], complex[6]);
    EXPECT_EQ (picks[6], complex[0]);

    // Modified keys are not the browser's.
    EXPECT_FALSE (UiTest::pressKey (*overlay, juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));

    UiTest::pumpFor (30);
    EXPECT_EQ (findOverlay(), overlay);
    EXPECT_EQ (picks.size(), 7);
}

// Sends keys to whatever has the focus, as a user's keyboard does, to check which ones the search
// box passes on and which it keeps for editing. The picks add up over two browsers.
TEST_F (PresetBrowserOverlayTest, TheSearchBoxHandsUpDownReturnAndEscapeToTheBrowserAndKeepsTyping)
{
    // Unlike the fixture's key helper, this does not address the overlay directly, so the key has
    // to get there through the search box.
    const auto typed = [] (int keyCode) { return UiTest::pressKeyOnFocus (juce::KeyPress (keyCode)); };
    const auto all = CombinationMethodProvider().getAllPresetNames();
    const auto sweeps = matching (all, "sweep");
    // The steps below touch the first, second and last match, and these must be different rows for
    // the wrap to be told apart from a plain step.
    ASSERT_GT (sweeps.size(), 3);

    ASSERT_NE (open (std::make_unique<CombinationMethodProvider>()), nullptr);
    // The focus comes through the message loop after opening, and typing before that would not
    // reach the search box.
    ASSERT_TRUE (UiTest::pumpUntil ([this] { return searchBox().hasKeyboardFocus (false); }));

    // Typing searches; Up and Down step through what it found, each step a pick.
    UiTest::typeTextOnFocus ("Swep");
    // Moves the caret from the end of "Swep" to before the "p", so the "e" typed next makes
    // "Sweep" and leaves the caret after "Swee".
    EXPECT_TRUE (typed (juce::KeyPress::leftKey)) << "the caret keys stay with the search box";
    UiTest::typeTextOnFocus ("e");
    UiTest::pumpFor (30);
    ASSERT_EQ (searchBox().getText(), "Sweep");
    ASSERT_EQ (listedPresets(), sweeps);

    EXPECT_TRUE (typed (juce::KeyPress::downKey));
    EXPECT_TRUE (typed (juce::KeyPress::downKey));
    EXPECT_TRUE (typed (juce::KeyPress::upKey));
    EXPECT_TRUE (typed (juce::KeyPress::upKey));
    // Down twice gives rows 0 and 1, Up returns to 0 and the second Up wraps to the last match.
    const juce::StringArray stepped { sweeps[0], sweeps[1], sweeps[0], sweeps[sweeps.size() - 1] };
    EXPECT_EQ (picks, stepped);
    EXPECT_EQ (detailName(), sweeps[sweeps.size() - 1]);
    // Stepping must not cost the box its focus or its text, or the user could not go on refining
    // the search.
    EXPECT_TRUE (searchBox().hasKeyboardFocus (false));
    EXPECT_EQ (searchBox().getText(), "Sweep");

    // A key with a modifier is the box's own: shift and Up selects the text before the caret.
    EXPECT_TRUE (UiTest::pressKeyOnFocus (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (picks.size(), 4);
    // The caret still stands before the "p", so the selection covers "Swee". Backspace then
    // deletes those four letters and leaves "p".
    EXPECT_EQ (searchBox().getHighlightedText(), "Swee");

    // Editing the search clears the selection.
    EXPECT_TRUE (typed (juce::KeyPress::backspaceKey));
    UiTest::pumpFor (30);
    EXPECT_EQ (searchBox().getText(), "p");
    EXPECT_EQ (listedPresets(), matching (all, "p"));
    EXPECT_EQ (detailCategory(), "Select a preset");
    EXPECT_EQ (picks.size(), 4);

    // After a category click the focus is back in the search box, and the keys browse that category.
    selectCategory ("Complex");
    // Clicking rows takes the focus away for a moment, so the test waits for it to come back
    // before it types again.
    ASSERT_TRUE (UiTest::pumpUntil ([this] { return searchBox().hasKeyboardFocus (false); }));
    const auto complex = CombinationMethodProvider().getPresetNamesForCategory ("Complex");
    EXPECT_TRUE (typed (juce::KeyPress::downKey));
    // Fifth pick, after the four steps above. The search for "p" still filters the category, so
    // this relies on complex[0] being the first match there.
    EXPECT_EQ (picks[4], complex[0]);

    // Return picks the selected preset once more and closes.
    const juce::Component::SafePointer<PresetBrowserOverlay> watched (overlay);
    EXPECT_TRUE (typed (juce::KeyPress::returnKey));
    auto picked = stepped;
    // Once from the Down that highlighted it and once from Return, which makes six picks with the
    // four steps.
    picked.addArray (juce::StringArray { complex[0], complex[0] });
    EXPECT_EQ (picks, picked);
    EXPECT_TRUE (overlayGone (watched));

    // Escape closes without a pick.
    ASSERT_NE (open (std::make_unique<CombinationMethodProvider>()), nullptr);
    // Opening again has moved the fixture's overlay pointer to the new browser, so it needs a
    // watcher of its own.
    const juce::Component::SafePointer<PresetBrowserOverlay> reopened (overlay);
    ASSERT_TRUE (UiTest::pumpUntil ([this] { return searchBox().hasKeyboardFocus (false); }));
    EXPECT_TRUE (typed (juce::KeyPress::escapeKey));
    EXPECT_TRUE (overlayGone (reopened));
    // Still the six from the first browser, so Escape added none.
    EXPECT_EQ (picks.size(), 6);
}

// Walks the category list by key. Both ends stop, unlike the preset list, which wraps.
TEST_F (PresetBrowserOverlayTest, LeftAndRightStepThroughTheCategories)
{
    ASSERT_NE (open (std::make_unique<CombinationMethodProvider>()), nullptr);

    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_EQ (detailName(), "Blend");
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    // There are four categories behind "All", so the fourth Right reaches "Envelopes" and the
    // fifth stays there.
    EXPECT_EQ (detailName(), "Envelopes");

    // A step clears the preset selection.
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (detailName(), "Sweep A to B, 1 beat");
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    // The category's name replacing the preset's in the detail pane shows that the highlight is
    // gone.
    EXPECT_EQ (detailName(), "Complex");
    EXPECT_EQ (listedPresets(), CombinationMethodProvider().getPresetNamesForCategory ("Complex"));

    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_EQ (detailName(), "Blend");
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_EQ (detailCategory(), "Select a preset");
    EXPECT_EQ (numRows (presetList()), 28);
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    // Left on "All" stays on "All". A wrap to the last category would show fewer rows than the
    // full 28.
    EXPECT_EQ (numRows (presetList()), 28);

    // With only "All" left, Right stays there.
    search ("nothing like this");
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_EQ (detailCategory(), "Select a preset");
    // The single pick is the Down above. Moving between categories reports nothing.
    EXPECT_EQ (picks.size(), 1);
}

// Checks the order of events: the pick is reported during the click and the overlay is deleted
// later.
TEST_F (PresetBrowserOverlayTest, AClickedPresetIsPickedAndTheBrowserClosesAfterwards)
{
    ASSERT_NE (openGrooves(), nullptr);
    const juce::Component::SafePointer<PresetBrowserOverlay> watched (overlay);
    // Read before the click, because the list goes away with the browser.
    const auto presets = listedPresets();
    ASSERT_GT (presets.size(), 3);

    clickRow (presetList(), 2);

    EXPECT_EQ (picks, juce::StringArray (presets[2]));
    EXPECT_NE (watched, nullptr) << "the browser closes only once the click is over";
    EXPECT_TRUE (overlayGone (watched));
    EXPECT_EQ (findOverlay(), nullptr);
    EXPECT_TRUE (parent->getChildren().isEmpty());
}

namespace
{
    // One way of reaching Return: a search, some steps down, and the row whose name should be
    // reported.
    struct ReturnCase
    {
        // Doubles as the test name, with the same limits on its characters as in RankCase.
        const char* name;
        const char* search;
        int listed;             // rows the search leaves; 0 for any number
        int downs;              // rows stepped through before Return, each one a preview
        int pickedRow;          // of the rows the search left
    };

    class ReturnInTheBrowser : public PresetBrowserOverlayTest, public testing::WithParamInterface<ReturnCase> {};
}

TEST_P (ReturnInTheBrowser, PicksTheHighlightedPresetOrElseTheFirstListedAndCloses)
{
    const auto& c = GetParam();
    ASSERT_NE (open (std::make_unique<VelocityPatternProvider> (&getProcessor())), nullptr);
    const juce::Component::SafePointer<PresetBrowserOverlay> watched (overlay);
    search (c.search);
    const auto rows = listedPresets();
    // The loops read rows up to downs - 1 and the final check reads pickedRow, so the list must be
    // longer than the larger of the two. Three steps down and row 2 need at least three rows.
    ASSERT_GT (rows.size(), juce::jmax (c.pickedRow, c.downs - 1));

    if (c.listed > 0)
    {
        ASSERT_EQ (rows.size(), c.listed) << rows.joinIntoString (", ");
    }

    for (int i = 0; i < c.downs; ++i)
        EXPECT_TRUE (key (juce::KeyPress::downKey));

    EXPECT_TRUE (key (juce::KeyPress::returnKey));

    // Previews come first, then the pick made by Return. With two steps down and picked row 1 that
    // is rows 0, 1 and 1 again.
    juce::StringArray expectedPicks;

    for (int i = 0; i < c.downs; ++i)
        expectedPicks.add (rows[i]);

    expectedPicks.add (rows[c.pickedRow]);
    EXPECT_EQ (picks, expectedPicks);
    EXPECT_TRUE (overlayGone (watched));
}

// The picked row is downs - 1 after stepping, and 0 when nothing was stepped to.
INSTANTIATE_TEST_SUITE_P (PresetBrowserOverlay, ReturnInTheBrowser, testing::Values (
    ReturnCase { "NothingHighlightedPicksTheFirstRow", "", 0, 0, 0 },
    ReturnCase { "TheHighlightedRowIsPicked", "", 0, 2, 1 },
    ReturnCase { "ASearchThatLeavesOneMatchPicksIt", "triplet pulse", 1, 0, 0 },
    ReturnCase { "ASearchWithSeveralMatchesPicksTheFirst", "LINEAR funk ", 0, 0, 0 },
    ReturnCase { "AHighlightedMatchIsPickedOverTheFirst", "linear funk", 0, 3, 2 }),
    [] (const auto& info) { return std::string (info.param.name); });

// Covers the time between the first pick and the deferred deletion, when the overlay still exists
// and receives input.
TEST_F (PresetBrowserOverlayTest, NothingIsReportedOnceClosingHasBegun)
{
    ASSERT_NE (openGrooves(), nullptr);
    const juce::Component::SafePointer<PresetBrowserOverlay> watched (overlay);
    const auto presets = listedPresets();

    // A double click picks once.
    clickRow (presetList(), 1, true);
    EXPECT_EQ (picks, juce::StringArray (presets[1]));

    // Keys that arrive before the deferred close runs change nothing either.
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    // The overlay still consumes the keys while closing, so they count as handled, but it reports
    // no name for them.
    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (picks.size(), 1);
    EXPECT_TRUE (overlayGone (watched));
}

TEST_F (PresetBrowserOverlayTest, ClosesWithoutAPickFromTheButtonEscapeOrAClickOutside)
{
    // Worked out once and captured by value, since the panel's place depends on the parent's size
    // and not on a particular browser.
    const auto panel = panelBounds();

    // Takes an opener, the ways of closing, and a check that nothing was picked.
    expectEachWayClosesSilently ([this] { return openGrooves(); }, {
        [this] { UiTest::click (child<juce::TextButton> ("X"), { 15.0f, 15.0f }); },
        [this, panel]
        {
            // A click on the panel's background takes the focus from the search box, which keeps
            // Escape for itself; the overlay then gets the key.
            UiTest::click (*overlay, { (float) panel.getX() + 226.0f, (float) panel.getY() + 300.0f });
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            // A failed assertion leaves just this lambda, and does so before the key is sent to a
            // component that may be null.
            ASSERT_EQ (focused, overlay);
            EXPECT_TRUE (UiTest::pressKey (*focused, juce::KeyPress (juce::KeyPress::escapeKey)));
        },
        [this, panel] { UiTest::click (*overlay, { (float) panel.getX() - 30.0f, 40.0f }); },
        [this, panel] { UiTest::click (*overlay, panel.getBottomRight().toFloat() + juce::Point<float> (5.0f, 5.0f)); },
    }, [this] { return picks.isEmpty(); });
}

TEST_F (PresetBrowserOverlayTest, AClickOnThePanelBetweenTheColumnsKeepsItOpen)
{
    ASSERT_NE (openGrooves(), nullptr);
    const auto panel = panelBounds();

    // The categories end at 220 and the presets start at 232, so x = 226 lies on bare panel. The
    // next point is in the left and bottom margins, which are 20 wide.
    UiTest::click (*overlay, { (float) panel.getX() + 226.0f, (float) panel.getY() + 300.0f });
    UiTest::click (*overlay, { (float) panel.getX() + 10.0f, (float) panel.getBottom() - 5.0f });
    // Gives a deferred close the time to run, without which a browser on its way out would still
    // be found.
    UiTest::pumpFor (30);

    EXPECT_EQ (findOverlay(), overlay);
}

// Asks for a close in three ways before the message loop runs again. The overlay pointer stays
// usable between them because deletion is deferred.
TEST_F (PresetBrowserOverlayTest, ClosingTwiceDeletesOnce)
{
    ASSERT_NE (openGrooves(), nullptr);
    const juce::Component::SafePointer<PresetBrowserOverlay> watched (overlay);

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    UiTest::click (child<juce::TextButton> ("X"), { 15.0f, 15.0f });
    overlay->closeOverlay();

    EXPECT_TRUE (overlayGone (watched));
    // A second queued deletion would run here, after the first has already removed the overlay.
    UiTest::pumpFor (30);
    EXPECT_TRUE (parent->getChildren().isEmpty());

    // The parent can open a fresh one afterwards.
    EXPECT_NE (openGrooves(), nullptr);
}

TEST_F (PresetBrowserOverlayTest, GoesWithItsParentAndIgnoresWhatArrivesAfterwards)
{
    // Open, closing (a close is pending) and open with its deferred focus still pending.
    for (const auto closeFirst : { false, true })
    {
        // The round before destroyed its parent, so each round starts with a new one.
        parent = UiTest::makeOverlayParent();

        ASSERT_NE (openGrooves(), nullptr);
        const juce::Component::SafePointer<PresetBrowserOverlay> watched (overlay);

        if (closeFirst)
            overlay->closeOverlay();

        // Deletes the overlay together with its parent, at once, while the close or the focus
        // request is still queued.
        parent.reset();

        EXPECT_EQ (watched, nullptr) << closeFirst;
        // Lets the queued work run with its overlay gone, and it must neither crash nor report a
        // pick.
        UiTest::pumpFor (30);
        EXPECT_TRUE (picks.isEmpty());
    }
}

// Reads the small curve previews from a snapshot, at points worked out from the row height of 34
// and a box 24 high that starts 5 below the row's top.
TEST_F (PresetBrowserOverlayTest, RowsOfTheCombinationBrowserShowTheirCurve)
{
    ASSERT_NE (open (std::make_unique<CombinationMethodProvider>()), nullptr);
    EXPECT_EQ (presetList().getRowHeight(), 34);
    selectCategory ("Envelopes");

    const auto image = UiTest::snapshotOver (*overlay, juce::Colours::white);
    // The list's bounds are relative to the panel, so adding the panel's position gives the
    // coordinates of the snapshot.
    const auto list = presetList().getBoundsInParent() + panelBounds().getPosition();

    // The preview box of the first and of the fifth row, on the column behind them, against the
    // first pixel right of the box.
    const auto column = Colours::background.overlaidWith (Colours::surface.withAlpha ((juce::uint8) 0x4C));
    const auto box = column.overlaidWith (Colours::background.withAlpha ((juce::uint8) 0x59));
    // The fifth row has index 4 and begins 4 * 34 = 136 pixels below the top of the list.
    const auto rowTop = list.getY() + 4 * 34;
    // Pins the preset that the curve checks below depend on. If the provider's order changed, they
    // would be looking at some other curve.
    ASSERT_EQ (listedPresets()[4], "Sweep A to B, 4 bars");

    EXPECT_TRUE (UiTest::pixelIs (image, list.getX() + 11, list.getY() + 5 + 12, box, 4));
    EXPECT_TRUE (UiTest::pixelIs (image, list.getX() + 11, rowTop + 5 + 12, box, 4));
    EXPECT_TRUE (UiTest::pixelIs (image, list.getX() + 75, rowTop + 5 + 12, column, 4));

    // One sweep over four bars rises from the bottom left of the box to the top right.
    const auto curve = Colours::textPrimary;
    // Four small windows near the corners of the box: curve pixels at the bottom left and top
    // right, none at the top left and bottom right. A falling or flat curve fails at least one of
    // them.
    EXPECT_GT (UiTest::countPixels (image, { list.getX() + 13, rowTop + 5 + 16, 8, 5 }, curve, 90), 0);
    EXPECT_EQ (UiTest::countPixels (image, { list.getX() + 13, rowTop + 5 + 2, 8, 5 }, curve, 90), 0);
    EXPECT_GT (UiTest::countPixels (image, { list.getX() + 59, rowTop + 5 + 2, 8, 5 }, curve, 90), 0);
    EXPECT_EQ (UiTest::countPixels (image, { list.getX() + 59, rowTop + 5 + 16, 8, 4 }, curve, 90), 0);

    // A curve in a selected row is cyan.
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    const auto selected = UiTest::snapshotOver (*overlay, juce::Colours::white);
    // Down from no highlight selects row 0, so the box examined is the one in the first row.
    EXPECT_GT (UiTest::countPixels (selected, { list.getX() + 10, list.getY() + 5, 60, 24 }, Colours::electricCyan, 60), 0);
}

TEST_F (PresetBrowserOverlayTest, PaintsTheBackdropPanelAndHighlightsOnlyListedRows)
{
    ASSERT_NE (open (std::make_unique<CombinationMethodProvider>()), nullptr);
    const auto panel = panelBounds();
    const auto image = UiTest::snapshotOver (*overlay, juce::Colours::white);

    // The dimmed backdrop, the panel and a column behind the lists.
    EXPECT_TRUE (UiTest::pixelIs (image, 5, 5, juce::Colours::white.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x99))));
    // This point lies in the left margin above the search box, and the next between the presets,
    // which end at 632, and the detail pane at 652.
    EXPECT_TRUE (UiTest::pixelIs (image, panel.getX() + 10, panel.getY() + 60, Colours::background));
    EXPECT_TRUE (UiTest::pixelIs (image, panel.getX() + 640, panel.getY() + 300, Colours::background));

    // "All" is highlighted with a bar on its left edge; the four groups are not, nor are the empty
    // rows below them.
    const auto list = categoryList().getBoundsInParent() + panel.getPosition();
    // Halfway down the 28 pixel row, on the list's leftmost column, where the bar is drawn.
    EXPECT_TRUE (UiTest::pixelIs (image, list.getX(), list.getY() + 14, Colours::electricCyan));

    // The list is 424 high, which holds 15 whole rows of 28. Rows 1 to 4 are the groups and rows 5
    // to 14 are empty.
    for (int row = 1; row < 15; ++row)
        EXPECT_FALSE (UiTest::pixelIs (image, list.getX(), list.getY() + row * 28 + 14, Colours::electricCyan, 40)) << row;

    // The list box may ask a model for rows past its end (a row component kept from a longer
    // list): both models leave them blank, whatever selection the list box still remembers.
    for (auto* listBox : { &categoryList(), &presetList() })
    {
        for (const auto row : { numRows (*listBox), numRows (*listBox) + 3 })
        {
            // The final argument clears the image to transparent, so a single painted pixel can be
            // detected.
            juce::Image blank (juce::Image::ARGB, 200, 28, true);
            juce::Graphics g (blank);
            // Passes true for selected on purpose: the model has to check the row number before it
            // paints a highlight.
            UiTest::getListModel (*listBox)->paintListBoxItem (row, g, 200, 28, true);
            // 200 * 28 = 5600 pixels, the whole image, must still be transparent.
            EXPECT_EQ (UiTest::countPixels (blank, { 0, 0, 200, 28 }, juce::Colours::transparentBlack, 0), 200 * 28)
                << listBox->getName() << " row " << row;
        }
    }

    // A selected group moves the bar.
    clickRow (categoryList(), 2);
    const auto after = UiTest::snapshotOver (*overlay, juce::Colours::white);
    EXPECT_FALSE (UiTest::pixelIs (after, list.getX(), list.getY() + 14, Colours::electricCyan, 40));
    EXPECT_TRUE (UiTest::pixelIs (after, list.getX(), list.getY() + 2 * 28 + 14, Colours::electricCyan));
}

// Compares tinted and plain rows near the right edge of the list.
TEST_F (PresetBrowserOverlayTest, ASelectedPresetRowIsTintedAndOnlyThatOne)
{
    ASSERT_NE (openGrooves(), nullptr);
    search ("swing6");
    ASSERT_GT (numRows (presetList()), 2);
    // The list is 424 high and shows 17 whole rows of 24, so fewer than 17 matches leave empty
    // rows to examine.
    ASSERT_LT (numRows (presetList()), 17);

    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_TRUE (key (juce::KeyPress::downKey));

    const auto image = UiTest::snapshotOver (*overlay, juce::Colours::white);
    const auto list = presetList().getBoundsInParent() + panelBounds().getPosition();
    const auto column = Colours::background.overlaidWith (Colours::surface.withAlpha ((juce::uint8) 0x4C));
    const auto tinted = column.overlaidWith (Colours::electricCyan.withAlpha ((juce::uint8) 0x26));

    // Two steps down highlight row 1, whose middle is 24 + 12 = 36 below the top. Row 0,
    // highlighted one step earlier, must be plain again.
    EXPECT_TRUE (UiTest::pixelIs (image, list.getRight() - 4, list.getY() + 24 + 12, tinted, 4));
    EXPECT_TRUE (UiTest::pixelIs (image, list.getRight() - 4, list.getY() + 12, column, 4));

    for (int row = numRows (presetList()); row < 17; ++row)
        EXPECT_TRUE (UiTest::pixelIs (image, list.getRight() - 4, list.getY() + row * 24 + 12, column, 4)) << row;
}

// Compares the painted count next to "All" before and during a search, since the number is
// available here just as pixels.
TEST_F (PresetBrowserOverlayTest, TheAllCountStaysTheTotalWhileSearching)
{
    ASSERT_NE (open (std::make_unique<CombinationMethodProvider>()), nullptr);
    const auto list = categoryList().getBoundsInParent() + panelBounds().getPosition();
    // A strip 30 wide at the right end of row 0, where the count is drawn.
    const juce::Rectangle<int> countArea (list.getRight() - 40, list.getY(), 30, 28);

    const auto before = UiTest::snapshotOver (*overlay, juce::Colours::white);
    search ("sweep");
    const auto after = UiTest::snapshotOver (*overlay, juce::Colours::white);

    // The search leaves 14 of the 28 presets, so a count that followed it would look different.
    ASSERT_EQ (numRows (presetList()), 14);
    // Without any text in the strip, the comparison below would match two blank areas and prove
    // nothing.
    EXPECT_GT (UiTest::countPixels (before, countArea, Colours::textSecondary, 40), 0);

    // The assertion stops the test at the first differing pixel, which avoids hundreds of failures
    // for one changed digit.
    for (int y = countArea.getY(); y < countArea.getBottom(); ++y)
        for (int x = countArea.getX(); x < countArea.getRight(); ++x)
            ASSERT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x << ", " << y;
}
