// Reads any bytes as a MIDI file through both extractions: the factory grooves' and the user
// import the editor's drop zone and file chooser use, down to the groove it adds to the library.
// Neither may crash, hang or leak, and a groove either writes must be sane.

#include "FuzzSupport.h"
#include "model/library/MidiFileImport.h"
#include "model/conversion/MidiGrooveExtractor.h"
#include "model/library/FactoryPresetInstaller.h"

namespace
{
    /** Preset folders of the fuzzer's own, with the factory installation marked done, so that a
        library built on them starts empty and quickly. */
    juce::File emptyPresetsRoot()
    {
        static const auto root = []
        {
            const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("swingloom-fuzz-midi-presets");
            folder.getChildFile ("Factory").getChildFile (FactoryPresetInstaller::markerFileName).create();
            return folder;
        }();

        return root;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto input = FuzzSupport::writeInput (data, size, "input.mid");

    GrooveTemplate factoryGroove;
    factoryGroove.initDefaultPattern();

    if (MidiGrooveExtractor::extractHighResGroove (input, factoryGroove))
        FuzzSupport::requireSaneGroove (factoryGroove);

    TemplateLibrary library (emptyPresetsRoot());

    if (MidiFileImport::importMidiFile (input, library))
    {
        const auto* imported = library.getTemplate ("input");
        FuzzSupport::require (imported != nullptr, "the import added no groove under the file's name");
        FuzzSupport::requireSaneGroove (*imported);
    }

    return 0;
}
