#include "plugin/TemplateLoader.h"

#include "model/editing/LiveGrooveEditor.h"
#include "model/library/TemplateLibrary.h"

#include <vector>

bool TemplateLoader::load (TemplateLibrary& library, LiveGrooveEditor& engine,
                           const juce::String& name, const SignalChange& signalChange)
{
    const auto* stored = library.getTemplate (name);

    if (stored == nullptr)
        return false;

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

    // The engine's copy keeps the mute flags the groove before had: a step muted there would stay
    // silent in this one, and a step this groove rests on would sound.
    std::vector<int> mutedSteps;

    for (int step = 0; step < stored->getTotalSteps(); ++step)
        if (stored->isStepMuted (step))
            mutedSteps.push_back (step);

    engine.setMutedSteps (mutedSteps);
    return true;
}

juce::String TemplateLoader::getCategoryName (const TemplateLibrary& library, const juce::String& name)
{
    return library.getCategoryName (name);
}
