/*
 * Exercises the processor the way a host and an editor use it: construction and the delayed state
 * switch, device handling, change notifications, playing, and the audio thread running against the
 * message thread. In the playing tests the processor is prepared first; BlockDriver then feeds it
 * blocks with the transport taken from TestPlayHead, and the note positions are compared with step
 * lengths worked out by hand. The external copy is observed through a recording port whose record
 * the test shares. Timers and change callbacks need the message loop, so tests that wait for them
 * pump it themselves.
 */
#include "model/library/GrooveFile.h"
#include "model/library/PresetManager.h"
#include "plugin/ExternalMidiCopy.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "plugin/RecordingMidiOutputPort.h"
#include "host/BlockDriver.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
    // Runs the message loop on the calling thread for the given time. Timers and asynchronous
    // change callbacks fire only while it runs; between calls they stay queued.
    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Copies the raw bytes so that a message can be compared with literal ones: 0x90, 0x24, 101 is
    // a note-on on channel 1 for note 36 with velocity 101.
    std::vector<juce::uint8> bytesOf (const juce::MidiMessage& message)
    {
        return { message.getRawData(), message.getRawData() + message.getRawDataSize() };
    }

    /** Counts change callbacks and collects the bits it takes, as the main panel does. */
    class MaskTakingListener final : public juce::ChangeListener
    {
    public:
        explicit MaskTakingListener (PulseWeaverAudioProcessor& processorToWatch) : processor (processorToWatch)
        {
            processor.addChangeListener (this);
        }

        // Unregisters through the reference, so the listener has to be destroyed before the
        // processor it watches.
        ~MaskTakingListener() override { processor.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            EXPECT_EQ (source, &processor);
            ++callbacks;
            // Taking clears the processor's mask, so the bits are gathered here over however many
            // callbacks arrive.
            taken |= processor.takePendingChanges();
        }

        PulseWeaverAudioProcessor& processor;
        int callbacks = 0;
        juce::uint64 taken = 0;
    };

    // Expected masks are built by joining these bits, so a comparison for equality also catches a
    // bit that should not be there.
    constexpr juce::uint64 bit (GrooveChangeMessage::ChangeType type) { return (juce::uint64) 1 << (int) type; }

    class ProcessorTest : public ::testing::Test
    {
    protected:
        // Sets no inputs, two outputs, the rate and the block size before preparing, and puts the
        // play head on the same rate so that transport and processor agree on time.
        void prepare (double rate = 48000.0, int blockSize = 512)
        {
            processor.setPlayConfigDetails (0, 2, rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
            playHead.sampleRate = rate;
        }

        /** Installs a recording external output with the given channel and note setting. */
        std::shared_ptr<MidiOutputRecord> attachRecordingOutput (int channel = 1, int note = 36)
        {
            // Owned jointly by the port and the test, so it can still be read after the processor
            // has closed or replaced the port.
            auto record = std::make_shared<MidiOutputRecord>();
            // The tests expect messages on the new port without calling setMidiOutputEnabled
            // first.
            processor.setMidiOutputPort (std::make_unique<RecordingMidiOutputPort> (record));
            processor.setMidiChannel (channel);
            processor.setMidiNote (note);
            return record;
        }

        // isNoteOn leaves out a note-on with velocity 0, which by MIDI convention ends a note.
        std::vector<HostedMidiEvent> noteOns (const std::vector<HostedMidiEvent>& events)
        {
            std::vector<HostedMidiEvent> ons;
            std::copy_if (events.begin(), events.end(), std::back_inserter (ons),
                          [] (auto& e) { return e.message.isNoteOn(); });
            return ons;
        }

        PulseWeaverAudioProcessor processor;
        TestPlayHead playHead;
    };
}

//==============================================================================
// Construction and lifecycle.

TEST_F (ProcessorTest, NewInstanceHoldsTheBuiltInGroovesAndItsDefaults)
{
    auto& library = processor.getTemplateLibrary();
    const auto basic = library.getTemplateNamesByCategory ("Basic Patterns");

    EXPECT_TRUE (basic.contains ("Straight"));
    EXPECT_TRUE (basic.contains ("Swing67"));

    for (int n = 51; n <= 66; ++n)
        EXPECT_TRUE (basic.contains ("Swing" + juce::String (n))) << n;

    struct Case { const char* name; float offbeat; };
    // The number is the percentage of a pair of steps at which its second step falls, so the delay
    // is (2 * n - 100) / 100 of a step: 58 gives 0.16 and 66 gives 0.32. Swing67 departs from this
    // with an exact third instead of 0.34.
    const Case cases[] { { "Straight", 0.0f }, { "Swing51", 0.02f }, { "Swing58", 0.16f },
                         { "Swing66", 0.32f }, { "Swing67", 1.0f / 3.0f } };

    for (const auto& c : cases)
    {
        auto* groove = library.getTemplate (c.name);
        ASSERT_NE (groove, nullptr) << c.name;
        // Held to the end of the loop body, since the step vectors are read directly from the
        // groove.
        const auto sl = groove->lock();

        EXPECT_EQ (groove->getNumSteps(), 16) << c.name;
        EXPECT_EQ (groove->getNumBars(), 4) << c.name;
        // Four bars of sixteen steps, all of them active.
        EXPECT_EQ (groove->getActiveSteps(), 64) << c.name;
        EXPECT_EQ (groove->getCategoryName(), "Basic Patterns") << c.name;
        EXPECT_EQ (groove->getUnmodulatedTimings(), groove->getStepTimings()) << c.name;
        EXPECT_EQ (groove->getUnmodulatedVelocities(), groove->getStepVelocities()) << c.name;

        for (int step = 0; step < 64; ++step)
        {
            EXPECT_EQ (groove->getStepVelocities()[(size_t) step], 0.8f) << c.name << " " << step;
            // Only the odd steps carry the delay; the even ones stay on the grid.
            EXPECT_FLOAT_EQ (groove->getStepTimings()[(size_t) step], step % 2 == 0 ? 0.0f : c.offbeat) << c.name << " " << step;
        }
    }

    EXPECT_EQ (processor.getSettings().currentTemplate, "Default");
    EXPECT_EQ (processor.getName(), "Swingloom");
    EXPECT_EQ (processor.getProgramName (0), "Swingloom");
    EXPECT_NE (processor.getLiveGrooveEditor(), nullptr);
    EXPECT_NE (processor.getVelocityPatterns(), nullptr);
    EXPECT_EQ (processor.getActiveSteps(), 64);
    EXPECT_FALSE (processor.stateReady);

    // These machines have no MIDI output device; where one exists it is opened and switched on.
    EXPECT_EQ (processor.isMidiOutputEnabled(), ! processor.getAvailableMidiOutputDevices().isEmpty());
}

