#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

class GrooveTemplate;
class LiveGrooveEditor;
class VelocityPatterns;

/** Lays a velocity pattern of the catalogue over the editing engine's groove, or resets the groove
    with "None". Works on the engine's editing copy under the engine's edit lock and publishes
    through the engine. Message thread. */
class VelocityPatternApplier
{
public:
    /** "None" or an empty text: every step of the groove gets velocity 0.8 and is unmuted.
        Otherwise the pattern whose id is the text, or else whose display name it is: the engine
        first switches to the division the pattern requires (when it names one), then every step i
        takes value i mod the pattern's length, moved towards 0.5 by the catalogue's pattern depth
        (1 keeps the values, 0 makes them all 0.5) and unmuted; a silent value mutes the step where
        the pattern marks a rest, or, in a pattern without rest marks, where the step sounded.

        A pattern or a reset is one undo step, a switch of the division included.

        Returns the name the groove now records as its pattern ("None" for a reset, else the text
        as given), or nothing, with nothing changed, when the text names no pattern with values.
        The laid velocities become the base of the engine's live velocity depth, which then scales
        them as it scales any groove's. */
    static std::optional<juce::String> apply (const juce::String& patternIdOrName,
                                              LiveGrooveEditor& engine,
                                              const VelocityPatterns& patterns);

private:
    static void resetGroove (LiveGrooveEditor& engine);
    static void layPattern (GrooveTemplate& groove, const std::vector<float>& values,
                            const std::vector<bool>& restMask, float depth);
};
