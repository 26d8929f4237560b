/*
 * Saves a groove engine, its velocity patterns and the editor settings into a binary chunk,
 * restores that chunk and compares what then plays. Fixture helpers turn chunks into XML so that
 * attributes can be checked one by one, and hand-written XML goes the other way, through a chunk
 * into the restore. The tests share one pattern: set up an engine, save or build a state, move the
 * engine away from it, restore, then read the published groove. Later tests feed in out-of-range
 * numbers, unreadable bytes and randomly damaged text, and ask for documented fallbacks or at
 * least a playable groove.
 */
#include "StateTestSupport.h"

#include "model/conversion/MidiGrooveRenderer.h"
#include "model/editing/LiveGrooveEditor.h"
#include "patterns/PatternTestSupport.h"
#include "plugin/PluginState.h"
#include "plugin/StateChunk.h"
#include "model/GrooveTemplateFields.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
    // GoogleTest builds a new fixture for each test, so the engine, patterns and change counter
    // start fresh. Within a test they carry over from case to case, which is why many loops set
    // the engine up again on each pass.
    class PluginStateTest : public testing::Test
    {
    protected:
        PluginStateTest()
        {
            // Counts callbacks, so a test can show that a call left the groove alone. The counter
            // also picks up changes made during a test's setup, so tests that read it set it to
            // zero just before the call they measure.
            engine.onGrooveChanged = [this] { ++grooveChanges; };
        }

        juce::MemoryBlock save() const
        {
            juce::MemoryBlock chunk;
            PluginState::write (settings, engine, *patterns, chunk);
            return chunk;
        }

        // Takes the written chunk back through StateChunk::read, so the attributes checked are
        // those that survive the binary form. The result is null when the chunk cannot be read, so
        // tests that go on to use it at length assert on it first.
        std::unique_ptr<juce::XmlElement> saveAsXml() const
        {
            const auto chunk = save();
            return StateChunk::read (chunk.getData(), (int) chunk.getSize());
        }

        // Restores into the fixture's own engine and patterns. The settings come back as the
        // return value and the settings member is not updated, so a test can compare the two; an
        // empty optional means the chunk was refused.
        std::optional<PluginState::Settings> restore (const juce::MemoryBlock& chunk)
        {
            return PluginState::restore (chunk.getData(), (int) chunk.getSize(), engine, *patterns);
        }

        std::optional<PluginState::Settings> restoreText (const std::string& xml)
        {
            return restore (StateTests::chunkFromText (xml));
        }

        // Hands out a copy of the groove the engine plays. Tests hold on to it while they go on
        // changing the engine, and compare the earlier groove with the later one.
        std::unique_ptr<GrooveTemplate> published() const
        {
            return StateTests::publishedCopy (engine);
        }

        /** Records a velocity pattern on the groove as an application does, leaving the steps alone. */
        void recordPattern (const juce::String& id)
        {
            engine.changeEditingGroove ("Record", [&id] (GrooveTemplate& groove) { groove.restoreVelocityPatternID (id); });
        }

        // Lists the names in the order the element holds them, since the tests check the order of
        // attributes as well as their presence.
        static std::vector<juce::String> attributeNames (const juce::XmlElement& element)
        {
            std::vector<juce::String> names;

            for (int i = 0; i < element.getNumAttributes(); ++i)
                names.push_back (element.getAttributeName (i));

            return names;
        }

        LiveGrooveEditor engine;
        std::unique_ptr<VelocityPatterns> patterns = PatternTests::buildQuietly();
        // The order is current template, second groove, combination method, editor scale. None of
        // these equals its default (empty names, 0 and 1), so a value that failed to travel shows
        // up in the comparison.
        PluginState::Settings settings { "Swing67", "Straight", 5, 0.75f };
        int grooveChanges = 0;
    };

    // Builds the full attribute list for a groove of the given size. The step pairs sit in the
    // middle, velocity before timing: 48 steps give 11 names, then 96, then 9, so 116 in total. A
    // new root attribute must be added here at the place where it is written.
    std::vector<juce::String> expectedRootAttributes (int totalSteps)
    {
        std::vector<juce::String> names { "selectedVelocityPattern", "timingParadigm", "pluginScale", "swingAmount",
                                          "velocityDepth", "beatMagnetism", "activeSteps", "stepsPerBar", "numBars",
                                          "totalSteps", "numSteps" };

        for (int i = 0; i < totalSteps; ++i)
        {
            names.push_back ("stepVelocity_" + juce::String (i));
            names.push_back ("stepTiming_" + juce::String (i));
        }

        for (const auto* name : { "hasCustomGroove", "currentTemplate", "groupedBlockCount", "velocityPatternDepth",
                                  "selectedGroove2", "selectedCombinationMethod", "mutedSteps",
                                  "unmodulatedVelocities", "unmodulatedTimings" })
            names.push_back (name);

        return names;
    }

    void expectSettings (const std::optional<PluginState::Settings>& restored, const PluginState::Settings& expected)
    {
        // A failed ASSERT leaves this helper but not the test that called it. It still guards the
        // lines below, which would otherwise read an empty optional.
        ASSERT_TRUE (restored.has_value());
        EXPECT_EQ (restored->currentTemplate, expected.currentTemplate);
        EXPECT_EQ (restored->selectedGroove2, expected.selectedGroove2);
        EXPECT_EQ (restored->selectedCombinationMethod, expected.selectedCombinationMethod);
        EXPECT_EQ (restored->pluginScale, expected.pluginScale);
    }

    /** A state text with the given root attributes (and children), the way a hand edit or an older
        version might leave it. */
    std::string stateText (const std::string& attributes, const std::string& children = {},
                           const std::string& tag = "PulseWeaverState")
    {
        // Nothing is escaped or checked, so callers can pass damaged markup and odd values through
        // unchanged. Callers write their own quotes around the values.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + tag + " " + attributes + ">" + children + "</" + tag + ">";
    }
}

