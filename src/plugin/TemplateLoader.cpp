#include "plugin/TemplateLoader.h"

#include "model/editing/LiveGrooveEditor.h"
#include "model/library/TemplateLibrary.h"

bool TemplateLoader::load (TemplateLibrary& library, LiveGrooveEditor& engine,
                           const juce::String& name, const SignalChange& signalChange)
{
    const auto* stored = library.getTemplate (name);

    if (stored == nullptr)
        return false;

    // The switch and the copy are one undo step.
    const LiveGrooveEditor::ScopedGrooveReplacement replacement (engine, "Load Groove");

    // The engine places steps by its division's step length, so it must match the groove's grid;
    // a groove read from a file always says sixteenth notes, whatever grid it was saved on.
    engine.setTimingParadigm (Swingloom::divisionForGrid (stored->getTimingDivision(), stored->getNumSteps()));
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
    return library.getCategoryName (name);
}
