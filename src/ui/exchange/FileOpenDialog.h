#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A dialog in which the user picks one existing file to open. The product opens the system's
    file chooser (SystemFileOpenDialog); tests put their own in front of it. Message thread. */
class FileOpenDialog
{
public:
    virtual ~FileOpenDialog() = default;

    /** Opens the dialog without blocking. When it closes, onClosed receives the chosen file, or a
        default File when the user cancelled; not at all when the dialog is destroyed first. */
    virtual void open (std::function<void (const juce::File&)> onClosed) = 0;
};
