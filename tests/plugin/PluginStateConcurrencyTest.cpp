/*
 * Runs state restores and saves on a second thread while the test's own thread edits the same
 * objects, once on a bare engine with a third thread reading the groove, and once through the
 * whole processor. Two prepared states are restored in turn, so the groove keeps changing under
 * the edits. The restoring thread has a fixed number of rounds and then raises an atomic flag,
 * which ends the other loops.
 */
#include "StateTestSupport.h"

#include "model/editing/LiveGrooveEditor.h"
#include "patterns/PatternTestSupport.h"
#include "plugin/PluginState.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "plugin/VelocityPatternApplier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    /** Two different states to restore in turn: a swung triplet groove with blocks and mutes, and
        a plain one with a velocity depth and a pattern depth. */
    std::vector<juce::MemoryBlock> makeStates (const VelocityPatterns& patterns)
    {
        std::vector<juce::MemoryBlock> states (2);

        LiveGrooveEditor first;
        first.setTimingParadigm (Swingloom::EighthTriplets);
        first.editMultipleSteps ({ 0, 4, 9 }, { 1.0f, 0.3f, 0.6f }, { 0.1f, -0.2f, 0.0f });
        first.toggleStepMute (5);
        first.setSwingAmount (0.4f);
        first.updateGroupedBlock (first.createGroupedBlock ({ 12, 13, 14 }), 4, 0.2f, 0.1f, 60.0f, 20.0f, 2);
        PluginState::write ({ "First", "", 3, 0.75f }, first, patterns, states[0]);

        LiveGrooveEditor second;
        second.setVelocityDepth (1.5f);
        second.setActiveStepCount (20);
        second.changeEditingGroove ("Basic Accent", [] (GrooveTemplate& groove) { groove.restoreVelocityPatternID ("Basic Accent"); });
        PluginState::write ({ "Second", "First", 0, 1.0f }, second, patterns, states[1]);

        return states;
    }
}

// The host may save and restore on a thread of its own while the message thread edits the same
// groove and the audio thread plays it.
TEST (PluginStateConcurrency, SaveAndRestoreOnAHostThreadWhileTheMessageThreadEditsAndTheAudioThreadPlays)
{
    LiveGrooveEditor engine;
    const auto patterns = PatternTests::buildQuietly();
    const auto states = makeStates (*patterns);
    std::atomic<bool> hostDone { false };

    std::thread host ([&]
    {
        for (int round = 0; round < 60; ++round)
        {
            // Even rounds restore the triplet state and odd rounds the plain one, so 60 rounds
            // restore 30 of each.
            const auto& state = states[(size_t) round % states.size()];
            PluginState::restore (state.getData(), (int) state.getSize(), engine, *patterns);

            juce::MemoryBlock saved;
            // The result is discarded: the write is here to read the engine while the other
            // threads use it.
            PluginState::write ({}, engine, *patterns, saved);
        }

        hostDone = true;
    });

    std::thread audio ([&]
    {
        while (! hostDone)
        {
            // A new reader per pass picks up the groove current at that moment. The step count and
            // both arrays come through this one reader, so the loop bound belongs to the groove
            // being indexed.
            const GrooveTemplateManager::ScopedReader reader (engine.getTemplateManager());

            if (reader.get() != nullptr)
            {
                auto sum = 0.0f;

                for (int step = 0; step < reader->getTotalSteps(); ++step)
                    sum += reader->getStepVelocities()[(size_t) step] + reader->getStepTimings()[(size_t) step];

                // One NaN or infinity in the steps makes the whole sum non-finite, so a single
                // check covers the pass.
                EXPECT_TRUE (std::isfinite (sum));
            }
        }
    });

    for (int round = 0; ! hostDone; ++round)
    {
        // The differing moduli vary the mix of edits: round 7 applies "Basic Accent", edits step
        // 7, toggles its mute, sets swing 0.2 and depth 1.0, and sets the division too.
        VelocityPatternApplier::apply (round % 3 == 0 ? "None" : "Basic Accent", engine, *patterns);
        engine.editMultipleSteps ({ round % 40 }, { 0.5f }, { 0.1f });
        engine.toggleStepMute (round % 30);
        engine.setSwingAmount ((float) (round % 5) * 0.1f);
        engine.setVelocityDepth (0.5f + (float) (round % 3) * 0.5f);

        // A restore can fall between creating the block and updating it.
        if (const auto id = engine.createGroupedBlock ({ 40, 41 }); id > 0)
            engine.updateGroupedBlock (id, 3, 0.0f, 0.0f, 80.0f, 0.0f, 0);

        if (round % 7 == 0)
            engine.setTimingParadigm (Swingloom::SixteenthNotes);

        EXPECT_TRUE (std::isfinite (patterns->getVelocityPatternDepth()));
    }

    // Both threads hold references to this function's locals and must be joined before it returns.
    // An ASSERT in the loop above could return early and destroy a joinable thread, which
    // terminates the program.
    host.join();
    audio.join();

    // Edits may follow the last restore, so the outcome is checked for valid ranges, not for exact
    // values.
    EXPECT_TRUE (StateTests::isPlayableAndInRange (engine, *patterns, {}));
}

// The processor's own settings travel with the state: a restore on a host thread writes them while
// the editor's selectors write and read them on the message thread.
TEST (PluginStateConcurrency, TheProcessorsSettingsAreRestoredOnAHostThreadWhileTheEditorUsesThem)
{
    PulseWeaverAudioProcessor processor;
    const auto states = makeStates (*processor.getVelocityPatterns());
    processor.setStateInformation (nullptr, 0);
    std::atomic<bool> hostDone { false };

    std::thread host ([&]
    {
        for (int round = 0; round < 40; ++round)
        {
            const auto& state = states[(size_t) round % states.size()];
            processor.setStateInformation (state.getData(), (int) state.getSize());

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
        }

        hostDone = true;
    });

    for (int round = 0; ! hostDone; ++round)
    {
        processor.loadTemplate (round % 2 == 0 ? "Swing67" : "Straight");
        processor.applyVelocityPattern (round % 3 == 0 ? "None" : "Basic Accent");
        // Runs from 8 to 57 steps, then starts again at 8 in round 50.
        processor.setActiveSteps (8 + round % 50);

        processor.changeSettings ([round] (PluginState::Settings& s)
        {
            // Round 20 gives "Swing55" and method 20.
            s.selectedGroove2 = "Swing" + juce::String (51 + round % 16);
            s.selectedCombinationMethod = round % 29;
        });

        // Joining the names reads the characters of both while a restore may be replacing them.
        const auto shown = processor.getSettings().currentTemplate + processor.getVelocityPattern();

        EXPECT_TRUE (shown.isNotEmpty());
    }

    host.join();
    // Gives messages still queued 20 ms to be delivered while the processor exists.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
