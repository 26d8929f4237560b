/*
 * Takes files in two ways, by a drop or by a click that opens a file dialog, and passes each one
 * that exists to onFileDropped. The dragOver flag, set and cleared by the drag callbacks, selects
 * which of two looks paint draws. The three mouse handlers work together through movedSincePress
 * to tell a click from a drag.
 */
#include "ui/exchange/FileDropZone.h"

#include "model/groove/DiagnosticLine.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"
#include "ui/exchange/SystemFileOpenDialog.h"

namespace
{
    juce::uint8 alpha (int byte) { return (juce::uint8) byte; }
}

FileDropZone::FileDropZone()
    : makeFileOpenDialog ([]
      {
          // Lists the same five extensions as hasAcceptedExtension; change both together, or drops
          // and the dialog will offer different types.
          return std::make_unique<SystemFileOpenDialog> ("Import MIDI or audio file", "*.mid;*.midi;*.wav;*.aiff;*.flac");
      })
{
}

FileDropZone::~FileDropZone() = default;

bool FileDropZone::hasAcceptedExtension (const juce::String& path)
{
    // Compares the end of the path without regard to case: "Loop.MID" passes, "loop.mid.txt" does
    // not.
    for (auto* extension : { ".mid", ".midi", ".wav", ".aiff", ".flac" })
        if (path.endsWithIgnoreCase (extension))
            return true;

    return false;
}

void FileDropZone::setFileOpenDialogFactory (std::function<std::unique_ptr<FileOpenDialog>()> factory)
{
    makeFileOpenDialog = std::move (factory);
}

//==============================================================================
bool FileDropZone::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One match is enough, so a drag of "a.txt" and "b.wav" is accepted as a whole.
    for (const auto& path : files)
        if (hasAcceptedExtension (path))
            return true;

    return false;
}

void FileDropZone::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void FileDropZone::fileDragMove (const juce::StringArray&, int, int) {}

void FileDropZone::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void FileDropZone::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop ends the drag as well, so the highlight is cleared here rather than left to
    // fileDragExit.
    dragOver = false;
    repaint();

    // Every path of a drop is handed on, whatever its extension: one accepted file accepts the drag.
    for (const auto& path : files)
    {
        const juce::File file (path);

        // Also true of a folder, which is not a file; the path is logged and skipped, and the rest
        // of the drop still goes through.
        if (! file.existsAsFile())
        {
            writeDiagnosticLine ("FileDropZone: Invalid file dropped: " + path);
            continue;
        }

        if (onFileDropped != nullptr)
            onFileDropped (file);

        writeDiagnosticLine ("FileDropZone: File dropped: " + file.getFullPathName());
    }
}

void FileDropZone::mouseDown (const juce::MouseEvent&)
{
    movedSincePress = false;
}

void FileDropZone::mouseDrag (const juce::MouseEvent& e)
{
    // Once set, this stays set until the next press, so a pointer that wanders off and returns to
    // its starting point does not count as a click.
    if (e.getPosition() != e.getMouseDownPosition())
        movedSincePress = true;
}

void FileDropZone::mouseUp (const juce::MouseEvent& e)
{
    if (movedSincePress || e.getPosition() != e.getMouseDownPosition() || ! getLocalBounds().contains (e.getPosition()))
        return;

    // Destroys the previous dialog before the factory runs; assignment alone would build the new
    // one while the old one still existed.
    fileChooser.reset();
    fileChooser = makeFileOpenDialog();

    // A factory may return null, and the click then does nothing.
    if (fileChooser == nullptr)
        return;

    // The answer may come after this component has been deleted; the safe pointer is null by then
    // and the choice is dropped.
    fileChooser->open ([safeThis = juce::Component::SafePointer<FileDropZone> (this)] (const juce::File& chosen)
    {
        if (safeThis != nullptr)
            safeThis->fileChosen (chosen);
    });
}

void FileDropZone::fileChosen (const juce::File& chosen)
{
    // An empty File does not exist either, so a dialog that answers with one ends here without a
    // callback.
    if (! chosen.existsAsFile())
        return;

    if (onFileDropped != nullptr)
        onFileDropped (chosen);

    writeDiagnosticLine ("FileDropZone: File chosen via click: " + chosen.getFullPathName());
}

//==============================================================================
void FileDropZone::paint (juce::Graphics& g)
{
    using namespace Swingloom;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (dragOver ? ColorScheme::surface.withAlpha (alpha (0x1A)) : ColorScheme::background.withAlpha (alpha (0x05)));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, 4.0f);

    if (dragOver)
    {
        g.setColour (ColorScheme::electricCyan.withAlpha (alpha (0x33)));
        // The lower limit of zero keeps a zone under 2 pixels wide or high from giving a negative
        // size; the fill below needs the same for 4.
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, width - 2.0f), juce::jmax (0.0f, height - 2.0f), 4.0f, 1.0f);
        g.setColour (ColorScheme::electricCyan.withAlpha (alpha (0x1A)));
        g.fillRoundedRectangle (2.0f, 2.0f, juce::jmax (0.0f, width - 4.0f), juce::jmax (0.0f, height - 4.0f), 3.0f);
    }

    const juce::Rectangle<int> textArea (10, 10, juce::jmax (0, getWidth() - 20), juce::jmax (0, getHeight() - 20));

    if (dragOver)
    {
        g.setFont (Fonts::getFont (11.0f));
        g.setColour (ColorScheme::electricCyan.withAlpha (alpha (0xE6)));
        g.drawText ("Release to import", textArea, juce::Justification::centred, true);
        // Leaves before the idle hint and the chevron, which would otherwise be drawn over the
        // release text.
        return;
    }

    g.setFont (Fonts::getFont (10.0f));
    g.setColour (ColorScheme::textSecondary.withAlpha (alpha (0x4C)));
    g.drawText ("Drop MIDI/Audio", textArea, juce::Justification::centred, true);

    const auto cx = width / 2.0f;
    const auto top = 0.3f * height;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 5.0f, top);
    // The depth is 15 pixels or 40% of the height, whichever is less, so the tip stays within the
    // upper 70%: a height of 60 puts it at 18 + 15 = 33, a height of 30 at 9 + 12 = 21.
    chevron.lineTo (cx, top + juce::jmin (15.0f, 0.4f * height));
    chevron.lineTo (cx + 5.0f, top);

    g.setColour (ColorScheme::textSecondary.withAlpha (alpha (0x33)));
    g.strokePath (chevron, juce::PathStrokeType (1.5f));
}

void FileDropZone::resized() {}
