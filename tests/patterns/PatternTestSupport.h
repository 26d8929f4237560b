#pragma once

#include "patterns/VelocityPatterns.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/** Reaches what the catalogue keeps to itself: its adding operations, its fallback and its
    type bindings. */
struct VelocityPatternsTestAccess
{
    using Category = VelocityPatterns::PatternCategory;
    using Type = VelocityPatterns::PatternType;

    static const std::map<Type, juce::String>& typeToId (const VelocityPatterns& p) { return p.typeToId; }
    static const std::map<juce::String, Type>& idToType (const VelocityPatterns& p) { return p.idToType; }

    static void createPattern (VelocityPatterns& p, Type type, const juce::String& id, const juce::String& name,
                               Category category, const std::vector<float>& values, int length)
    {
        p.createPattern (type, id, name, category, values, "test pattern", length, "Test Region");
    }

    static void addPatternDef (VelocityPatterns& p, const juce::String& id, const juce::String& name,
                               Category category, const std::vector<float>& values,
                               const std::vector<bool>& restMask, int timingDivision)
    {
        p.addPatternDef (id, name, category, values, "test pattern", restMask, "Test Region", timingDivision);
    }

    static void ensureBasicPatternsExist (VelocityPatterns& p) { p.ensureBasicPatternsExist(); }

    /** Leaves the catalogue as a build that failed before its first pattern would. */
    static void empty (VelocityPatterns& p)
    {
        p.patterns.clear();
        p.typeToId.clear();
        p.idToType.clear();
    }
};

namespace PatternTests
{
    /** Runs the function with the diagnostic log captured and returns the lines written to it. */
    std::vector<std::string> captureDiagnosticLines (const std::function<void()>& function);

    /** A fresh catalogue, its build report swallowed. */
    std::unique_ptr<VelocityPatterns> buildQuietly();

    /** One catalogue built for the whole test run; read-only. */
    const VelocityPatterns& factoryCatalogue();

    /** The pattern with this id in the factory catalogue, or nullptr. */
    const VelocityPatterns::PatternDefinition* findPattern (const juce::String& id);

    /** True for a velocity written with at most two decimals. */
    bool isInHundredths (float value);

    /** A pattern of rests with the given steps set to the given levels. */
    std::vector<float> sparseValues (size_t length, std::initializer_list<std::pair<int, float>> hits);

    /** The indices of the non-zero values. */
    std::vector<int> hitSteps (const std::vector<float>& values);

    /** The id of a pattern of the catalogue for any grid whose accents lie more than 0.3 apart
        and that has no rest; empty when there is none. */
    juce::String stronglyAccentedPatternId (const VelocityPatterns& catalogue);
}