TEST (ProcessorLibrary, BuiltInGroovesShadowUserFilesOfTheSameNameWithoutTouchingThem)
{
    // The file has to be in place before the processor is constructed, because the library is read
    // then.
    const auto file = PresetManager::getDefaultPresetsRootDirectory().getChildFile ("User/Mine/Straight.groove");
    GrooveTemplate mine;
    mine.setName ("Straight");
    mine.setCategoryName ("Mine");
    mine.setStepTiming (1, 0.4f);
    ASSERT_TRUE (GrooveFile::writeUserGroove (mine, "Straight", "Mine", file));
    const auto written = file.loadFileAsString();

    {
        // The scope ends before the file is compared, so a write made while the processor is
        // destroyed would be noticed too.
        PulseWeaverAudioProcessor processor;
        auto& library = processor.getTemplateLibrary();
        auto* straight = library.getTemplate ("Straight");
        ASSERT_NE (straight, nullptr);
        EXPECT_EQ (straight->getCategoryName(), "Basic Patterns");
        EXPECT_EQ (straight->getStepTiming (1), 0.0f);
        EXPECT_FALSE (library.getTemplateNamesByCategory ("Mine").contains ("Straight"));
    }

    EXPECT_EQ (file.loadFileAsString(), written);
    // The file lies in the default presets folder, where processors constructed by later tests
    // would find it.
    file.deleteFile();
}

TEST_F (ProcessorTest, EffectiveSampleRateIsTheFirstPlausibleOne)
{
    // Nothing has been prepared yet, so this is the fallback rate.
    EXPECT_EQ (processor.getEffectiveSampleRate(), 48000.0);

    prepare (96000.0);
    EXPECT_EQ (processor.getEffectiveSampleRate(), 96000.0);
    EXPECT_EQ (processor.getLiveGrooveEditor()->getSampleRate(), 96000.0);

    // 4000 Hz is set without a preparation and passed over, so the 96000 Hz of the last
    // preparation still answers.
    processor.setPlayConfigDetails (0, 2, 4000.0, 512);
    EXPECT_EQ (processor.getEffectiveSampleRate(), 96000.0);
}

TEST_F (ProcessorTest, StateWriterSwitchesOnOneSecondAfterTheFirstPreparation)
{
    prepare();
    pumpMessages (500);
    EXPECT_FALSE (processor.stateReady);

    // A second preparation inside the second keeps the first deadline.
    prepare();
    // 1200 ms after the first preparation but only 700 ms after the second: a deadline restarted
    // by the second one would not have passed yet.
    pumpMessages (700);
    EXPECT_TRUE (processor.stateReady);
}

TEST_F (ProcessorTest, StateWriterStaysOffWhenARestoreBeganFirst)
{
    prepare();
    // Set after the one-second wait has begun, so the flag must be looked at when the wait ends
    // and not when it starts.
    processor.stateRestored = true;
    pumpMessages (1300);
    EXPECT_FALSE (processor.stateReady);
}

TEST (ProcessorLifetime, DestroyingBeforeTheOneShotFiresLeavesNothingBehind)
{
    // Nothing is pumped between the two rounds, so whatever both of them left in the queue comes
    // up together in the pump below.
    for (int i = 0; i < 2; ++i)
    {
        auto processor = std::make_unique<PulseWeaverAudioProcessor>();
        processor->prepareToPlay (48000.0, 512);

        // A delivery posted from another thread, due after the processor is gone.
        std::thread ([&processor] { processor->broadcastToEditor (GrooveChangeMessage::TemplateLoaded); }).join();
        // The thread was joined first, so its call has finished before the processor goes away.
        processor.reset();
    }

    // Lasts beyond the one-second wait, so a callback that still used a destroyed processor would
    // run here. Getting past it is the test's result.
    pumpMessages (1300);
    SUCCEED();
}

