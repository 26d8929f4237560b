#include "plugin/TemplateLoader.h"

#include "model/LiveGrooveEditor.h"
#include "model/TemplateLibrary.h"

bool TemplateLoader::load (TemplateLibrary& library, LiveGrooveEditor& engine,
                           const juce::String& name, const SignalChange& signalChange)
{
    const auto* stored = library.getTemplate (name);

    if (stored == nullptr)
        return false;

    // A groove file may carry any number; the engine and the editor only know real divisions,
    // and anything else counts as sixteenth notes.
    auto division = stored->getTimingDivision();

    if (division < 1 || division > Swingloom::numTimingDivisions)
        division = Swingloom::SixteenthNotes;

    engine.setTimingParadigm (division);
    signalChange (GrooveChangeMessage::TimingParadigmChanged);

    try
    {
        engine.loadGrooveForEditing (*stored);
    }
    catch (const std::exception&)
    {
        return false;
    }

    return true;
}

juce::String TemplateLoader::getCategoryName (const TemplateLibrary& library, const juce::String& name)
{
    const juce::ScopedLock sl (library.lock);
    const auto found = library.templates.find (name);

    if (found != library.templates.end() && found->second != nullptr)
        return found->second->getCategoryName();

    return "User Creations";
}
