/*
 * Runs a whole processor through loading, editing, undo, combining and state saving, and checks
 * what arrives in the engine, the settings and the pending-change mask. The tests that check
 * notices empty the mask with takePendingChanges(), act, and compare the bits raised since. Taking
 * the mask also clears it, so a take left out lets the bits of the preparation leak into the next
 * check. The state tests go by the saved block instead, and one restores it into a second
 * processor.
 */
#include "StateTestSupport.h"

#include "plugin/PluginState.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "plugin/StateChunk.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // Gives a change type its place in the mask: type 3 becomes 1 << 3 = 8. The 1 is widened
    // before the shift so that types above 31 fit as well.
    constexpr juce::uint64 bit (GrooveChangeMessage::ChangeType type) { return (juce::uint64) 1 << (int) type; }

    /** A processor whose change notices are read straight from its pending-change mask (no
        listener is registered, so they wait there). */
    class GrooveFacadeTest : public testing::Test
    {
    protected:
        GrooveFacadeTest()
        {
            // Drops whatever building the processor has announced, so that each test starts from
            // an empty mask.
            processor.takePendingChanges();
        }

        LiveGrooveEditor& engine() { return *processor.getLiveGrooveEditor(); }

        // Hands out a copy, so a groove taken before an action can still be compared after the
        // engine has moved on.
        std::unique_ptr<GrooveTemplate> published() { return StateTests::publishedCopy (engine()); }

        void addGroove (const juce::String& name, Swingloom::TimingDivision division, float velocity)
        {
            // The division is set before the steps are counted because it decides how many there
            // are: eighth triplets give 12 * 4 = 48, sixteenths 64.
            auto groove = std::make_unique<GrooveTemplate>();
            groove->setTimingDivision (division);

            for (int step = 0; step < groove->getTotalSteps(); ++step)
                groove->setStepVelocity (step, velocity);

            // Left without a category on purpose, which the fallback to "User Creations" needs.
            // Ownership then passes to the library, and the notices of adding are thrown away.
            groove->setCategoryName ({});
            processor.getTemplateLibrary().addTemplate (name, std::move (groove));
            processor.takePendingChanges();
        }

        juce::String currentTemplate()
        {
            return processor.getSettings().currentTemplate;
        }

        // Asks the processor rather than the settings, because the pattern belongs to the groove
        // that plays and changes with undo and loads.
        juce::String playingPattern()
        {
            return processor.getVelocityPattern();
        }

        // Runs the message loop for 20 ms so that posted callbacks are delivered; without it they
        // would stay queued during the test.
        static void pumpMessages()
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        PulseWeaverAudioProcessor processor;
    };
}

//==============================================================================
// Loading.

TEST_F (GrooveFacadeTest, LoadingAGrooveGivesTheEngineItsStepsWithNeutralModulation)
{
    // Each value is moved off neutral and a block is added, so that the load has something to
    // reset.
    engine().setSwingAmount (0.5f);
    engine().setVelocityDepth (1.5f);
    engine().setBeatMagnetism (-0.5f);
    engine().createGroupedBlock ({ 2, 3 });
    processor.takePendingChanges();

    EXPECT_TRUE (processor.loadTemplate ("Swing67"));

    const auto groove = published();
    EXPECT_EQ (groove->getNumSteps(), 16);
    EXPECT_EQ (groove->getNumBars(), 4);
    EXPECT_EQ (engine().getActiveStepCount(), 64);

    // Even steps are on the grid and odd ones a third late: step 2 expects 0, step 3 expects 1/3.
    for (int step = 0; step < 64; ++step)
        EXPECT_FLOAT_EQ (groove->getStepTiming (step), step % 2 == 0 ? 0.0f : 1.0f / 3.0f) << step;

    EXPECT_EQ (engine().getSwingAmount(), 0.0f);
    EXPECT_EQ (engine().getVelocityDepth(), 1.0f);
    EXPECT_EQ (engine().getBeatMagnetism(), 0.0f);
    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    EXPECT_TRUE (groove->getGroupedBlocks().empty());
    EXPECT_EQ (currentTemplate(), "Swing67");
    // Equality, not a bit test: these three notices and no others. The division notice belongs to
    // a load even when the grid stays at sixteenths.
    EXPECT_EQ (processor.takePendingChanges(),
               bit (GrooveChangeMessage::TemplateLoaded) | bit (GrooveChangeMessage::GrooveChanged)
                   | bit (GrooveChangeMessage::TimingParadigmChanged));
}