namespace
{
    /** Stands in for the system's MIDI devices: one named device, opened as a recording output
        each time; every opening is kept, in order. */
    struct TestMidiDevices
    {
        static constexpr const char* name = "Test MIDI Out";

        // The function returned keeps a pointer to this object and may be called only while the
        // object exists.
        PulseWeaverAudioProcessor::MidiOutputOpener opener()
        {
            return [this] (const juce::String& requested) -> std::unique_ptr<MidiOutputPort>
            {
                // Noted before the device is looked up, so refused requests are listed as well.
                requests.add (requested);

                // A null port tells the processor that the device could not be opened; no opening
                // is recorded then.
                if (requested != name || unplugged)
                    return nullptr;

                openings.push_back (std::make_shared<MidiOutputRecord>());
                return std::make_unique<RecordingMidiOutputPort> (openings.back());
            };
        }

        juce::StringArray requests;
        std::vector<std::shared_ptr<MidiOutputRecord>> openings;
        bool unplugged = false;
    };
}

TEST_F (ProcessorTest, ReleaseClosesTheChosenDeviceAndPreparingOpensItAgain)
{
    TestMidiDevices devices;
    // Set before a device is chosen, so that the choice goes to the recorded device and not to the
    // system.
    processor.setMidiOutputOpener (devices.opener());
    prepare();
    processor.releaseResources();   // nothing open: nothing changes
    EXPECT_FALSE (processor.isMidiOutputEnabled());

    processor.setMidiOutputDevice (TestMidiDevices::name);
    ASSERT_EQ (devices.openings.size(), 1u);
    EXPECT_TRUE (processor.isMidiOutputEnabled());

    // The host changes its block size: release, then prepare again.
    processor.releaseResources();
    // The record outlives its port, which is how the closing can still be read here.
    EXPECT_TRUE (devices.openings[0]->closing);
    EXPECT_FALSE (processor.isMidiOutputEnabled());

    // Preparing alone brings the device back: the test does not choose it again, yet the same name
    // is requested a second time.
    prepare (48000.0, 6000);
    ASSERT_EQ (devices.openings.size(), 2u);
    EXPECT_EQ (devices.requests, juce::StringArray ({ TestMidiDevices::name, TestMidiDevices::name }));
    EXPECT_TRUE (processor.isMidiOutputEnabled());

    BlockDriver driver (processor, playHead, 6000);
    EXPECT_FALSE (driver.run (24000, { 6000 }).empty());
    EXPECT_FALSE (devices.openings[1]->sent.empty()) << "the external copy plays again";
    // The first port was closed before any block was played, so nothing may have reached it.
    EXPECT_TRUE (devices.openings[0]->sent.empty());

    // A second preparation without a release opens nothing more.
    prepare (44100.0, 512);
    EXPECT_EQ (devices.openings.size(), 2u);
    EXPECT_FALSE (devices.openings[1]->closing);
}

