/*
 * Screens the engine's active groove in one place, so that both step counts rest on the same test
 * and differ only in their fallbacks.
 */
#include "editor/stepgrid/PublishedGroove.h"

#include "model/editing/LiveGrooveEditor.h"

GrooveTemplate* PublishedGroove::usable (LiveGrooveEditor* engine)
{
    if (engine == nullptr)
        return nullptr;

    auto* groove = engine->getTemplateManager().getActiveForReading();

    if (groove == nullptr)
        return nullptr;

    const int stepsPerBar = groove->getNumSteps();
    return stepsPerBar >= 1 && stepsPerBar <= 128 ? groove : nullptr;
}

int PublishedGroove::stepsPerBar (LiveGrooveEditor* engine)
{
    // The count comes from the division; getNumSteps() serves usable() only as a range check.
    if (auto* groove = usable (engine))
        return Swingloom::getStepsPerBar (groove->getTimingDivision());

    return 16;
}

int PublishedGroove::totalSteps (LiveGrooveEditor* engine)
{
    if (auto* groove = usable (engine))
        return juce::jmax (0, groove->getTotalSteps());

    return 0;
}
