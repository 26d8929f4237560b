/*
 * Writes the groove to a temporary file as soon as the button is pressed, so that the file is
 * ready when the pointer has moved far enough to start a drag. mouseDown fills tempFile, mouseDrag
 * hands its path to the external drag, and endPress passes the file on for delayed deletion. A
 * null tempFile during a drag means that this press has nothing to export.
 */
#include "ui/exchange/DragButton.h"

#include "model/groove/DiagnosticLine.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"
#include "ui/exchange/PendingFileDeletions.h"
#include "ui/exchange/SystemExternalFileDrag.h"

#include <cmath>

namespace
{
    juce::Colour cyan (int alpha) { return Swingloom::ColorScheme::electricCyan.withAlpha ((juce::uint8) alpha); }
}

DragButton::DragButton (PulseWeaverAudioProcessor* processorToExport)
    : juce::Button ("MIDI_Export"),
      processor (processorToExport),
      externalDrag (std::make_unique<SystemExternalFileDrag>())
{
    setSize (120, 35);
}

DragButton::~DragButton()
{
    deleteLater (std::move (tempFile));
}

void DragButton::setExternalFileDrag (std::unique_ptr<ExternalFileDrag> drag)
{
    // Must not be null, since mouseDrag calls start() on it without a check.
    externalDrag = std::move (drag);
}

juce::String DragButton::getTempFilePath() const
{
    return tempFile != nullptr ? tempFile->getFile().getFullPathName() : juce::String();
}

void DragButton::deleteLater (std::shared_ptr<ExportTempFile> file)
{
    // Held apart from the button: the file outlives a closed editor, but not the plug-in.
    PendingFileDeletions::holdFor (std::move (file), cleanupDelayMs);
}

void DragButton::endPress()
{
    deleteLater (std::move (tempFile));
    tempFile.reset();

    if (isDragging)
    {
        isDragging = false;
        repaint();
    }
}

//==============================================================================
void DragButton::mouseDown (const juce::MouseEvent& e)
{
    juce::Button::mouseDown (e);

    // The operating system's drag may swallow the release of the last press.
    endPress();

    // Checked after endPress, so even a press on a disabled button hands over the previous press's
    // file.
    if (! isEnabled())
    {
        writeDiagnosticLine ("DragButton: Button is disabled");
        return;
    }

    try
    {
        // Without a processor or a groove tempFile stays null, and the user is told only when a
        // drag is attempted, not on a plain click.
        const auto midi = processor != nullptr ? processor->createMidiFileFromGroove() : nullptr;

        if (midi == nullptr)
            return;

        // The number, 0 to 9999, only varies the file name; repeats do no harm because each file
        // gets its own new folder.
        const auto number = juce::Random::getSystemRandom().nextInt (10000);
        tempFile = ExportTempFile::write (*midi, juce::File::getSpecialLocation (juce::File::tempDirectory), number);
    }
    catch (...)
    {
        // Drops this drag's file: the drag then carries nothing.
        writeDiagnosticLine ("DragButton: writing the export file failed");
        tempFile.reset();
    }
}

