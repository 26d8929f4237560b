#pragma once

#include "model/groove/GrooveTemplate.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/** What every fuzz target shares: JUCE started once per process, inputs handed over as real files,
    and the checks that turn a quiet fault into a crash the fuzzer reports. Run the targets under
    scripts/with-temp-home.sh: the files go to the temporary folder, the processor's preset
    folders below HOME. */
namespace FuzzSupport
{
    /** Starts JUCE's message manager on the calling thread, once, and silences std::cerr; call
        from LLVMFuzzerInitialize. */
    void initialiseJuce();

    /** Writes the bytes to a file of this name in the process's own folder in the temporary
        folder, replacing it. */
    juce::File writeInput (const std::uint8_t* data, std::size_t size, const juce::String& fileName);

    /** Aborts with the message on standard error when the condition does not hold. */
    void require (bool condition, const char* what);

    /** Requires every step of the groove to hold a finite velocity in 0..1 and timing in
        -0.5..0.5, within a grid of a sane size. */
    void requireSaneGroove (const GrooveTemplate& groove);
}
