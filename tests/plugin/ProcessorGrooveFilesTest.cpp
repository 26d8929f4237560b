/*
 * Runs combining, saving, MIDI export and reloading of grooves through PulseWeaverAudioProcessor
 * and reads the outcome from its settings, pending-change mask, library and live engine. The
 * fixture builds a new processor for each test, so the current groove starts out as "Default". The
 * saving tests write through a static function and then construct a second processor, since
 * constructing one is what brings the groove files into its library. The last test goes on to play
 * such a groove block by block and checks where its notes begin.
 */
#include "plugin/PulseWeaverAudioProcessor.h"

#include "model/library/PresetManager.h"
#include "host/BlockDriver.h"

#include "DiagnosticCapture.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

// The processor's combination, user save and export, end to end through its own members. The
// parts themselves are tested with GrooveCombiner, UserGrooveSaver and MidiExportFile.

namespace
{
    // The shift is done in 64 bits, so type values up to 63 have a bit of their own.
    constexpr juce::uint64 bit (GrooveChangeMessage::ChangeType type) { return (juce::uint64) 1 << (int) type; }

    juce::String currentTemplateOf (PulseWeaverAudioProcessor& processor)
    {
        return processor.getSettings().currentTemplate;
    }

    // Members are built in this order and destroyed in reverse, so both captures are in place
    // before the processor's constructor runs and are still there during its destructor.
    class ProcessorGrooveFilesTest : public ::testing::Test
    {
    protected:
        const DiagnosticCapture diagnostics;
        const LogCapture log;
        PulseWeaverAudioProcessor processor;
    };
}

TEST_F (ProcessorGrooveFilesTest, CombiningMakesTheResultTheCurrentGrooveAndAnnouncesIt)
{
    // The numbers are pinned because a combination can also be asked for by number, as the refusal
    // test does with a bare 1.
    EXPECT_EQ ((int) PulseWeaverAudioProcessor::CombinationMethod::Mix5050, 1);
    EXPECT_EQ ((int) PulseWeaverAudioProcessor::CombinationMethod::SweepBToA2Bars, 28);

    // The check announces nothing: the editor asks it whenever a choice changes.
    processor.takePendingChanges();
    juce::String reason;
    ASSERT_TRUE (processor.canCombineGrooves ("Straight", "Swing67", reason)) << reason;
    EXPECT_EQ (processor.takePendingChanges(), 0u);

    // The name promised here must be the one under which the combination is stored and made
    // current below.
    EXPECT_EQ (processor.generateCombinedTemplateName ("Straight", "Swing67", 2), "Straight+Swing67_Alt");
    // Counted only now, so that lines logged by the check or by the naming do not enter the
    // difference.
    const auto linesBefore = log.lines().size();

    processor.combineGrooves ("Straight", "Swing67", PulseWeaverAudioProcessor::CombinationMethod::AlternateEighths);

    EXPECT_EQ (currentTemplateOf (processor), "Straight+Swing67_Alt");
    // Taking empties the mask, so both bits are tested on one taken value; further bits may be set
    // as well.
    const auto changes = processor.takePendingChanges();
    EXPECT_NE (changes & bit (GrooveChangeMessage::LibraryChanged), 0u);
    EXPECT_NE (changes & bit (GrooveChangeMessage::GrooveChanged), 0u);

    // B's odd steps sit a third of a step late; step 3 comes from B, step 1 from A.
    const auto* engine = processor.getLiveGrooveEditor();
    EXPECT_FLOAT_EQ (engine->getStepTiming (3), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (engine->getStepTiming (1), 0.0f);
    EXPECT_NE (processor.getTemplateLibrary().getTemplate ("Straight+Swing67_Alt"), nullptr);
    EXPECT_EQ (log.lines().size() - linesBefore, 4);   // its start, clock, method and result
}

TEST_F (ProcessorGrooveFilesTest, RefusedCombinationLeavesTheCurrentGroove)
{
    juce::String reason;
    EXPECT_FALSE (processor.canCombineGrooves ("Straight", "", reason));
    EXPECT_EQ (reason, "Load a groove into both slots before combining.");

    // The call returns no result, so the refusal is read from its effects: the current groove is
    // unchanged and nothing is stored under the name method 1 would have given.
    processor.combineGrooves ("Straight", "Nowhere", 1);
    EXPECT_EQ (currentTemplateOf (processor), "Default");
    EXPECT_EQ (processor.getTemplateLibrary().getTemplate ("Straight+Nowhere_Mix"), nullptr);
}

TEST_F (ProcessorGrooveFilesTest, ExportCarriesTheLastBlocksTempo)
{
    // processBlock records the host's tempo in this field, so writing it stands in for a played
    // block.
    processor.bpm = 90.0;
    const auto file = processor.createMidiFileFromGroove();
    ASSERT_NE (file, nullptr);
    // A positive time format counts ticks per quarter note, and 32767 is the largest the header's
    // 15 bits can hold.
    EXPECT_EQ (file->getTimeFormat(), 32767);
    ASSERT_EQ (file->getNumTracks(), 1);

    const auto& tempo = file->getTrack (0)->getEventPointer (1)->message;
    ASSERT_TRUE (tempo.isTempoMetaEvent());
    // A tempo event holds whole microseconds: 60 / 90 s is 666666.67, cut to 666666, so the value
    // read back is not exactly two thirds.
    EXPECT_DOUBLE_EQ (tempo.getTempoSecondsPerQuarterNote(), 0.666666);
}

TEST_F (ProcessorGrooveFilesTest, SavedGrooveIsInTheLibraryOfTheNextInstance)
{
    GrooveTemplate groove;
    groove.setStepVelocity (0, 0.25f);

    const auto result = PulseWeaverAudioProcessor::saveGrooveToPersistentStorage ("Late Night", "Live", groove);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // The category becomes a folder below User, and the space in the name an underscore in the
    // file name; the groove is still found as "Late Night".
    EXPECT_TRUE (PresetManager::getDefaultPresetsRootDirectory().getChildFile ("User/Live/Late_Night.groove").existsAsFile());

    PulseWeaverAudioProcessor next;
    const auto* read = next.getTemplateLibrary().getTemplate ("Late Night");
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getCategoryName(), "Live");
    EXPECT_EQ (read->getStepVelocity (0), 0.25f);
}

