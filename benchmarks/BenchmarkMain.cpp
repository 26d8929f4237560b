#include "ui/UiTestHarness.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // An editor shown in a window needs the virtual display prepared before the framework opens it.
    UiTest::prepareVirtualDisplay();

    // The processor arms timers and posts messages: it needs a message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
