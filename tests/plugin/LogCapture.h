#pragma once

#include <juce_core/juce_core.h>

/** Collects the lines written to the framework's logger while it lives. */
class LogCapture : private juce::Logger
{
public:
    LogCapture()   { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }

    const juce::StringArray& lines() const noexcept   { return logged; }

private:
    void logMessage (const juce::String& message) override   { logged.add (message); }

    juce::StringArray logged;

    JUCE_DECLARE_NON_COPYABLE (LogCapture)
};
