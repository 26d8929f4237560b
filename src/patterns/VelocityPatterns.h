#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

/** The factory catalogue of velocity patterns: built once in the constructor, read-only
    afterwards except for the pattern depth. Readers need no lock once construction is over. */
class VelocityPatterns
{
public:
    enum PatternCategory : int
    {
        Basic = 0,
        Kicks,
        Snares,
        Hats,
        Genre,
        World,
        Dynamic,
        Accent,
        Experimental,
        Fills,
        Funk
    };

    /** The patterns that enter through createPattern; all others are untyped. */
    enum PatternType : int
    {
        Straight = 0,
        BasicAccent,
        BasicBackbeat,
        BasicFourOnFloor,
        KickDownbeats,
        KickRnB1,
        KickRnB2,
        SnareBackbeat,
        SnareBackbeatGhost,
        SnareBackbeatFlam,
        HatOffbeat,
        HatEighths,
        HatEighthsOpen,
        HipHopBoom,
        TrapHiHats,
        JazzSwing,
        JazzBebop,
        ElectronicHouse,
        ElectronicTechno,
        ElectronicDnB,
        ElectronicDubstep,
        AfricanDjembe,
        AfricanHighlife,
        LatinSamba,
        LatinBossa,
        LatinReggaeton,
        CaribbeanReggae,
        CaribbeanDancehall,
        MiddleEastDabke,
        MiddleEastBaladi,
        AsianTaiko,
        Bhangra,
        DynamicCrescendo,
        DynamicDecrescendo,
        DynamicWave,
        DynamicPulse,
        AccentEvery2,
        AccentEvery3,
        AccentEvery5,
        AccentEvery7,
        AccentSyncopated,
        ExperimentalRandom,
        ExperimentalFibonacci,
        ExperimentalEuclidean,
        ExperimentalStutter
    };

    struct PatternDefinition
    {
        juce::String id;
        juce::String name;
        PatternCategory category = Basic;
        std::vector<float> values;          // velocity per step, 0..1; 0 is a rest
        std::vector<bool> restMask;         // empty, or one flag per value
        juce::String description;
        juce::String region;                // sub-group within the category; "" for none
        int length = 0;                     // number of steps
        int timingDivision = -1;            // Swingloom::TimingDivision the pattern requires; -1 for none
    };

    /** A grouping the main panel fills for its selector; the library never does. */
    struct CategoryPatterns
    {
        juce::String categoryName;
        juce::StringArray patternNames;
        juce::StringArray patternIds;
    };

    using PatternMap = std::map<juce::String, std::unique_ptr<PatternDefinition>>;

    /** Builds the whole catalogue, falling back to a minimal one if the build fails. Never throws. */
    VelocityPatterns();

    /** True when the text is an id or a display name (both case-sensitive). */
    bool hasPattern (const juce::String& idOrName) const;

    /** The id of the first pattern, in id order, whose display name equals the text after its
        last "||" (the whole text when it has none); empty when there is none. */
    juce::String findPatternIdByName (const juce::String& text) const;

    /** The display name of the pattern whose id is the text, or else of the one findPatternIdByName
        finds for it; empty when neither names a pattern. */
    juce::String getDisplayName (const juce::String& idOrName) const;

    /** Display names of the category's patterns whose region equals the given one exactly,
        sorted ignoring case. */
    juce::StringArray getPatternNamesByCategoryAndRegion (PatternCategory category, const juce::String& region) const;

    /** The eleven category labels; a label's index is its PatternCategory value. */
    static juce::StringArray getAllCategoryNames();

    /** The catalogue in id order (juce::String comparison, case-sensitive). */
    const PatternMap& getPatterns() const noexcept { return patterns; }

    /** Stored as given: callers clamp. Safe to call from any thread. */
    float getVelocityPatternDepth() const noexcept { return velocityPatternDepth.load(); }
    void setVelocityPatternDepth (float depth) noexcept { velocityPatternDepth.store (depth); }

private:
    /** Clears the catalogue and builds it; a failing step keeps what was built before it. */
    void initializeComprehensivePatterns();

    /** Adds Straight and a Basic Accent pattern when they are missing. */
    void ensureBasicPatternsExist();

    /** Adds or replaces a typed pattern (no rest mask, no required division) and binds its type;
        reports to the diagnostic log. */
    void createPattern (PatternType type, const juce::String& id, const juce::String& name,
                        PatternCategory category, const std::vector<float>& values,
                        const juce::String& description, int length, const juce::String& region);

    /** Adds or replaces an untyped pattern, silently; its length is its number of values. */
    void addPatternDef (const juce::String& id, const juce::String& name, PatternCategory category,
                        const std::vector<float>& values, const juce::String& description,
                        const std::vector<bool>& restMask, const juce::String& region, int timingDivision);

    // The family builders, called in this order by initializeComprehensivePatterns. The core
    // ones share CorePatterns.cpp; every other family has a source file of its own.
    void initCorePatterns();            // typed: Basic, Kicks, Snares, Hats, Genre
    void initWorldMusicPatterns();      // typed: World
    void initShapePatterns();           // typed: Dynamic, Accent, Experimental
    void initFourBarVoicePatterns();    // untyped four-bar Kicks, Snares and Hats
    void initWorldDrumPatterns();
    void initFillPatterns();
    void initRhythmicFilters();         // untyped on/off masks in Basic
    void initFreshHatPatterns();
    void initRegionalWorldRhythms();

    PatternMap patterns;
    std::map<PatternType, juce::String> typeToId;
    std::map<juce::String, PatternType> idToType;
    std::atomic<float> velocityPatternDepth { 1.0f };

    friend struct VelocityPatternsTestAccess;   // the tests reach the builders and type bindings

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelocityPatterns)
};
