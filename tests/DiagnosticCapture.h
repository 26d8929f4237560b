#pragma once

#include <juce_core/juce_core.h>

#include <iostream>
#include <sstream>

/** Collects what is written to standard error while it lives. */
class DiagnosticCapture
{
public:
    DiagnosticCapture()  : previous (std::cerr.rdbuf (captured.rdbuf())) {}
    ~DiagnosticCapture() { std::cerr.rdbuf (previous); }

    juce::String text() const       { return juce::String (captured.str()); }
    /** The lines written, without the empty one after the final line break. */
    juce::StringArray lines() const { return juce::StringArray::fromLines (text().upToLastOccurrenceOf ("\n", false, false)); }

private:
    std::ostringstream captured;
    std::streambuf* previous;

    JUCE_DECLARE_NON_COPYABLE (DiagnosticCapture)
};
