#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

/** Writes one diagnostic line to standard error and flushes it at once, so that a crash right
    after it still leaves it behind. Any thread but the audio thread. */
inline void writeDiagnosticLine (const juce::String& text)
{
    std::cerr << text.toStdString() << '\n' << std::flush;
}
