#include "model/editing/LiveGrooveEditor.h"

#include "model/GrooveExpectations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>

// A host may save and restore the plug-in state on a thread of its own while the user edits on the
// message thread and the audio thread plays. scripts/tsan.sh runs these suites under
// ThreadSanitizer; worker threads only count, assertions stay on the test thread.

namespace
{
    /** What the editor window's swing knob does. */
    void turnSwingKnob (LiveGrooveEditor& editor, float swing)
    {
        editor.setSwingAmount (swing);
    }

    /** Counts a worker's rounds; the test thread keeps going until every worker has overlapped it
        for a while, however the threads happen to be scheduled. */
    struct Progress
    {
        std::atomic<bool> done { false };
        std::atomic<int> hostRounds { 0 };
        std::atomic<int> audioBlocks { 0 };

        bool bothUnderway() const  { return hostRounds >= 20 && audioBlocks >= 20; }
    };

    bool keepGoing (int round, const Progress& progress)
    {
        static constexpr int minimumRounds = 300;
        static constexpr int maximumRounds = 100000;
        return round < minimumRounds || (! progress.bothUnderway() && round < maximumRounds);
    }

    /** The audio thread's share: the sample rate in, the published groove read for a block. */
    std::future<bool> playUntilDone (LiveGrooveEditor& editor, Progress& progress)
    {
        return std::async (std::launch::async, [&editor, &progress]
        {
            for (int block = 0; ! progress.done; ++block, ++progress.audioBlocks)
            {
                editor.setSampleRate (block % 2 == 0 ? 44100.0 : 48000.0);
                const GrooveTemplateManager::ScopedReader reader (editor.getTemplateManager());

                if (reader.get() != nullptr && ! reader->isPlayable())
                    return false;
            }

            return true;
        });
    }

    bool inRange (float value, float low, float high)
    {
        return std::isfinite (value) && value >= low && value <= high;
    }
}

TEST (LiveGrooveEditorConcurrency, AStateRestoreSetsTheModulationWhileTheUserEdits)
{
    LiveGrooveEditor editor;
    std::atomic<int> grooveChanges { 0 };
    editor.onGrooveChanged = [&grooveChanges] { ++grooveChanges; };
    Progress progress;

    auto host = std::async (std::launch::async, [&editor, &progress]
    {
        float saved = 0.0f;

        for (int restores = 0; ! progress.done; ++restores, ++progress.hostRounds)
        {
            const auto x = (float) (restores % 21 - 10) / 10.0f;
            editor.setSwingAmount (x);
            editor.setBeatMagnetism (-x);
            editor.setVelocityDepth (1.0f + x);

            // A state save in between reads what the restore and the knobs wrote.
            saved += editor.getSwingAmount() + editor.getVelocityDepth() + editor.getBeatMagnetism()
                   + (float) editor.getTimingParadigm() + (float) editor.getActiveStepCount();
        }

        return std::isfinite (saved);
    });

    auto audio = playUntilDone (editor, progress);

    for (int round = 0; keepGoing (round, progress); ++round)
    {
        editor.editStep (round % 64, 0.5f, 0.1f);
        editor.commitEdit();
        editor.editMultipleSteps ({ 1, 2, round % 64 }, { 0.3f, 0.4f, 0.9f }, { 0.0f, 0.1f, -0.1f });
        turnSwingKnob (editor, (float) (round % 5) / 5.0f);
        editor.toggleStepMute (round % 48);

        if (round % 7 == 0)
            editor.undo();

        if (round % 11 == 0)
            editor.redo();

        if (round % 50 == 0)
            editor.setTimingParadigm (round % 100 == 0 ? Swingloom::SixteenthTriplets : Swingloom::SixteenthNotes);

        EXPECT_TRUE (inRange (editor.getSwingAmount(), -1.0f, 1.0f));
        EXPECT_TRUE (inRange (editor.getStepVelocity (round % 64), 0.0f, 1.0f));
    }

    progress.done = true;
    EXPECT_TRUE (host.get());
    EXPECT_TRUE (audio.get());
    EXPECT_TRUE (progress.bothUnderway());
    EXPECT_GT (grooveChanges.load(), 0);
    EXPECT_TRUE (inRange (editor.getVelocityDepth(), 0.0f, 2.0f));
    EXPECT_TRUE (inRange (editor.getBeatMagnetism(), -1.0f, 1.0f));
    EXPECT_GT (editor.getSampleRate(), 0.0);
}

