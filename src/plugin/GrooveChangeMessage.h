#pragma once

#include <juce_events/juce_events.h>

/** What the processor tells the editor has changed. A ChangeType value is also the bit number of
    that change in the processor's pending-change mask. Built on the stack and handed to the open
    editor window directly, on the message thread. */
class GrooveChangeMessage : public juce::Message
{
public:
    enum ChangeType : int
    {
        TemplateLoaded = 0,         // a library groove was loaded into the editing engine
        GrooveChanged = 4,          // the editable groove changed
        LibraryChanged = 5,         // grooves were added to or replaced in the library
        GrooveImported = 7,         // a MIDI file was imported into the library
        TimingParadigmChanged = 9   // the editing engine switched its timing division
    };

    explicit GrooveChangeMessage (ChangeType changeType) noexcept : type (changeType) {}

    const ChangeType type;
};
