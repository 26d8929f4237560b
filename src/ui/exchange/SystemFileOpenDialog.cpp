/*
 * Shows JUCE's file chooser for one existing file and passes the result to the caller's callback.
 */
#include "ui/exchange/SystemFileOpenDialog.h"

SystemFileOpenDialog::SystemFileOpenDialog (const juce::String& title, const juce::String& filePatterns)
    : chooser (title, juce::File(), filePatterns, true)
{
}

SystemFileOpenDialog::~SystemFileOpenDialog() = default;

void SystemFileOpenDialog::open (std::function<void (const juce::File&)> onClosed)
{
    // launchAsync returns at once, so the chooser is a member that must outlive this call while
    // the dialog is open.
    chooser.launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [onClosed = std::move (onClosed)] (const juce::FileChooser& closed)
                         {
                             if (onClosed != nullptr)
                                 onClosed (closed.getResult());
                         });
}