TEST_F (GrooveFacadeTest, LoadingSwitchesToTheGroovesDivisionAndKeepsTheLibrarysGrooveAsItWas)
{
    addGroove ("Triplet Feel", Swingloom::EighthTriplets, 0.4f);
    addGroove ("Odd Division", (Swingloom::TimingDivision) 99, 0.6f);

    EXPECT_TRUE (processor.loadTemplate ("Triplet Feel"));
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::EighthTriplets);
    EXPECT_EQ (published()->getNumSteps(), 12);
    // Step 47 is the last of the triplet groove's 48, so the velocities have arrived right to the
    // end.
    EXPECT_FLOAT_EQ (published()->getStepVelocity (47), 0.4f);

    // Edits the groove that plays and then reads the library's: the engine must work on its own
    // copy, or each edit would alter the stored groove.
    engine().editMultipleSteps ({ 0 }, { 1.0f }, { 0.0f });
    EXPECT_FLOAT_EQ (processor.getTemplateLibrary().getTemplate ("Triplet Feel")->getStepVelocity (0), 0.4f);

    // A division outside the known ones counts as sixteenth notes, in the engine too.
    EXPECT_TRUE (processor.loadTemplate ("Odd Division"));
    EXPECT_EQ (engine().getTimingParadigm(), Swingloom::SixteenthNotes);
    EXPECT_FLOAT_EQ (published()->getStepVelocity (0), 0.6f);
}

TEST_F (GrooveFacadeTest, LoadingIntoTheSameDivisionStillRebuildsAndAnnouncesIt)
{
    const auto block = engine().createGroupedBlock ({ 4, 5 });
    ASSERT_GT (block, 0);
    processor.takePendingChanges();

    EXPECT_TRUE (processor.loadTemplate ("Straight"));
    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    EXPECT_NE (processor.takePendingChanges() & bit (GrooveChangeMessage::TimingParadigmChanged), 0u);
}

TEST_F (GrooveFacadeTest, ALoadedGrooveStartsFromAnUnmutedGridNotTheMutesOfTheGrooveBefore)
{
    // Collects the muted steps from a new copy on each call, so it can be asked before and after a
    // load.
    const auto mutedSteps = [this]
    {
        std::vector<int> muted;
        const auto groove = published();

        for (int step = 0; step < groove->getTotalSteps(); ++step)
            if (groove->isStepMuted (step))
                muted.push_back (step);

        return muted;
    };

    // The same division and another: the grid is laid afresh in both.
    for (const auto* name : { "Straight", "Swing67" })
    {
        engine().toggleStepMute (3);
        engine().toggleStepMute (40);
        // Also guards the second round: toggling would unmute steps 3 and 40 if the first load had
        // left them muted.
        ASSERT_EQ (mutedSteps(), (std::vector<int> { 3, 40 }));

        EXPECT_TRUE (processor.loadTemplate (name));
        EXPECT_TRUE (mutedSteps().empty()) << name << " plays every step";
    }
}

TEST_F (GrooveFacadeTest, AnUnknownNameChangesNothing)
{
    // Gives the groove a value that no reset would produce, so that "changed nothing" can be told
    // from "went back to the start".
    engine().editMultipleSteps ({ 0 }, { 0.3f }, { 0.1f });
    processor.takePendingChanges();

    EXPECT_FALSE (processor.loadTemplate ("No Such Groove"));
    EXPECT_EQ (processor.takePendingChanges(), 0u);
    EXPECT_EQ (currentTemplate(), "Default");
    EXPECT_FLOAT_EQ (published()->getStepVelocity (0), 0.3f);
}

