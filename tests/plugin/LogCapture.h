#pragma once

#include <juce_core/juce_core.h>

/** Collects the lines written to the framework's logger while it lives, one entry per message;
    puts back the logger it replaced. */
class LogCapture : private juce::Logger
{
public:
    LogCapture()  : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override                                      { juce::Logger::setCurrentLogger (previous); }

    const juce::StringArray& lines() const noexcept   { return logged; }

private:
    void logMessage (const juce::String& message) override   { logged.add (message); }

    juce::Logger* const previous;
    juce::StringArray logged;

    JUCE_DECLARE_NON_COPYABLE (LogCapture)
};
