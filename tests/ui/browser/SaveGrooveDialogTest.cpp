/*
 * Exercises the dialog that asks for a groove's name and category: its layout, what it refuses,
 * the ways to save or cancel, and its painting. The first fixture opens it over a parent component
 * and records each reported save, so a test acts on the dialog and then compares the record.
 * Saving reports through the callback first and closes later through the message loop, and several
 * tests pin down that order. The last fixture puts a real processor behind the callback and
 * follows a typed name as far as the groove file on disk.
 */
#include "ui/browser/ModalOverlayFixture.h"

#include "ui/look/ColorScheme.h"
#include "ui/look/ComboBoxPopupStyler.h"
#include "ui/browser/SaveGrooveDialog.h"

#include "model/library/PresetManager.h"

#include "DiagnosticCapture.h"

#include <gtest/gtest.h>


namespace
{
    namespace Colours = Swingloom::ColorScheme;

    // One call of the save callback, kept as a value so whole lists of saves can be compared at
    // once.
    struct Save
    {
        juce::String name;
        juce::String category;

        // Needed by the comparisons of std::vector<Save>, which compare element by element.
        bool operator== (const Save& other) const { return name == other.name && category == other.category; }
    };

    // GoogleTest finds this through the argument's namespace and prints readable names when a
    // comparison fails.
    std::ostream& operator<< (std::ostream& out, const Save& save)
    {
        return out << "(" << save.name << ", " << save.category << ")";
    }

    /** A dialog over a main-panel stand-in; every save is recorded. */
    class SaveGrooveDialogTest : public UiTest::ModalOverlayFixture<SaveGrooveDialog>
    {
    protected:
        // The defaults give two categories and a preset name. Tests that need an empty list or
        // another name pass their own.
        SaveGrooveDialog* open (const juce::StringArray& categories = { "User Creations", "Imported" },
                                const juce::String& defaultName = "My_Groove_2026-12-16_1540")
        {
            SaveGrooveDialog::show (parent.get(), categories, defaultName,
                                    [this] (const juce::String& name, const juce::String& category)
                                    {
                                        saves.push_back ({ name, category });
                                        // Looks for the dialog from inside the callback, which is
                                        // the one moment that shows whether the save is reported
                                        // before the dialog closes.
                                        openDuringSave = findOverlay() != nullptr;
                                    });
            return trackOpenOverlay();
        }

        juce::TextEditor& nameEditor()  { return child<juce::TextEditor> ("nameEditor"); }
        juce::ComboBox& categoryBox()   { return child<juce::ComboBox> ("categoryComboBox"); }

        // Clicks the centre of the button's own area, so it works whatever the button's size.
        void clickButton (const juce::String& name)
        {
            auto& button = child<juce::TextButton> (name);
            UiTest::click (button, button.getLocalBounds().getCentre().toFloat());
        }

        // Empties the box first, without a change notification, so the typed text replaces the
        // default name and is not added to it.
        void typeName (const juce::String& text)
        {
            nameEditor().setText ({}, false);
            UiTest::typeText (nameEditor(), text);
        }

        // The card is 380 by 236 and centred in the parent. Its children's bounds are relative to
        // it.
        juce::Rectangle<int> cardBounds() const { return centredPanel (380, 236); }

        // Grows by one entry for each call of the callback. Tests that open several dialogs clear
        // it between rounds.
        std::vector<Save> saves;
        // Stays false until a save is reported, and is set again by each one.
        bool openDuringSave = false;
    };
}

