/*
 * Asks for a groove name and a category in a modal card and hands both to the caller's callback.
 * show opens the card with the name box focused; the Save button and Return lead to
 * handleSaveClicked, while Cancel and Escape in the name box close without a callback. A blank
 * name keeps the card open and marks the box; a valid one is passed on first, and then the card
 * closes.
 */
#include "ui/browser/SaveGrooveDialog.h"

#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"
#include "ui/look/ComboBoxPopupStyler.h"
#include "model/groove/DiagnosticLine.h"


namespace
{
    namespace Colours = Swingloom::ColorScheme;

    constexpr int cardWidth = 380;
    constexpr int cardHeight = 236;

    juce::Font fontOf (float height)
    {
        return juce::Font (Swingloom::Fonts::getFont (height));
    }

    void styleCaption (juce::Label& label, const juce::String& name, const juce::String& text,
                       juce::Font font, juce::Colour colour)
    {
        label.setName (name);
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, colour);
        label.setJustificationType (juce::Justification::centredLeft);
    }
}

void SaveGrooveDialog::show (juce::Component* parent,
                             const juce::StringArray& categories,
                             const juce::String& defaultName,
                             SaveCallback onSave)
{
    if (parent == nullptr)
    {
        writeDiagnosticLine ("SaveGrooveDialog::show - null parent");
        return;
    }

    // While a dialog is open over this parent, a further request is dropped along with its default
    // name and callback; the open one keeps what it was given.
    if (isOpenOver<SaveGrooveDialog> (*parent))
        return;

    // The name box selects all when it takes the focus, so typing replaces the default name.
    auto dialog = std::make_unique<SaveGrooveDialog> (categories, defaultName);
    dialog->onSave = std::move (onSave);
    // Taken before dialog is moved from, as the arguments below may be evaluated in either order.
    // The editor itself stays where it is when the ownership moves.
    auto& nameEditor = dialog->nameEditor;
    openOver (*parent, std::move (dialog), nameEditor);
}

// Builds the card's controls and wires them to the handlers. The save callback is not set yet at
// this point; show assigns it before the dialog opens.
SaveGrooveDialog::SaveGrooveDialog (const juce::StringArray& categoriesToOffer, const juce::String& defaultName)
    : ModalOverlay (cardWidth, cardHeight),
      categories (categoriesToOffer)
{
    auto& card = getPanel();

    setTitle ("Save Groove", "Name this groove and choose a category");

    styleCaption (nameLabel, "nameLabel", "GROOVE NAME", fontOf (9.0f), Colours::textDisabled);
    card.addAndMakeVisible (nameLabel);

    nameEditor.setName ("nameEditor");
    nameEditor.setMultiLine (false);
    nameEditor.setFont (fontOf (11.0f));
    // False keeps the default name from being announced as an edit.
    nameEditor.setText (defaultName, false);
    nameEditor.setColour (juce::TextEditor::backgroundColourId, Colours::backgroundElevated);
    nameEditor.setColour (juce::TextEditor::textColourId, Colours::textPrimary);
    nameEditor.setColour (juce::TextEditor::outlineColourId, Colours::surfaceBright);
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, Colours::electricCyan.withAlpha ((juce::uint8) 0x99));
    nameEditor.setSelectAllWhenFocused (true);
    // A focused text editor consumes Return and Escape by default, so keyPressedOnPanel would not
    // see them from here. These hooks give them the same effect as Save and Cancel.
    nameEditor.onReturnKey = [this] { handleSaveClicked(); };
    nameEditor.onEscapeKey = [this] { closeDialog(); };
    card.addAndMakeVisible (nameEditor);

    styleCaption (categoryLabel, "categoryLabel", "CATEGORY", fontOf (9.0f), Colours::textDisabled);
    card.addAndMakeVisible (categoryLabel);

    categoryCombo.setName ("categoryComboBox");
    categoryCombo.setEditableText (false);
    categoryCombo.setJustificationType (juce::Justification::centredLeft);
    categoryCombo.setColour (juce::ComboBox::backgroundColourId, Colours::surfaceDim);
    categoryCombo.setColour (juce::ComboBox::textColourId, Colours::textPrimary);
    // The styler is shared and not owned by the dialog, so the destructor detaches it again.
    categoryCombo.setLookAndFeel (&Swingloom::getSharedComboBoxPopupStyler());

    // An empty list is replaced by three fixed names, so the combo box has at least one item and a
    // category can be chosen in either case.
    const auto offered = categories.isEmpty() ? juce::StringArray { "Custom", "Imported", "General" } : categories;

    // Item ids start at 1 because a combo box reserves 0 for "nothing selected": index 0 gets id
    // 1, index 2 gets id 3.
    for (int i = 0; i < offered.size(); ++i)
        categoryCombo.addItem (offered[i], i + 1);

    // Preselects the first category, which leaves the name as the one field handleSaveClicked has
    // to check.
    categoryCombo.setSelectedItemIndex (0);
    card.addAndMakeVisible (categoryCombo);

    saveButton.setName ("Save");
    saveButton.setButtonText ("Save");
    saveButton.setColour (juce::TextButton::buttonColourId, Colours::electricCyan.withAlpha ((juce::uint8) 0x40));
    saveButton.setColour (juce::TextButton::buttonOnColourId, Colours::electricCyan.withAlpha ((juce::uint8) 0x66));
    saveButton.setColour (juce::TextButton::textColourOffId, Colours::electricCyan);
    saveButton.setColour (juce::TextButton::textColourOnId, Colours::electricCyan.brighter (0.3f));
    saveButton.onClick = [this] { handleSaveClicked(); };
    card.addAndMakeVisible (saveButton);

    cancelButton.setName ("Cancel");
    cancelButton.setButtonText ("Cancel");
    cancelButton.setColour (juce::TextButton::buttonColourId, Colours::surfaceElevated);
    cancelButton.setColour (juce::TextButton::textColourOffId, Colours::textSecondary);
    cancelButton.setColour (juce::TextButton::textColourOnId, Colours::textPrimary);
    cancelButton.onClick = [this] { closeDialog(); };
    card.addAndMakeVisible (cancelButton);
}

