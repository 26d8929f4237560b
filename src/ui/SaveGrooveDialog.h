#pragma once

#include "ui/ParentTeardownWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Asks for a name and a category before the current groove is saved: a full-size child of its
    parent with a dimmed backdrop and a centred 380 x 236 card. It saves nothing itself; the chosen
    name (trimmed, never blank) and category go to one callback, at most once.

    The dialog deletes itself: asynchronously when it closes, or at once when its parent is being
    deleted while it is still open. Message thread only. */
class SaveGrooveDialog final : public juce::Component
{
public:
    using SaveCallback = std::function<void (const juce::String& name, const juce::String& category)>;

    /** Opens a dialog over the parent, at most one per parent. A null parent is reported on
        standard output and nothing opens. */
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

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    void cancel();
    void markNameMissing();

    /** Called from the parent's destructor: nothing reaches the parent any more, and the dialog
        goes at once, since the parent never owns it. */
    void deleteWithParent();

    SaveCallback onSave;
    const juce::StringArray categories;
    bool isClosing = false;
    std::unique_ptr<ParentTeardownWatcher> parentWatcher;

    juce::Component card;
    juce::Label titleLabel;
    juce::Label subtitleLabel;
    juce::TextButton closeButton;
    juce::Label nameLabel;
    juce::TextEditor nameEditor;
    juce::Label categoryLabel;
    juce::ComboBox categoryCombo;
    juce::TextButton saveButton;
    juce::TextButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveGrooveDialog)
};
