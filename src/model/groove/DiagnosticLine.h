#pragma once

#include <juce_core/juce_core.h>

/** Hands one diagnostic line to the framework's logger. With a logger installed (a test, a tool)
    the line goes to it in every build; without one, a Debug build writes it to standard error and
    a Release build drops it, so that a host's console stays quiet when instances are built or
    files imported. Any thread but the audio thread. */
inline void writeDiagnosticLine (const juce::String& text)
{
   #if JUCE_DEBUG
    juce::Logger::writeToLog (text);
   #else
    if (juce::Logger::getCurrentLogger() != nullptr)
        juce::Logger::writeToLog (text);
   #endif
}