TEST_F (ProcessorTest, PreparingAgainKeepsTheOutputAsTheUserLeftIt)
{
    struct Case
    {
        const char* name;
        // Runs after the device has been opened and before the release, at the point where the
        // user would act.
        std::function<void (PulseWeaverAudioProcessor&, TestMidiDevices&)> before;
        size_t expectedOpenings;    // counting the first one
        bool expectedOn;
    };

    const Case cases[] = {
        { "the copy switched off stays off on the reopened device",
          [] (auto& p, auto&) { p.setMidiOutputEnabled (false); }, 2, false },
        { "a device the user closed stays closed",
          [] (auto& p, auto&) { p.closeMidiOutputDevice(); }, 1, false },
        { "a port handed over directly has no device to reopen",
          [] (auto& p, auto&) { p.setMidiOutputPort (std::make_unique<RecordingMidiOutputPort> (std::make_shared<MidiOutputRecord>())); },
          1, false },
        { "a device gone meanwhile leaves the copy off",
          [] (auto&, auto& d) { d.unplugged = true; }, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new instance and new devices for each case, so that no switch or chosen device carries
        // over to the next.
        PulseWeaverAudioProcessor instance;
        TestMidiDevices devices;
        instance.setMidiOutputOpener (devices.opener());
        instance.setPlayConfigDetails (0, 2, 48000.0, 512);
        instance.prepareToPlay (48000.0, 512);
        instance.setMidiOutputDevice (TestMidiDevices::name);

        c.before (instance, devices);
        instance.releaseResources();
        // The other block size mirrors a host that releases and prepares again because its buffer
        // changed.
        instance.prepareToPlay (48000.0, 1024);

        // The opener records only successful openings, so an attempt on the unplugged device would
        // not raise the count.
        EXPECT_EQ (devices.openings.size(), c.expectedOpenings);
        EXPECT_EQ (instance.isMidiOutputEnabled(), c.expectedOn);
    }
}

TEST_F (ProcessorTest, ChoosingAnUnknownDeviceClosesTheOpenOneAndSwitchesTheCopyOff)
{
    const auto record = attachRecordingOutput();

    processor.setMidiOutputDevice ("No Such MIDI Device 7f3a");
    EXPECT_TRUE (record->closing);
    EXPECT_FALSE (processor.isMidiOutputEnabled());

    processor.closeMidiOutputDevice();  // nothing open
    // The switch can be on while no port is open. The close that follows finds nothing to close
    // and must not touch it, unlike the close of an open device in the cases above.
    processor.setMidiOutputEnabled (true);
    processor.closeMidiOutputDevice();
    EXPECT_TRUE (processor.isMidiOutputEnabled()) << "closing with nothing open leaves the switch alone";
}

//==============================================================================
// Change notifications.

TEST_F (ProcessorTest, ChangesBeforeDeliveryArriveAsOneCallbackWithAllTheirBits)
{
    MaskTakingListener listener (processor);

    // Repeated changes of one type set the same bit, and callbacks are merged until the message
    // loop runs, so six signals give one callback.
    for (int i = 0; i < 5; ++i)
        processor.signalChange (GrooveChangeMessage::GrooveChanged);

    processor.signalChange (GrooveChangeMessage::TimingParadigmChanged);
    pumpMessages (100);

    EXPECT_EQ (listener.callbacks, 1);
    EXPECT_EQ (listener.taken, bit (GrooveChangeMessage::GrooveChanged) | bit (GrooveChangeMessage::TimingParadigmChanged));
    // The listener took the mask in its callback, so nothing may be left over.
    EXPECT_EQ (processor.takePendingChanges(), 0u);
}

TEST_F (ProcessorTest, ChangesWithoutAListenerWaitInTheMask)
{
    processor.signalChange (GrooveChangeMessage::LibraryChanged);
    processor.signalChange (GrooveChangeMessage::GrooveImported);
    // The loop runs with nobody registered; the two bits have to survive that, because only taking
    // clears them.
    pumpMessages (50);

    MaskTakingListener listener (processor);
    // The one signal sent after the listener registered, yet its callback hands over the two
    // earlier bits as well.
    processor.signalChange (GrooveChangeMessage::TemplateLoaded);
    pumpMessages (100);

    EXPECT_EQ (listener.callbacks, 1);
    EXPECT_EQ (listener.taken, bit (GrooveChangeMessage::LibraryChanged) | bit (GrooveChangeMessage::GrooveImported)
                                   | bit (GrooveChangeMessage::TemplateLoaded));
}

TEST_F (ProcessorTest, EngineLibraryAndPanelNoticesRaiseTheirChangeTypes)
{
    auto& engine = *processor.getLiveGrooveEditor();
    auto& library = processor.getTemplateLibrary();

    struct Case
    {
        const char* what;
        std::function<void()> action;
        juce::uint64 expected;
    };

    // The cases run in this order on one processor, so later ones start from what earlier ones
    // left. Changing the division in the engine raises two bits, while the panel's notice about a
    // division raises only GrooveChanged.
    const Case cases[] {
        { "active steps", [&] { engine.setActiveStepCount (12); }, bit (GrooveChangeMessage::GrooveChanged) },
        { "step edit", [&] { engine.toggleStepMute (3); }, bit (GrooveChangeMessage::GrooveChanged) },
        { "division", [&] { engine.setTimingParadigm (Swingloom::EighthTriplets); },
          bit (GrooveChangeMessage::GrooveChanged) | bit (GrooveChangeMessage::TimingParadigmChanged) },
        { "library save", [&] { library.saveTemplate ("Mine", *library.getTemplate ("Straight")); },
          bit (GrooveChangeMessage::LibraryChanged) },
        { "library add", [&] { library.addTemplate ("Added", std::make_unique<GrooveTemplate>()); },
          bit (GrooveChangeMessage::LibraryChanged) },
        { "library load", [&] { GrooveTemplate copy; library.loadTemplate ("Swing60", copy, 48000.0); },
          bit (GrooveChangeMessage::TemplateLoaded) },
        { "block notice", [&] { processor.sendAdvancedGrooveMessage (PulseWeaverAudioProcessor::BlockUpdated, 1234); },
          bit (GrooveChangeMessage::GrooveChanged) },
        { "division notice", [&] { processor.sendAdvancedGrooveMessage (PulseWeaverAudioProcessor::TimingParadigmChanged, 0); },
          bit (GrooveChangeMessage::GrooveChanged) },
    };

    for (const auto& c : cases)
    {
        // Clears what setup and the previous case left, so the exact comparison sees the bits of
        // this action alone. No listener is registered that could take them first.
        processor.takePendingChanges();
        c.action();
        EXPECT_EQ (processor.takePendingChanges(), c.expected) << c.what;
    }
}

TEST_F (ProcessorTest, BroadcastToEditorWithoutAnEditorDoesNothing)
{
    MaskTakingListener listener (processor);
    processor.broadcastToEditor (GrooveChangeMessage::TemplateLoaded);
    // The same call from another thread; the pump afterwards gives anything it posted time to
    // arrive.
    std::thread ([this] { processor.broadcastToEditor (GrooveChangeMessage::TemplateLoaded); }).join();
    pumpMessages (100);

    EXPECT_EQ (listener.callbacks, 0);
    // The mask stays empty too: this path records no pending change, as signalChange does.
    EXPECT_EQ (processor.takePendingChanges(), 0u);
}

//==============================================================================
// Playing.

TEST_F (ProcessorTest, PlaysThePublishedGrooveAndRecordsTheTransport)
{
    // At 120 bpm and 48 kHz a sixteenth lasts 48000 * 60 / 120 / 4 = 6000 samples, so one block
    // holds exactly one step.
    prepare (48000.0, 6000);
    BlockDriver driver (processor, playHead, 6000);

    juce::MidiBuffer incoming;
    incoming.addEvent (juce::MidiMessage::controllerEvent (1, 7, 90), 0);
    const auto first = driver.processBlock (6000, incoming);

    ASSERT_EQ (first.size(), 2u) << "incoming MIDI is replaced";
    // Velocity 0.8 scaled to MIDI is 0.8 * 127 = 101.6, cut to 101. The note is 0x24, which is 36,
    // on channel 1.
    EXPECT_EQ (bytesOf (first[0].message), (std::vector<juce::uint8> { 0x90, 0x24, 101 }));
    EXPECT_EQ (first[0].samplePosition, 0);
    EXPECT_EQ (bytesOf (first[1].message), (std::vector<juce::uint8> { 0x80, 0x24, 0 }));
    // The note lasts nine tenths of its step: 0.9 * 6000 = 5400.
    EXPECT_EQ (first[1].samplePosition, 5400);

    // A cycle of 64 steps lasts 384000 samples. The first block is already played, so 63 notes
    // remain, beginning at 6000.
    const auto events = driver.run (384000 - 6000, { 6000 });
    const auto ons = noteOns (events);
    ASSERT_EQ (ons.size(), 63u);

    for (size_t i = 0; i < ons.size(); ++i)
        EXPECT_EQ (ons[i].samplePosition, (juce::int64) (i + 1) * 6000);

    EXPECT_TRUE (processor.isPlaying);
    EXPECT_EQ (processor.bpm.load(), 120.0);
    // Holds where the last block began, not where it ended, in sixteenths: 378000 / 6000 = 63.
    EXPECT_DOUBLE_EQ (processor.position16.load(), (384000.0 - 6000.0) / 6000.0);
    EXPECT_EQ (processor.hostSampleRate.load(), 48000.0);

    // The plugin makes only MIDI, so both output channels must come back silent.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (driver.getLastAudio().getMagnitude (channel, 0, driver.getLastAudio().getNumSamples()), 0.0f);
}

TEST_F (ProcessorTest, StoppedTransportOrMissingPositionGivesNothing)
{
    prepare (48000.0, 6000);
    BlockDriver driver (processor, playHead, 6000);
    const auto record = attachRecordingOutput();

    juce::MidiBuffer incoming;
    incoming.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);

    playHead.isPlaying = false;
    // The incoming note must not slip through either; a stopped transport does not pass MIDI on.
    EXPECT_TRUE (driver.processBlock (6000, incoming).empty());
    EXPECT_FALSE (processor.isPlaying);

    playHead.isPlaying = true;
    driver.processBlock (6000);
    EXPECT_TRUE (processor.isPlaying);
    const auto sentWhilePlaying = record->sent.size();
    // Note-on at 0 and note-off at 5400 both fall inside the 6000-sample block, so no note is left
    // sounding for the blocks that follow.
    EXPECT_EQ (sentWhilePlaying, 2u);

    // No position: stopped, 120 bpm at position 0; the playing flag keeps its last value.
    playHead.hasPosition = false;
    EXPECT_TRUE (driver.processBlock (6000, incoming).empty());
    EXPECT_TRUE (processor.isPlaying);
    EXPECT_EQ (processor.bpm.load(), 120.0);
    EXPECT_EQ (processor.position16.load(), 0.0);

    // Beyond a play head without a position, there may be none at all. The processor is called
    // directly here, and the buffer it is given must come back empty.
    processor.setPlayHead (nullptr);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi (incoming);
    processor.processBlock (audio, midi);
    EXPECT_TRUE (midi.isEmpty());

    // The only note ended within its own block, so neither stopping nor losing the position had a
    // note-off to send.
    EXPECT_EQ (record->sent.size(), sentWhilePlaying);
}

