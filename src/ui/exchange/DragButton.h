#pragma once

#include "ui/exchange/ExportTempFile.h"
#include "ui/exchange/ExternalFileDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PulseWeaverAudioProcessor;

/** The "Export MIDI" control: pressing it writes the playing groove as a MIDI file, dragging it
    6 pixels or more hands that file to the operating system's drag, and the file is deleted 10
    seconds after the press ends. Each press writes its own file in a folder of its own, so two
    presses or two plug-in instances never touch each other's file. Message thread. */
class DragButton : public juce::Button,
                   public juce::DragAndDropContainer
{
public:
    /** The processor is borrowed and must outlive the button; null exports nothing. */
    explicit DragButton (PulseWeaverAudioProcessor* processor);

    /** Deletes no file at once: a file still held is deleted 10 seconds later like any other. */
    ~DragButton() override;

    /** Milliseconds from the end of a press to the deletion of its file. */
    static constexpr int cleanupDelayMs = 10000;

    /** Pixels the pointer must move from the press before the drag starts. */
    static constexpr int dragThreshold = 6;

    /** Replaces the operating system's drag (for tests). */
    void setExternalFileDrag (std::unique_ptr<ExternalFileDrag> drag);

    /** The file written by the current press; empty when there is none. */
    juce::String getTempFilePath() const;

    bool isDraggingFile() const noexcept { return isDragging; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    /** Ends the current press: schedules its file's deletion and leaves the drag state. Safe to
        call more than once; the release, a drag that ends without one, and the next press call it. */
    void endPress();

    static void deleteLater (std::shared_ptr<ExportTempFile> file);

    PulseWeaverAudioProcessor* processor;
    bool isDragging = false;
    std::shared_ptr<ExportTempFile> tempFile;      // the current press's file; deleted with its last owner
    std::unique_ptr<ExternalFileDrag> externalDrag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragButton)
};