//==============================================================================
TEST_F (PluginStateTest, WritesEveryRootAttributeInOrder)
{
    // Twelve steps a bar over four bars make the 48 steps expected below. The division is set
    // first because changing it lays a fresh grid, which would drop the velocity pattern recorded
    // further down.
    engine.setTimingParadigm (Swingloom::EighthTriplets);
    engine.setActiveStepCount (30);
    engine.setSwingAmount (0.25f);
    patterns->setVelocityPatternDepth (0.5f);
    recordPattern ("Funk Hats");

    const auto xml = saveAsXml();
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "PulseWeaverState");
    EXPECT_THAT (attributeNames (*xml), ElementsAreArray (expectedRootAttributes (48)));

    EXPECT_EQ (xml->getStringAttribute ("selectedVelocityPattern"), "Funk Hats");
    EXPECT_EQ (xml->getStringAttribute ("timingParadigm"), "7");
    EXPECT_EQ (xml->getDoubleAttribute ("pluginScale"), 0.75);
    // The engine keeps floats and the attribute is read as a double, so the expected value is a
    // float widened to double. For 0.25 the cast changes nothing, but for 0.8 further down the
    // float and the double literal differ, and the exact comparison would fail without it.
    EXPECT_EQ (xml->getDoubleAttribute ("swingAmount"), (double) 0.25f);
    EXPECT_EQ (xml->getDoubleAttribute ("velocityDepth"), 1.0);
    EXPECT_EQ (xml->getDoubleAttribute ("beatMagnetism"), 0.0);
    EXPECT_EQ (xml->getStringAttribute ("activeSteps"), "30");
    EXPECT_EQ (xml->getStringAttribute ("stepsPerBar"), "12");
    EXPECT_EQ (xml->getStringAttribute ("numBars"), "4");
    EXPECT_EQ (xml->getStringAttribute ("totalSteps"), "48");
    EXPECT_EQ (xml->getStringAttribute ("numSteps"), "48") << "the whole groove, not the steps per bar";
    EXPECT_EQ (xml->getDoubleAttribute ("stepVelocity_5"), (double) 0.8f);
    // Step 3 is moved by a quarter of the swing amount, 0.25 * 0.25 = 0.0625. The same step reads
    // 0 in the unmodulated list below, so the state holds both the groove as played and its base.
    EXPECT_EQ (xml->getDoubleAttribute ("stepTiming_3"), (double) (0.25f * 0.25f)) << "the swung timing as it plays";
    EXPECT_EQ (xml->getStringAttribute ("hasCustomGroove"), "1");
    EXPECT_EQ (xml->getStringAttribute ("currentTemplate"), "Swing67");
    EXPECT_EQ (xml->getStringAttribute ("groupedBlockCount"), "0");
    EXPECT_EQ (xml->getDoubleAttribute ("velocityPatternDepth"), 0.5);
    EXPECT_EQ (xml->getStringAttribute ("selectedGroove2"), "Straight");
    EXPECT_EQ (xml->getStringAttribute ("selectedCombinationMethod"), "5");
    EXPECT_EQ (xml->getStringAttribute ("mutedSteps"), "");

    // The steps without the swing: the triplet grid's default leans 0.02 on every third step.
    const auto baseTimings = juce::StringArray::fromTokens (xml->getStringAttribute ("unmodulatedTimings"), ",", {});
    // The lists hold one entry per step of the whole groove, 48 here, not one per step of a bar. A
    // restore that finds another length ignores them.
    ASSERT_EQ (baseTimings.size(), 48);
    EXPECT_EQ (baseTimings[0].getDoubleValue(), 0.0);
    EXPECT_EQ (baseTimings[3].getDoubleValue(), 0.0) << "unswung";
    EXPECT_FLOAT_EQ ((float) baseTimings[4].getDoubleValue(), 0.02f);
    EXPECT_EQ (juce::StringArray::fromTokens (xml->getStringAttribute ("unmodulatedVelocities"), ",", {}).size(), 48);
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST_F (PluginStateTest, WritesTheShortFormWhenThePublishedGrooveIsUnusable)
{
    {
        // Reaches into the published groove and cuts its velocity list to 10 entries, so it no
        // longer matches the grid. The inner block ends the reader's scope before the save takes
        // place.
        const GrooveTemplateManager::ScopedReader reader (engine.getTemplateManager());
        GrooveTemplateFields::stepVelocities (*reader.get()).resize (10);
    }

    const auto xml = saveAsXml();
    ASSERT_NE (xml, nullptr);

    // ElementsAre wants exactly these names in this order. The sizes, step values, block count,
    // mutes and unmodulated lists are all left out, and hasCustomGroove reads 0, so a restore
    // takes the default grid instead of half a groove.
    EXPECT_THAT (attributeNames (*xml),
                 ElementsAre ("selectedVelocityPattern", "timingParadigm", "pluginScale", "swingAmount", "velocityDepth",
                              "beatMagnetism", "activeSteps", "hasCustomGroove", "currentTemplate",
                              "velocityPatternDepth", "selectedGroove2", "selectedCombinationMethod"));
    EXPECT_EQ (xml->getStringAttribute ("hasCustomGroove"), "0");
}

TEST_F (PluginStateTest, WritesOneChildPerGroupedBlockInListOrder)
{
    // The steps are given out of order on purpose. The list is stored as given, "6,4,5", while
    // startStep and endStep are its lowest and highest members, 4 and 6.
    const auto first = engine.createGroupedBlock ({ 6, 4, 5 });
    const auto second = engine.createGroupedBlock ({ 10 });
    // The numbers after the id are subdivisions, tension, rotation, gate and fade, then the
    // envelope. Velocity is not among them, so the block keeps the 0.8 it got when it was created.
    engine.updateGroupedBlock (first, 3, 0.5f, -0.25f, 60.0f, -40.0f, GroupedBlock::SCurve);
    engine.setBlockGridOffset (first, 0.125f);

    const auto xml = saveAsXml();
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getStringAttribute ("groupedBlockCount"), "2");

    const auto* block = xml->getChildElement (0);
    EXPECT_EQ (block->getTagName(), "GroupedBlock");
    EXPECT_THAT (attributeNames (*block), ElementsAre ("id", "startStep", "endStep", "stepIndices", "subdivisions", "tension",
                                                       "rotation", "velocity", "gate", "fade", "envelopeType", "gridOffset"));
    EXPECT_EQ (block->getIntAttribute ("id"), first);
    EXPECT_EQ (block->getIntAttribute ("startStep"), 4);
    EXPECT_EQ (block->getIntAttribute ("endStep"), 6);
    EXPECT_EQ (block->getStringAttribute ("stepIndices"), "6,4,5");
    EXPECT_EQ (block->getIntAttribute ("subdivisions"), 3);
    EXPECT_EQ (block->getDoubleAttribute ("tension"), 0.5);
    EXPECT_EQ (block->getDoubleAttribute ("rotation"), -0.25);
    EXPECT_EQ (block->getDoubleAttribute ("velocity"), (double) 0.8f);
    EXPECT_EQ (block->getDoubleAttribute ("gate"), 60.0);
    EXPECT_EQ (block->getDoubleAttribute ("fade"), -40.0);
    EXPECT_EQ (block->getIntAttribute ("envelopeType"), (int) GroupedBlock::SCurve);
    EXPECT_EQ (block->getDoubleAttribute ("gridOffset"), 0.125);

    // Children follow the order of creation, and the second block has a single member, which is
    // written without a comma.
    EXPECT_EQ (xml->getChildElement (1)->getIntAttribute ("id"), second);
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("stepIndices"), "10");
}