TEST (LiveGrooveEditorConcurrency, AStateRestoreRebuildsBlocksWhileTheEditorComesAndGoes)
{
    struct CountingListener : juce::MessageListener
    {
        void handleMessage (const juce::Message&) override  { ++received; }
        int received = 0;
    };

    LiveGrooveEditor editor;
    CountingListener listener;
    Progress progress;

    // The restore rebuilds every stored block: clear, switch the division, then create, shape and
    // offset each block, as the processor does.
    auto host = std::async (std::launch::async, [&editor, &progress]
    {
        for (; ! progress.done; ++progress.hostRounds)
        {
            editor.clearAllBlocks();
            editor.setTimingParadigm (Swingloom::SixteenthNotes);

            for (int first = 0; first < 60; first += 6)
            {
                const auto id = editor.createGroupedBlock ({ first, first + 2, first + 3 });

                if (id < 0)
                    return false;

                editor.updateGroupedBlock (id, 5, 0.3f, 0.1f, 80.0f, -20.0f, GroupedBlock::SCurve);
                editor.setBlockGridOffset (id, 0.1f);
            }
        }

        return true;
    });

    auto audio = playUntilDone (editor, progress);

    // The main panel opens and closes, and reads the list between.
    for (int round = 0; keepGoing (round, progress); ++round)
    {
        editor.setBlockListener (round % 2 == 0 ? &listener : nullptr);

        for (const auto& block : editor.getGroupedBlocks())
            EXPECT_GE (block.id, 1000);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    progress.done = true;
    EXPECT_TRUE (host.get());
    EXPECT_TRUE (audio.get());
    EXPECT_TRUE (progress.bothUnderway());

    editor.setBlockListener (nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// A restore on a host thread may call a modulation setter while the message thread loads a groove,
// which resets the modulation to neutral. Whichever comes second must win in both places, the
// value read back and the groove that plays: a setter that stored its value before waiting for the
// load played it while reading back neutral.
TEST (LiveGrooveEditorConcurrency, AModulationSetterWaitingForALoadKeepsItsValueAndItsEffect)
{
    struct Case
    {
        const char* name;
        void (LiveGrooveEditor::*set) (float);
        float (LiveGrooveEditor::*get)() const noexcept;
        float value;
    };

    const Case cases[] = {
        { "swing", &LiveGrooveEditor::setSwingAmount, &LiveGrooveEditor::getSwingAmount, 0.5f },
        { "beat magnetism", &LiveGrooveEditor::setBeatMagnetism, &LiveGrooveEditor::getBeatMagnetism, 0.5f },
        { "velocity depth", &LiveGrooveEditor::setVelocityDepth, &LiveGrooveEditor::getVelocityDepth, 1.5f },
    };

    GrooveTemplate source;

    for (int i = 0; i < source.getTotalSteps(); ++i)
    {
        source.setStepVelocity (i, 0.3f + 0.1f * (float) (i % 7));
        source.setStepTiming (i, 0.02f * (float) (i % 5) - 0.04f);
    }

    const auto publishedCopy = [] (const LiveGrooveEditor& e)
    {
        const GrooveTemplateManager::ScopedReader reader (e.getTemplateManager());
        return reader->clone();
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LiveGrooveEditor editor, reference;
        reference.loadGrooveForEditing (source);
        (reference.*c.set) (c.value);

        std::future<void> setter;

        // An operation of the engine holds its lock while the setter arrives on another thread.
        editor.changeEditingGroove ("Hold the lock", [&] (GrooveTemplate&)
        {
            setter = std::async (std::launch::async, [&editor, &c] { (editor.*c.set) (c.value); });

            // Time for the setter to reach the lock; one that stores first shows it at once.
            for (int waited = 0; waited < 100 && (editor.*c.get)() != c.value; ++waited)
                juce::Thread::sleep (1);

            editor.loadGrooveForEditing (source);
        });

        setter.get();
        EXPECT_EQ ((editor.*c.get)(), c.value);
        expectSameContent (*publishedCopy (editor), *publishedCopy (reference));
    }
}
