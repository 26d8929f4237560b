#pragma once

#include "model/library/TemplateLibrary.h"

/** Puts a library into states its operations never produce (empty, or a name without a groove), so
    that its readers can be tested against them. */
class TemplateLibraryTestAccess
{
public:
    static void clear (TemplateLibrary& library)
    {
        const juce::ScopedLock sl (library.lock);
        library.templates.clear();
    }

    static void putEmptySlot (TemplateLibrary& library, const juce::String& name)
    {
        const juce::ScopedLock sl (library.lock);
        library.templates[name] = nullptr;
    }
};
