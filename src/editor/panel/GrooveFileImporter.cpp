#include "editor/panel/GrooveFileImporter.h"

#include "model/groove/DiagnosticLine.h"
#include "model/library/TemplateLibrary.h"

GrooveFileImporter::Kind GrooveFileImporter::getKind (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();

    if (extension == ".mid" || extension == ".midi")
        return Kind::midi;

    if (extension == ".wav" || extension == ".aiff" || extension == ".flac")
        return Kind::audio;

    return Kind::unsupported;
}

juce::String GrooveFileImporter::getGrooveName (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

bool GrooveFileImporter::importMidi (TemplateLibrary& library, const juce::File& file,
                                     const std::function<void (const juce::File&)>& importHook)
{
    if (! importHook)
        return false;

    const auto name = getGrooveName (file);

    // A stored groove is only ever replaced by a new record, made before the old one goes: the
    // import succeeded exactly when the name now lends out a record it did not lend before.
    const auto* before = library.getTemplate (name);
    importHook (file);
    const auto* after = library.getTemplate (name);

    return after != nullptr && after != before;
}

bool GrooveFileImporter::importAudio (TemplateLibrary& library, const juce::File& file, double tempo)
{
    try
    {
        if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
            return false;

        const auto name = getGrooveName (file);
        auto groove = std::make_unique<GrooveTemplate>();
        groove->setName (name);
        groove->setCategoryName ("Imported");

        // The analysis reads the whole file, so it runs before the library is touched at all.
        if (! TemplateLibrary::extractGrooveFromAudio (file, *groove, tempo))
            return false;

        library.addTemplate (name, std::move (groove));
        return true;
    }
    catch (const std::exception& e)
    {
        writeDiagnosticLine ("GrooveFileImporter::importAudio: " + juce::String (e.what()));
        return false;
    }
}