//==============================================================================
TEST_F (PluginStateTest, RoundTripKeepsTheGrooveAsItSounds)
{
    engine.setTimingParadigm (Swingloom::EighthTriplets);
    // Three parallel lists: steps, velocities, timings. They touch the first and last of the 48
    // steps and both ends of the velocity range, 0 and 1, where a rounding or limiting slip would
    // show.
    engine.editMultipleSteps ({ 0, 1, 2, 7, 47 }, { 1.0f, 0.2f, 0.0f, 0.55f, 0.9f }, { 0.0f, 0.1f, 0.0f, -0.3f, 0.5f });
    engine.toggleStepMute (3);
    engine.toggleStepMute (40);
    engine.setSwingAmount (0.4f);
    engine.setActiveStepCount (30);
    const auto block = engine.createGroupedBlock ({ 20, 21, 22, 23 });
    engine.updateGroupedBlock (block, 3, 0.2f, 0.1f, 50.0f, 30.0f, GroupedBlock::Exponential);
    engine.setBlockGridOffset (block, -0.25f);
    // This block leaves out step 31, yet it spans 30 to 32. The comparison loop below goes by the
    // span, so step 31 is skipped there too.
    engine.createGroupedBlock ({ 30, 32 });
    patterns->setVelocityPatternDepth (0.6f);

    const auto before = published();
    const auto blocksBefore = engine.getGroupedBlocks();
    const auto chunk = save();

    // Restoring into a new engine with new patterns means that whatever matches afterwards came
    // out of the chunk and was not left over from the setup.
    LiveGrooveEditor fresh;
    const auto freshPatterns = PatternTests::buildQuietly();
    const auto restored = PluginState::restore (chunk.getData(), (int) chunk.getSize(), fresh, *freshPatterns);
    ASSERT_TRUE (restored.has_value());

    const auto after = StateTests::publishedCopy (fresh);
    EXPECT_EQ (fresh.getTimingParadigm(), Swingloom::EighthTriplets);
    EXPECT_EQ (after->getNumSteps(), 12);
    EXPECT_EQ (after->getNumBars(), 4);
    EXPECT_EQ (fresh.getActiveStepCount(), 30);
    ASSERT_EQ (after->getTotalSteps(), before->getTotalSteps());

    // Steps under a block do not sound (its hits do); restoring the block lays its hits afresh.
    for (int step = 0; step < after->getTotalSteps(); ++step)
    {
        // The span counts both ends. Steps 20 to 23 and 30 to 32 are passed over, which leaves 41
        // of the 48 steps to compare.
        if (std::any_of (blocksBefore.begin(), blocksBefore.end(), [step] (auto& b) { return step >= b.startStep && step <= b.endStep; }))
            continue;

        // Exact equality, not a tolerance: saving must keep enough digits for each float to come
        // back as the same value, or repeated saves would make a groove drift.
        EXPECT_EQ (after->getStepVelocity (step), before->getStepVelocity (step)) << step;
        EXPECT_EQ (after->getStepTiming (step), before->getStepTiming (step)) << step;
    }

    EXPECT_EQ (after->getStepMutes(), before->getStepMutes());

    // The steps carry the swing as saved, and the knobs read it.
    EXPECT_EQ (fresh.getSwingAmount(), 0.4f);
    EXPECT_EQ (fresh.getVelocityDepth(), 1.0f);
    EXPECT_EQ (fresh.getBeatMagnetism(), 0.0f);
    EXPECT_EQ (freshPatterns->getVelocityPatternDepth(), 0.6f);

    const auto blocksAfter = fresh.getGroupedBlocks();
    // The loop indexes both lists by the same position, so a difference in size has to end the
    // test here.
    ASSERT_EQ (blocksAfter.size(), blocksBefore.size());

    for (size_t i = 0; i < blocksAfter.size(); ++i)
    {
        const auto& was = blocksBefore[i];
        const auto& is = blocksAfter[i];
        // Ids are handed out afresh on a restore, so the blocks are matched by position and the id
        // is checked for its range alone. Code that keeps a block id across a restore cannot rely
        // on it.
        EXPECT_GE (is.id, 1000);
        EXPECT_EQ (is.stepIndices, was.stepIndices);
        EXPECT_EQ (is.startStep, was.startStep);
        EXPECT_EQ (is.endStep, was.endStep);
        EXPECT_EQ (is.subdivisions, was.subdivisions);
        EXPECT_EQ (is.tension, was.tension);
        EXPECT_EQ (is.rotation, was.rotation);
        EXPECT_EQ (is.velocity, was.velocity) << "a faded block keeps the velocity it was saved with";
        EXPECT_EQ (is.gate, was.gate);
        EXPECT_EQ (is.fade, was.fade);
        EXPECT_EQ (is.envelopeType, was.envelopeType);
        EXPECT_EQ (is.gridOffset, was.gridOffset);
    }

    // The engine's list and the published groove hold the blocks separately, so the count is
    // checked in both.
    EXPECT_EQ (after->getGroupedBlocks().size(), blocksAfter.size()) << "the blocks play, not only list";
}

namespace
{
    /** Every event of the groove's MIDI rendering, as time and bytes. */
    std::vector<std::pair<double, std::vector<juce::uint8>>> renderedNotes (const GrooveTemplate& groove)
    {
        std::vector<std::pair<double, std::vector<juce::uint8>>> events;
        // Renders the groove over its own bars and steps per bar. Comparing time stamps and raw
        // bytes exactly catches a difference in any event, including one that the step lists would
        // not show.
        const auto sequence = MidiGrooveRenderer::render (groove, groove.getNumBars(), groove.getNumSteps());

        for (const auto* event : *sequence)
        {
            const auto* data = event->message.getRawData();
            events.emplace_back (event->message.getTimeStamp(),
                                 std::vector<juce::uint8> (data, data + event->message.getRawDataSize()));
        }

        return events;
    }
}

TEST_F (PluginStateTest, TheLiveModulationSurvivesASaveAndRestore)
{
    engine.editMultipleSteps ({ 1, 2, 5, 9, 13 }, { 0.3f, 0.95f, 0.0f, 0.6f, 0.45f }, { 0.1f, -0.05f, 0.0f, 0.2f, -0.1f });
    engine.setSwingAmount (0.4f);
    engine.setVelocityDepth (0.6f);
    engine.setBeatMagnetism (0.2f);
    // The save and the copy are taken at the same settings, before the engine is changed further.
    // From here on the first engine serves as the reference for the restored one.
    const auto chunk = save();
    const auto played = published();

    engine.setSwingAmount (0.0f);
    const auto unswung = published();
    // Makes sure the swing really moves something. If both timing lists were equal, the later
    // check that the swing can be taken out again would pass without proving anything.
    ASSERT_NE (unswung->getStepTimings(), played->getStepTimings());

    LiveGrooveEditor fresh;
    const auto freshPatterns = PatternTests::buildQuietly();
    ASSERT_TRUE (PluginState::restore (chunk.getData(), (int) chunk.getSize(), fresh, *freshPatterns).has_value());

    const auto restored = StateTests::publishedCopy (fresh);
    EXPECT_EQ (restored->getStepVelocities(), played->getStepVelocities());
    EXPECT_EQ (restored->getStepTimings(), played->getStepTimings());
    EXPECT_EQ (renderedNotes (*restored), renderedNotes (*played));

    EXPECT_EQ (fresh.getSwingAmount(), 0.4f);
    EXPECT_EQ (fresh.getVelocityDepth(), 0.6f);
    EXPECT_EQ (fresh.getBeatMagnetism(), 0.2f);

    // Taking the swing out gives the groove without it, not the swung one as a new base.
    fresh.setSwingAmount (0.0f);
    const auto freshUnswung = StateTests::publishedCopy (fresh);
    EXPECT_EQ (freshUnswung->getStepTimings(), unswung->getStepTimings());
    EXPECT_EQ (freshUnswung->getStepVelocities(), unswung->getStepVelocities());

    // And all three back to neutral give the edited groove as it was before any modulation.
    engine.setVelocityDepth (1.0f);
    engine.setBeatMagnetism (0.0f);
    fresh.setVelocityDepth (1.0f);
    fresh.setBeatMagnetism (0.0f);
    EXPECT_EQ (StateTests::publishedCopy (fresh)->getStepTimings(), published()->getStepTimings());
    EXPECT_EQ (StateTests::publishedCopy (fresh)->getStepVelocities(), published()->getStepVelocities());
}