TEST_F (ProcessorTest, HostWithoutTempoOrPpqPlaysAt120FromTheStart)
{
    prepare (48000.0, 6000);
    BlockDriver driver (processor, playHead, 6000);
    playHead.hasTempo = false;

    // Ten blocks of one step each; the fourth note therefore begins at 3 * 6000 = 18000.
    const auto ons = noteOns (driver.run (60000, { 6000 }));
    ASSERT_EQ (ons.size(), 10u);
    EXPECT_EQ (ons[3].samplePosition, 18000);
    EXPECT_EQ (processor.bpm.load(), 120.0);

    // Without a PPQ position every block counts as the song's start.
    playHead.hasTempo = true;
    playHead.hasPpqPosition = false;
    // The driver's sample count runs on from 60000 while the song position stays at 0, so each of
    // the three blocks plays step 0 on its first sample.
    const auto again = noteOns (driver.run (18000, { 6000 }));
    ASSERT_EQ (again.size(), 3u);
    EXPECT_EQ (again[0].samplePosition, 60000);
    EXPECT_EQ (again[1].samplePosition, 66000);
    EXPECT_EQ (processor.position16.load(), 0.0);
}

TEST_F (ProcessorTest, UnusableTempoGivesNoNotes)
{
    prepare (48000.0, 6000);
    BlockDriver driver (processor, playHead, 6000);

    for (const auto tempo : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity() })
    {
        playHead.bpm = tempo;
        // Back to the start for each tempo, where a usable one would give a note at once.
        playHead.timeInSamples = 0;
        EXPECT_TRUE (driver.run (24000, { 6000 }).empty()) << tempo;
    }
}

