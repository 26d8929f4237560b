/*
 * Builds the save card, checks the name and hands name and category to the onSave callback.
 * Return, Escape, the buttons and clicks beside the card all lead to handleSaveClicked() or
 * cancel(), and both end in closeDialog(), which posts the deletion. The isClosing flag guards the
 * time between that post and the deletion, when the dialog is still a child of its parent and can
 * still receive events. If the parent is torn down first, deleteWithParent() takes over and
 * deletes the dialog without the detour.
 */
#include "ui/SaveGrooveDialog.h"

#include "ui/ColorScheme.h"
#include "ui/Fonts.h"
#include "ui/ComboBoxPopupStyler.h"

#include <iostream>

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
        std::cout << "SaveGrooveDialog::show - null parent" << std::endl;
        return;
    }

    // A dialog that is closing remains a child until its posted deletion runs, so a call in that
    // gap also opens nothing and its callback is dropped.
    for (auto* child : parent->getChildren())
        if (dynamic_cast<SaveGrooveDialog*> (child) != nullptr)
            return;

    // A raw pointer on purpose: a JUCE parent does not own its children, and the dialog deletes
    // itself in closeDialog() or deleteWithParent().
    auto* dialog = new SaveGrooveDialog (categories, defaultName);
    dialog->onSave = std::move (onSave);
    dialog->setBounds (parent->getLocalBounds());
    parent->addAndMakeVisible (dialog);

    // The watcher belongs to the dialog, so it never calls back into a deleted one.
    dialog->parentWatcher = std::make_unique<ParentTeardownWatcher> (*parent, [dialog] { dialog->deleteWithParent(); });
    dialog->toFront (true);

    // The name box selects all when it takes the focus, so typing replaces the default name.
    juce::MessageManager::callAsync ([safeDialog = juce::Component::SafePointer<SaveGrooveDialog> (dialog)]
    {
        if (auto* opened = safeDialog.getComponent())
            opened->nameEditor.grabKeyboardFocus();
    });
}

SaveGrooveDialog::SaveGrooveDialog (const juce::StringArray& categoriesToOffer, const juce::String& defaultName)
    : categories (categoriesToOffer)
{
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    // The card lets clicks on its bare background through to the dialog, while its controls still
    // take theirs. mouseDown() therefore has to compare the position with the card's bounds.
    card.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (card);

    styleCaption (titleLabel, "Title", "Save Groove", juce::Font (Swingloom::Fonts::getBoldFont (14.0f)), Colours::textPrimary);
    card.addAndMakeVisible (titleLabel);

    styleCaption (subtitleLabel, "Subtitle", "Name this groove and choose a category", fontOf (10.0f), Colours::textSecondary);
    card.addAndMakeVisible (subtitleLabel);

    closeButton.setName ("X");
    closeButton.setButtonText ("X");
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    closeButton.setColour (juce::TextButton::textColourOffId, Colours::textSecondary);
    closeButton.onClick = [this] { cancel(); };
    card.addAndMakeVisible (closeButton);

    styleCaption (nameLabel, "nameLabel", "GROOVE NAME", fontOf (9.0f), Colours::textDisabled);
    card.addAndMakeVisible (nameLabel);

    nameEditor.setName ("nameEditor");
    nameEditor.setMultiLine (false);
    nameEditor.setFont (fontOf (11.0f));
    nameEditor.setText (defaultName, false);
    nameEditor.setColour (juce::TextEditor::backgroundColourId, Colours::backgroundElevated);
    nameEditor.setColour (juce::TextEditor::textColourId, Colours::textPrimary);
    nameEditor.setColour (juce::TextEditor::outlineColourId, Colours::surfaceBright);
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, Colours::electricCyan.withAlpha ((juce::uint8) 0x99));
    nameEditor.setSelectAllWhenFocused (true);
    // While it has the focus, the text editor uses up Return and Escape, so keyPressed() of the
    // dialog would not see them.
    nameEditor.onReturnKey = [this] { handleSaveClicked(); };
    nameEditor.onEscapeKey = [this] { cancel(); };
    card.addAndMakeVisible (nameEditor);

    styleCaption (categoryLabel, "categoryLabel", "CATEGORY", fontOf (9.0f), Colours::textDisabled);
    card.addAndMakeVisible (categoryLabel);

    categoryCombo.setName ("categoryComboBox");
    categoryCombo.setEditableText (false);
    categoryCombo.setJustificationType (juce::Justification::centredLeft);
    categoryCombo.setColour (juce::ComboBox::backgroundColourId, Colours::surfaceDim);
    categoryCombo.setColour (juce::ComboBox::textColourId, Colours::textPrimary);
    categoryCombo.setLookAndFeel (&Swingloom::getSharedComboBoxPopupStyler());

    // The fallback fills the box only; the categories member stays as it was given.
    const auto offered = categories.isEmpty() ? juce::StringArray { "Custom", "Imported", "General" } : categories;

    // Ids start at 1 because a JUCE combo box keeps 0 for "nothing selected".
    for (int i = 0; i < offered.size(); ++i)
        categoryCombo.addItem (offered[i], i + 1);

    // A first choice is made here so that handleSaveClicked(), which reads the shown text, has a
    // category even if the user never opens the box.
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
    cancelButton.onClick = [this] { cancel(); };
    card.addAndMakeVisible (cancelButton);
}