TEST_F (PluginStateTest, WithoutBothUnmodulatedListsTheStepsBecomeTheBaseAndTheKnobsReadNeutral)
{
    engine.editMultipleSteps ({ 3, 6 }, { 0.2f, 0.9f }, { 0.1f, -0.2f });
    engine.setSwingAmount (0.5f);
    engine.setVelocityDepth (1.4f);
    // The groove as it sounds with the swing and depth applied. This is what must come back when
    // the base is lost, because the step attributes hold the modulated values.
    const auto played = published();
    const auto saved = saveAsXml();
    ASSERT_NE (saved, nullptr);
    // Both attributes have to be there at first, or removing them below would damage nothing and
    // the cases would test the wrong thing.
    ASSERT_TRUE (saved->hasAttribute ("unmodulatedVelocities"));
    ASSERT_TRUE (saved->hasAttribute ("unmodulatedTimings"));

    // The lists count only as a pair of the right length. The first case drops both, the second
    // leaves the timings alone, and the third puts two timings against a full grid; the outcome is
    // the same for the three.
    const struct
    {
        const char* what;
        std::function<void (juce::XmlElement&)> damage;
    } cases[] = {
        { "an older state", [] (juce::XmlElement& x) { x.removeAttribute ("unmodulatedVelocities"); x.removeAttribute ("unmodulatedTimings"); } },
        { "timings only", [] (juce::XmlElement& x) { x.removeAttribute ("unmodulatedVelocities"); } },
        { "a list of another length", [] (juce::XmlElement& x) { x.setAttribute ("unmodulatedTimings", "0.1,0.2"); } },
    };

    for (const auto& c : cases)
    {
        // Each case damages its own copy, so the removals do not add up from one case to the next.
        auto xml = std::make_unique<juce::XmlElement> (*saved);
        c.damage (*xml);

        LiveGrooveEditor fresh;
        const auto freshPatterns = PatternTests::buildQuietly();
        juce::MemoryBlock chunk;
        StateChunk::write (*xml, chunk);
        ASSERT_TRUE (PluginState::restore (chunk.getData(), (int) chunk.getSize(), fresh, *freshPatterns).has_value()) << c.what;

        EXPECT_EQ (StateTests::publishedCopy (fresh)->getStepTimings(), played->getStepTimings()) << c.what;
        EXPECT_EQ (StateTests::publishedCopy (fresh)->getStepVelocities(), played->getStepVelocities()) << c.what;
        // The saved steps already carry the swing, so the knob has to read 0. Left at 0.5 it would
        // shift step 1 by 0.125 a second time.
        EXPECT_EQ (fresh.getSwingAmount(), 0.0f) << c.what;
        EXPECT_EQ (fresh.getVelocityDepth(), 1.0f) << c.what;
    }
}

TEST_F (PluginStateTest, UnmodulatedValuesOutOfRangeAreLimited)
{
    // One bar of four steps, so each list needs four entries. Velocities are limited to 0 and 1
    // and timings to -0.5 and 0.5, while nan and inf become the defaults, 0.8 and 0.
    const auto restored = restoreText (stateText (
        "hasCustomGroove=\"1\" stepsPerBar=\"4\" numBars=\"1\" totalSteps=\"4\" swingAmount=\"0.2\" "
        "unmodulatedVelocities=\"2,-1,nan,0.5\" unmodulatedTimings=\"0.9,-0.9,inf,0.25\""));
    ASSERT_TRUE (restored.has_value());

    // With the swing gone the timings show the base as it was read: 0.9 became 0.5, -0.9 became
    // -0.5 and inf became 0, and 0.25 was kept.
    engine.setSwingAmount (0.0f);
    const auto groove = published();
    EXPECT_THAT (groove->getStepTimings(), ElementsAre (0.5f, -0.5f, 0.0f, 0.25f));

    // The state names no depth, so the knob already reads 1. Going to 1.5 and back makes two real
    // changes, after which the velocities come from the stored base and not from the step
    // attributes, which this state does not have.
    engine.setVelocityDepth (1.5f);
    engine.setVelocityDepth (1.0f);
    EXPECT_THAT (published()->getStepVelocities(), ElementsAre (1.0f, 0.0f, 0.8f, 0.5f));
}

TEST_F (PluginStateTest, RoundTripKeepsTheSettings)
{
    expectSettings (restore (save()), settings);
}

TEST_F (PluginStateTest, TheVelocityPatternTravelsWithTheGrooveThatPlaysIt)
{
    // A fresh groove plays none, and says so as the attribute always has.
    EXPECT_EQ (saveAsXml()->getStringAttribute ("selectedVelocityPattern"), "None");

    recordPattern ("Funk Hats");
    const auto patterned = save();
    EXPECT_EQ (StateChunk::read (patterned.getData(), (int) patterned.getSize())->getStringAttribute ("selectedVelocityPattern"),
               "Funk Hats");

    // Restored, the groove carries it again (without laying it a second time: the steps hold it).
    engine.setTimingParadigm (Swingloom::EighthNotes);
    ASSERT_TRUE (engine.getVelocityPatternID().isEmpty()) << "a fresh grid carried the pattern over";
    restore (patterned);
    EXPECT_EQ (engine.getVelocityPatternID(), "Funk Hats");
    EXPECT_EQ (saveAsXml()->getStringAttribute ("selectedVelocityPattern"), "Funk Hats");

    // "None", and a state without a groove of its own, restore a groove that plays none.
    for (const auto* attributes : { "selectedVelocityPattern=\"None\" hasCustomGroove=\"1\"",
                                    "selectedVelocityPattern=\"Funk Hats\" hasCustomGroove=\"0\"" })
    {
        // Recorded again on each pass, so an empty id afterwards is the work of the restore and
        // not left from the pass before.
        recordPattern ("Funk Hats");
        ASSERT_TRUE (restoreText (stateText (attributes)).has_value()) << attributes;
        EXPECT_TRUE (engine.getVelocityPatternID().isEmpty()) << attributes;
        EXPECT_EQ (saveAsXml()->getStringAttribute ("selectedVelocityPattern"), "None") << attributes;
    }
}

TEST_F (PluginStateTest, MissingAttributesTakeTheirDefaults)
{
    // Moves the division, swing and pattern depth off their defaults first. An empty state must
    // set them back, not leave the engine as it was.
    engine.setTimingParadigm (Swingloom::QuarterTriplets);
    engine.setSwingAmount (0.5f);
    patterns->setVelocityPatternDepth (0.3f);

    // The root has no attributes at all and is still accepted. The default grid is sixteenth notes
    // over four bars, 16 * 4 = 64 steps at velocity 0.8.
    expectSettings (restoreText (stateText ("")), { "", "", 0, 1.0f });

    EXPECT_EQ (engine.getTimingParadigm(), Swingloom::SixteenthNotes);
    EXPECT_EQ (engine.getActiveStepCount(), 64);
    EXPECT_EQ (engine.getSwingAmount(), 0.0f);
    EXPECT_EQ (engine.getVelocityDepth(), 1.0f);
    EXPECT_EQ (engine.getBeatMagnetism(), 0.0f);
    EXPECT_EQ (patterns->getVelocityPatternDepth(), 1.0f);

    const auto groove = published();
    EXPECT_EQ (groove->getTotalSteps(), 64);
    EXPECT_EQ (groove->getStepVelocities(), std::vector<float> (64, 0.8f));
}

TEST_F (PluginStateTest, WithoutACustomGrooveTheEngineKeepsTheDefaultGridAndTheStoredModulation)
{
    // Gives step 0 values of its own, which the restore has to replace with the default grid even
    // though the state brings no custom groove.
    engine.editMultipleSteps ({ 0 }, { 0.3f }, { 0.2f });

    // The state also carries a stepVelocity_0 of 0.1, which must be ignored because
    // hasCustomGroove is 0. Division 2 is eighth notes, hence the 8 steps a bar below.
    const auto restored = restoreText (stateText ("timingParadigm=\"2\" activeSteps=\"6\" swingAmount=\"0.5\" "
                                                  "velocityDepth=\"1.5\" beatMagnetism=\"-0.25\" currentTemplate=\"Mine\" "
                                                  "hasCustomGroove=\"0\" stepVelocity_0=\"0.1\""));

    ASSERT_TRUE (restored.has_value());
    EXPECT_EQ (restored->currentTemplate, "Mine");
    EXPECT_EQ (engine.getTimingParadigm(), Swingloom::EighthNotes);
    EXPECT_EQ (engine.getActiveStepCount(), 6);
    EXPECT_EQ (engine.getSwingAmount(), 0.5f);
    EXPECT_EQ (engine.getVelocityDepth(), 1.5f);
    EXPECT_EQ (engine.getBeatMagnetism(), -0.25f);

    const auto groove = published();
    EXPECT_EQ (groove->getNumSteps(), 8);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (0), 1.0f) << "no step is read without a custom groove: the default "
                                                          "grid's 0.8 at the stored depth of 1.5, limited to 1";
    EXPECT_FLOAT_EQ (groove->getStepTiming (0), 0.0f);
}