TEST_F (ProcessorTest, WithoutAPlayableGrooveIncomingMidiPassesToHostAndExternalOutput)
{
    prepare (48000.0, 512);
    BlockDriver driver (processor, playHead, 512);
    const auto record = attachRecordingOutput (4, 100);

    // Break the published record behind the double buffer's back.
    auto* published = processor.getLiveGrooveEditor()->getTemplateManager().getActiveForReading();
    {
        // The scope releases this lock before the block is processed.
        const auto sl = published->lock();
        // With no velocities left the record cannot be played, which sends processBlock down its
        // pass-through path.
        GrooveTemplateFields::stepVelocities (*published).clear();
    }

    juce::MidiBuffer incoming;
    incoming.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90), 3);
    incoming.addEvent (juce::MidiMessage::noteOn (1, 100, (juce::uint8) 80), 5);
    const auto events = driver.processBlock (512, incoming);

    ASSERT_EQ (events.size(), 2u);
    // The host gets both events as they came in: 0xb1 is a controller on channel 2, 0x90 a note-on
    // on channel 1.
    EXPECT_EQ (bytesOf (events[0].message), (std::vector<juce::uint8> { 0xb1, 7, 90 }));
    EXPECT_EQ (bytesOf (events[1].message), (std::vector<juce::uint8> { 0x90, 100, 80 }));

    ASSERT_EQ (record->sent.size(), 2u);
    // On the external output the controller keeps its channel 2, while the note-on moves from 0x90
    // to 0x93, the chosen channel 4.
    EXPECT_EQ (bytesOf (record->sent[0]), (std::vector<juce::uint8> { 0xb1, 7, 90 }));
    EXPECT_EQ (bytesOf (record->sent[1]), (std::vector<juce::uint8> { 0x93, 100, 80 }));
}

TEST_F (ProcessorTest, ExternalCopyIsMovedAndTransposedWhileTheHostGetsTheGroove)
{
    prepare (48000.0, 6000);
    BlockDriver driver (processor, playHead, 6000);
    const auto record = attachRecordingOutput (10, 38);

    const auto events = driver.processBlock (6000);

    ASSERT_EQ (events.size(), 2u);
    // The channel and note settings concern the external copy alone, so the host still gets note
    // 36 on channel 1.
    EXPECT_EQ (bytesOf (events[0].message), (std::vector<juce::uint8> { 0x90, 0x24, 101 }));
    EXPECT_EQ (bytesOf (events[1].message), (std::vector<juce::uint8> { 0x80, 0x24, 0 }));

    ASSERT_EQ (record->sent.size(), 2u);
    // Channel 10 turns 0x90 into 0x99 and note 38 is 0x26; the velocity is carried over unchanged.
    EXPECT_EQ (bytesOf (record->sent[0]), (std::vector<juce::uint8> { 0x99, 0x26, 101 }));
    EXPECT_EQ (bytesOf (record->sent[1]), (std::vector<juce::uint8> { 0x89, 0x26, 0 }));

    // The port stays installed while the copy is off, but the next block must add nothing to its
    // record.
    processor.setMidiOutputEnabled (false);
    driver.processBlock (6000);
    EXPECT_EQ (record->sent.size(), 2u);
}

TEST_F (ProcessorTest, NotesLastTheirLengthAcrossBlocksAndTheExternalCopyFollowsTheSameEvents)
{
    // 1024 does not divide 6000, and a note of 5400 samples outlasts several blocks, so its end
    // has to be remembered from one block to the next.
    prepare (48000.0, 1024);
    BlockDriver driver (processor, playHead, 1024);
    const auto record = attachRecordingOutput (10, 38);

    // One cycle and the last note's length; the next cycle begins at 384000.
    const auto events = driver.run (384000 + 5400, { 1024 });
    std::vector<juce::int64> ons, offs;

    // Drops the note-on at 384000, which belongs to the next cycle. Its note-off would be due at
    // 384000 + 5400, just past the end of the run, so the note-offs need no such limit.
    for (const auto& event : events)
        if (event.samplePosition < 384000 || ! event.message.isNoteOn())
            (event.message.isNoteOn() ? ons : offs).push_back (event.samplePosition);

    ASSERT_EQ (ons.size(), 64u);
    ASSERT_EQ (offs.size(), 64u);

    for (size_t i = 0; i < 64; ++i)
    {
        EXPECT_EQ (ons[i], (juce::int64) i * 6000);
        EXPECT_EQ (offs[i], (juce::int64) i * 6000 + 5400);
    }

    // The copy carries every event of every block, in order, moved and transposed.
    ASSERT_EQ (record->sent.size(), events.size());

    // The comparison covers the next cycle's first note-on too, as the list above was filtered but
    // the events were not.
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ (bytesOf (record->sent[i]), bytesOf (ExternalMidiCopy::transform (events[i].message, 10, 38))) << i;
}

