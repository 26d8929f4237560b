/*
 * Merges two library grooves into a new one and hands it to the editing engine. Control runs
 * through combine: it checks the names and the grids, takes its own copies of both grooves, blends
 * them into a clone of A, stores the clone and loads it. Everything that can refuse comes before
 * the store, so an early return leaves library and engine as they were. The name is picked against
 * the library's present contents, which must not change between that choice and the store.
 */
#include "plugin/GrooveCombiner.h"

#include "model/groove/DiagnosticLine.h"
#include "model/editing/LiveGrooveEditor.h"
#include "model/library/TemplateLibrary.h"
#include "plugin/GrooveBlender.h"

#include <cmath>

namespace
{
    const juce::String logPrefix ("PulseWeaverAudioProcessor::combineGrooves: ");

    constexpr double defaultSampleRate = 48000.0;
    constexpr double defaultTempo = 120.0;
    constexpr int maxNumberedName = 98;
    constexpr int numTimeStamps = 10000;

    // Rejects NaN and infinity as well as 0 and negative values.
    bool isUsable (double value) noexcept  { return std::isfinite (value) && value > 0.0; }

    juce::String shortName (const juce::String& name)
    {
        // Trimming comes before the replacement, so a cut that ends on a space leaves no trailing
        // underscore: "Late Night" gives "Late_Nig", "Shuffle Two" gives "Shuffle".
        return name.substring (0, 8).trimEnd().replace (" ", "_");
    }
}

GrooveCombiner::GrooveCombiner (TemplateLibrary& libraryToUse, LiveGrooveEditor& engineToUse) noexcept
    : library (libraryToUse),
      engine (engineToUse)
{
}

//==============================================================================
bool GrooveCombiner::canCombine (const juce::String& nameA, const juce::String& nameB, juce::String& reason) const
{
    reason.clear();

    if (nameA.isEmpty() || nameB.isEmpty())
    {
        reason = "Load a groove into both slots before combining.";
        return false;
    }

    const auto stepsA = library.getStepsPerBar (nameA);
    const auto stepsB = library.getStepsPerBar (nameB);

    // A step count of 0 or less stands for a groove the library cannot supply, so two such grooves
    // must not pass as equal below.
    if (stepsA <= 0 || stepsB <= 0)
    {
        reason = "One of the grooves could not be loaded.";
        return false;
    }

    // Only the steps per bar are compared: 16 against 16 passes, 16 against 12 is refused, and the
    // number of bars plays no part.
    if (stepsA == stepsB)
        return true;

    reason = "These grooves are on different timing grids - " + nameA + " has " + juce::String (stepsA)
           + " steps per bar, " + nameB + " has " + juce::String (stepsB) + ".\n\n"
           + "Combining lines the two up step by step, so it only makes sense when they share a grid. "
           + "Pick a pair on the same grid.";
    return false;
}