TEST_F (PluginStateTest, WithoutACustomGrooveTheStoredModulationShapesTheGridThatPlays)
{
    // A missing hasCustomGroove counts as no custom groove, the same as 0.
    restoreText (stateText ("swingAmount=\"0.8\""));
    EXPECT_EQ (engine.getSwingAmount(), 0.8f);

    auto groove = published();
    EXPECT_FLOAT_EQ (groove->getStepTiming (0), 0.0f);
    // The swing moves the odd steps by a quarter of its amount, 0.8 * 0.25 = 0.2. Step 63 is the
    // last one and odd, so it shows that the swing reaches the end of the grid.
    EXPECT_FLOAT_EQ (groove->getStepTiming (1), 0.2f) << "the knob reads a swing the groove must play";
    EXPECT_FLOAT_EQ (groove->getStepTiming (63), 0.2f);

    restoreText (stateText ("timingParadigm=\"2\" swingAmount=\"0.5\" beatMagnetism=\"-0.25\""));

    groove = published();
    EXPECT_EQ (groove->getNumSteps(), 8);
    // Swing adds 0.5 * 0.25 = 0.125 to both odd steps. The magnetism of -0.25 then moves step 1
    // earlier and step 3 later by 0.0375, so they end at 0.0875 and 0.1625, and step 2 stays where
    // it is.
    EXPECT_FLOAT_EQ (groove->getStepTiming (1), 0.125f - 0.0375f);
    EXPECT_FLOAT_EQ (groove->getStepTiming (2), 0.0f);
    EXPECT_FLOAT_EQ (groove->getStepTiming (3), 0.125f + 0.0375f);
}

TEST_F (PluginStateTest, StoredStepsPerBarChooseTheDivision)
{
    // With a custom groove, a known number of steps per bar wins over the stored division: 12
    // steps with division 3 give eighth triplets. Counts that fit no division, such as 21, 0, -12
    // and 256, leave the stored one in force, and without a custom groove the count is not looked
    // at. Divisions 27 and 28 stay as stored, since 12 steps would otherwise turn the polyrhythm
    // into triplets.
    const struct
    {
        int stepsPerBar;
        int stored;
        bool custom;
        Swingloom::TimingDivision expected;
    } cases[] = {
        { 12, 3, true, Swingloom::EighthTriplets },
        { 21, 3, true, Swingloom::SixteenthNotes },
        { 12, 3, false, Swingloom::SixteenthNotes },
        { 0, 7, true, Swingloom::EighthTriplets },
        { -12, 7, true, Swingloom::EighthTriplets },
        { 12, 27, true, Swingloom::Polyrhythm3to2 },
        { 16, 28, true, Swingloom::Polyrhythm4to3 },
        { 4, 3, true, Swingloom::QuarterNotes },         { 8, 3, true, Swingloom::EighthNotes },
        { 32, 3, true, Swingloom::ThirtySecondNotes },   { 64, 3, true, Swingloom::SixtyFourthNotes },
        { 6, 3, true, Swingloom::QuarterTriplets },      { 24, 3, true, Swingloom::SixteenthTriplets },
        { 48, 3, true, Swingloom::ThirtySecondTriplets }, { 5, 3, true, Swingloom::QuarterQuintuplets },
        { 10, 3, true, Swingloom::EighthQuintuplets },   { 20, 3, true, Swingloom::SixteenthQuintuplets },
        { 7, 3, true, Swingloom::QuarterSeptuplets },    { 14, 3, true, Swingloom::EighthSeptuplets },
        { 28, 3, true, Swingloom::SixteenthSeptuplets }, { 9, 3, true, Swingloom::QuarterNonuplets },
        { 18, 3, true, Swingloom::EighthNonuplets },     { 36, 3, true, Swingloom::SixteenthNonuplets },
        { 11, 3, true, Swingloom::ElevenPerBar },        { 13, 3, true, Swingloom::ThirteenPerBar },
        { 15, 3, true, Swingloom::FifteenPerBar },       { 17, 3, true, Swingloom::SeventeenPerBar },
        { 19, 3, true, Swingloom::NineteenPerBar },      { 23, 3, true, Swingloom::TwentyThreePerBar },
        { 256, 3, true, Swingloom::SixteenthNotes },
    };

    for (const auto& c : cases)
    {
        // The flag is spelled true or false here and 1 or 0 elsewhere in these tests; a restore
        // has to take both spellings.
        restoreText (stateText ("timingParadigm=\"" + std::to_string (c.stored) + "\" stepsPerBar=\""
                                + std::to_string (c.stepsPerBar) + "\" hasCustomGroove=\"" + (c.custom ? "true" : "false") + "\""));

        EXPECT_EQ (engine.getTimingParadigm(), c.expected) << c.stepsPerBar << " steps, division " << c.stored;
        EXPECT_EQ (published()->getNumSteps(), Swingloom::getStepsPerBar (c.expected)) << c.stepsPerBar << " steps";
    }
}

TEST_F (PluginStateTest, OlderStatesCountingTheWholeGrooveKeepTheirSize)
{
    // A totalSteps beats numSteps, and with neither the groove has its full 64 steps. A total of
    // 40 is no whole number of 16-step bars, so the two stored bars stand and 32 steps are read; a
    // total of two thousand million likewise leaves the three stored bars, 48 steps.
    const struct
    {
        std::string attributes;
        int bars;
        // Steps below this number must hold the stored 0.5 and the rest the default 0.8. It
        // matters for the second case, where 48 steps are read into four bars and the last 16 keep
        // the default.
        int stepsRead;
    } cases[] = {
        { "stepsPerBar=\"16\" numBars=\"2\" numSteps=\"64\"", 4, 64 },
        { "stepsPerBar=\"16\" numBars=\"2\" numSteps=\"48\"", 4, 48 },
        { "stepsPerBar=\"16\" numBars=\"2\" totalSteps=\"64\" numSteps=\"48\"", 4, 64 },
        { "stepsPerBar=\"16\" numBars=\"2\" totalSteps=\"40\"", 2, 32 },
        { "stepsPerBar=\"16\" numBars=\"2\"", 4, 64 },
        { "stepsPerBar=\"16\" numBars=\"3\" totalSteps=\"2000000000\"", 3, 48 },
    };

    for (const auto& c : cases)
    {
        std::string steps;

        // Writes 64 velocities whatever size the case claims, so the number of steps that read 0.5
        // shows where the restore stopped. Each entry starts with a space to part it from the
        // attribute before it.
        for (int i = 0; i < 64; ++i)
            steps += " stepVelocity_" + std::to_string (i) + "=\"0.5\"";

        restoreText (stateText ("hasCustomGroove=\"1\" timingParadigm=\"3\" " + c.attributes + steps));

        const auto groove = published();
        EXPECT_EQ (groove->getNumBars(), c.bars) << c.attributes;

        for (int i = 0; i < groove->getTotalSteps(); ++i)
            EXPECT_FLOAT_EQ (groove->getStepVelocity (i), i < c.stepsRead ? 0.5f : 0.8f) << c.attributes << ", step " << i;
    }
}

TEST_F (PluginStateTest, TheRootMaySpellItsNameInAnyCaseButBlocksMustBeExact)
{
    // The count says two blocks but the first child is spelled in lower case, so one block is
    // left. A child with the wrong name is passed over without ending the walk.
    const std::string blocks = "<groupedblock stepIndices=\"1,2\"/><GroupedBlock stepIndices=\"5,6\"/>";
    const auto restored = restoreText (stateText ("groupedBlockCount=\"2\" currentTemplate=\"Lower\"", blocks, "pulseweaverSTATE"));

    ASSERT_TRUE (restored.has_value());
    EXPECT_EQ (restored->currentTemplate, "Lower");

    const auto listed = engine.getGroupedBlocks();
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_EQ (listed[0].stepIndices, (std::vector<int> { 5, 6 }));
}

