/*
 * Plays a changed groove in a hosted plug-in instance, saves that instance's state and expects a
 * second instance given the saved state to produce the same events at the same positions.
 * changedGrooveChunk() writes the chunk, hostStateHolding() wraps it for the host,
 * componentStateIn() unwraps what comes back and play() collects the events. A second test sends a
 * damaged chunk down the same path and expects the default grid. Both tests restore the state
 * before they play, so the events show what the restore did.
 */
#include "host/PluginHost.h"

#include "model/editing/LiveGrooveEditor.h"
#include "patterns/PatternTestSupport.h"
#include "plugin/PluginState.h"
#include "plugin/StateChunk.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int samplesPerStep = 6000;            // a sixteenth at 120 beats per minute
    constexpr int cycle = 16 * samplesPerStep;      // one bar of 16 active steps
    constexpr int maxBlockSize = 1024;              // the largest block play() hands over

    /** A one-bar groove that sounds unlike the default grid: an accent, a muted step, a late quiet
        step and a faded block of three hits. */
    juce::MemoryBlock changedGrooveChunk()
    {
        LiveGrooveEditor engine;
        // Step 5 gets velocity 0.3 and timing 0.25, a quarter of a step late; the first test looks
        // for exactly these values.
        engine.editMultipleSteps ({ 0, 5, 9 }, { 1.0f, 0.3f, 0.5f }, { 0.0f, 0.25f, 0.0f });
        engine.toggleStepMute (2);
        engine.setActiveStepCount (16);
        engine.updateGroupedBlock (engine.createGroupedBlock ({ 8, 9, 10, 11 }), 3, 0.0f, 0.0f, 80.0f, 40.0f, 0);

        juce::MemoryBlock chunk;
        PluginState::write ({ "Changed", "", 0, 1.0f }, engine, *PatternTests::buildQuietly(), chunk);
        return chunk;
    }

    /** The state as JUCE's VST3 hosting keeps it: the component's state, base64, in an XML chunk. */
    juce::MemoryBlock hostStateHolding (const juce::MemoryBlock& componentState)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (state, hostState);
        return hostState;
    }

    /** The component's own state inside the host's (the plug-in's chunk, then the framework's
        private data). */
    juce::MemoryBlock componentStateIn (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock componentState;

        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (const auto* component = xml->getChildByName ("IComponent"))
                componentState.fromBase64Encoding (component->getAllSubText());

        return componentState;
    }

    std::vector<HostedMidiEvent> play (PluginHost& host)
    {
        // Four cycles are 384000 samples. The mixed block sizes let hits fall at different places
        // within a block, and none exceeds the maxBlockSize given to createInstance().
        return host.run (4 * cycle, { 512, 480, maxBlockSize, 64 });
    }

    bool hasNoteOnAt (const std::vector<HostedMidiEvent>& events, juce::int64 position, int velocity)
    {
        // The position must match to the sample, with no tolerance.
        return std::any_of (events.begin(), events.end(), [&] (const HostedMidiEvent& e)
        {
            return e.samplePosition == position && e.message.isNoteOn() && e.message.getVelocity() == velocity;
        });
    }

    bool hasNoteOnAt (const std::vector<HostedMidiEvent>& events, juce::int64 position)
    {
        return std::any_of (events.begin(), events.end(), [&] (const HostedMidiEvent& e)
        {
            return e.samplePosition == position && e.message.isNoteOn();
        });
    }
}

TEST (StateRoundTrip, AFreshInstancePlaysTheSavedGrooveNoteForNote)
{
    PluginHost original;
    ASSERT_TRUE (original.createInstance (sampleRate, maxBlockSize)) << original.getLastError();
    original.setState (hostStateHolding (changedGrooveChunk()));
    const auto heard = play (original);

    // The restored groove is what plays, in every cycle.
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_TRUE (hasNoteOnAt (heard, c * cycle, 127)) << "cycle " << c;
        EXPECT_FALSE (hasNoteOnAt (heard, c * cycle + 2 * samplesPerStep)) << "muted, cycle " << c;
        // In cycle 0 this is 5 * 6000 + 1500 = 31500, with velocity 38, since 0.3 * 127 = 38.1 is
        // truncated.
        EXPECT_TRUE (hasNoteOnAt (heard, c * cycle + 5 * samplesPerStep + samplesPerStep / 4, (int) (0.3f * 127))) << "cycle " << c;
        EXPECT_TRUE (hasNoteOnAt (heard, c * cycle + 8 * samplesPerStep)) << "the block's first hit, cycle " << c;
    }

    // The plug-in saves what it plays, in its own chunk with the multi-line text.
    const auto saved = original.getState();
    const auto chunk = componentStateIn (saved);
    // The text is read from byte 8 on, so a shorter chunk has to stop the test here, before the
    // size minus 8 can turn negative.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (std::string (static_cast<const char*> (chunk.getData()), 4), "VC2!");
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 8);
    EXPECT_TRUE (text.contains ("\r\n  <GroupedBlock id=")) << text;
    const auto xml = StateChunk::read (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("currentTemplate"), "Changed");
    EXPECT_EQ (xml->getStringAttribute ("mutedSteps"), "2");

    PluginHost fresh;
    ASSERT_TRUE (fresh.createInstance (sampleRate, maxBlockSize)) << fresh.getLastError();
    fresh.setState (saved);
    const auto heardAgain = play (fresh);

    // The loop below indexes both lists by the first one's size, so a difference in length must
    // end the test.
    ASSERT_EQ (heardAgain.size(), heard.size());

    for (size_t i = 0; i < heard.size(); ++i)
    {
        EXPECT_EQ (heardAgain[i].samplePosition, heard[i].samplePosition) << i;
        // The description puts the message into words, so a mismatch prints readably.
        EXPECT_EQ (heardAgain[i].message.getDescription(), heard[i].message.getDescription()) << i;
    }
}

TEST (StateRoundTrip, ADamagedStateLeavesTheInstancePlayingTheDefaultGrid)
{
    PluginHost host;
    ASSERT_TRUE (host.createInstance (sampleRate, maxBlockSize)) << host.getLastError();

    auto chunk = changedGrooveChunk();
    // The chunk is damaged before hostStateHolding() encodes it, so the XML and base64 around it
    // stay well formed and the damage reaches the plug-in's own reader.
    chunk.setSize (chunk.getSize() / 2);
    static_cast<char*> (chunk.getData())[40] = '<';
    host.setState (hostStateHolding (chunk));

    const auto heard = play (host);

    // The 64 steps are the four cycles of 16 that play() runs. The expected velocity is 101, from
    // 0.8 * 127 = 101.6 truncated.
    for (int step = 0; step < 64; ++step)
        EXPECT_TRUE (hasNoteOnAt (heard, step * samplesPerStep, (int) (0.8f * 127))) << step;
}
