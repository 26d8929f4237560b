#pragma once

#include "ui/exchange/FileOpenDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The area that takes MIDI and audio files to import a groove from: files dragged onto it, or
    a file chosen in a dialog after a click. It hands each file on through onFileDropped and notes
    it in the diagnostic log; reading the file is its owner's. Message thread. */
class FileDropZone : public juce::Component,
                     public juce::FileDragAndDropTarget,
                     public juce::SettableTooltipClient
{
public:
    FileDropZone();
    ~FileDropZone() override;

    /** One call for each file dropped or chosen. */
    std::function<void (const juce::File&)> onFileDropped;

    /** True for a path ending in .mid, .midi, .wav, .aiff or .flac, in any letter case. */
    static bool hasAcceptedExtension (const juce::String& path);

    /** Replaces how a click's dialog is made (the system's file chooser by default). */
    void setFileOpenDialogFactory (std::function<std::unique_ptr<FileOpenDialog>()> factory);

    bool isDragOver() const noexcept { return dragOver; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void fileChosen (const juce::File&);

    bool dragOver = false;
    bool movedSincePress = false;   // a press that moved is a drag, not a click, even if it came back
    std::function<std::unique_ptr<FileOpenDialog>()> makeFileOpenDialog;
    std::unique_ptr<FileOpenDialog> fileChooser;    // the last click's dialog, kept alive while it is open

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileDropZone)
};