TEST_F (ProcessorGrooveFilesTest, AnEarlierSaveNamedLikeABuiltInGrooveStaysListedBesideIt)
{
    // Earlier versions wrote a save named "Straight" as a file of that name.
    GrooveTemplate groove;
    groove.setStepVelocity (0, 0.25f);
    ASSERT_TRUE (PulseWeaverAudioProcessor::saveGrooveToPersistentStorage ("Straight", "User Creations", groove).wasOk());

    PulseWeaverAudioProcessor next;
    auto& library = next.getTemplateLibrary();

    // The category in brackets tells the two apart, in the library's key as well as in the
    // groove's own name.
    const auto* saved = library.getTemplate ("Straight (User Creations)");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStepVelocity (0), 0.25f);
    EXPECT_EQ (saved->getName(), "Straight (User Creations)");

    const auto* builtIn = library.getTemplate ("Straight");
    ASSERT_NE (builtIn, nullptr);
    EXPECT_EQ (builtIn->getStepVelocity (0), 0.8f);
    EXPECT_EQ (builtIn->getCategoryName(), "Basic Patterns");
}

TEST_F (ProcessorGrooveFilesTest, GrooveSavedOnATripletGridPlaysOnItAfterARestart)
{
    // Groove files store no division: the grid the groove was saved on must bring it back.
    GrooveTemplate groove;
    groove.setTimingDivision (Swingloom::EighthTriplets);
    // The step count has to match the division, here twelve steps to the bar.
    groove.setNumSteps (Swingloom::getStepsPerBar (Swingloom::EighthTriplets));
    groove.setNumBars (1);

    const auto result = PulseWeaverAudioProcessor::saveGrooveToPersistentStorage ("Triplet Feel", "Live", groove);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    PulseWeaverAudioProcessor next;
    ASSERT_TRUE (next.loadTemplate ("Triplet Feel"));
    EXPECT_EQ (next.getLiveGrooveEditor()->getTimingParadigm(), Swingloom::EighthTriplets);

    // At 120 bpm and 48 kHz a bar lasts 96000 samples: twelve steps of 8000.
    next.setPlayConfigDetails (0, 2, 48000.0, 4000);
    next.prepareToPlay (48000.0, 4000);
    TestPlayHead playHead;
    BlockDriver driver (next, playHead, 4000);

    std::vector<juce::int64> noteOns;

    // Two blocks make one step, so a note is due on the first sample of every second block.
    for (const auto& event : driver.run (96000, { 4000 }))
        if (event.message.isNoteOn())
            noteOns.push_back (event.samplePosition);

    ASSERT_EQ (noteOns.size(), 12u);

    for (size_t i = 0; i < noteOns.size(); ++i)
        EXPECT_EQ (noteOns[i], (juce::int64) i * 8000) << "step " << i;
}
