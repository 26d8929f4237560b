// Reads any bytes as a MIDI file through both extractions: the factory grooves' and the user
// import's. Neither may crash, hang or leak, and a groove either writes must be sane.

#include "FuzzSupport.h"
#include "model/conversion/MidiGrooveExtractor.h"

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

    if (const auto midi = MidiGrooveExtractor::readMidiFile (input))
    {
        GrooveTemplate importedGroove;
        importedGroove.initDefaultPattern();

        if (MidiGrooveExtractor::extractByTicks (*midi, importedGroove))
            FuzzSupport::requireSaneGroove (importedGroove);
    }

    return 0;
}
