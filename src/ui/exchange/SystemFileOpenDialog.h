#pragma once

#include "ui/exchange/FileOpenDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The system's own file chooser (the native dialog where there is one), starting at the
    system's default location. Message thread. */
class SystemFileOpenDialog : public FileOpenDialog
{
public:
    SystemFileOpenDialog (const juce::String& title, const juce::String& filePatterns);
    ~SystemFileOpenDialog() override;

    void open (std::function<void (const juce::File&)> onClosed) override;

private:
    juce::FileChooser chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemFileOpenDialog)
};