TEST_F (SaveGrooveDialogTest, OpensOneCardWithTheNameSelectedForTyping)
{
    ASSERT_NE (open(), nullptr);

    // While one dialog is open a second is refused, so the checks below must still find the first
    // one's name and categories.
    SaveGrooveDialog::show (parent.get(), { "Other" }, "Other", [this] (const juce::String&, const juce::String&) { saves.push_back ({}); });
    EXPECT_EQ (findOverlay(), overlay);
    EXPECT_EQ (overlay->getBounds(), parent->getLocalBounds());
    EXPECT_EQ (parent->getChildren().getLast(), overlay);

    EXPECT_EQ (child<juce::Label> ("Title").getText(), "Save Groove");
    EXPECT_EQ (child<juce::Label> ("Subtitle").getText(), "Name this groove and choose a category");
    EXPECT_EQ (child<juce::Label> ("nameLabel").getText(), "GROOVE NAME");
    EXPECT_EQ (child<juce::Label> ("categoryLabel").getText(), "CATEGORY");
    EXPECT_EQ (nameEditor().getText(), "My_Groove_2026-12-16_1540");
    EXPECT_EQ (categoryBox().getNumItems(), 2);
    EXPECT_EQ (categoryBox().getItemText (1), "Imported");
    // Ids count from 1 and indexes from 0, so id 1 is the item at index 0, "User Creations".
    EXPECT_EQ (categoryBox().getSelectedId(), 1);
    EXPECT_EQ (categoryBox().getText(), "User Creations");
    // Compares addresses: the box must use the one shared styler object and not a copy of it.
    EXPECT_EQ (&categoryBox().getLookAndFeel(), &Swingloom::getSharedComboBoxPopupStyler());

    const auto card = cardBounds();
    EXPECT_EQ (nameEditor().getParentComponent()->getBounds(), card);
    EXPECT_EQ (nameEditor().getBounds(), juce::Rectangle<int> (20, 88, 340, 28));
    EXPECT_EQ (categoryBox().getBounds(), juce::Rectangle<int> (20, 142, 340, 28));
    // Save ends at 270 + 90 = 360, which is 20 short of the card's width. Cancel ends at 262,
    // leaving a gap of 8. Both end at 186 + 30 = 216, again 20 above the card's bottom.
    EXPECT_EQ (child<juce::TextButton> ("Save").getBounds(), juce::Rectangle<int> (270, 186, 90, 30));
    EXPECT_EQ (child<juce::TextButton> ("Cancel").getBounds(), juce::Rectangle<int> (172, 186, 90, 30));
    EXPECT_EQ (child<juce::TextButton> ("X").getBounds(), juce::Rectangle<int> (330, 20, 30, 30));

    // The name box takes the focus once the dialog is up, so typing replaces the default name.
    EXPECT_TRUE (UiTest::pumpUntil ([this] { return nameEditor().hasKeyboardFocus (false); }));
    EXPECT_TRUE (saves.empty());
}

// An empty list must not leave the user without a category, so the dialog fills in three and
// selects the first.
TEST_F (SaveGrooveDialogTest, WithoutCategoriesOffersThreeDefaults)
{
    ASSERT_NE (open ({}, "Untitled"), nullptr);

    EXPECT_EQ (categoryBox().getNumItems(), 3);
    EXPECT_EQ (categoryBox().getItemText (0), "Custom");
    EXPECT_EQ (categoryBox().getItemText (1), "Imported");
    EXPECT_EQ (categoryBox().getItemText (2), "General");
    EXPECT_EQ (categoryBox().getItemId (2), 3);
    EXPECT_EQ (categoryBox().getText(), "Custom");
}

// The null parent is handled by a diagnostic message, with no overlay and no callback.
TEST_F (SaveGrooveDialogTest, ANullParentIsReportedAndNothingOpens)
{
    // Has to exist before the call below, or the message would be written before the capture
    // begins.
    const DiagnosticCapture log;
    SaveGrooveDialog::show (nullptr, {}, "Name", [this] (const juce::String&, const juce::String&) { saves.push_back ({}); });

    // Compares the complete text, so a second message would fail too.
    EXPECT_EQ (log.text(), "SaveGrooveDialog::show - null parent\n");
    UiTest::pumpFor (20);
    EXPECT_TRUE (saves.empty());
}

