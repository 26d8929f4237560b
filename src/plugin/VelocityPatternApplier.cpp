#include "plugin/VelocityPatternApplier.h"

#include "model/groove/GrooveTemplate.h"
#include "model/editing/LiveGrooveEditor.h"
#include "model/groove/TimingDivision.h"
#include "patterns/VelocityPatterns.h"

namespace
{
    constexpr float resetVelocity = 0.8f;
    constexpr float silentVelocity = 0.01f;     // a value at or below this is a rest

    const VelocityPatterns::PatternDefinition* findPattern (const VelocityPatterns& patterns, const juce::String& text)
    {
        const auto& catalogue = patterns.getPatterns();
        auto found = catalogue.find (text);

        if (found == catalogue.end())
        {
            const auto id = patterns.findPatternIdByName (text);

            if (id.isEmpty())
                return nullptr;

            found = catalogue.find (id);
        }

        return found != catalogue.end() ? found->second.get() : nullptr;
    }
}

std::optional<juce::String> VelocityPatternApplier::apply (const juce::String& patternIdOrName,
                                                           LiveGrooveEditor& engine,
                                                           const VelocityPatterns& patterns)
{
    if (patternIdOrName.isEmpty() || patternIdOrName == "None")
    {
        resetGroove (engine);
        return juce::String ("None");
    }

    const auto* pattern = findPattern (patterns, patternIdOrName);

    if (pattern == nullptr || pattern->values.empty())
        return {};

    // A pattern on another grid switches the division first: the switch and the pattern are one
    // undo step.
    const LiveGrooveEditor::ScopedUndoGroup undoStep (engine, "Apply Velocity Pattern");

    if (Swingloom::isTimingDivision (pattern->timingDivision) && pattern->timingDivision != (int) engine.getTimingParadigm())
        engine.setTimingParadigm ((Swingloom::TimingDivision) pattern->timingDivision);

    const auto depth = patterns.getVelocityPatternDepth();

    engine.changeEditingGroove ("Apply Velocity Pattern", [&] (GrooveTemplate& groove)
    {
        const auto grooveLock = groove.lock();

        // Laid over the unmodulated steps, so that a rest keeps its own velocity rather than one
        // the live depth scaled. Recording the pattern drops the snapshot: the commit that follows
        // takes the pattern as the base the live depth scales from, as for any other groove.
        groove.restoreUnmodulatedVelocities();

        groove.setVelocityPatternID (patternIdOrName);
        layPattern (groove, pattern->values, pattern->restMask, depth);
    });

    return patternIdOrName;
}

void VelocityPatternApplier::resetGroove (LiveGrooveEditor& engine)
{
    engine.changeEditingGroove ("Reset Velocities", [] (GrooveTemplate& groove)
    {
        const auto grooveLock = groove.lock();
        groove.setVelocityPatternID ("None");

        for (int step = 0; step < groove.getTotalSteps(); ++step)
        {
            groove.setStepVelocityDirect (step, resetVelocity);
            groove.setStepMutedDirect (step, false);
        }

        // The engine's velocity depth is re-applied on commit from this snapshot; taken afresh
        // from the reset steps, not from the groove as it was before.
        groove.clearUnmodulatedVelocities();
    });
}

void VelocityPatternApplier::layPattern (GrooveTemplate& groove, const std::vector<float>& values,
                                         const std::vector<bool>& restMask, float depth)
{
    const auto length = values.size();

    for (int step = 0; step < groove.getTotalSteps(); ++step)
    {
        const auto index = (size_t) step % length;
        const auto value = values[index];

        if (value > silentVelocity)
        {
            groove.setStepVelocityDirect (step, juce::jlimit (0.0f, 1.0f, (value - 0.5f) * depth + 0.5f));
            groove.setStepMutedDirect (step, false);
        }
        else if (! restMask.empty())
        {
            if (index < restMask.size() && restMask[index])
                groove.setStepMutedDirect (step, true);
        }
        else if (groove.getStepVelocity (step) > silentVelocity)
        {
            groove.setStepMutedDirect (step, true);
        }
    }
}