TEST_F (PluginStateTest, BlocksAreReadFromTheirMemberStepsWhenTheCountSaysSo)
{
    // Empty entries are dropped, spaces and a plus sign are accepted, "8x" reads as 8 and a word
    // without digits reads as 0. A list with no entries makes no block. One step outside the
    // 64-step grid refuses the whole block, not just that step.
    const struct
    {
        std::string stepIndices;
        std::vector<int> members;
    } cases[] = {
        { "4,,5, 6", { 4, 5, 6 } },
        { " +7,8x,9", { 7, 8, 9 } },
        { "abc", { 0 } },
        { "", {} },
        { ",,", {} },
        { "70,1", {} },                 // reaches outside the grid: refused
        { "-1,2", {} },
        { "99999999999999,1", {} },
    };

    for (const auto& c : cases)
    {
        // The restores follow one another on the same engine. The empty list comes right after
        // "abc", which left a block on step 0, so it also shows that a restore removes the blocks
        // that were there.
        restoreText (stateText ("groupedBlockCount=\"1\"", "<GroupedBlock stepIndices=\"" + c.stepIndices + "\" subdivisions=\"2\"/>"));
        const auto listed = engine.getGroupedBlocks();

        if (c.members.empty())
        {
            EXPECT_TRUE (listed.empty()) << '"' << c.stepIndices << '"';
        }
        else
        {
            ASSERT_EQ (listed.size(), 1u) << '"' << c.stepIndices << '"';
            EXPECT_EQ (listed[0].stepIndices, c.members) << '"' << c.stepIndices << '"';
            EXPECT_EQ (listed[0].subdivisions, 2);
        }
    }

    restoreText (stateText ("", "<GroupedBlock stepIndices=\"1,2\"/>"));
    EXPECT_TRUE (engine.getGroupedBlocks().empty()) << "no count, no walk";
}

TEST_F (PluginStateTest, OverlappingBlocksAreSkippedAndTheRestRestored)
{
    // The second block shares step 3 with the first, and the one that comes first wins. The third
    // lies clear of both and has values beyond their limits, so gate 5 becomes 10 and 900
    // subdivisions become 128.
    const std::string blocks = "<GroupedBlock stepIndices=\"1,2,3\"/><GroupedBlock stepIndices=\"3,4\"/>"
                               "<GroupedBlock stepIndices=\"8,9\" gate=\"5\" envelopeType=\"9\" subdivisions=\"900\"/>";
    restoreText (stateText ("groupedBlockCount=\"3\"", blocks));

    const auto listed = engine.getGroupedBlocks();
    ASSERT_EQ (listed.size(), 2u);
    EXPECT_EQ (listed[0].startStep, 1);
    EXPECT_EQ (listed[1].startStep, 8);
    EXPECT_EQ (listed[1].gate, 10.0f);
    EXPECT_EQ (listed[1].envelopeType, (int) GroupedBlock::Power);
    EXPECT_EQ (listed[1].subdivisions, 128);
}

TEST_F (PluginStateTest, MutesTravelWithTheStateAndOlderStatesRestoreUnmuted)
{
    engine.toggleStepMute (2);
    engine.toggleStepMute (17);
    const auto chunk = save();
    EXPECT_EQ (saveAsXml()->getStringAttribute ("mutedSteps"), "2,17");

    // Step 2 is unmuted and step 30 muted after the save, so the restore has to bring one mute
    // back and drop another.
    engine.toggleStepMute (2);
    engine.toggleStepMute (30);
    restore (chunk);

    auto groove = published();
    for (int step = 0; step < 64; ++step)
        EXPECT_EQ (groove->isStepMuted (step), step == 2 || step == 17) << step;

    // The same state as an older version wrote it, without the mutes.
    auto older = saveAsXml();
    // At this point the engine has steps 2 and 17 muted. A state without the attribute must clear
    // them instead of leaving the current mutes in place.
    older->removeAttribute ("mutedSteps");
    juce::MemoryBlock olderChunk;
    StateChunk::write (*older, olderChunk);
    restore (olderChunk);

    groove = published();
    for (int step = 0; step < 64; ++step)
        EXPECT_FALSE (groove->isStepMuted (step)) << step;
}

//==============================================================================
TEST_F (PluginStateTest, TheLargestStateStaysFarBelowTheChunkCap)
{
    // The largest groove the engine holds, every step its own block, with long selections.
    GrooveTemplate groove;
    // 256 steps over 8 bars give 2048 steps. Velocities and timings get long fractions that differ
    // from step to step, so the written numbers are close to their longest; both lists stay inside
    // their valid ranges up to the last step.
    groove.setNumSteps (256);
    groove.setNumBars (8);

    for (int step = 0; step < groove.getTotalSteps(); ++step)
    {
        groove.setStepVelocity (step, 0.123456789f + (float) step * 1.0e-4f);
        groove.setStepTiming (step, -0.123456789f + (float) step * 1.0e-4f);
    }

    engine.loadGrooveForEditing (groove);
    // Confirms that the engine took the groove at full size. Had it been cut down, the size check
    // at the end would measure a smaller state.
    ASSERT_EQ (published()->getTotalSteps(), 2048);

    // Blocks may not share steps, so one block per step is the highest number the grid can hold,
    // and each adds a child element with its own attributes.
    for (int step = 0; step < 2048; ++step)
        engine.createGroupedBlock ({ step });

    const juce::String longName (std::string (256, 'n'));
    settings = { longName, longName, 28, 0.75f };
    recordPattern (longName);

    // Doubling the size asks for the state to fit in half the cap. A new attribute on steps or
    // blocks is multiplied by 2048 and can use up that room quickly.
    EXPECT_LT ((int) save().getSize() * 2, StateChunk::maxTextBytes);
}

TEST_F (PluginStateTest, UnreadableBytesResetTheDivisionOnly)
{
    const std::string good = stateText ("currentTemplate=\"x\"");

    // The cases fail at different stages: a chunk too short or with the wrong header, a negative
    // length in front of good text, text that does not parse, and well-formed XML whose root has
    // another name.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "empty", {} },
        { "eight bytes", StateTests::rawChunk (StateChunk::magic, 0, "") },
        { "random bytes", juce::MemoryBlock ("\x13\x99\xfe\x01\x00\x7f\x42\x42\x42\x10\x20\x30", 12) },
        { "another root", StateTests::chunkFromText (stateText ("", "", "SomethingElse")) },
        { "a text that is no XML", StateTests::chunkFromText ("PulseWeaverState") },
        { "negative length", StateTests::rawChunk (StateChunk::magic, -1, good) },
    };

    for (const auto& c : cases)
    {
        // Set again on each pass, because the previous restore put the division back to sixteenth
        // notes and the check would then hold without a new reset.
        engine.setTimingParadigm (Swingloom::EighthTriplets);
        engine.setSwingAmount (0.3f);
        patterns->setVelocityPatternDepth (0.4f);

        EXPECT_FALSE (restore (c.bytes).has_value()) << c.what;
        EXPECT_EQ (engine.getTimingParadigm(), Swingloom::SixteenthNotes) << c.what;
        EXPECT_EQ (published()->getNumSteps(), 16) << c.what;
        // Swing and pattern depth keep their values, unlike after a readable state without
        // attributes, which sets both to their defaults.
        EXPECT_EQ (engine.getSwingAmount(), 0.3f) << c.what;
        EXPECT_EQ (patterns->getVelocityPatternDepth(), 0.4f) << c.what;
    }
}

