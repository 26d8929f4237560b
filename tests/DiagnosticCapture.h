#pragma once

#include <juce_core/juce_core.h>

/** Collects the diagnostic lines (see writeDiagnosticLine) and everything else written to the
    framework's logger while it lives, in every build; puts back the logger it replaced. Lines may
    come from any thread. */
class DiagnosticCapture : private juce::Logger
{
public:
    DiagnosticCapture()  : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~DiagnosticCapture() override                                      { juce::Logger::setCurrentLogger (previous); }

    /** Every line followed by a line break. */
    juce::String text() const
    {
        const juce::ScopedLock sl (lock);
        return captured.isEmpty() ? juce::String() : captured.joinIntoString ("\n") + "\n";
    }

    /** The lines written; a line that holds line breaks counts as the lines it holds. */
    juce::StringArray lines() const { return juce::StringArray::fromLines (text().upToLastOccurrenceOf ("\n", false, false)); }

private:
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        captured.add (message);
    }

    juce::Logger* const previous;
    juce::CriticalSection lock;
    juce::StringArray captured;

    JUCE_DECLARE_NON_COPYABLE (DiagnosticCapture)
};
