#pragma once

#include "ui/browser/ModalOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Asks for a name and a category before the current groove is saved: a modal overlay with a
    centred 380 x 236 card. It saves nothing itself; the chosen name (trimmed, never blank) and
    category go to one callback, at most once. Message thread only. */
class SaveGrooveDialog final : public ModalOverlay
{
public:
    using SaveCallback = std::function<void (const juce::String& name, const juce::String& category)>;

    /** Opens a dialog over the parent, at most one per parent. A null parent is reported in the
        diagnostic log and nothing opens. */
    static void show (juce::Component* parent,
                      const juce::StringArray& categories,
                      const juce::String& defaultName,
                      SaveCallback onSave);

    /** An empty category list offers "Custom", "Imported" and "General". */
    SaveGrooveDialog (const juce::StringArray& categories, const juce::String& defaultName);
    ~SaveGrooveDialog() override;

    /** Reports the trimmed name and the shown category, then closes; a blank name instead keeps
        the dialog open and marks the name box. Nothing while closing. */
    void handleSaveClicked();

    /** Closes once: the first call posts the removal and deletion; later calls do nothing. */
    void closeDialog();

    void resized() override;

private:
    bool keyPressedOnPanel (const juce::KeyPress& key) override;
    void markNameMissing();

    SaveCallback onSave;
    const juce::StringArray categories;

    juce::Label nameLabel;
    juce::TextEditor nameEditor;
    juce::Label categoryLabel;
    juce::ComboBox categoryCombo;
    juce::TextButton saveButton;
    juce::TextButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveGrooveDialog)
};
