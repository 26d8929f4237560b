/*
 * Gives tests direct, writable access to the members of a GrooveTemplate. Static functions take
 * the record and return a reference to the member itself, so an assignment, resize or clear lands
 * in the record at once, with no check, clamp or lock on the way. The references stay valid only
 * as long as the record does.
 */
#pragma once

#include "model/groove/GrooveTemplate.h"

/** The record's fields by reference, for tests that build records no operation makes (short
    lists, no bars, values past the setters' limits). Hold the record's lock where threads meet. */
struct GrooveTemplateFields
{
    static std::vector<float>& stepVelocities (GrooveTemplate& g) noexcept { return g.stepVelocities; }
    static std::vector<float>& stepTimings (GrooveTemplate& g) noexcept { return g.stepTimings; }
    /* The list packs its bools, so an element reads as a proxy: copy it into a bool, not an auto,
       to keep its value across a later change. */
    static std::vector<bool>& stepMutes (GrooveTemplate& g) noexcept { return g.stepMutes; }
    static juce::String& name (GrooveTemplate& g) noexcept { return g.name; }
    static juce::String& categoryName (GrooveTemplate& g) noexcept { return g.categoryName; }
    static juce::String& description (GrooveTemplate& g) noexcept { return g.description; }
    /* Independent of the lists: setting 32 here leaves a list of 16 values at 16. */
    static int& numSteps (GrooveTemplate& g) noexcept { return g.numSteps; }
    static int& numBars (GrooveTemplate& g) noexcept { return g.numBars; }
    static int& activeSteps (GrooveTemplate& g) noexcept { return g.activeSteps; }
    static std::vector<float>& stepDurations (GrooveTemplate& g) noexcept { return g.stepDurations; }
    static std::vector<float>& unmodulatedTimings (GrooveTemplate& g) noexcept { return g.unmodulatedTimings; }
    static std::vector<float>& unmodulatedVelocities (GrooveTemplate& g) noexcept { return g.unmodulatedVelocities; }
    static float& swingAmount (GrooveTemplate& g) noexcept { return g.swingAmount; }
    static float& velocityDepth (GrooveTemplate& g) noexcept { return g.velocityDepth; }
    static float& beatMagnetism (GrooveTemplate& g) noexcept { return g.beatMagnetism; }
    static juce::String& velocityPatternID (GrooveTemplate& g) noexcept { return g.velocityPatternID; }
    static std::vector<GroupedBlock>& groupedBlocks (GrooveTemplate& g) noexcept { return g.groupedBlocks; }
    static Swingloom::TimingDivision& timingDivision (GrooveTemplate& g) noexcept { return g.timingDivision; }
};