// Tries an empty name, spaces, and a tab with a space, each by button and by Return. The dialog
// must stay open and mark the name box.
TEST_F (SaveGrooveDialogTest, ABlankNameIsRefusedInPlaceWithAWarning)
{
    ASSERT_NE (open(), nullptr);
    const juce::Component::SafePointer<SaveGrooveDialog> watched (overlay);

    for (const auto* blank : { "", "   ", "\t " })
    {
        typeName (blank);
        clickButton ("Save");
        EXPECT_TRUE (UiTest::pressKey (nameEditor(), juce::KeyPress (juce::KeyPress::returnKey))) << blank;
    }

    // Return and closing both go through the message loop, so a wrongly accepted name would show
    // up just after this.
    UiTest::pumpFor (30);
    ASSERT_NE (watched, nullptr);
    EXPECT_TRUE (saves.empty());
    // Both outline colours must change, because a text editor draws one while it has the focus and
    // the other when it has not.
    EXPECT_EQ (nameEditor().findColour (juce::TextEditor::outlineColourId), Colours::warning);
    EXPECT_EQ (nameEditor().findColour (juce::TextEditor::focusedOutlineColourId), Colours::warning);
    EXPECT_EQ (nameEditor().getTextToShowWhenEmpty(), "Enter a name for your groove");

    // Typing keeps the mark; a real name then goes through.
    typeName ("Late Night");
    EXPECT_EQ (nameEditor().findColour (juce::TextEditor::outlineColourId), Colours::warning);
    clickButton ("Save");
    // The first category is still selected, as the test never touched the box.
    EXPECT_EQ (saves, std::vector<Save> ({ { "Late Night", "User Creations" } }));
    EXPECT_TRUE (overlayGone (watched));
}

// Saves once by button, once by Return in the name box and once by Return on the dialog itself,
// and expects the same result from each.
TEST_F (SaveGrooveDialogTest, SavesTheTrimmedNameWithTheShownCategory)
{
    const std::function<void()> ways[] = {
        [this] { clickButton ("Save"); },
        [this] { EXPECT_TRUE (UiTest::pressKey (nameEditor(), juce::KeyPress (juce::KeyPress::returnKey))); },
        [this] { EXPECT_TRUE (UiTest::pressKey (*overlay, juce::KeyPress (juce::KeyPress::returnKey))); },
    };

    for (size_t way = 0; way < std::size (ways); ++way)
    {
        // Without this, a save from the round before would end the wait below early and fail the
        // comparison.
        saves.clear();
        ASSERT_NE (open(), nullptr) << way;
        const juce::Component::SafePointer<SaveGrooveDialog> watched (overlay);

        typeName ("  Swung Sixteenths  ");
        // Id 2 is "Imported", the second item, so a dialog that ignored the choice and sent the
        // default category would be caught.
        categoryBox().setSelectedId (2);
        ways[way]();

        // The name box hands Return on asynchronously.
        UiTest::pumpUntil ([this] { return ! saves.empty(); }, 500);
        // The outer spaces are gone and the one between the two words remains.
        EXPECT_EQ (saves, std::vector<Save> ({ { "Swung Sixteenths", "Imported" } })) << way;
        EXPECT_TRUE (openDuringSave) << "the dialog closes only after the save has been reported";
        EXPECT_TRUE (overlayGone (watched)) << way;
    }
}

TEST_F (SaveGrooveDialogTest, SavingTwiceQuicklyReportsOnce)
{
    ASSERT_NE (open(), nullptr);
    const juce::Component::SafePointer<SaveGrooveDialog> watched (overlay);

    clickButton ("Save");
    clickButton ("Save");
    EXPECT_TRUE (UiTest::pressKey (*overlay, juce::KeyPress (juce::KeyPress::returnKey)));
    // Calls the handler directly as well, so the guard against a second save has to sit in the
    // handler and not just in the button.
    overlay->handleSaveClicked();

    EXPECT_EQ (saves.size(), (size_t) 1);
    EXPECT_TRUE (overlayGone (watched));
    // Checked again after the dialog has gone, in case a late event had reported another save.
    EXPECT_EQ (saves.size(), (size_t) 1);
}

