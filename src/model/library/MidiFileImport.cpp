#include "model/library/MidiFileImport.h"

#include "model/conversion/MidiGrooveExtractor.h"

bool MidiFileImport::importMidiFile (const juce::File& file, TemplateLibrary& library)
{
    if (file.getFullPathName().isEmpty() || ! file.exists())
        return false;

    const auto midi = MidiGrooveExtractor::readMidiFile (file);

    if (! midi.has_value())
        return false;

    auto groove = std::make_unique<GrooveTemplate>();
    groove->setName (file.getFileNameWithoutExtension());
    groove->setCategoryName ("Imported");

    if (! TemplateLibrary::extractHighResolutionTimingV2 (*midi, *groove))
        return false;

    // Listed under the groove's own name, so that a file without a stem gives "Untitled", not an
    // empty name.
    const auto name = groove->getName();
    library.addTemplate (name, std::move (groove));
    return true;
}
