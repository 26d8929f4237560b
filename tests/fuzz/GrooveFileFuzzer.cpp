// Reads any bytes as a groove file from the user's preset folder and, when they hold a groove,
// writes it back and reads that again. Whatever the bytes, reading must not crash, hang or leak;
// a groove read must be sane, and what we write must read back to the same file.

#include "FuzzSupport.h"
#include "model/library/GrooveFile.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto input = FuzzSupport::writeInput (data, size, "input.xml");
    const auto groove = GrooveFile::read (input, "Fallback", "Fuzzed");

    if (groove == nullptr)
        return 0;

    FuzzSupport::requireSaneGroove (*groove);

    const auto written = input.getSiblingFile ("written.xml");
    FuzzSupport::require (GrooveFile::writeFactoryGroove (*groove, written), "a groove read could not be written");

    const auto reread = GrooveFile::read (written, "Fallback", "Fuzzed");
    FuzzSupport::require (reread != nullptr, "a groove we wrote could not be read back");
    FuzzSupport::requireSaneGroove (*reread);

    const auto rewritten = input.getSiblingFile ("rewritten.xml");
    FuzzSupport::require (GrooveFile::writeFactoryGroove (*reread, rewritten), "a groove read back could not be written");

    juce::MemoryBlock first, second;
    FuzzSupport::require (written.loadFileAsData (first) && rewritten.loadFileAsData (second), "a written groove could not be loaded");
    FuzzSupport::require (first == second, "writing a groove read back changed the file");
    return 0;
}