SaveGrooveDialog::~SaveGrooveDialog()
{
    // Lets go of the shared styler while the combo box still exists, before the members are
    // destroyed.
    categoryCombo.setLookAndFeel (nullptr);
}

//==============================================================================
void SaveGrooveDialog::handleSaveClicked()
{
    // A second click or Return after closing has begun must not save the groove twice.
    if (isClosing())
        return;

    // Outer spaces are not part of the name: "  Shuffle " is saved as "Shuffle", and a name made
    // only of spaces counts as missing.
    const auto name = nameEditor.getText().trim();

    if (name.isEmpty())
    {
        markNameMissing();
        return;
    }

    const auto category = categoryCombo.getText();

    // Runs while the dialog is still open, with copies of both texts. The dialog closes afterwards
    // whether or not a callback was set.
    if (onSave != nullptr)
        onSave (name, category);

    closeDialog();
}

void SaveGrooveDialog::markNameMissing()
{
    // The mark stays until the dialog closes, so the reason stays in view while the user types.
    nameEditor.setColour (juce::TextEditor::outlineColourId, Colours::warning);
    // Both outline colours are set, since the editor uses one with the focus and the other without
    // it.
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, Colours::warning);
    nameEditor.setTextToShowWhenEmpty ("Enter a name for your groove", Colours::warning.withAlpha ((juce::uint8) 0xB2));
    nameEditor.repaint();
    // Clicking Save may have taken the focus away; this returns it so the user can type at once.
    nameEditor.grabKeyboardFocus();
}

void SaveGrooveDialog::closeDialog()
{
    close();
}

//==============================================================================
bool SaveGrooveDialog::keyPressedOnPanel (const juce::KeyPress& key)
{
    // Serves Return when the key comes from outside the name box. Any other key is reported as
    // unhandled.
    if (key.getKeyCode() != juce::KeyPress::returnKey)
        return false;

    handleSaveClicked();
    return true;
}

void SaveGrooveDialog::resized()
{
    ModalOverlay::resized();

    auto area = getBodyArea();
    area.removeFromTop (8);

    nameLabel.setBounds (area.removeFromTop (14));
    nameEditor.setBounds (area.removeFromTop (28));
    area.removeFromTop (12);
    categoryLabel.setBounds (area.removeFromTop (14));
    categoryCombo.setBounds (area.removeFromTop (28));

    // Cut from the bottom, so the buttons keep to the lower edge whatever space remains under the
    // combo box. Taking pieces from the right puts Save outermost, with Cancel 8 pixels to its
    // left.
    auto buttons = area.removeFromBottom (30);
    saveButton.setBounds (buttons.removeFromRight (90));
    buttons.removeFromRight (8);
    cancelButton.setBounds (buttons.removeFromRight (90));
}
