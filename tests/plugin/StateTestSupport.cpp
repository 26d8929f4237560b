/*
 * Helpers for state tests, in two groups. One assembles chunks from raw parts, with no check that
 * they agree, so that tests can build broken ones. The other inspects a live editor: it copies the
 * published groove, then compares that copy, the editor's own blocks and modulation, the velocity
 * patterns and the settings with their allowed ranges, and reports the first value outside them.
 */
#include "StateTestSupport.h"

#include "model/editing/LiveGrooveEditor.h"
#include "patterns/VelocityPatterns.h"
#include "plugin/StateChunk.h"

#include <cmath>

namespace StateTests
{
    // Writes magic and length as little-endian integers, then the bytes as given. The length is
    // never compared with the bytes and no closing zero is added; a caller who wants one puts it
    // into the bytes.
    juce::MemoryBlock rawChunk (juce::uint32 magic, juce::int32 length, const std::string& bytes)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt (length);
        out.write (bytes.data(), bytes.size());
        return out.getMemoryBlock();
    }

    juce::MemoryBlock chunkFromText (const std::string& text)
    {
        // The length leaves out the added zero, as in a chunk from the real writer: 25 characters
        // give a length of 25 and a block of 34 bytes.
        return rawChunk (StateChunk::magic, (juce::int32) text.size(), text + '\0');
    }

    std::unique_ptr<GrooveTemplate> publishedCopy (const LiveGrooveEditor& engine)
    {
        // The reader stays in scope until the clone is made, and the caller then owns a copy that
        // does not depend on it. Null means that no groove is published.
        const GrooveTemplateManager::ScopedReader reader (engine.getTemplateManager());
        return reader.get() != nullptr ? reader->clone() : nullptr;
    }

    namespace
    {
        bool inRange (float value, float low, float high)
        {
            // Both ends are allowed; NaN and infinity fail whatever the bounds.
            return std::isfinite (value) && value >= low && value <= high;
        }
    }

    // Checks run in order and stop at the first failure, whose message carries the offending
    // values. The groove comes first because its step total bounds the later loops.
    testing::AssertionResult isPlayableAndInRange (const LiveGrooveEditor& engine,
                                                   const VelocityPatterns& patterns,
                                                   const PluginState::Settings& settings)
    {
        // One copy serves the whole check, so the sizes, steps and blocks read from it belong to
        // the same groove.
        const auto groove = publishedCopy (engine);

        if (groove == nullptr || ! groove->isPlayable())
            return testing::AssertionFailure() << "no playable groove is published";

        const auto total = groove->getTotalSteps();

        if (groove->getNumSteps() < 1 || groove->getNumSteps() > 256 || groove->getNumBars() < 1 || groove->getNumBars() > 8)
            return testing::AssertionFailure() << "size " << groove->getNumSteps() << " x " << groove->getNumBars();

        if (groove->getActiveSteps() < 1 || groove->getActiveSteps() > total)
            return testing::AssertionFailure() << "active steps " << groove->getActiveSteps() << " of " << total;

        for (int step = 0; step < total; ++step)
            if (! inRange (groove->getStepVelocities()[(size_t) step], 0.0f, 1.0f)
                || ! inRange (groove->getStepTimings()[(size_t) step], -0.5f, 0.5f))
                return testing::AssertionFailure() << "step " << step << ": velocity "
                                                   << groove->getStepVelocities()[(size_t) step] << ", timing "
                                                   << groove->getStepTimings()[(size_t) step];

        // Both copies of every block: the one that plays and the one the editor lists.
        auto blocks = engine.getGroupedBlocks();
        // blocks is a local copy, so appending the groove's blocks leaves the editor's list
        // untouched.
        blocks.insert (blocks.end(), groove->getGroupedBlocks().begin(), groove->getGroupedBlocks().end());

        // endStep is the last step covered, not one past it: with 16 steps, 15 passes and 16
        // fails.
        for (const auto& block : blocks)
            if (block.startStep < 0 || block.endStep >= total || block.subdivisions < 1 || block.subdivisions > 256
                || ! inRange (block.tension, -1.0f, 1.0f) || ! inRange (block.rotation, -1.0f, 1.0f)
                || ! inRange (block.velocity, 0.0f, 1.0f) || ! inRange (block.gate, 10.0f, 100.0f)
                || ! inRange (block.fade, -100.0f, 100.0f) || ! inRange (block.gridOffset, -0.5f, 0.5f)
                || block.envelopeType < 0 || block.envelopeType > 4)
                return testing::AssertionFailure() << "block " << block.id << " over " << block.startStep
                                                   << ".." << block.endStep << " is out of range";

        // Divisions count from 1, so zero is out of range and numTimingDivisions itself is valid.
        const auto division = (int) engine.getTimingParadigm();

        if (division < 1 || division > Swingloom::numTimingDivisions)
            return testing::AssertionFailure() << "division " << division;

        if (! inRange (engine.getSwingAmount(), -1.0f, 1.0f) || ! inRange (engine.getBeatMagnetism(), -1.0f, 1.0f)
            || ! inRange (engine.getVelocityDepth(), 0.0f, 2.0f))
            return testing::AssertionFailure() << "modulation " << engine.getSwingAmount() << ", "
                                               << engine.getVelocityDepth() << ", " << engine.getBeatMagnetism();

        // This depth ends at 1, unlike the editor's velocity depth above, which may reach 2.
        if (! inRange (patterns.getVelocityPatternDepth(), 0.0f, 1.0f))
            return testing::AssertionFailure() << "pattern depth " << patterns.getVelocityPatternDepth();

        if (! inRange (settings.pluginScale, 0.5f, 1.0f)
            || settings.selectedCombinationMethod < 0 || settings.selectedCombinationMethod > 28)
            return testing::AssertionFailure() << "scale " << settings.pluginScale << ", method "
                                               << settings.selectedCombinationMethod;

        return testing::AssertionSuccess();
    }
}