TEST_F (GrooveFacadeTest, CategoryNamesFallBackToUserCreations)
{
    addGroove ("Uncategorised", Swingloom::SixteenthNotes, 0.5f);

    EXPECT_EQ (processor.getTemplateCategoryName ("Straight"), "Basic Patterns");
    EXPECT_EQ (processor.getTemplateCategoryName ("Uncategorised"), "User Creations");
    EXPECT_EQ (processor.getTemplateCategoryName ("No Such Groove"), "User Creations");
}

//==============================================================================
// Editing.

TEST_F (GrooveFacadeTest, ActiveStepsAreClampedAndAnnouncedTwice)
{
    // The range is 1 to 64, the full grid: 0 and -5 rise to 1, 1000 drops to 64, and 12 passes
    // unchanged.
    const struct
    {
        int requested;
        int expected;
    } cases[] = { { 0, 1 }, { 1000, 64 }, { 12, 12 }, { -5, 1 } };

    for (const auto& c : cases)
    {
        processor.setActiveSteps (c.requested);

        EXPECT_EQ (processor.getActiveSteps(), c.expected) << c.requested;
        // The first notice is there at once. It has to be taken before the messages run, because
        // the second sets the same bit and the two would merge into one.
        EXPECT_EQ (processor.takePendingChanges(), bit (GrooveChangeMessage::GrooveChanged)) << c.requested;

        pumpMessages();
        EXPECT_EQ (processor.takePendingChanges(), bit (GrooveChangeMessage::GrooveChanged)) << "the posted second notice";
    }
}

TEST_F (GrooveFacadeTest, ThePostedNoticeOutlivesNoProcessor)
{
    auto shortLived = std::make_unique<PulseWeaverAudioProcessor>();
    // Leaves the second notice in the queue, so that it comes due only after the processor is
    // gone.
    shortLived->setActiveSteps (8);
    shortLived.reset();

    pumpMessages();
    // There is no value to compare: a notice that still reached for the destroyed processor would
    // do its damage while the messages ran.
    SUCCEED();
}

TEST_F (GrooveFacadeTest, UndoAndRedoKeepTheLiveModulation)
{
    processor.undoEdit();
    processor.redoEdit();
    EXPECT_EQ (processor.takePendingChanges(), 0u) << "nothing to undo or redo";

    engine().setSwingAmount (0.4f);
    const auto swungTiming = published()->getStepTiming (1);
    // Without a real shift here, the later check that the swing survives the undo would prove
    // nothing.
    ASSERT_GT (swungTiming, 0.0f);
    engine().editStep (1, 0.3f, 0.0f);
    // The commit closes the edit as one undo step, which is what undoEdit() takes back.
    engine().commitEdit();
    processor.takePendingChanges();

    processor.undoEdit();
    // 0.8 is the velocity the step had before the edit.
    EXPECT_FLOAT_EQ (published()->getStepVelocity (1), 0.8f);
    EXPECT_FLOAT_EQ (published()->getStepTiming (1), swungTiming) << "the swing stays applied";
    EXPECT_EQ (processor.takePendingChanges(), bit (GrooveChangeMessage::GrooveChanged));

    processor.redoEdit();
    EXPECT_FLOAT_EQ (published()->getStepVelocity (1), 0.3f);
    EXPECT_EQ (processor.takePendingChanges(), bit (GrooveChangeMessage::GrooveChanged));
}