TEST_F (PluginStateTest, BytesStartingWithVorgLeaveTheEngineAlone)
{
    engine.setTimingParadigm (Swingloom::EighthTriplets);
    // Changing the division may itself report a change, so the count starts after it and covers
    // the restore alone.
    grooveChanges = 0;

    // The length of 25 covers the text without its closing zero. Chunks that begin this way are
    // refused like other unreadable bytes, but the division is kept and no change is reported.
    const juce::MemoryBlock bytes ("VORG and whatever follows", 25);
    EXPECT_FALSE (restore (bytes).has_value());
    EXPECT_EQ (engine.getTimingParadigm(), Swingloom::EighthTriplets);
    EXPECT_EQ (grooveChanges, 0);
}

TEST_F (PluginStateTest, EveryRestoreClearsTheUndoHistory)
{
    engine.editMultipleSteps ({ 4 }, { 0.3f }, { 0.1f });
    const auto saved = save();

    // Covers the three ways a restore can end: a state taken over, a refusal that resets the
    // division, and a refusal that otherwise leaves the engine alone. The history has to be empty
    // after each.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "a saved state", saved },
        { "unreadable bytes", juce::MemoryBlock ("\x13\x99\xfe\x01\x00\x7f\x42\x42\x42\x10", 10) },
        { "an old header", juce::MemoryBlock ("VORG and whatever follows", 25) },
    };

    for (const auto& c : cases)
    {
        // Gives the history an entry on each pass, as the restore before it has emptied it. The
        // assertion that follows keeps the later check from passing on a history that was empty
        // anyway.
        engine.editMultipleSteps ({ 5 }, { 0.2f }, { 0.0f });
        ASSERT_TRUE (engine.canUndo()) << c.what;

        restore (c.bytes);
        EXPECT_FALSE (engine.canUndo()) << c.what;

        // An undo after the restore would write the edit's old values into the restored groove.
        const auto restored = published();
        grooveChanges = 0;
        // With nothing to undo, the call must neither change the groove nor report a change.
        engine.undo();
        EXPECT_EQ (grooveChanges, 0) << c.what;
        EXPECT_EQ (published()->getStepVelocities(), restored->getStepVelocities()) << c.what;
    }
}

TEST_F (PluginStateTest, MalformedValuesRestoreToAPlayableGroove)
{
    // The closing space matters, since the cases append their own attributes straight after it.
    const std::string sizes = "hasCustomGroove=\"1\" timingParadigm=\"3\" ";

    // Several numbers aim at narrowing. 4294967296 is 2 to the power 32 and would be 0 if cut to
    // 32 bits, 4294967301 would be 5, and 2147483648 is one more than an int can hold. 1e39 fits a
    // double but not a float, and 1e400 fits neither.
    const struct
    {
        const char* what;
        std::string xml;
    } cases[] = {
        { "nan everywhere", stateText (sizes + "pluginScale=\"nan\" swingAmount=\"nan\" velocityDepth=\"NaN\" beatMagnetism=\"nan\" "
                                               "velocityPatternDepth=\"nan\" stepVelocity_0=\"nan\" stepTiming_0=\"nan\" groupedBlockCount=\"1\"",
                                       "<GroupedBlock stepIndices=\"4,5\" tension=\"nan\" rotation=\"nan\" gate=\"nan\" fade=\"nan\" gridOffset=\"nan\" velocity=\"nan\"/>") },
        { "infinities", stateText (sizes + "pluginScale=\"inf\" swingAmount=\"-inf\" velocityDepth=\"inf\" beatMagnetism=\"1e400\" "
                                           "velocityPatternDepth=\"-1e39\" stepVelocity_0=\"inf\" stepTiming_0=\"-inf\" groupedBlockCount=\"1\"",
                                   "<GroupedBlock stepIndices=\"4,5\" tension=\"inf\" rotation=\"-inf\" gate=\"inf\" fade=\"1e39\" gridOffset=\"inf\"/>") },
        { "huge numbers", stateText ("hasCustomGroove=\"1\" timingParadigm=\"99999999999\" stepsPerBar=\"99999999999\" numBars=\"4294967296\" "
                                     "totalSteps=\"99999999999999999999\" activeSteps=\"2147483648\" selectedCombinationMethod=\"4294967301\" "
                                     "groupedBlockCount=\"99999999999\"",
                                     "<GroupedBlock stepIndices=\"0,2147483648\" subdivisions=\"99999999999\" envelopeType=\"4294967296\"/>") },
        { "negative sizes", stateText ("hasCustomGroove=\"1\" stepsPerBar=\"-16\" numBars=\"-4\" totalSteps=\"-64\" numSteps=\"-1\" "
                                       "activeSteps=\"-5\" timingParadigm=\"-3\" selectedCombinationMethod=\"-1\" groupedBlockCount=\"-1\"") },
        { "out of range", stateText ("hasCustomGroove=\"1\" timingParadigm=\"29\" stepsPerBar=\"300\" numBars=\"9\" pluginScale=\"0.01\" "
                                     "swingAmount=\"7\" velocityDepth=\"-3\" beatMagnetism=\"-9\" velocityPatternDepth=\"4\" "
                                     "selectedCombinationMethod=\"29\" stepVelocity_0=\"3\" stepTiming_0=\"-2\" groupedBlockCount=\"1\"",
                                     "<GroupedBlock stepIndices=\"1,3\" subdivisions=\"0\" tension=\"5\" gate=\"1000\" fade=\"-500\" envelopeType=\"-2\" gridOffset=\"9\"/>") },
        { "zero division", stateText ("timingParadigm=\"0\" pluginScale=\"-2\"") },
        { "words for numbers", stateText ("hasCustomGroove=\"yes\" timingParadigm=\"seven\" stepsPerBar=\"many\" numBars=\"\" activeSteps=\"all\" "
                                          "pluginScale=\"big\" stepVelocity_0=\"loud\"") },
        { "leading zeros and odd names", stateText (sizes + "stepVelocity_00=\"0.1\" stepVelocity_=\"0.1\" stepVelocity_-1=\"0.1\" "
                                                            "stepVelocity_99999999999=\"0.1\" base64:stepVelocity_1=\"AAAA\"") },
    };

    for (const auto& c : cases)
    {
        // The cases run on the same engine one after another, so each state also has to replace
        // whatever the one before left behind.
        const auto restored = restoreText (c.xml);
        ASSERT_TRUE (restored.has_value()) << c.what;
        // Asks for valid ranges and a playable result, not for particular values. The exact
        // fallbacks are checked in the tests around this one.
        EXPECT_TRUE (StateTests::isPlayableAndInRange (engine, *patterns, *restored)) << c.what;
    }
}

TEST_F (PluginStateTest, ValuesThatAreNoFiniteNumbersReadAsTheirDefaults)
{
    // An unknown division (77) and combination method (31) fall back to their defaults and are not
    // moved to the nearest valid number. The velocity 1e39 is finite as a double but too large for
    // a float, so it counts as infinite and gives 0.8.
    const auto restored = restoreText (stateText ("hasCustomGroove=\"1\" timingParadigm=\"77\" pluginScale=\"nan\" swingAmount=\"inf\" "
                                                  "stepVelocity_0=\"nan\" stepTiming_0=\"inf\" stepVelocity_1=\"1e39\" "
                                                  "selectedCombinationMethod=\"31\" velocityPatternDepth=\"nan\""));

    ASSERT_TRUE (restored.has_value());
    EXPECT_EQ (restored->pluginScale, 1.0f);
    EXPECT_EQ (restored->selectedCombinationMethod, 0);
    EXPECT_EQ (engine.getTimingParadigm(), Swingloom::SixteenthNotes);
    EXPECT_EQ (patterns->getVelocityPatternDepth(), 1.0f);

    const auto groove = published();
    EXPECT_FLOAT_EQ (groove->getStepVelocity (0), 0.8f);
    EXPECT_FLOAT_EQ (groove->getStepTiming (0), 0.0f);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (1), 0.8f);
}