juce::String GrooveCombiner::combine (const juce::String& nameA, const juce::String& nameB, int method,
                                      const Playback& playback)
{
    if (nameA.isEmpty() || nameB.isEmpty())
    {
        writeDiagnosticLine (logPrefix + "Empty groove names provided");
        return {};
    }

    juce::String reason;

    if (! canCombine (nameA, nameB, reason))
    {
        writeDiagnosticLine (logPrefix + "refused - " + reason);
        return {};
    }

    writeDiagnosticLine (logPrefix + "Starting SAMPLE-ACCURATE combination - " + nameA + " + " + nameB
                         + " (method " + juce::String (method) + ")");

    // Local copies, both taken at the same sample rate, so the blend never works on the library's
    // own grooves.
    GrooveTemplate a, b;

    if (! library.loadTemplate (nameA, a, playback.librarySampleRate))
    {
        writeDiagnosticLine (logPrefix + "Failed to load groove A: " + nameA);
        return {};
    }

    if (! library.loadTemplate (nameB, b, playback.librarySampleRate))
    {
        writeDiagnosticLine (logPrefix + "Failed to load groove B: " + nameB);
        return {};
    }

    if (! a.isPlayable() || ! b.isPlayable())
    {
        writeDiagnosticLine (logPrefix + "One or both templates have invalid patterns");
        return {};
    }

    // A's copy keeps A's size, division, category, description, mutes, note lengths and blocks.
    const auto result = a.clone();
    // The name is settled before the store, while the library does not yet hold the result.
    const auto name = generateName (nameA, nameB, method);
    result->setName (name);

    // B's steps break any pattern A carried: the combination plays none.
    result->restoreVelocityPatternID ({});

    // Uses the host's rate, not the rate the grooves were copied at; unusable host values are
    // replaced here, so the blend gets a finite step length.
    const auto clock = mixingClockFor (playback.hostSampleRate, playback.tempo);
    writeDiagnosticLine ("Sample-accurate mixing: SR=" + juce::String (clock.sampleRate)
                         + "Hz, BPM=" + juce::String (clock.tempo, 2)
                         + ", samples/PPQ=" + juce::String (clock.samplesPerSixteenth, 4));

    // Affects the log only; blend receives the method number unchanged either way.
    if (GrooveBlender::isKnownMethod (method))
        writeDiagnosticLine (logPrefix + "Applying " + GrooveBlender::describe (method));
    else
        writeDiagnosticLine (logPrefix + "Unknown method " + juce::String (method) + ", defaulting to SAMPLE-ACCURATE MIX");

    juce::Random random;
    random.setSeedRandomly();
    GrooveBlender::blend (method, a, b, *result, clock.samplesPerSixteenth, random);
    // Must follow the blend, so that the timings saved are the mixed ones and not those cloned
    // from A.
    result->saveUnmodulatedTimings();

    library.saveTemplate (name, *result);

    // Play the result in its own grid, as loading a library groove does: the engine places steps
    // by its division's step length. The switch and the load are one undo step.
    const LiveGrooveEditor::ScopedGrooveReplacement replacement (engine, "Combine Grooves");
    const auto division = Swingloom::divisionForGrid (result->getTimingDivision(), result->getNumSteps());

    // The switch has to precede the load, because changing the division rebuilds the engine's
    // grid.
    if (engine.getTimingParadigm() != division)
        engine.setTimingParadigm (division);

    engine.loadGrooveForEditing (*result);

    writeDiagnosticLine (logPrefix + "Successfully combined " + nameA + " and " + nameB + " using method "
                         + juce::String (method) + " -> " + name + " (sample-accurate precision)");
    return name;
}

//==============================================================================
juce::String GrooveCombiner::generateName (const juce::String& nameA, const juce::String& nameB, int method) const
{
    // Names alike in their first 8 characters give the same base for the same method, which is why
    // numbering is needed.
    const auto base = shortName (nameA) + "+" + shortName (nameB) + "_" + GrooveBlender::getNameTag (method);

    if (! holdsGroove (base))
        return base;

    for (int n = 1; n <= maxNumberedName; ++n)
    {
        const auto numbered = base + "_" + juce::String (n);

        if (! holdsGroove (numbered))
            return numbered;
    }

    // Past the numbers a time stamp. A stamp the library holds steps on to the next, and once
    // every stamp is taken the numbers go on past them: the library holds finitely many grooves,
    // and a combination must never replace one of them.
    const auto firstStamp = (int) (juce::Time::currentTimeMillis() % numTimeStamps);

    for (int attempt = 0;; ++attempt)
    {
        // From a first stamp of 9998 the attempts run 9998, 9999, 0, 1 and so on; attempt 10000
        // then gives 10000, so no number in this loop comes up twice.
        const auto number = attempt < numTimeStamps ? (firstStamp + attempt) % numTimeStamps : attempt;
        const auto stamped = base + "_" + juce::String (number);

        if (! holdsGroove (stamped))
            return stamped;
    }
}

bool GrooveCombiner::holdsGroove (const juce::String& name) const
{
    return library.contains (name);
}

GrooveCombiner::MixingClock GrooveCombiner::mixingClockFor (double hostSampleRate, double tempo) noexcept
{
    const auto sampleRate = isUsable (hostSampleRate) ? hostSampleRate : defaultSampleRate;
    const auto beatsPerMinute = isUsable (tempo) ? tempo : defaultTempo;
    // A quarter note lasts 60 / tempo seconds and a sixteenth is a quarter of that: 48000 Hz at
    // 120 gives 24000 * 0.25 = 6000 samples.
    const auto samplesPerSixteenth = 60.0 * sampleRate / beatsPerMinute * 0.25;

    // Two usable inputs can still overflow to infinity or shrink to 0 here, in which case both are
    // replaced together to keep the three fields consistent.
    if (isUsable (samplesPerSixteenth))
        return { sampleRate, beatsPerMinute, samplesPerSixteenth };

    return { defaultSampleRate, defaultTempo, 60.0 * defaultSampleRate / defaultTempo * 0.25 };
}
