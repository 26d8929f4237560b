#pragma once

#include "plugin/GrooveChangeMessage.h"

#include <juce_core/juce_core.h>

#include <functional>

class LiveGrooveEditor;
class TemplateLibrary;

/** Loads library grooves into the editing engine for playing and editing, and names their
    categories. Message thread. */
class TemplateLoader
{
public:
    /** Raises a change notification (the processor's signalChange). */
    using SignalChange = std::function<void (GrooveChangeMessage::ChangeType)>;

    /** Switches the engine to the division of the named groove's grid (see
        Swingloom::divisionForGrid; the switch drops its grouped blocks and rebuilds its grid, also
        for the division it has), raises TimingParadigmChanged, then hands
        the groove to the engine, which copies it with neutral modulation and publishes it.
        False, with nothing changed, for an unknown name; false after the division switch when
        the engine cannot take the groove. The switch and the copy are one undo step (see
        LiveGrooveEditor::beginGrooveReplacement). The library's groove is read in place, never changed. */
    static bool load (TemplateLibrary& library, LiveGrooveEditor& engine,
                      const juce::String& name, const SignalChange& signalChange);

    /** The named groove's category; "User Creations" for an unknown name or an empty category. */
    static juce::String getCategoryName (const TemplateLibrary& library, const juce::String& name);
};
