#include "plugin/PluginState.h"

#include "model/groove/GrooveTemplate.h"
#include "model/editing/LiveGrooveEditor.h"
#include "model/groove/TimingDivision.h"
#include "model/library/NumberReader.h"
#include "patterns/VelocityPatterns.h"
#include "plugin/StateChunk.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
    namespace Names
    {
        const juce::Identifier selectedVelocityPattern { "selectedVelocityPattern" };
        const juce::Identifier timingParadigm { "timingParadigm" };
        const juce::Identifier pluginScale { "pluginScale" };
        const juce::Identifier swingAmount { "swingAmount" };
        const juce::Identifier velocityDepth { "velocityDepth" };
        const juce::Identifier beatMagnetism { "beatMagnetism" };
        const juce::Identifier activeSteps { "activeSteps" };
        const juce::Identifier stepsPerBar { "stepsPerBar" };
        const juce::Identifier numBars { "numBars" };
        const juce::Identifier totalSteps { "totalSteps" };
        const juce::Identifier numSteps { "numSteps" };
        const juce::Identifier hasCustomGroove { "hasCustomGroove" };
        const juce::Identifier currentTemplate { "currentTemplate" };
        const juce::Identifier groupedBlockCount { "groupedBlockCount" };
        const juce::Identifier velocityPatternDepth { "velocityPatternDepth" };
        const juce::Identifier selectedGroove2 { "selectedGroove2" };
        const juce::Identifier selectedCombinationMethod { "selectedCombinationMethod" };
        const juce::Identifier mutedSteps { "mutedSteps" };
        const juce::Identifier unmodulatedVelocities { "unmodulatedVelocities" };
        const juce::Identifier unmodulatedTimings { "unmodulatedTimings" };

        const juce::String stepVelocityPrefix { "stepVelocity_" };
        const juce::String stepTimingPrefix { "stepTiming_" };

        const juce::Identifier id { "id" };
        const juce::Identifier startStep { "startStep" };
        const juce::Identifier endStep { "endStep" };
        const juce::Identifier stepIndices { "stepIndices" };
        const juce::Identifier subdivisions { "subdivisions" };
        const juce::Identifier tension { "tension" };
        const juce::Identifier rotation { "rotation" };
        const juce::Identifier velocity { "velocity" };
        const juce::Identifier gate { "gate" };
        const juce::Identifier fade { "fade" };
        const juce::Identifier envelopeType { "envelopeType" };
        const juce::Identifier gridOffset { "gridOffset" };
    }

    constexpr float defaultStepVelocity = 0.8f;
    constexpr int numCombinationMethods = 28;      // methods are numbered 1..28, 0 is none
    constexpr float minPluginScale = 0.5f;         // the editor never draws smaller
    constexpr float maxPluginScale = 1.0f;         // nor larger than its design size

    //==============================================================================
    // Reading. A chunk's attributes are text; these read them the way the framework's value
    // conversions do, except that numbers saturate instead of overflowing (the framework's own
    // conversions overflow on long exponents and digit strings) and a number that is not finite
    // (nan, inf, or too large for a float) reads as the attribute's default.

    int parseInt (juce::String::CharPointerType text, bool allowPlusSign)
    {
        text.incrementToEndOfWhitespace();

        const auto negative = *text == '-';

        if (negative || (allowPlusSign && *text == '+'))
            ++text;

        constexpr auto limit = (juce::int64) std::numeric_limits<int>::max() + 1;
        juce::int64 magnitude = 0;

        for (auto c = *text; c >= '0' && c <= '9'; c = *++text)
            magnitude = juce::jmin (limit, magnitude * 10 + (c - '0'));

        return (int) (negative ? -magnitude : juce::jmin (magnitude, limit - 1));
    }

    int readInt (const juce::NamedValueSet& attributes, const juce::Identifier& name, int fallback)
    {
        if (const auto* value = attributes.getVarPointer (name))
            return parseInt (value->toString().getCharPointer(), false);

        return fallback;
    }

    float readFloat (const juce::var& value, float fallback)
    {
        const auto number = NumberReader::toDouble (value.toString());

        if (! std::isfinite (number) || std::abs (number) > std::numeric_limits<float>::max())
            return fallback;

        return (float) number;
    }

    float readFloat (const juce::NamedValueSet& attributes, const juce::Identifier& name, float fallback)
    {
        if (const auto* value = attributes.getVarPointer (name))
            return readFloat (*value, fallback);

        return fallback;
    }

    bool readFlag (const juce::NamedValueSet& attributes, const juce::Identifier& name, bool fallback)
    {
        if (const auto* value = attributes.getVarPointer (name))
        {
            const auto text = value->toString().trim();
            return parseInt (text.getCharPointer(), false) != 0
                || text.equalsIgnoreCase ("true")
                || text.equalsIgnoreCase ("yes");
        }

        return fallback;
    }

    juce::String readText (const juce::NamedValueSet& attributes, const juce::Identifier& name, const juce::String& fallback)
    {
        if (const auto* value = attributes.getVarPointer (name))
            return value->toString();

        return fallback;
    }

    /** The pieces of a list between ",", split byte by byte: the text comes from outside and may
        hold broken UTF-8, whose lead bytes make the framework's tokeniser copy past the text's end. */
    std::vector<juce::String> splitList (const juce::String& text)
    {
        const std::string bytes (text.toRawUTF8());
        std::vector<juce::String> pieces;

        for (size_t start = 0;;)
        {
            const auto comma = bytes.find (',', start);
            const auto end = comma == std::string::npos ? bytes.size() : comma;
            pieces.push_back (juce::String::fromUTF8 (bytes.data() + start, (int) (end - start)));

            if (comma == std::string::npos)
                return pieces;

            start = comma + 1;
        }
    }

    /** Decimal numbers separated by ","; empty pieces are skipped, each piece is read as the C
        library reads an int (white space and a sign allowed, text without digits is 0). */
    std::vector<int> readIndexList (const juce::NamedValueSet& attributes, const juce::Identifier& name)
    {
        std::vector<int> indices;

        for (const auto& piece : splitList (readText (attributes, name, {})))
            if (piece.isNotEmpty())
                indices.push_back (parseInt (piece.getCharPointer(), true));

        return indices;
    }

    /** Numbers separated by ","; exactly count of them, each limited to low..high (fallback for
        one that is not finite), or nothing when the attribute is missing or holds another count. */
    std::optional<std::vector<float>> readValueList (const juce::NamedValueSet& attributes, const juce::Identifier& name,
                                                     int count, float low, float high, float fallback)
    {
        const auto* value = attributes.getVarPointer (name);

        if (value == nullptr)
            return {};

        const auto pieces = splitList (value->toString());

        if (pieces.size() != (size_t) count)
            return {};

        std::vector<float> values;
        values.reserve ((size_t) count);

        for (const auto& piece : pieces)
            values.push_back (juce::jlimit (low, high, readFloat (juce::var (piece), fallback)));

        return values;
    }

    /** Each value as the value tree writes a number, so that it reads back the same. */
    juce::String joinValues (const std::vector<float>& values)
    {
        juce::StringArray pieces;
        pieces.ensureStorageAllocated ((int) values.size());

        for (const auto value : values)
            pieces.add (juce::var ((double) value).toString());

        return pieces.joinIntoString (",");
    }

    juce::String joinIndices (const std::vector<int>& indices)
    {
        juce::StringArray pieces;

        for (const auto index : indices)
            pieces.add (juce::String (index));

        return pieces.joinIntoString (",");
    }

    /** The step index a per-step attribute's suffix names: plain decimal, no leading zeros, below
        count; -1 for anything else. */
    int stepIndexFromSuffix (const juce::String& suffix, int count)
    {
        if (suffix.isEmpty() || suffix.length() > 9 || ! suffix.containsOnly ("0123456789"))
            return -1;

        const auto index = suffix.getIntValue();
        return (index < count && juce::String (index) == suffix) ? index : -1;
    }

    /** The stored velocities and timings of the first count steps, defaults where one is missing.
        One pass over the attributes, so the chunk's size rather than its step count bounds the
        work; as with any lookup by name, the first attribute of a name counts. */
    void readStepValues (const juce::NamedValueSet& attributes, int count,
                         std::vector<float>& velocities, std::vector<float>& timings)
    {
        velocities.assign ((size_t) count, defaultStepVelocity);
        timings.assign ((size_t) count, 0.0f);
        std::vector<bool> velocityRead ((size_t) count, false), timingRead ((size_t) count, false);

        const auto take = [count] (const juce::String& name, const juce::String& prefix, std::vector<bool>& read)
        {
            if (! name.startsWith (prefix))
                return -1;

            const auto step = stepIndexFromSuffix (name.substring (prefix.length()), count);

            if (step < 0 || read[(size_t) step])
                return -1;

            read[(size_t) step] = true;
            return step;
        };

        for (int i = 0; i < attributes.size(); ++i)
        {
            const auto name = attributes.getName (i).toString();
            const auto& value = attributes.getValueAt (i);

            if (const auto step = take (name, Names::stepVelocityPrefix, velocityRead); step >= 0)
                velocities[(size_t) step] = juce::jlimit (0.0f, 1.0f, readFloat (value, defaultStepVelocity));
            else if (const auto timingStep = take (name, Names::stepTimingPrefix, timingRead); timingStep >= 0)
                timings[(size_t) timingStep] = juce::jlimit (-0.5f, 0.5f, readFloat (value, 0.0f));
        }
    }

    bool startsWithOldHeader (const void* data, int sizeInBytes)
    {
        return data != nullptr && sizeInBytes >= 4 && std::memcmp (data, "VORG", 4) == 0;
    }

    //==============================================================================
    /** Rebuilds the stored groove and hands it to the engine. The stored steps already carry the
        modulation in force when it was saved: with the unmodulated steps stored as well, the
        engine takes them and the saved modulation as they were; a state saved before they were
        kept restores the steps as the base, with neutral modulation. */
    void restoreGroove (const juce::NamedValueSet& state, Swingloom::TimingDivision division,
                        int activeSteps, LiveGrooveEditor::LiveModulation modulation, LiveGrooveEditor& engine)
    {
        auto stepsPerBar = readInt (state, Names::stepsPerBar, 16);
        auto bars = readInt (state, Names::numBars, 4);
        const auto total = readInt (state, Names::totalSteps, readInt (state, Names::numSteps, 64));

        // Older states counted the steps of the whole groove only.
        if ((juce::int64) stepsPerBar * bars != total)
        {
            if (total == 48)
            {
                stepsPerBar = 12;
                bars = 4;
            }
            else if (total == 64)
            {
                stepsPerBar = 16;
                bars = 4;
            }
        }

        GrooveTemplate groove;
        groove.restoreVelocityPatternID (readText (state, Names::selectedVelocityPattern, "None"));
        groove.setNumSteps (stepsPerBar);
        groove.setNumBars (bars);
        groove.setActiveSteps (activeSteps);
        groove.setTimingDivision (division);

        const auto count = juce::jlimit (0, groove.getTotalSteps(), total);
        std::vector<float> velocities, timings;
        readStepValues (state, count, velocities, timings);

        {
            const auto sl = groove.lock();

            for (int i = 0; i < count; ++i)
            {
                groove.setStepVelocity (i, velocities[(size_t) i]);
                groove.setStepTiming (i, timings[(size_t) i]);
            }
        }

        // The snapshot lists cover the rebuilt grid or are not used.
        const auto gridSteps = groove.getTotalSteps();
        const auto baseVelocities = readValueList (state, Names::unmodulatedVelocities, gridSteps, 0.0f, 1.0f, defaultStepVelocity);
        const auto baseTimings = readValueList (state, Names::unmodulatedTimings, gridSteps, -0.5f, 0.5f, 0.0f);

        // Both or neither: half a base would bring back the modulation twice on the other half.
        if (baseVelocities.has_value() && baseTimings.has_value())
        {
            {
                const auto sl = groove.lock();
                groove.setUnmodulatedVelocities (*baseVelocities);
                groove.setUnmodulatedTimings (*baseTimings);
            }

            engine.restoreGrooveForEditing (groove, modulation);
        }
        else
        {
            engine.loadGrooveForEditing (groove);
        }

        engine.setActiveStepCount (activeSteps);
    }

    /** Mutes exactly the listed steps of the editing groove (none for a state saved before mutes
        were kept) and publishes. */
    void restoreMutes (const juce::NamedValueSet& state, LiveGrooveEditor& engine)
    {
        engine.setMutedSteps (readIndexList (state, Names::mutedSteps));
    }

    /** Re-creates each "GroupedBlock" child from its member steps; the engine issues new ids and
        derives the span from the steps, and refuses blocks that overlap or leave the grid. */
    void restoreGroupedBlocks (const juce::XmlElement& root, LiveGrooveEditor& engine)
    {
        for (const auto* child : root.getChildIterator())
        {
            if (child->getTagName() != PluginState::groupedBlockType.toString())
                continue;

            juce::NamedValueSet block;
            block.setFromXmlAttributes (*child);
            const auto steps = readIndexList (block, Names::stepIndices);

            if (steps.empty())
                continue;

            const auto id = engine.createGroupedBlock (steps);

            if (id <= 0)
                continue;

            // The engine derives a new block's velocity from its member steps, but the steps under
            // a saved block already hold its hits, faded or merged: deriving again would change
            // the sound with every reload. Put back before the update, which lays the hits at it.
            if (const auto velocity = readFloat (block, Names::velocity, -1.0f); velocity >= 0.0f)
                engine.setGroupedBlockVelocity (id, velocity);

            engine.updateGroupedBlock (id,
                                       readInt (block, Names::subdivisions, 1),
                                       readFloat (block, Names::tension, 0.0f),
                                       readFloat (block, Names::rotation, 0.0f),
                                       readFloat (block, Names::gate, 100.0f),
                                       readFloat (block, Names::fade, 0.0f),
                                       readInt (block, Names::envelopeType, 0));

            const auto offset = readFloat (block, Names::gridOffset, 0.0f);

            if (std::abs (offset) > 0.0001f)
                engine.setBlockGridOffset (id, offset);
        }
    }

    PluginState::Settings restoreFromElement (const juce::XmlElement& root, LiveGrooveEditor& engine, VelocityPatterns& patterns)
    {
        juce::NamedValueSet state;
        state.setFromXmlAttributes (root);

        PluginState::Settings settings;
        settings.currentTemplate = readText (state, Names::currentTemplate, {});

        const auto hasCustomGroove = readFlag (state, Names::hasCustomGroove, false);
        const auto storedStepsPerBar = readInt (state, Names::stepsPerBar, 16);
        const auto storedDivision = readInt (state, Names::timingParadigm, Swingloom::SixteenthNotes);
        const auto division = hasCustomGroove && storedStepsPerBar > 0
                                ? Swingloom::divisionForGrid (storedDivision, storedStepsPerBar)
                                : Swingloom::toTimingDivision (storedDivision);

        settings.pluginScale = juce::jlimit (minPluginScale, maxPluginScale, readFloat (state, Names::pluginScale, 1.0f));

        const auto activeSteps = readInt (state, Names::activeSteps, 64);
        const LiveGrooveEditor::LiveModulation modulation { readFloat (state, Names::swingAmount, 0.0f),
                                                            readFloat (state, Names::velocityDepth, 1.0f),
                                                            readFloat (state, Names::beatMagnetism, 0.0f) };
        // The division rebuilds the grid, so the modulation comes after it: before, a state without
        // a groove of its own would read its swing on the knob and play the grid straight.
        engine.setTimingParadigm (division);
        engine.setActiveStepCount (activeSteps);

        engine.setSwingAmount (modulation.swing);
        engine.setVelocityDepth (modulation.depth);
        engine.setBeatMagnetism (modulation.magnetism);

        if (hasCustomGroove)
            restoreGroove (state, division, activeSteps, modulation, engine);

        restoreMutes (state, engine);

        if (readInt (state, Names::groupedBlockCount, 0) > 0)
            restoreGroupedBlocks (root, engine);

        patterns.setVelocityPatternDepth (juce::jlimit (0.0f, 1.0f, readFloat (state, Names::velocityPatternDepth, 1.0f)));

        settings.selectedGroove2 = readText (state, Names::selectedGroove2, {});
        const auto method = readInt (state, Names::selectedCombinationMethod, 0);
        settings.selectedCombinationMethod = (method >= 0 && method <= numCombinationMethods) ? method : 0;

        return settings;
    }

    //==============================================================================
    // Writing.

    /** What the state keeps of the published groove, copied under its lock. */
    struct GrooveCopy
    {
        int stepsPerBar = 0;
        int bars = 0;
        std::vector<float> velocities;
        std::vector<float> timings;
        std::vector<int> mutedSteps;
        std::vector<float> baseVelocities;      // what the live depth scales from
        std::vector<float> baseTimings;         // what the live swing and magnetism shift
        juce::String patternId;                 // the velocity pattern it plays; empty for none
    };

    std::optional<GrooveCopy> copyPublishedGroove (const LiveGrooveEditor& engine)
    {
        const GrooveTemplateManager::ScopedReader reader (engine.getTemplateManager());
        const auto* groove = reader.get();

        if (groove == nullptr || ! groove->isPlayable())
            return {};

        GrooveCopy copy;
        copy.stepsPerBar = groove->getNumSteps();
        copy.bars = groove->getNumBars();

        const auto total = copy.stepsPerBar * copy.bars;
        copy.velocities.reserve ((size_t) total);
        copy.timings.reserve ((size_t) total);

        for (int step = 0; step < total; ++step)
        {
            copy.velocities.push_back (groove->getStepVelocity (step));
            copy.timings.push_back (groove->getStepTiming (step));

            if (groove->isStepMuted (step))
                copy.mutedSteps.push_back (step);
        }

        // Where the snapshot does not cover the grid, the modulation works from the steps as they are.
        const auto covers = [total] (const std::vector<float>& values) { return values.size() == (size_t) total; };
        const auto grooveLock = groove->lock();
        const auto& baseVelocities = groove->getUnmodulatedVelocities();
        const auto& baseTimings = groove->getUnmodulatedTimings();
        copy.baseVelocities = covers (baseVelocities) ? baseVelocities : copy.velocities;
        copy.baseTimings = covers (baseTimings) ? baseTimings : copy.timings;
        copy.patternId = groove->getVelocityPatternID();

        return copy;
    }

    juce::ValueTree createBlockTree (const GroupedBlock& block)
    {
        juce::ValueTree child (PluginState::groupedBlockType);
        child.setProperty (Names::id, block.id, nullptr);
        child.setProperty (Names::startStep, block.startStep, nullptr);
        child.setProperty (Names::endStep, block.endStep, nullptr);
        child.setProperty (Names::stepIndices, joinIndices (block.stepIndices), nullptr);
        child.setProperty (Names::subdivisions, block.subdivisions, nullptr);
        child.setProperty (Names::tension, (double) block.tension, nullptr);
        child.setProperty (Names::rotation, (double) block.rotation, nullptr);
        child.setProperty (Names::velocity, (double) block.velocity, nullptr);
        child.setProperty (Names::gate, (double) block.gate, nullptr);
        child.setProperty (Names::fade, (double) block.fade, nullptr);
        child.setProperty (Names::envelopeType, block.envelopeType, nullptr);
        child.setProperty (Names::gridOffset, (double) block.gridOffset, nullptr);
        return child;
    }
}