TEST_F (ProcessorTest, StoppingJumpingOrLoadingAGrooveEndsTheSoundingNoteAtOnceOnHostAndExternalOutput)
{
    // Each block plays step 0 from offset 0 and leaves it sounding; then the change comes.
    enum class Change { stop, jumpForward, loopBack, tempo, loadGroove };
    const Change changes[] { Change::stop, Change::jumpForward, Change::loopBack, Change::tempo, Change::loadGroove };

    for (const auto change : changes)
    {
        // A new processor for each change, so that no sounding note or transport position is
        // carried over.
        PulseWeaverAudioProcessor fresh;
        fresh.setPlayConfigDetails (0, 2, 48000.0, 512);
        fresh.prepareToPlay (48000.0, 512);
        TestPlayHead head;
        BlockDriver driver (fresh, head, 512);
        const auto record = std::make_shared<MidiOutputRecord>();
        fresh.setMidiOutputPort (std::make_unique<RecordingMidiOutputPort> (record));

        ASSERT_EQ (noteOns (driver.processBlock (512)).size(), 1u);
        // Only the note-on so far: the block covers 512 of the note's 5400 samples.
        ASSERT_EQ (record->sent.size(), 1u);

        switch (change)
        {
            case Change::stop:          head.isPlaying = false; break;
            // The block then covers 100000 to 100512, while the next step begins at 17 * 6000 =
            // 102000, so no new note is expected.
            case Change::jumpForward:   head.timeInSamples = 100000; break;
            case Change::loopBack:      head.timeInSamples = 0; break;
            // The play head stays at sample 512 and a step grows to 8000 samples, so no step
            // begins in this block.
            case Change::tempo:         head.bpm = 90.0; break;
            case Change::loadGroove:    ASSERT_TRUE (fresh.loadTemplate ("Swing58")); break;
        }

        const auto events = driver.processBlock (512);
        ASSERT_FALSE (events.empty()) << (int) change;
        // With false, a note-on of velocity 0 does not count as a note-off, so a true note-off
        // message is required.
        EXPECT_TRUE (events[0].message.isNoteOff (false)) << (int) change;
        // Positions follow the driver's own count, which runs on when the transport jumps, so 512
        // is the first sample of the second block.
        EXPECT_EQ (events[0].samplePosition, 512) << (int) change;
        ASSERT_GE (record->sent.size(), 2u) << (int) change;
        EXPECT_TRUE (record->sent[1].isNoteOff (false)) << (int) change;

        // A loop back to the start plays step 0 again at once.
        EXPECT_EQ (noteOns (events).size(), change == Change::loopBack ? 1u : 0u) << (int) change;
        // Exactly one note-off: the note must not be ended a second time when its original length
        // runs out.
        EXPECT_EQ (events.size() - noteOns (events).size(), 1u) << (int) change;
    }
}

TEST_F (ProcessorTest, EditingTheGrooveLetsTheSoundingNoteLastItsLength)
{
    prepare (48000.0, 512);
    BlockDriver driver (processor, playHead, 512);
    ASSERT_EQ (noteOns (driver.processBlock (512)).size(), 1u);

    auto& engine = *processor.getLiveGrooveEditor();
    // Editing and changing the step count alter the groove being played. Unlike loading another
    // one, which ends the note at once, they must leave its note-off where it was.
    engine.editStep (1, 0.5f, 0.0f);
    engine.commitEdit();
    engine.setActiveStepCount (32);

    // Ends at 512 + 5400 = 5912, before step 1 is due at 6000, so the pending note-off is the only
    // event to expect.
    const auto events = driver.run (5400, { 512 });
    ASSERT_EQ (events.size(), 1u);
    EXPECT_TRUE (events[0].message.isNoteOff (false));
    EXPECT_EQ (events[0].samplePosition, 5400);
}

TEST_F (ProcessorTest, ReleasingEndsTheSoundingNoteOnTheExternalOutputNowAndOnTheHostAtTheNextBlock)
{
    prepare (48000.0, 512);
    BlockDriver driver (processor, playHead, 512);
    const auto record = attachRecordingOutput (3, 36);
    ASSERT_EQ (noteOns (driver.processBlock (512)).size(), 1u);

    processor.releaseResources();
    // The release itself sends the note-off, with no further block, because the port is about to
    // be closed.
    ASSERT_EQ (record->sent.size(), 2u);
    // 0x82 is a note-off on channel 3, the channel the note-on was sent on.
    EXPECT_EQ (bytesOf (record->sent[1]), (std::vector<juce::uint8> { 0x82, 0x24, 0 }));

    // The host hears it with the first block after the next preparation, ahead of that block's notes.
    prepare (48000.0, 512);
    // Rewinds to step 0, so the owed note-off and a new note-on fall on the same sample.
    playHead.timeInSamples = 0;
    const auto events = driver.processBlock (512);
    ASSERT_EQ (events.size(), 2u);
    // The order matters at equal positions: both are note 36, and a note-off after the note-on
    // would end the new note.
    EXPECT_TRUE (events[0].message.isNoteOff (false));
    EXPECT_TRUE (events[1].message.isNoteOn());
    EXPECT_EQ (events[0].samplePosition, events[1].samplePosition);
}

//==============================================================================
// The audio thread against the message thread.

