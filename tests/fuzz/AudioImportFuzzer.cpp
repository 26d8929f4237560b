// Reads any bytes as an audio file through the audio groove import. The file takes the extension
// its first bytes suggest (the formats are chosen by extension), so WAV, AIFF and FLAC headers all
// reach their readers. The import must not crash, hang or leak, and a groove it writes must be
// sane.

#include "FuzzSupport.h"
#include "model/conversion/AudioGrooveExtractor.h"

#include <cstring>

namespace
{
    juce::String extensionFor (const std::uint8_t* data, std::size_t size)
    {
        const auto startsWith = [data, size] (const char* magic)
        {
            return size >= 4 && std::memcmp (data, magic, 4) == 0;
        };

        if (startsWith ("FORM"))
            return ".aiff";

        if (startsWith ("fLaC"))
            return ".flac";

        return ".wav";
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto input = FuzzSupport::writeInput (data, size, "input" + extensionFor (data, size));

    GrooveTemplate groove;
    groove.initDefaultPattern();

    // The readers and the guards in front of them see the same bytes at any tempo. Four bars at
    // 960 bpm last a second, which keeps the onset analysis, whose cost grows with the samples a
    // header claims and which the bytes cannot steer, from taking most of every run.
    if (AudioGrooveExtractor::extractGrooveFromAudio (input, groove, 960.0))
        FuzzSupport::requireSaneGroove (groove);

    input.deleteFile();
    return 0;
}