//==============================================================================
juce::ValueTree PluginState::createStateTree (const Settings& settings,
                                              const LiveGrooveEditor& engine,
                                              const VelocityPatterns& patterns)
{
    // The groove before the block list: a groove's lock is never held while the list's is taken.
    const auto groove = copyPublishedGroove (engine);
    const auto blocks = engine.getGroupedBlocks();

    // The pattern the saved groove plays, as it was applied; a groove without one plays none.
    const auto pattern = groove.has_value() ? groove->patternId : juce::String();

    juce::ValueTree state (stateType);
    state.setProperty (Names::selectedVelocityPattern, pattern.isNotEmpty() ? pattern : juce::String ("None"), nullptr);
    state.setProperty (Names::timingParadigm, (int) engine.getTimingParadigm(), nullptr);
    state.setProperty (Names::pluginScale, (double) settings.pluginScale, nullptr);
    state.setProperty (Names::swingAmount, (double) engine.getSwingAmount(), nullptr);
    state.setProperty (Names::velocityDepth, (double) engine.getVelocityDepth(), nullptr);
    state.setProperty (Names::beatMagnetism, (double) engine.getBeatMagnetism(), nullptr);
    state.setProperty (Names::activeSteps, engine.getActiveStepCount(), nullptr);

    if (groove.has_value())
    {
        const auto total = groove->stepsPerBar * groove->bars;
        state.setProperty (Names::stepsPerBar, groove->stepsPerBar, nullptr);
        state.setProperty (Names::numBars, groove->bars, nullptr);
        state.setProperty (Names::totalSteps, total, nullptr);
        state.setProperty (Names::numSteps, total, nullptr);

        for (int step = 0; step < total; ++step)
        {
            const auto suffix = juce::String (step);
            state.setProperty (Names::stepVelocityPrefix + suffix, (double) groove->velocities[(size_t) step], nullptr);
            state.setProperty (Names::stepTimingPrefix + suffix, (double) groove->timings[(size_t) step], nullptr);
        }

        state.setProperty (Names::hasCustomGroove, true, nullptr);
        state.setProperty (Names::currentTemplate, settings.currentTemplate, nullptr);
        state.setProperty (Names::groupedBlockCount, (int) blocks.size(), nullptr);
    }
    else
    {
        state.setProperty (Names::hasCustomGroove, false, nullptr);
        state.setProperty (Names::currentTemplate, settings.currentTemplate, nullptr);
    }

    state.setProperty (Names::velocityPatternDepth, (double) patterns.getVelocityPatternDepth(), nullptr);
    state.setProperty (Names::selectedGroove2, settings.selectedGroove2, nullptr);
    state.setProperty (Names::selectedCombinationMethod, settings.selectedCombinationMethod, nullptr);

    // Mutes and the unmodulated steps came later than everything above; readers that predate
    // them ignore the attributes.
    if (groove.has_value())
    {
        state.setProperty (Names::mutedSteps, joinIndices (groove->mutedSteps), nullptr);
        state.setProperty (Names::unmodulatedVelocities, joinValues (groove->baseVelocities), nullptr);
        state.setProperty (Names::unmodulatedTimings, joinValues (groove->baseTimings), nullptr);
    }

    for (const auto& block : blocks)
        state.appendChild (createBlockTree (block), nullptr);

    return state;
}

void PluginState::write (const Settings& settings,
                         const LiveGrooveEditor& engine,
                         const VelocityPatterns& patterns,
                         juce::MemoryBlock& destination)
{
    if (const auto xml = createStateTree (settings, engine, patterns).createXml())
        StateChunk::write (*xml, destination);
}

std::optional<PluginState::Settings> PluginState::restore (const void* data, int sizeInBytes,
                                                           LiveGrooveEditor& engine,
                                                           VelocityPatterns& patterns)
{
    // Whatever the bytes hold, the edits before the restore are no longer the user's to undo, and
    // the rebuilding of the groove is none of theirs either.
    engine.clearUndoHistory();
    const LiveGrooveEditor::ScopedUnrecordedChanges unrecorded (engine);

    const auto xml = StateChunk::read (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
    {
        if (! startsWithOldHeader (data, sizeInBytes))
            engine.setTimingParadigm (Swingloom::SixteenthNotes);

        return {};
    }

    // The host must never see an exception; the sizes above are bounded, so only a failing
    // allocation could throw here, and the engine keeps whatever was restored up to it.
    try
    {
        return restoreFromElement (*xml, engine, patterns);
    }
    catch (const std::exception&)
    {
        return {};
    }
}