SaveGrooveDialog::~SaveGrooveDialog()
{
    // JUCE wants no component to hold on to a look-and-feel that may be destroyed, so the box lets
    // go of the shared one before it goes itself.
    categoryCombo.setLookAndFeel (nullptr);
}

void SaveGrooveDialog::deleteWithParent()
{
    // Flag and callback are dealt with before the focus moves, so whatever the focus change sets
    // off finds handleSaveClicked() and closeDialog() already without effect.
    isClosing = true;
    onSave = nullptr;

    // Dropping the focus first keeps the dying parent from being handed it.
    giveAwayKeyboardFocus();
    delete this;
}

//==============================================================================
void SaveGrooveDialog::handleSaveClicked()
{
    if (isClosing)
        return;

    // " Funk " is saved as "Funk", and a name of spaces alone becomes empty and is turned down
    // below.
    const auto name = nameEditor.getText().trim();

    if (name.isEmpty())
    {
        markNameMissing();
        return;
    }

    const auto category = categoryCombo.getText();

    // The callback runs to its end with the dialog still open and still a child of its parent;
    // closing is posted only after it returns.
    if (onSave != nullptr)
        onSave (name, category);

    closeDialog();
}

void SaveGrooveDialog::markNameMissing()
{
    // The mark stays until the dialog closes, so the reason stays in view while the user types.
    nameEditor.setColour (juce::TextEditor::outlineColourId, Colours::warning);
    // The editor draws one outline colour with the focus and another without it. Both are changed,
    // so the mark shows now, when the focus returns to the box, and also after the user moves on
    // to another control.
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, Colours::warning);
    nameEditor.setTextToShowWhenEmpty ("Enter a name for your groove", Colours::warning.withAlpha ((juce::uint8) 0xB2));
    nameEditor.repaint();
    nameEditor.grabKeyboardFocus();
}

void SaveGrooveDialog::cancel()
{
    closeDialog();
}

void SaveGrooveDialog::closeDialog()
{
    if (isClosing)
        return;

    // Set before posting, so a second click or key press that arrives ahead of the message can
    // neither save again nor post a second deletion.
    isClosing = true;

    // This is reached from callbacks of the dialog's own buttons and name box. Deleting at once
    // would destroy a control while its callback is still running.
    juce::MessageManager::callAsync ([safeDialog = juce::Component::SafePointer<SaveGrooveDialog> (this)]
    {
        if (auto* dialog = safeDialog.getComponent())
        {
            if (auto* parent = dialog->getParentComponent())
                parent->removeChildComponent (dialog);

            delete dialog;
        }
    });
}

//==============================================================================
void SaveGrooveDialog::mouseDown (const juce::MouseEvent& event)
{
    if (! card.getBounds().contains (event.getEventRelativeTo (this).getPosition()))
        cancel();
}

// Gets the keys that the focused control has left unused, and leaves combinations such as
// Ctrl+Return to others by returning false.
bool SaveGrooveDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        handleSaveClicked();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        cancel();
        return true;
    }

    return false;
}

void SaveGrooveDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x99));

    const auto p = card.getBounds().toFloat();
    g.setColour (Colours::electricCyan.withAlpha ((juce::uint8) 0x14));
    g.drawRoundedRectangle (p.expanded (2.0f), 10.0f, 2.0f);
    g.setColour (Colours::background);
    g.fillRoundedRectangle (p, 8.0f);
    g.setColour (Colours::electricCyan.withAlpha ((juce::uint8) 0x66));
    g.drawRoundedRectangle (p, 8.0f, 0.5f);
}

void SaveGrooveDialog::resized()
{
    card.setBounds ((getWidth() - cardWidth) / 2, (getHeight() - cardHeight) / 2, cardWidth, cardHeight);

    // Children are placed in the card's own coordinates. The margin of 20 leaves 340 x 196: the
    // rows and gaps taken from the top use 150 and the buttons 30 from the bottom, which leaves 16
    // between them. A further row has to fit in there, or cardHeight must grow.
    auto area = card.getLocalBounds().reduced (20);

    auto titleRow = area.removeFromTop (30);
    closeButton.setBounds (titleRow.removeFromRight (30));
    titleLabel.setBounds (titleRow);
    subtitleLabel.setBounds (area.removeFromTop (16));
    area.removeFromTop (8);

    nameLabel.setBounds (area.removeFromTop (14));
    nameEditor.setBounds (area.removeFromTop (28));
    area.removeFromTop (12);
    categoryLabel.setBounds (area.removeFromTop (14));
    categoryCombo.setBounds (area.removeFromTop (28));

    // Filled from the right: Save at the edge, a gap of 8, then Cancel.
    auto buttons = area.removeFromBottom (30);
    saveButton.setBounds (buttons.removeFromRight (90));
    buttons.removeFromRight (8);
    cancelButton.setBounds (buttons.removeFromRight (90));
}