TEST (ProcessorConcurrency, ReplacingTheOutputWhilePlayingNeverSendsThroughAClosingOne)
{
    PulseWeaverAudioProcessor processor;
    processor.setPlayConfigDetails (0, 2, 48000.0, 6000);
    processor.prepareToPlay (48000.0, 6000);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    // Every 6000-sample block holds a step, so every block sends.
    std::thread audioThread ([&]
    {
        // Play head and driver belong to this thread; the processor is the only one of the three
        // that both threads use.
        TestPlayHead audioPlayHead;
        BlockDriver driver (processor, audioPlayHead, 6000);

        while (running)
        {
            driver.processBlock (6000);
            ++blocks;
        }
    });

    std::vector<std::shared_ptr<MidiOutputRecord>> records;

    for (int i = 0; i < 200; ++i)
    {
        records.push_back (std::make_shared<MidiOutputRecord> (4096));
        // Each new port takes the place of the previous one while blocks are being sent, which is
        // the moment under test.
        processor.setMidiOutputPort (std::make_unique<RecordingMidiOutputPort> (records.back()));
        // Leaves the audio thread time to send through this port before it is replaced or closed.
        std::this_thread::sleep_for (std::chrono::microseconds (200));

        // Every third round also leaves a stretch with no port at all, which playing must survive.
        if (i % 3 == 0)
            processor.closeMidiOutputDevice();
    }

    // Done while blocks still run, so that the last port is closed under the same conditions as
    // the others.
    processor.closeMidiOutputDevice();
    running = false;
    // The records' lists are read only after the join, when nothing can be adding to them.
    audioThread.join();

    size_t sent = 0;

    for (const auto& record : records)
    {
        EXPECT_EQ (record->sendsAfterClosing.load(), 0);
        sent += record->sent.size();
    }

    // Without blocks and messages the zero counts above would prove nothing.
    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (sent, 0u);
}

TEST (ProcessorConcurrency, EditingWhilePlayingGivesWholeBlocks)
{
    PulseWeaverAudioProcessor processor;
    processor.setPlayConfigDetails (0, 2, 48000.0, 1024);
    processor.prepareToPlay (48000.0, 1024);
    std::atomic<bool> running { true };
    std::atomic<int> badBlocks { 0 };
    std::atomic<int> notes { 0 };
    // Starts at -1, so a value of 0 at the end can only have come from the audio thread.
    std::atomic<int> soundingAtTheEnd { -1 };

    std::thread audioThread ([&]
    {
        TestPlayHead audioPlayHead;
        // A step lasts 48000 * 60 / 300 / 4 = 2400 samples, so notes follow closely and often
        // sound across a block's end.
        audioPlayHead.bpm = 300.0;
        BlockDriver driver (processor, audioPlayHead, 1024);
        int sounding = 0;   // notes begun and not yet ended

        // Counts a bad block event when it lies outside the half-open range from start to start +
        // 1024, or when a note-off arrives with no note begun, which takes sounding below 0.
        const auto check = [&] (const std::vector<HostedMidiEvent>& events, juce::int64 start)
        {
            for (const auto& event : events)
            {
                sounding += event.message.isNoteOn() ? 1 : 0;
                sounding -= event.message.isNoteOff (false) ? 1 : 0;
                notes += event.message.isNoteOn() ? 1 : 0;

                if (event.samplePosition < start || event.samplePosition >= start + 1024 || sounding < 0)
                    ++badBlocks;
            }
        };

        while (running)
        {
            // Read before the block is processed, because the driver's count moves on with it.
            const auto start = driver.getSamplesProcessed();
            check (driver.processBlock (1024), start);
        }

        // Stopping ends every note still sounding.
        audioPlayHead.isPlaying = false;
        const auto start = driver.getSamplesProcessed();
        check (driver.processBlock (1024), start);
        // Stored after the stopping block was counted; anything but 0 means a note left hanging or
        // ended twice.
        soundingAtTheEnd = sounding;
    });

    auto& engine = *processor.getLiveGrooveEditor();

    for (int i = 0; i < 300; ++i)
    {
        // Walks through all 64 steps with values from 0 to 0.9 in the second argument and from
        // -0.5 to about 0.36 in the third.
        engine.editStep (i % 64, (float) (i % 10) / 10.0f, (float) (i % 7) / 7.0f - 0.5f);
        engine.commitEdit();
        // Runs from 8 to 64 active steps, so the cycle keeps changing its length under the playing
        // position.
        engine.setActiveStepCount (8 + i % 57);

        if (i % 50 == 0)
        {
            // Division and remainder bind before the addition: i = 100 gives 1 + (2 %
            // numTimingDivisions). The values therefore start at 1.
            engine.setTimingParadigm ((Swingloom::TimingDivision) (1 + i / 50 % Swingloom::numTimingDivisions));
            // The block is created and then changed straight away through its id, so the audio
            // thread can meet either state.
            const auto id = engine.createGroupedBlock ({ 1, 2, 3 });
            engine.updateGroupedBlock (id, 17, 0.4f, 0.2f, 70.0f, 30.0f, GroupedBlock::Exponential);
        }

        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }

    running = false;
    // Joined before the counters are judged, so the final stopping block has been checked as well.
    audioThread.join();

    EXPECT_EQ (badBlocks.load(), 0);
    // Guards against a pass in which the audio thread never played a note.
    EXPECT_GT (notes.load(), 0);
    EXPECT_EQ (soundingAtTheEnd.load(), 0);
}
