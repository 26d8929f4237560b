#pragma once

#include "model/groove/GrooveTemplate.h"
#include "plugin/PluginState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class LiveGrooveEditor;
class VelocityPatterns;

namespace StateTests
{
    /** A chunk with the given header fields followed by the bytes as they are. */
    juce::MemoryBlock rawChunk (juce::uint32 magic, juce::int32 length, const std::string& bytes);

    /** A well-formed chunk around the text (length and closing zero included). */
    juce::MemoryBlock chunkFromText (const std::string& text);

    /** A copy of the engine's published groove, every field included. */
    std::unique_ptr<GrooveTemplate> publishedCopy (const LiveGrooveEditor& engine);

    /** Success when the engine plays a groove the audio thread can use and every number the
        state feeds (steps, modulation, blocks, pattern depth, settings) is finite and in range. */
    testing::AssertionResult isPlayableAndInRange (const LiveGrooveEditor& engine,
                                                   const VelocityPatterns& patterns,
                                                   const PluginState::Settings& settings);
}