// A load, a combination or a failed load's division switch is one undo step that brings back the
// name with the groove and is announced as a load is; a load is not itself announced again.
TEST_F (GrooveFacadeTest, UndoingAReplacementBringsBackTheNameAndAnnouncesItAsALoad)
{
    struct Replacement
    {
        const char* name;
        std::function<void()> replace;
    };

    addGroove ("Triplet Feel", Swingloom::EighthTriplets, 0.4f);

    const Replacement replacements[] = {
        { "load", [this] { EXPECT_TRUE (processor.loadTemplate ("Triplet Feel")); } },
        { "combination", [this] { processor.combineGrooves ("Swing58", "Swing62", 1); } },
    };

    for (const auto& r : replacements)
    {
        SCOPED_TRACE (r.name);
        // Loaded anew on each pass, since the pass before ends on another history. The committed
        // edit then makes the groove differ from the library's Swing58, so the undo must restore
        // the worked groove and not just load the name again.
        ASSERT_TRUE (processor.loadTemplate ("Swing58"));
        engine().editStep (3, 0.2f, 0.1f);
        engine().commitEdit();
        const auto worked = published();
        processor.takePendingChanges();

        r.replace();
        const auto replacedName = currentTemplate();
        // If the name had stayed the same, finding "Swing58" after the undo would say nothing.
        ASSERT_NE (replacedName, "Swing58");
        processor.takePendingChanges();

        processor.undoEdit();
        EXPECT_EQ (currentTemplate(), "Swing58");
        EXPECT_EQ (published()->getStepVelocities(), worked->getStepVelocities());
        EXPECT_EQ (processor.takePendingChanges(), bit (GrooveChangeMessage::TemplateLoaded) | bit (GrooveChangeMessage::GrooveChanged)
                                                   | bit (GrooveChangeMessage::TimingParadigmChanged));

        processor.redoEdit();
        EXPECT_EQ (currentTemplate(), replacedName);
        EXPECT_NE (processor.takePendingChanges() & bit (GrooveChangeMessage::TemplateLoaded), 0u);

        // The redo put the replacement back, so the first undo removes it and the second removes
        // the step edit. Step 3 is then at the library's velocity again instead of 0.2.
        processor.undoEdit();
        processor.undoEdit();
        EXPECT_FLOAT_EQ (published()->getStepVelocity (3), processor.getTemplateLibrary().getTemplate ("Swing58")->getStepVelocity (3))
            << "the step edit before the replacement undoes on the groove it was made on";
    }
}

TEST_F (GrooveFacadeTest, ClearingTheGroupedBlocksEmptiesTheListAndAnnouncesIt)
{
    engine().createGroupedBlock ({ 1, 2 });
    engine().createGroupedBlock ({ 6 });
    processor.takePendingChanges();

    processor.clearAllGroupedBlocks();

    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    EXPECT_EQ (processor.takePendingChanges(), bit (GrooveChangeMessage::GrooveChanged));
}

TEST_F (GrooveFacadeTest, AppliedPatternsAreRecordedAndAnnounced)
{
    // Takes whichever pattern comes first, so the test depends on no particular name but needs at
    // least one pattern to exist.
    const auto& [id, pattern] = *processor.getVelocityPatterns()->getPatterns().begin();

    processor.applyVelocityPattern (pattern->name);
    EXPECT_EQ (playingPattern(), pattern->name);
    EXPECT_EQ (published()->getVelocityPatternID(), pattern->name);
    EXPECT_NE (processor.takePendingChanges() & bit (GrooveChangeMessage::GrooveChanged), 0u);

    // An unknown name is ignored: the pattern that plays stays, and no notice is raised.
    processor.applyVelocityPattern ("No Such Pattern");
    EXPECT_EQ (playingPattern(), pattern->name);
    EXPECT_EQ (processor.takePendingChanges(), 0u);

    // An empty name, unlike an unknown one, removes the pattern and sets all 64 steps back to 0.8.
    processor.applyVelocityPattern ({});
    EXPECT_TRUE (playingPattern().isEmpty());
    EXPECT_EQ (published()->getStepVelocities(), std::vector<float> (64, 0.8f));
    EXPECT_NE (processor.takePendingChanges() & bit (GrooveChangeMessage::GrooveChanged), 0u);
}