TEST_F (SaveGrooveDialogTest, EveryWayOfCancellingClosesSilently)
{
    // Two of the ways below click on the backdrop, 10 pixels left of the card and 3 below it,
    // close enough to catch a hit area that is too large.
    const auto card = cardBounds();

    expectEachWayClosesSilently ([this] { return open(); }, {
        [this] { clickButton ("Cancel"); },
        [this] { clickButton ("X"); },
        [this] { EXPECT_TRUE (UiTest::pressKey (nameEditor(), juce::KeyPress (juce::KeyPress::escapeKey))); },
        [this] { EXPECT_TRUE (UiTest::pressKey (*overlay, juce::KeyPress (juce::KeyPress::escapeKey))); },
        [this, card] { UiTest::click (*overlay, { (float) card.getX() - 10.0f, (float) card.getY() + 20.0f }); },
        [this, card] { UiTest::click (*overlay, { (float) card.getCentreX(), (float) card.getBottom() + 3.0f }); },
    }, [this] { return saves.empty(); });
}

TEST_F (SaveGrooveDialogTest, AClickOnTheCardOrAModifiedKeyDoesNothing)
{
    ASSERT_NE (open(), nullptr);
    const auto card = cardBounds();

    // The first point is in the 20 pixel left margin. The second is 8 above the card's bottom,
    // under the buttons, which end 20 above it.
    UiTest::click (*overlay, { (float) card.getX() + 10.0f, (float) card.getY() + 120.0f });
    UiTest::click (*overlay, { (float) card.getX() + 100.0f, (float) card.getBottom() - 8.0f });
    // A false result means the dialog left the key for others. Shift and Escape, or Ctrl and
    // Return, must not count as the plain keys.
    EXPECT_FALSE (UiTest::pressKey (*overlay, juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (UiTest::pressKey (*overlay, juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (UiTest::pressKey (*overlay, juce::KeyPress ('a')));
    UiTest::pumpFor (30);

    EXPECT_EQ (findOverlay(), overlay);
    EXPECT_TRUE (saves.empty());
}

// Destroys the parent with a dialog open, first untouched and then with a save already reported
// and its close still queued.
TEST_F (SaveGrooveDialogTest, GoesWithItsParentAndIgnoresWhatArrivesAfterwards)
{
    for (const auto saveFirst : { false, true })
    {
        parent = UiTest::makeOverlayParent();
        saves.clear();

        ASSERT_NE (open(), nullptr);
        const juce::Component::SafePointer<SaveGrooveDialog> watched (overlay);

        // Reports the save at once, while the closing that follows waits in the message loop.
        if (saveFirst)
            overlay->handleSaveClicked();

        parent.reset();

        // The dialog goes together with its parent, before the message loop runs again.
        EXPECT_EQ (watched, nullptr) << saveFirst;
        UiTest::pumpFor (30);
        // A save made before the parent went is kept and not repeated, and an untouched dialog
        // reports none.
        EXPECT_EQ (saves.size(), saveFirst ? (size_t) 1 : (size_t) 0);
    }
}

TEST_F (SaveGrooveDialogTest, ACardLargerThanItsParentKeepsItsLayout)
{
    // Must happen before opening, as the card is centred from the parent's size: (300 - 380) / 2 =
    // -40 and (200 - 236) / 2 = -18.
    parent->setSize (300, 200);
    ASSERT_NE (open(), nullptr);

    EXPECT_EQ (nameEditor().getParentComponent()->getBounds(), juce::Rectangle<int> (-40, -18, 380, 236));
    EXPECT_EQ (nameEditor().getBounds(), juce::Rectangle<int> (20, 88, 340, 28));
    EXPECT_EQ (child<juce::TextButton> ("Save").getBounds(), juce::Rectangle<int> (270, 186, 90, 30));
}

TEST_F (SaveGrooveDialogTest, PaintsTheDimmedBackdropTheCardAndTheWarningOutline)
{
    ASSERT_NE (open(), nullptr);
    const auto card = cardBounds();
    const auto image = UiTest::snapshotOver (*overlay, juce::Colours::white);

    EXPECT_TRUE (UiTest::pixelIs (image, 5, 5, juce::Colours::white.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x99))));
    // A point in the left margin above the name box. The next lies between the category box, which
    // ends at 170, and the buttons, which start at 186.
    EXPECT_TRUE (UiTest::pixelIs (image, card.getX() + 10, card.getY() + 70, Colours::background));
    EXPECT_TRUE (UiTest::pixelIs (image, card.getX() + 200, card.getY() + 178, Colours::background));

    // The name box's outline turns to the warning colour when a blank name is refused.
    const juce::Rectangle<int> outline (card.getX() + 20, card.getY() + 88, 340, 1);
    // Makes sure the colour is absent at first, so finding it later can be put down to the refused
    // name.
    EXPECT_EQ (UiTest::countPixels (image, outline, Colours::warning, 30), 0);

    typeName (" ");
    clickButton ("Save");
    const auto warned = UiTest::snapshotOver (*overlay, juce::Colours::white);
    // The strip is widened by one row above and below, since the exact row of the line does not
    // matter. More than 100 of the 340 columns must show the colour, which stray blended pixels
    // would not reach.
    EXPECT_GT (UiTest::countPixels (warned, outline.expanded (0, 1), Colours::warning, 30), 100);
}

namespace
{
    /** The dialog in front of the real save: its callback writes the named library groove as a user
        groove file, as the main panel's save does. */
    class SaveGrooveDialogWithProcessorTest : public UiTest::ProcessorFixture
    {
    protected:
        // The base class sets up first. The parent then needs a size, because the dialog takes its
        // bounds from it.
        void SetUp() override
        {
            UiTest::ProcessorFixture::SetUp();
            parent.setSize (1200, 700);
        }

        // Searches subfolders as well, because the category becomes a folder below the user
        // folder.
        juce::Array<juce::File> userGrooveFiles() const
        {
            return PresetManager::getDefaultPresetsRootDirectory().getChildFile (PresetManager::userFolderName)
                       .findChildFiles (juce::File::findFiles, true, "*.groove");
        }

        juce::Component parent;
    };
}

TEST_F (SaveGrooveDialogWithProcessorTest, TheTypedNameBecomesAUserGrooveFile)
{
    // The pointer refers to a groove the library goes on owning, and the callback copies nothing
    // out of it until a save happens.
    auto* groove = getProcessor().getTemplateLibrary().getTemplate ("Swing67");
    ASSERT_NE (groove, nullptr);
    const auto before = userGrooveFiles().size();
    // Starts as a failure, so a callback that never ran cannot pass for a successful save.
    juce::Result result = juce::Result::fail ("not saved");

    // The callback refers to locals of this test, so the dialog should be gone before they are.
    // The wait for an empty parent further down sees to that.
    SaveGrooveDialog::show (&parent, { "User Creations", "Imported" }, "My_Groove",
                            [&] (const juce::String& name, const juce::String& category)
                            {
                                result = PulseWeaverAudioProcessor::saveGrooveToPersistentStorage (name, category, *groove);
                            });

    auto* nameBox = UiTest::findChild<juce::TextEditor> (parent, "nameEditor");
    ASSERT_NE (nameBox, nullptr);
    nameBox->setText ("  Back Porch Shuffle ", false);
    // Id 2 selects "Imported", which has to come back as the folder name below.
    UiTest::findChild<juce::ComboBox> (parent, "categoryComboBox")->setSelectedId (2);
    // triggerClick posts the click instead of running it, so nothing has been saved until the
    // message loop is pumped.
    UiTest::findChild<juce::TextButton> (parent, "Save")->triggerClick();
    UiTest::pumpUntil ([this] { return parent.getChildren().isEmpty(); });

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    const auto files = userGrooveFiles();
    // Compares with the earlier count, so files that were there before do not disturb the check.
    ASSERT_EQ (files.size(), before + 1);

    // Looks for the start of the file name alone, which leaves open how the spaces in it are
    // written. The full trimmed name is checked in the contents instead.
    auto saved = std::find_if (files.begin(), files.end(), [] (const juce::File& f) { return f.getFileName().startsWith ("Back"); });
    ASSERT_NE (saved, files.end());
    EXPECT_EQ (saved->getParentDirectory().getFileName(), "Imported");
    EXPECT_TRUE (saved->loadFileAsString().contains ("Back Porch Shuffle"));
    EXPECT_TRUE (parent.getChildren().isEmpty());
}