TEST_F (PluginStateTest, NumbersWithExponentsBeyondAnyIntegerReadAsInfiniteOrZero)
{
    // The framework's own conversion overflows a signed integer reading such exponents.
    const auto restored = restoreText (stateText ("hasCustomGroove=\"1\" pluginScale=\"1e9999999999\" swingAmount=\"1e9999999999\" "
                                                  "stepVelocity_0=\"1e-9999999999\" stepTiming_0=\"-1e99999999999999999999\" "
                                                  "stepVelocity_1=\"0.25e-2147483649\" velocityPatternDepth=\"-1e9999999999\""));

    ASSERT_TRUE (restored.has_value());
    EXPECT_EQ (restored->pluginScale, 1.0f);
    EXPECT_EQ (engine.getSwingAmount(), 0.0f);
    EXPECT_EQ (patterns->getVelocityPatternDepth(), 1.0f);

    const auto groove = published();
    // A hugely negative exponent reads as 0, which is a valid velocity, so the step is silent and
    // does not fall back to 0.8. Step 1 does the same with an exponent one below the smallest
    // 32-bit integer.
    EXPECT_EQ (groove->getStepVelocity (0), 0.0f);
    EXPECT_EQ (groove->getStepTiming (0), 0.0f);
    EXPECT_EQ (groove->getStepVelocity (1), 0.0f);
}

TEST_F (PluginStateTest, TheEditorScaleIsKeptWhereTheEditorCanDrawIt)
{
    // The scale is limited to the range 0.5 to 1, so 0.1, 0 and -1 all come back as 0.5 and 1.5 as
    // 1. This differs from a scale that is no number, which gives the default of 1.
    const struct
    {
        const char* stored;
        float expected;
    } cases[] = { { "0.75", 0.75f }, { "0.5", 0.5f }, { "0.1", 0.5f }, { "0", 0.5f }, { "-1", 0.5f }, { "1.5", 1.0f }, { "1", 1.0f } };

    for (const auto& c : cases)
        EXPECT_EQ (restoreText (stateText (std::string ("pluginScale=\"") + c.stored + "\""))->pluginScale, c.expected) << c.stored;
}

TEST_F (PluginStateTest, RandomlyDamagedStatesRestoreToAPlayableGrooveOrTheDefault)
{
    // The setup uses edits, a mute, magnetism and two blocks, so the text to be damaged has real
    // content in its step, mute, modulation and block attributes.
    engine.setTimingParadigm (Swingloom::SixteenthTriplets);
    engine.editMultipleSteps ({ 0, 5, 9 }, { 0.1f, 0.95f, 0.4f }, { 0.2f, -0.1f, 0.0f });
    engine.toggleStepMute (4);
    engine.setBeatMagnetism (0.5f);
    engine.updateGroupedBlock (engine.createGroupedBlock ({ 12, 13, 14 }), 5, 0.3f, 0.2f, 40.0f, 20.0f, 1);
    engine.createGroupedBlock ({ 30, 31 });
    const auto original = save();
    // Skips the eight header bytes and leaves off one closing byte, 9 in total, so the damage is
    // done to the bare XML text. Header and closing zero are put back when the chunk is built.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (original.getData()) + 8, (int) original.getSize() - 9).toStdString();

    static const char* const values[] = { "nan", "inf", "-inf", "-1", "0", "99999999999", "1e39", "-2147483648", "",
                                          "1e-45", "0x10", " 7", "true", "4,4,,-3", "0.5" };
    static const char* const markup[] = { "\"", "<", ">", "&", "&#x", "/>", "</PulseWeaverState>",
                                          "<GroupedBlock stepIndices=\"1\"/>", "\xff\xfe", "," };
    // The fixed seed lets a failing round be repeated with the same build. The choices below share
    // this one generator, so adding or removing a draw changes the damage in the rounds that
    // follow.
    juce::Random random (5318008);
    // Notes where each attribute value begins, two characters past the equals sign, so that value
    // edits hit numbers and not markup. The positions belong to the undamaged text.
    const auto numberPositions = [&text]
    {
        std::vector<size_t> positions;

        for (auto at = text.find ("=\""); at != std::string::npos; at = text.find ("=\"", at + 1))
            positions.push_back (at + 2);

        return positions;
    }();

    for (int round = 0; round < 10000; ++round)
    {
        // The text starts whole in each round, but the engine does not: it keeps what the last
        // round restored, so leftovers are tested as well.
        auto damaged = text;

        // Makes one to four edits. The counter is lowered before it is tested, so a start value of
        // 1 runs the body exactly once.
        for (int edits = 1 + random.nextInt (4); --edits >= 0;)
        {
            const auto at = (size_t) random.nextInt ((int) damaged.size());

            // Of 20 equal chances, 10 replace a value, 4 overwrite a byte, 3 insert markup, 2
            // erase a stretch and 1 cuts the text short. Value edits lead because they tend to
            // leave the XML readable, and so get past the parser to the code that reads numbers.
            const auto kind = random.nextInt (20);

            if (kind < 10)
            {
                // Replace an attribute's value, where the numbers sit.
                const auto start = numberPositions[(size_t) random.nextInt ((int) numberPositions.size())];

                // Earlier edits in the same round may have shortened the text, so a noted position
                // can lie beyond its end. If it has merely shifted, the edit lands in another
                // place, which is just more damage.
                if (start < damaged.size())
                {
                    const auto end = damaged.find ('"', start);
                    // When no closing quote follows, nothing is removed and the new value is
                    // simply inserted.
                    damaged.replace (start, end == std::string::npos ? 0 : end - start, values[random.nextInt ((int) std::size (values))]);
                }
            }
            else if (kind < 14)
            {
                damaged[at] = (char) random.nextInt (256);
            }
            else if (kind < 17)
            {
                damaged.insert (at, markup[random.nextInt ((int) std::size (markup))]);
            }
            else if (kind < 19)
            {
                // Removes 0 to 39 characters; erase stops by itself at the end of the text.
                damaged.erase (at, (size_t) random.nextInt (40));
            }
            else
            {
                // Drops everything from the chosen place on, like a state that was cut off while
                // being written. A cut at 0 leaves nothing.
                damaged.resize (at);
            }

            // The next edit draws a position below the text's size, and nextInt needs a limit
            // above zero, so the text must not stay empty.
            if (damaged.empty())
                damaged = "x";
        }

        // The header, too, is damaged now and then.
        auto length = (juce::int32) damaged.size();

        // One round in ten claims a random length, which may be negative or far larger than the
        // bytes that follow.
        if (random.nextInt (10) == 0)
            length = random.nextInt();

        // About one chunk in twenty gets a random first word in place of the magic number, and
        // half of them end in a zero byte that the length does not count.
        const auto chunk = StateTests::rawChunk (random.nextInt (20) == 0 ? (juce::uint32) random.nextInt() : StateChunk::magic,
                                                 length, damaged + (random.nextBool() ? std::string (1, '\0') : std::string()));
        const auto restored = restore (chunk);

        // A refused chunk is fine, but the engine must still be playable after it, so default
        // settings take the place of the missing ones. The message prints the round and the
        // damaged text, enough to turn a failure into a case of its own.
        ASSERT_TRUE (StateTests::isPlayableAndInRange (engine, *patterns, restored.value_or (PluginState::Settings {})))
            << "round " << round << ":\n" << damaged;
    }
}