TEST_F (GrooveFacadeTest, ThePlayingPatternIsTheOneTheGrooveThatPlaysCarries)
{
    const auto& pattern = processor.getVelocityPatterns()->getPatterns().begin()->second;
    ASSERT_TRUE (processor.loadTemplate ("Swing58"));
    processor.applyVelocityPattern (pattern->name);
    ASSERT_EQ (playingPattern(), pattern->name);

    // Each step names the pattern of the groove it leaves playing.
    const struct
    {
        const char* what;
        std::function<void()> step;
        bool patterned;
    } steps[] = {
        { "undo of the pattern",           [this] { processor.undoEdit(); },                   false },
        { "redo of the pattern",           [this] { processor.redoEdit(); },                   true },
        { "a load of a groove without one", [this] { processor.loadTemplate ("Swing62"); },   false },
        { "undo of the load",              [this] { processor.undoEdit(); },                   true },
        { "a division switch",             [this] { processor.getLiveGrooveEditor()->setTimingParadigm (Swingloom::EighthNotes); }, false },
        { "undo of the switch",            [this] { processor.undoEdit(); },                   true },
        { "a combination",                 [this] { processor.combineGrooves ("Swing58", "Swing62", 1); }, false },
        { "undo of the combination",       [this] { processor.undoEdit(); },                   true },
    };

    for (const auto& s : steps)
    {
        s.step();
        EXPECT_EQ (playingPattern(), s.patterned ? pattern->name : juce::String()) << s.what;
    }
}

//==============================================================================
// State.

TEST_F (GrooveFacadeTest, NothingIsSavedBeforeTheWriterIsOn)
{
    // The 9 bytes are the letters without the terminator. They must survive, so the call may
    // neither write to nor empty the block.
    juce::MemoryBlock block ("untouched", 9);
    processor.getStateInformation (block);

    EXPECT_EQ (block, juce::MemoryBlock ("untouched", 9));
}

TEST_F (GrooveFacadeTest, AnyRestoreSwitchesTheWriterOn)
{
    // Three bytes that hold no readable state. The attempt alone turns saving on, and the settings
    // keep their defaults, as the "Default" read back below shows.
    const juce::MemoryBlock junk ("\x01\x02\x03", 3);
    processor.setStateInformation (junk.getData(), (int) junk.getSize());

    EXPECT_TRUE (processor.stateRestored);
    EXPECT_TRUE (processor.stateReady);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = StateChunk::read (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("currentTemplate"), "Default");
}

TEST_F (GrooveFacadeTest, ARestoreSetsTheSettingsItCarries)
{
    {
        // These settings are made before the empty restore that follows, so finding them in the
        // saved state also shows that a restore without data leaves settings alone.
        processor.changeSettings ([&] (PluginState::Settings& s)
        {
            s.currentTemplate = "Mine";
            s.selectedGroove2 = "Swing51";
            s.selectedCombinationMethod = 12;
            s.pluginScale = 0.5f;
        });
    }

    processor.setStateInformation (nullptr, 0);     // switches the writer on
    const auto& pattern = processor.getVelocityPatterns()->getPatterns().begin()->second;
    processor.applyVelocityPattern (pattern->name);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    // A second processor starts from defaults, so matching values can only have come out of the
    // saved block.
    PulseWeaverAudioProcessor other;
    other.setStateInformation (saved.getData(), (int) saved.getSize());

    const auto restored = other.getSettings();
    EXPECT_EQ (restored.currentTemplate, "Mine");
    // The pattern was never put into the settings by this test; it is read from the groove the
    // second processor plays.
    EXPECT_EQ (other.getVelocityPattern(), pattern->name);
    EXPECT_EQ (restored.selectedGroove2, "Swing51");
    EXPECT_EQ (restored.selectedCombinationMethod, 12);
    EXPECT_EQ (restored.pluginScale, 0.5f);
}