void DragButton::mouseDrag (const juce::MouseEvent& e)
{
    // The isDragging test lets one press start only one external drag, however many move events
    // follow.
    if (! isEnabled() || isDragging)
        return;

    // The straight-line distance counts: 3 pixels across and 4 down make 5 and are not enough.
    if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) < dragThreshold)
        return;

    if (tempFile == nullptr)
    {
        // The empty callback keeps the alert asynchronous: given none, JUCE 8 waits for the answer
        // in a modal loop inside this mouse event wherever modal loops are permitted.
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle ("Export Failed")
                                          .withMessage ("No groove available to export. Please load or create a groove first.")
                                          .withButton ("OK"),
                                      [] (int) {});
        return;
    }

    // If the path was removed or replaced since the press, it is not handed out. The button is the
    // sole owner here, so the reset destroys the object at once, without the usual delay.
    if (! tempFile->isIntact())
    {
        tempFile.reset();
        return;
    }

    // Set before start(), because the finish callback acts only while this is true and would be
    // ignored if it ran before start() returned.
    isDragging = true;
    repaint();

    // The weak pointer marks which press the callback belongs to without prolonging the file's
    // life. If a late callback arrives after a new press has written its own file, the pointers
    // differ and the new press goes on undisturbed.
    const auto pressFile = std::weak_ptr<ExportTempFile> (tempFile);
    externalDrag->start ({ tempFile->getFile().getFullPathName() }, *this,
                         [safeThis = juce::Component::SafePointer<DragButton> (this), pressFile]
                         {
                             // A drag that ended without a release still ends its own press.
                             if (safeThis != nullptr && safeThis->isDragging && pressFile.lock() == safeThis->tempFile)
                                 safeThis->endPress();
                         });
}

void DragButton::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    endPress();
}

//==============================================================================
void DragButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    using namespace Swingloom;

    const auto enabled = isEnabled();
    const auto bounds = getLocalBounds().toFloat();
    const auto width = bounds.getWidth();
    const auto height = bounds.getHeight();

    juce::Colour fill, border;

    // Testing isDragging as well keeps the pressed look during a file drag, even when the base
    // class no longer reports the button as down.
    if (enabled && (shouldDrawButtonAsDown || isDragging))
    {
        fill = cyan (0x66);
        border = cyan (0xCC);
    }
    else if (enabled && shouldDrawButtonAsHighlighted)
    {
        fill = cyan (0x26);
        border = cyan (0x66);
    }
    else
    {
        fill = ColorScheme::surface.withAlpha ((juce::uint8) 0x14);
        border = ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x26);
    }

    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (border);
    g.drawRoundedRectangle (bounds, 6.0f, 0.5f);

    const auto content = enabled ? ColorScheme::textPrimary.withAlpha ((juce::uint8) 0xF2)
                                 : ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x66);
    g.setColour (content);
    g.setFont (Fonts::getBoldFont (10.0f));

    // Ten pixels of margin on each side, then up to 22 for the icon. At 120 x 35 that leaves 100,
    // of which the text gets 78. The lower limits of zero here and below keep a very small button
    // from producing negative sizes.
    const auto textWidth = juce::jmax (width - 20.0f, 0.0f);
    const auto iconWidth = juce::jmin (22.0f, textWidth);
    g.drawText ("Export MIDI", juce::Rectangle<float> (10.0f, 0.0f, textWidth - iconWidth, height),
                juce::Justification::centredLeft, true);

    const auto x0 = 10.0f + textWidth - iconWidth + 2.0f;
    const auto y0 = 2.0f;
    const auto w = juce::jmax (iconWidth - 4.0f, 0.0f);
    const auto h = juce::jmax (height - 4.0f, 0.0f);
    const auto cx = x0 + w / 2.0f;
    const auto cy = y0 + h / 2.0f;
    const auto s = 0.6f * h;

    // The shaft runs slightly into the head so that no gap shows. At 120 x 35, s is 18.6: the
    // shaft spans x 90 to about 102.7, while the head starts at 99 and ends at 108.3.
    g.drawLine (x0, cy, cx + 0.2f * s, cy, 2.0f);

    juce::Path head;
    head.addTriangle (cx, cy - 0.3f * s, cx + 0.5f * s, cy, cx, cy + 0.3f * s);
    g.fillPath (head);

    if (isDragging)
    {
        g.setColour (cyan (0x66));
        g.drawRoundedRectangle (bounds.expanded (3.0f), 8.0f, 2.0f);
    }

    if (! enabled)
    {
        // Drawn last, so the veil dims the text and the arrow too.
        g.setColour (ColorScheme::background.withAlpha ((juce::uint8) 0x80));
        g.fillRoundedRectangle (bounds, 6.0f);
    }
}
