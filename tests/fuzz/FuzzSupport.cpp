#include "FuzzSupport.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

void FuzzSupport::initialiseJuce()
{
    // Lives until exit: the processor and the readers need the message manager throughout.
    static const juce::ScopedJuceInitialiser_GUI juce;

    // The factory extraction traces every file to std::cerr, which would drown the fuzzer's own
    // lines; the checks below and the sanitizers write to stderr directly.
    std::cerr.rdbuf (nullptr);
}

juce::File FuzzSupport::writeInput (const std::uint8_t* data, std::size_t size, const juce::String& fileName)
{
    // Overwritten in place: a temporary sibling and a rename, as File::replaceWithData does it,
    // would cost more than most inputs take to read. In a folder of the process's own, because
    // the workers of a parallel run share the temporary folder and would read each other's input.
    static const auto folder = []
    {
        const auto made = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("fuzz-" + juce::String ((int) ::getpid()));
        require (made.createDirectory().wasOk(), "the input folder could not be made");
        return made;
    }();
    const auto file = folder.getChildFile (fileName);
    auto* stream = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
    require (stream != nullptr, "the input file could not be opened");
    const auto written = size == 0 ? 0 : std::fwrite (data, 1, size, stream);
    require (std::fclose (stream) == 0 && written == size, "the input could not be written to a file");
    return file;
}

void FuzzSupport::require (bool condition, const char* what)
{
    if (condition)
        return;

    std::fprintf (stderr, "FUZZ CHECK FAILED: %s\n", what);
    std::fflush (stderr);
    std::abort();
}

void FuzzSupport::requireSaneGroove (const GrooveTemplate& groove)
{
    const auto total = groove.getTotalSteps();
    require (total >= 0 && total <= 1 << 16, "the groove's grid has an impossible size");

    for (int step = 0; step < total; ++step)
    {
        const auto velocity = groove.getStepVelocity (step);
        const auto timing = groove.getStepTiming (step);
        require (std::isfinite (velocity) && velocity >= 0.0f && velocity <= 1.0f, "a step velocity outside 0..1");
        require (std::isfinite (timing) && timing >= -0.5f && timing <= 0.5f, "a step timing outside -0.5..0.5");
    }
}
