/*
 * Runs the factory groove installation in throw-away folders and compares what lands on disk with
 * tables written out by hand and with the MIDI files embedded in the binary. The tables give the
 * expected paths, prime blocks and descriptions; the embedded notes give the expected timing and
 * velocity of the machine grooves. The fixture supplies one folder for the results and another for
 * intermediate files, and a typical test starts up, alters the folder, starts up again and looks
 * at the difference. Since a marker file decides whether a start-up installs anything, the order
 * of these steps is what most of the tests are about. The last two tests reach the installation
 * through TemplateLibrary and PresetManager instead.
 */
#include "model/library/FactoryPresetInstaller.h"

#include "DiagnosticCapture.h"
#include "DiscardedStandardError.h"
#include "TestFiles.h"
#include "model/library/GrooveFile.h"
#include "model/groove/GrooveTemplate.h"
#include "model/library/PresetManager.h"
#include "model/library/TemplateLibrary.h"

#include "BinaryData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <regex>
#include <set>
#include <thread>

namespace
{
    // The machine name serves three purposes: it is the folder below Factory, the stem of the file
    // names, and the start of the embedded resource's name. Changing one entry therefore moves the
    // expected path and the MIDI data it is compared with together.
    struct MachineGrooves
    {
        const char* machine;
        std::vector<int> numbers;   // the file numbers of the machine's grooves
    };

    // Both ends are included, so numbersFrom (50, 67) yields 18 numbers; a last below first yields
    // an empty list.
    std::vector<int> numbersFrom (int first, int last)
    {
        std::vector<int> numbers;

        for (int n = first; n <= last; ++n)
            numbers.push_back (n);

        return numbers;
    }

    // Adds up to 71 grooves: 18 + 18 + 9 + 5 + 10 + 6 + 5. With the 18 prime grooves that makes
    // the 89 the tests count. The table is built on the first call, and the returned reference
    // stays valid for the rest of the run.
    const std::vector<MachineGrooves>& getMachineGrooves()
    {
        static const std::vector<MachineGrooves> grooves
        {
            { "12BitClassic",       numbersFrom (50, 67) },
            { "90sSampler",         numbersFrom (50, 67) },
            { "AnalogDrumBox",      { 50, 52, 54, 56, 58, 60, 62, 65, 67 } },
            { "ClassicSeq",         numbersFrom (1, 5) },
            { "ModernSeq",          numbersFrom (50, 59) },
            { "NuclearDrumMachine", numbersFrom (1, 6) },
            { "VintageSampler",     { 50, 54, 58, 62, 67 } }
        };

        return grooves;
    }

    struct PrimeGroove
    {
        const char* name;
        const char* description;
        // One entry per block, in playing order. The tests derive the block length as 64 / size,
        // so the number of entries has to divide 64: 2 entries give blocks of 32 steps, 4 give 16
        // and 8 give 8.
        std::vector<int> subdivisions;
        // Selects the expected block velocities: a linear fall from 1.0 to 0.6 when true, a
        // constant 0.85 when false. The fall is divided by the number of blocks minus one, so a
        // tapered entry needs at least two blocks.
        bool tapered;
    };

    const std::vector<PrimeGroove>& getPrimeGrooves()
    {
        static const std::vector<PrimeGroove> grooves
        {
            { "Primes 2-Bar 2-3",                    "Two 2-bar blocks: 2 vs 3 subdivisions",         { 2, 3 },                             false },
            { "Primes 2-Bar 5-7",                    "Two 2-bar blocks: 5 vs 7 subdivisions",         { 5, 7 },                             false },
            { "Primes 2-Bar 11-13",                  "Two 2-bar blocks: 11 vs 13 subdivisions",       { 11, 13 },                           false },
            { "Primes 2-Bar 17-19",                  "Two 2-bar blocks: 17 vs 19 subdivisions",       { 17, 19 },                           false },
            { "Primes 2-Bar 23-29",                  "Two 2-bar blocks: 23 vs 29 subdivisions",       { 23, 29 },                           false },
            { "Primes 2-Bar 31-37",                  "Two 2-bar blocks: 31 vs 37 subdivisions",       { 31, 37 },                           false },
            { "Primes 1-Bar 2-3-5-7",                "Four 1-bar blocks: 2,3,5,7",                    { 2, 3, 5, 7 },                       false },
            { "Primes 1-Bar 2-3-5-7 Tapered",        "Four 1-bar blocks: 2,3,5,7 (taper)",            { 2, 3, 5, 7 },                       true },
            { "Primes 1-Bar 11-13-17-19",            "Four 1-bar blocks: 11,13,17,19",                { 11, 13, 17, 19 },                   false },
            { "Primes 1-Bar 11-13-17-19 Tapered",    "Four 1-bar blocks: 11,13,17,19 (taper)",        { 11, 13, 17, 19 },                   true },
            { "Primes 1-Bar 23-29-31-37",            "Four 1-bar blocks: 23,29,31,37",                { 23, 29, 31, 37 },                   false },
            { "Primes 1-Bar 23-29-31-37 Tapered",    "Four 1-bar blocks: 23,29,31,37 (taper)",        { 23, 29, 31, 37 },                   true },
            { "Primes Half-Bar 2-3-5-7",             "Eight half-bar blocks: 2,3,5,7 x2",             { 2, 3, 5, 7, 2, 3, 5, 7 },           false },
            { "Primes Half-Bar 2-3-5-7 Tapered",     "Eight half-bar blocks: 2,3,5,7 x2 (taper)",     { 2, 3, 5, 7, 2, 3, 5, 7 },           true },
            { "Primes Half-Bar 11-13-17-19",         "Eight half-bar blocks: 11,13,17,19 x2",         { 11, 13, 17, 19, 11, 13, 17, 19 },   false },
            { "Primes Half-Bar 11-13-17-19 Tapered", "Eight half-bar blocks: 11,13,17,19 x2 (taper)", { 11, 13, 17, 19, 11, 13, 17, 19 },   true },
            { "Primes Half-Bar 23-29-31-37",         "Eight half-bar blocks: 23,29,31,37 x2",         { 23, 29, 31, 37, 23, 29, 31, 37 },   false },
            { "Primes Half-Bar 23-29-31-37 Tapered", "Eight half-bar blocks: 23,29,31,37 x2 (taper)", { 23, 29, 31, 37, 23, 29, 31, 37 },   true }
        };

        return grooves;
    }

    // Names that a start-up clears out of Factory when they are folders or links to folders. Plain
    // files with these names have to survive. None of them may match a folder of the current set,
    // or the tests would expect one folder to be both present and gone.
    const char* const legacyFolders[] =
    {
        "Rock", "Sample Edited", "Swing + Magnetism", "Basic Patterns", "Classic", "Combined Machines",
        "Deep Pocket", "Experimental", "Glitchy", "Glitchy Rhythms", "Hip Hop", "HipHop", "Jazz",
        "Electronic", "World", "User Creations", "Alternating Swing", "Hardware Fusion", "Magnetism",
        "Grouped Blocks"
    };

    // Marker files that a start-up deletes. They don't count as proof of an installation; that
    // role belongs to markerName alone, which must not appear in this list.
    const char* const oldMarkers[] =
    {
        ".installed_v1", ".installed_v2", ".installed_v4_bundled", ".installed_v3_midi",
        ".installed_v5_midi_only", ".installed_v6_primes", ".installed_v7_stepunits"
    };

    // While this file exists in Factory, a start-up writes no grooves; deleting it brings the
    // whole set back. The leading dot makes it a hidden file on macOS and Linux.
    constexpr const char* markerName = ".installed_v8_midi_timing";

    /** The 18 prime groove files, relative to "Factory". */
    std::set<juce::String> expectedPrimeFiles()
    {
        std::set<juce::String> files;

        for (const auto& prime : getPrimeGrooves())
            files.insert (juce::String ("Primes/") + prime.name + ".groove");

        return files;
    }

    /** The 89 groove files a complete installation writes, relative to "Factory". */
    std::set<juce::String> expectedGrooveFiles()
    {
        auto files = expectedPrimeFiles();

        // The machine name occurs twice in each path, as in "ClassicSeq/ClassicSeq3.groove".
        for (const auto& set : getMachineGrooves())
            for (const auto number : set.numbers)
                files.insert (juce::String (set.machine) + "/" + set.machine + juce::String (number) + ".groove");

        return files;
    }

    /** Every file below the folder by its path relative to it, with its bytes. */
    std::map<juce::String, juce::MemoryBlock> readAllFiles (const juce::File& folder)
    {
        std::map<juce::String, juce::MemoryBlock> files;

        // Skipping hidden files keeps the marker out of the map, so its size is a count of grooves
        // plus whatever visible files a test added. The marker has to stay out because its text
        // holds the installation time and would differ between two runs. Links are not followed,
        // so nothing outside the folder is read.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*", juce::File::FollowSymlinks::no))
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            files.emplace (file.getRelativePathFrom (folder), std::move (bytes));
        }

        return files;
    }

    // Lets a test compare the file names on their own first, so a missing or surplus file is
    // reported by its path and not as a difference in bytes.
    std::set<juce::String> relativePaths (const std::map<juce::String, juce::MemoryBlock>& files)
    {
        std::set<juce::String> paths;

        for (const auto& entry : files)
            paths.insert (entry.first);

        return paths;
    }

    // Looks at one level only and, unlike readAllFiles, includes hidden entries, so the marker and
    // any leftover dot-file show up here. The file system promises no order, hence the sort. It is
    // case-sensitive, and the lists it is compared with must be in that order too: digits before
    // capitals, "90sSampler" before "AnalogDrumBox".
    juce::StringArray childNames (const juce::File& folder, int whatToLookFor)
    {
        juce::StringArray names;

        for (const auto& child : folder.findChildFiles (whatToLookFor, false, "*", juce::File::FollowSymlinks::no))
            names.add (child.getFileName());

        names.sort (false);
        return names;
    }

    /** A file with recognisable content that the installation has no business touching. */
    void writeForeignFile (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        // The text contains the file's own name, so expectForeignFile can check it later without
        // being told what was written. An existing file is overwritten, which is how tests imitate
        // a groove the user has edited.
        file.replaceWithText ("not the installation's: " + file.getFileName());
    }

    void expectForeignFile (const juce::File& file)
    {
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        EXPECT_EQ (file.loadFileAsString(), "not the installation's: " + file.getFileName());
    }

    /** The embedded MIDI groove's note-ons (the files have one track). */
    struct EmbeddedNotes
    {
        double ticksPerSixteenth = 0.0;
        // These point into the track held by midi, so they are valid only while this object lives
        // and its track is left unchanged. Time stamps stay in ticks, as read from the file.
        std::vector<const juce::MidiMessage*> noteOns;
        juce::MidiFile midi;
    };

    // Returns null if the resource is unknown, can't be parsed, or doesn't have exactly one track.
    // Callers assert on that before they use the notes.
    std::unique_ptr<EmbeddedNotes> readEmbeddedNotes (const juce::String& resourceName)
    {
        auto size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);

        if (data == nullptr)
            return {};

        auto notes = std::make_unique<EmbeddedNotes>();
        // The stream reads the embedded bytes in place; no copy is needed because they exist for
        // as long as the program runs.
        juce::MemoryInputStream stream (data, (size_t) size, false);

        if (! notes->midi.readFrom (stream) || notes->midi.getNumTracks() != 1)
            return {};

        // A positive time format is the number of ticks per quarter note, and a quarter holds four
        // sixteenths: 96 would give 24 ticks per sixteenth. Dividing by 4.0 keeps any fraction.
        notes->ticksPerSixteenth = notes->midi.getTimeFormat() / 4.0;

        for (const auto* event : *notes->midi.getTrack (0))
            if (event->message.isNoteOn())
                notes->noteOns.push_back (&event->message);

        return notes;
    }

    //==============================================================================
    class FactoryPresetInstallation  : public testing::Test
    {
    protected:
        // Only names the folder and doesn't create it. A test that needs something in Factory
        // before the first start-up must create the folder itself, directly or through
        // writeForeignFile.
        juce::File factory() const  { return root.getChildFile ("Factory"); }

        /** One start-up's installation; the extraction's trace is kept out of the test log. */
        void startUp() const
        {
            const DiagnosticCapture quiet;
            // A new installer is built for each call, so whatever the second start-up knows about
            // the first must come from the disk.
            FactoryPresetInstaller (factory(), temporary.getFolder()).installIfNeeded();
        }

        /** Dates every file below Factory far back, so that any later write shows. */
        void backdateEverything() const
        {
            // Months count from zero here, so this is noon on 1 January 2001. A whole second also
            // survives file systems that store times coarsely. The same value is repeated in
            // expectNothingWrittenSinceBackdating, and the two must stay equal.
            const juce::Time longAgo (2001, 0, 1, 12, 0);

            // Folders are dated as well, since adding or removing an entry changes its folder's
            // time. Hidden files are included, so a rewritten marker would show too. Factory
            // itself is not in the list, which lets a start-up delete legacy folders directly
            // below it without upsetting the check.
            for (const auto& file : factory().findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
                file.setLastModificationTime (longAgo);
        }

        void expectNothingWrittenSinceBackdating() const
        {
            const juce::Time longAgo (2001, 0, 1, 12, 0);

            // Goes through what exists now: a new or rewritten file fails through its recent date,
            // but a file that has been deleted leaves nothing to inspect here. A test that cares
            // about deletions has to compare the paths as well.
            for (const auto& file : factory().findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
                EXPECT_EQ (file.getLastModificationTime(), longAgo) << file.getFullPathName();
        }

        // Results and intermediate files live in separate folders so that leftovers of the MIDI
        // extraction can be told apart from installed grooves. GoogleTest builds a new fixture
        // object for each test, so tests don't share these members.
        ScopedTempFolder root;
        ScopedTempFolder temporary;
    };

    /** The same, for the cases that set instances against each other. */
    using FactoryPresetInstallationConcurrency = FactoryPresetInstallation;
}

//==============================================================================
TEST_F (FactoryPresetInstallation, FirstStartUpWritesExactlyTheEightyNineGroovesAndTheMarker)
{
    startUp();

    const auto files = readAllFiles (factory());
    EXPECT_EQ (relativePaths (files), expectedGrooveFiles());
    // The literal count guards the tables themselves. If a groove vanished from both a table and
    // the installation, the comparison of paths would still pass, but this line would not.
    EXPECT_EQ (files.size(), 89u);

    EXPECT_EQ (childNames (factory(), juce::File::findDirectories),
               juce::StringArray ({ "12BitClassic", "90sSampler", "AnalogDrumBox", "ClassicSeq", "ModernSeq",
                                    "NuclearDrumMachine", "Primes", "VintageSampler" }));
    EXPECT_EQ (childNames (factory(), juce::File::findFiles), juce::StringArray (markerName));

    // Every intermediate MIDI file is gone again.
    EXPECT_EQ (childNames (temporary.getFolder(), juce::File::findFilesAndDirectories), juce::StringArray());
}

// Reads the XML directly, so the stored attributes are checked without relying on GrooveFile.
// Prime descriptions differ from groove to groove and are left to the test that walks the prime
// table.
TEST_F (FactoryPresetInstallation, EveryGrooveFileNamesItsGrooveCategoryAndSource)
{
    startUp();

    for (const auto& path : expectedGrooveFiles())
    {
        SCOPED_TRACE (path);
        const auto file = factory().getChildFile (path);
        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);

        const auto folder = path.upToFirstOccurrenceOf ("/", false, false);
        const auto name = file.getFileNameWithoutExtension();
        EXPECT_TRUE (xml->hasTagName ("GroovePreset"));
        EXPECT_EQ (xml->getStringAttribute ("version"), "2.0");
        EXPECT_EQ (xml->getStringAttribute ("name"), name);
        EXPECT_EQ (xml->getStringAttribute ("category"), folder);
        EXPECT_FALSE (xml->hasAttribute ("author"));

        if (folder != "Primes")
        {
            EXPECT_EQ (xml->getStringAttribute ("description"), "Hardware MIDI groove from " + folder);
        }
    }

    // The fallback texts differ from all the expected values, so the checks below fail if the
    // reader hands back its arguments instead of what the file says.
    const auto groove = GrooveFile::read (factory().getChildFile ("90sSampler/90sSampler67.groove"), "fallback", "fallback");
    ASSERT_NE (groove, nullptr);
    EXPECT_EQ (groove->getName(), "90sSampler67");
    EXPECT_EQ (groove->getCategoryName(), "90sSampler");
    EXPECT_EQ (groove->getDescription(), "Hardware MIDI groove from 90sSampler");
}

TEST_F (FactoryPresetInstallation, MidiGroovesHoldTheEmbeddedNotesStepByStep)
{
    startUp();

    for (const auto& set : getMachineGrooves())
    {
        for (const auto number : set.numbers)
        {
            const auto stem = juce::String (set.machine) + juce::String (number);
            SCOPED_TRACE (stem);
            // Resource names have to be valid C++ identifiers, which can't begin with a digit and
            // can't contain a dot. "12BitClassic50.mid" is therefore looked up as
            // "_12BitClassic50_mid", and "ClassicSeq3.mid" as "ClassicSeq3_mid".
            const auto resourceName = (juce::CharacterFunctions::isDigit (stem[0]) ? "_" : "") + stem + "_mid";
            const auto notes = readEmbeddedNotes (resourceName);
            ASSERT_NE (notes, nullptr);
            // Four bars of 16 steps. This has to be an assertion that stops the test, because the
            // loop below indexes the notes from 0 to 63.
            ASSERT_EQ (notes->noteOns.size(), 64u);

            const auto groove = GrooveFile::read (factory().getChildFile (set.machine).getChildFile (stem + ".groove"), {}, {});
            ASSERT_NE (groove, nullptr);
            EXPECT_EQ (groove->getNumSteps(), 16);
            EXPECT_EQ (groove->getNumBars(), 4);
            EXPECT_EQ (groove->getActiveSteps(), 64);
            EXPECT_TRUE (groove->getGroupedBlocks().empty());

            // Note i lies on sixteenth i; its distance from that sixteenth is the step's timing.
            for (int step = 0; step < 64; ++step)
            {
                const auto& note = *notes->noteOns[(size_t) step];
                // Timing is a fraction of a step, negative when the note comes early. With 24
                // ticks per sixteenth, step 2 belongs at tick 48; a note at tick 45 gives (45 -
                // 48) / 24 = -0.125.
                const auto expectedTiming = (note.getTimeStamp() - step * notes->ticksPerSixteenth) / notes->ticksPerSixteenth;
                EXPECT_NEAR (groove->getStepTiming (step), expectedTiming, 1.0e-6) << "step " << step;
                EXPECT_FLOAT_EQ (groove->getStepVelocity (step), note.getVelocity() / 127.0f) << "step " << step;
                EXPECT_FLOAT_EQ (groove->getStepDuration (step), 0.5f) << "step " << step;
            }
        }
    }
}

TEST_F (FactoryPresetInstallation, PrimeGroovesShareTheFourBarsAmongTheirBlocks)
{
    startUp();

    for (const auto& prime : getPrimeGrooves())
    {
        SCOPED_TRACE (prime.name);
        const auto groove = GrooveFile::read (factory().getChildFile ("Primes").getChildFile (juce::String (prime.name) + ".groove"), {}, {});
        ASSERT_NE (groove, nullptr);
        EXPECT_EQ (groove->getName(), prime.name);
        EXPECT_EQ (groove->getCategoryName(), "Primes");
        EXPECT_EQ (groove->getDescription(), prime.description);
        EXPECT_EQ (groove->getNumSteps(), 16);
        EXPECT_EQ (groove->getNumBars(), 4);
        EXPECT_EQ (groove->getActiveSteps(), 64);

        // The plain steps are the same in all prime grooves: equal velocity, no shift, half a step
        // long. What sets one prime groove apart from another is in its blocks, checked next.
        for (int step = 0; step < 64; ++step)
        {
            EXPECT_FLOAT_EQ (groove->getStepVelocity (step), 0.8f);
            EXPECT_FLOAT_EQ (groove->getStepTiming (step), 0.0f);
            EXPECT_FLOAT_EQ (groove->getStepDuration (step), 0.5f);
        }

        const auto& blocks = groove->getGroupedBlocks();
        const auto count = (int) prime.subdivisions.size();
        ASSERT_EQ ((int) blocks.size(), count);
        // The blocks split the 64 steps evenly and without gaps. With four blocks the length is
        // 16, so block k = 2 covers steps 32 to 47 and has the id 3.
        const auto length = 64 / count;

        for (int k = 0; k < count; ++k)
        {
            SCOPED_TRACE (k);
            const auto& block = blocks[(size_t) k];
            EXPECT_EQ (block.id, k + 1);
            EXPECT_EQ (block.startStep, k * length);
            EXPECT_EQ (block.endStep, k * length + length - 1);
            EXPECT_EQ (block.subdivisions, prime.subdivisions[(size_t) k]);
            // For four tapered blocks the third one (k = 2) gets 1.0 - 0.4 * 2 / 3 = 0.7333. The
            // product with 0.4 comes first and makes the whole expression floating-point; k /
            // (count - 1) on its own would be an integer division.
            EXPECT_NEAR (block.velocity, prime.tapered ? 1.0 - 0.4 * k / (count - 1) : 0.85, 1.0e-6);
            EXPECT_FLOAT_EQ (block.gate, 100.0f);
            EXPECT_FLOAT_EQ (block.tension, 0.0f);
            EXPECT_FLOAT_EQ (block.rotation, 0.0f);
            EXPECT_FLOAT_EQ (block.fade, 0.0f);
            EXPECT_FLOAT_EQ (block.gridOffset, 0.0f);
            EXPECT_EQ (block.envelopeType, (int) GroupedBlock::Linear);

            std::vector<int> members;

            for (int step = block.startStep; step <= block.endStep; ++step)
                members.push_back (step);

            // A block also lists its steps one by one. The list must hold each step from startStep
            // to endStep once, in rising order, and so agree with the two limits.
            EXPECT_EQ (block.stepIndices, members);
        }
    }
}

// Checks the taper against written-out numbers, independently of the formula in the test above.
// Four blocks fall by 0.4 / 3 = 0.1333 each time, eight blocks by 0.4 / 7 = 0.0571.
TEST_F (FactoryPresetInstallation, TaperedVelocitiesFallFromOneToSixTenths)
{
    startUp();

    const auto velocities = [this] (const char* name)
    {
        std::vector<float> result;

        // A groove that can't be read yields an empty list, so the matcher reports a plain
        // mismatch and no null pointer is followed.
        if (const auto groove = GrooveFile::read (factory().getChildFile ("Primes").getChildFile (juce::String (name) + ".groove"), {}, {}))
            for (const auto& block : groove->getGroupedBlocks())
                result.push_back (block.velocity);

        return result;
    };

    using testing::ElementsAre;
    using testing::FloatNear;
    EXPECT_THAT (velocities ("Primes 1-Bar 2-3-5-7 Tapered"),
                 ElementsAre (FloatNear (1.0f, 1e-4f), FloatNear (0.8667f, 1e-4f), FloatNear (0.7333f, 1e-4f), FloatNear (0.6f, 1e-4f)));
    EXPECT_THAT (velocities ("Primes Half-Bar 23-29-31-37 Tapered"),
                 ElementsAre (FloatNear (1.0f, 1e-4f), FloatNear (0.9429f, 1e-4f), FloatNear (0.8857f, 1e-4f), FloatNear (0.8286f, 1e-4f),
                              FloatNear (0.7714f, 1e-4f), FloatNear (0.7143f, 1e-4f), FloatNear (0.6571f, 1e-4f), FloatNear (0.6f, 1e-4f)));
    EXPECT_THAT (velocities ("Primes 2-Bar 2-3"), ElementsAre (0.85f, 0.85f));
}

TEST_F (FactoryPresetInstallation, MarkerRecordsTheInstallationTimeOnOneLine)
{
    startUp();

    juce::MemoryBlock bytes;
    // Loaded as raw bytes because reading the file as a string could swallow a byte-order mark
    // before the test sees it.
    ASSERT_TRUE (factory().getChildFile (markerName).loadFileAsData (bytes));
    const auto text = bytes.toString();
    const juce::String prefix ("Factory presets v7 (MIDI + Primes, step-unit fix) installed: ");

    ASSERT_TRUE (text.startsWith (prefix)) << text;
    EXPECT_NE ((juce::uint8) bytes[0], 0xef) << "no byte-order mark";
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    // "15 Dec 2026 4:30:01pm": the local time, in 12-hour form.
    const auto stamp = text.fromFirstOccurrenceOf (prefix, false, false).toStdString();
    // The whole remainder has to match, so nothing may follow the time. Only its form is checked,
    // since its value changes from run to run.
    EXPECT_TRUE (std::regex_match (stamp, std::regex (R"(\d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d{2}:\d{2}[ap]m)"))) << stamp;
}

TEST_F (FactoryPresetInstallation, LaterStartUpWritesNothingButStillClearsLegacyEntries)
{
    startUp();
    const auto installed = readAllFiles (factory());

    for (const auto* name : legacyFolders)
        writeForeignFile (factory().getChildFile (name).getChildFile ("Old Groove.groove"));

    // A folder within a legacy folder shows that the removal goes all the way down and isn't
    // stopped by a folder that is not empty.
    writeForeignFile (factory().getChildFile ("Jazz/Sub Folder/Deeper.groove"));

    for (const auto* name : oldMarkers)
        writeForeignFile (factory().getChildFile (name));

    // Must come after the foreign files are written and before the second start-up. Dated earlier,
    // the check would trip over the test's own changes; dated later, it would hide those of the
    // start-up.
    backdateEverything();
    startUp();

    for (const auto* name : legacyFolders)
        EXPECT_FALSE (factory().getChildFile (name).exists()) << name;

    for (const auto* name : oldMarkers)
        EXPECT_FALSE (factory().getChildFile (name).exists()) << name;

    const auto after = readAllFiles (factory());
    EXPECT_EQ (relativePaths (after), relativePaths (installed));

    for (const auto& [path, bytes] : installed)
        EXPECT_TRUE (after.at (path) == bytes) << path;

    expectNothingWrittenSinceBackdating();
    EXPECT_TRUE (factory().getChildFile (markerName).existsAsFile());
    EXPECT_EQ (childNames (temporary.getFolder(), juce::File::findFilesAndDirectories), juce::StringArray());
}

// With the marker in place the installation neither compares nor repairs single grooves. The
// counterpart is RemovingTheMarkerInstallsTheWholeSetAgain, where the same kind of changes are
// undone.
TEST_F (FactoryPresetInstallation, LaterStartUpLeavesEditedAndDeletedGroovesAsTheUserLeftThem)
{
    startUp();
    const auto edited = factory().getChildFile ("ClassicSeq/ClassicSeq3.groove");
    const auto deleted = factory().getChildFile ("Primes/Primes 2-Bar 2-3.groove");
    writeForeignFile (edited);
    ASSERT_TRUE (deleted.deleteFile());

    startUp();

    expectForeignFile (edited);
    EXPECT_FALSE (deleted.exists());
}

TEST_F (FactoryPresetInstallation, PlainFilesNamedLikeLegacyFoldersSurvive)
{
    // On the first start-up, and on every later one.
    for (const auto* name : { "Rock", "Jazz", "User Creations" })
        writeForeignFile (factory().getChildFile (name));

    startUp();
    startUp();

    for (const auto* name : { "Rock", "Jazz", "User Creations" })
        expectForeignFile (factory().getChildFile (name));

    // The three plain files are counted with the grooves; the hidden marker is not.
    EXPECT_EQ (readAllFiles (factory()).size(), 89u + 3u);
}

TEST_F (FactoryPresetInstallation, LegacyFolderThatIsALinkLosesOnlyTheLink)
{
    const ScopedTempFolder elsewhere;
    const auto usersFile = elsewhere.getChildFile ("Keep.groove");
    writeForeignFile (usersFile);

    // The link is created inside Factory, so the folder has to exist before the first start-up
    // here.
    factory().createDirectory();
    const auto link = factory().getChildFile ("Jazz");
    ASSERT_TRUE (elsewhere.getFolder().createSymbolicLink (link, false));

    startUp();

    EXPECT_FALSE (link.exists());
    // Both checks are needed: exists() follows a link and would also be false for one whose target
    // has gone, while isSymbolicLink() looks at the link itself. The surviving file below then
    // shows that the deletion didn't pass through the link.
    EXPECT_FALSE (link.isSymbolicLink());
    expectForeignFile (usersFile);
}

TEST_F (FactoryPresetInstallation, RemovingTheMarkerInstallsTheWholeSetAgain)
{
    startUp();
    const auto installed = readAllFiles (factory());

    const auto edited = factory().getChildFile ("ModernSeq/ModernSeq55.groove");
    const auto deleted = factory().getChildFile ("Primes/Primes Half-Bar 2-3-5-7 Tapered.groove");
    const auto usersOwn = factory().getChildFile ("ClassicSeq/My Groove.groove");
    writeForeignFile (edited);
    ASSERT_TRUE (deleted.deleteFile());
    writeForeignFile (usersOwn);
    // Deleting the marker is what triggers the second installation. It restores the edited and the
    // deleted groove byte for byte, yet leaves the user's own file alone, although that file sits
    // in one of the machine folders.
    ASSERT_TRUE (factory().getChildFile (markerName).deleteFile());

    startUp();

    const auto after = readAllFiles (factory());

    for (const auto& [path, bytes] : installed)
        EXPECT_TRUE (after.count (path) == 1 && after.at (path) == bytes) << path;

    expectForeignFile (usersOwn);
    EXPECT_EQ (after.size(), 89u + 1u);
    EXPECT_TRUE (factory().getChildFile (markerName).existsAsFile());
}

// The names are those of embedded grooves with the ending .mid, the likeliest names for an
// intermediate file. The files must be neither overwritten by the extraction nor removed when it
// tidies up, and nothing else may remain beside them.
TEST_F (FactoryPresetInstallation, IntermediateFilesNeverTouchFilesOfTheGroovesNames)
{
    // Files an unrelated program happens to keep in the temporary folder under a groove's name.
    for (const auto* name : { "12BitClassic50.mid", "ModernSeq59.mid", "VintageSampler67.mid" })
        writeForeignFile (temporary.getChildFile (name));

    startUp();

    for (const auto* name : { "12BitClassic50.mid", "ModernSeq59.mid", "VintageSampler67.mid" })
        expectForeignFile (temporary.getChildFile (name));

    EXPECT_EQ (childNames (temporary.getFolder(), juce::File::findFilesAndDirectories),
               juce::StringArray ({ "12BitClassic50.mid", "ModernSeq59.mid", "VintageSampler67.mid" }));
    EXPECT_EQ (relativePaths (readAllFiles (factory())), expectedGrooveFiles());
}

TEST_F (FactoryPresetInstallationConcurrency, InstancesStartingTogetherEachInstallTheWholeSet)
{
    startUp();
    auto reference = readAllFiles (factory());

    // Two plug-in instances built at once (a host scanning) share the system's temporary folder.
    const ScopedTempFolder otherRoots;
    const auto first = otherRoots.getChildFile ("first/Factory");
    const auto second = otherRoots.getChildFile ("second/Factory");

    {
        const DiscardedStandardError quiet;
        // The thread uses the folders by reference, so it is joined before they go out of scope
        // and before anything is read back. The two installations may overlap in any way; the
        // expected result doesn't depend on which is ahead.
        std::thread other ([&] { FactoryPresetInstaller (second, temporary.getFolder()).installIfNeeded(); });
        FactoryPresetInstaller (first, temporary.getFolder()).installIfNeeded();
        other.join();
    }

    for (const auto& factoryFolder : { first, second })
    {
        SCOPED_TRACE (factoryFolder.getFullPathName());
        const auto files = readAllFiles (factoryFolder);
        EXPECT_EQ (relativePaths (files), relativePaths (reference));

        for (const auto& [path, bytes] : reference)
            EXPECT_TRUE (files.count (path) == 1 && files.at (path) == bytes) << path;
    }

    EXPECT_EQ (childNames (temporary.getFolder(), juce::File::findFilesAndDirectories), juce::StringArray());
}

TEST_F (FactoryPresetInstallationConcurrency, InstancesInstallingIntoOneFolderLeaveOneWholeSet)
{
    startUp();
    const auto reference = readAllFiles (factory());

    // Two instances of the same user, both finding no marker.
    const ScopedTempFolder otherRoot;
    const auto shared = otherRoot.getChildFile ("Factory");

    {
        const DiscardedStandardError quiet;
        std::thread other ([&] { FactoryPresetInstaller (shared, temporary.getFolder()).installIfNeeded(); });
        FactoryPresetInstaller (shared, temporary.getFolder()).installIfNeeded();
        other.join();
    }

    // Every file is replaced as a whole, so no half-written or temporary file remains.
    const auto files = readAllFiles (shared);
    EXPECT_EQ (relativePaths (files), relativePaths (reference));

    for (const auto& [path, bytes] : reference)
        EXPECT_TRUE (files.count (path) == 1 && files.at (path) == bytes) << path;

    // Hidden files are listed here as well, so a leftover temporary file directly in the shared
    // folder would show even if its name began with a dot.
    EXPECT_EQ (childNames (shared, juce::File::findFiles), juce::StringArray (markerName));
    // Either instance may have written the marker last, so only the start of its text can be
    // predicted.
    EXPECT_TRUE (shared.getChildFile (markerName).loadFileAsString().startsWith ("Factory presets v7"));
    EXPECT_EQ (childNames (temporary.getFolder(), juce::File::findFilesAndDirectories), juce::StringArray());
}

TEST_F (FactoryPresetInstallation, UnwritableTemporaryFolderCostsOnlyTheMidiGrooves)
{
    // The path given as the temporary folder is an ordinary file, so no intermediate file can be
    // created below it. The prime grooves don't depend on that folder and still arrive.
    const auto missing = temporary.getChildFile ("not a folder");
    writeForeignFile (missing);

    {
        const DiagnosticCapture quiet;
        FactoryPresetInstaller (factory(), missing).installIfNeeded();
    }

    EXPECT_EQ (relativePaths (readAllFiles (factory())), expectedPrimeFiles());
    EXPECT_TRUE (factory().getChildFile ("ModernSeq").isDirectory());
    // The marker is written even though the MIDI grooves are absent, so a later start-up regards
    // the set as installed and doesn't try them again.
    EXPECT_TRUE (factory().getChildFile (markerName).existsAsFile());
    expectForeignFile (missing);
}

//==============================================================================
TEST_F (FactoryPresetInstallation, LibraryStartUpInstallsOnceThenReadsTheFactorySet)
{
    juce::StringArray expectedNames;
    std::map<juce::String, juce::String> expectedCategories;

    for (const auto& path : expectedGrooveFiles())
    {
        const auto name = path.fromFirstOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".groove", false, false);
        expectedNames.add (name);
        expectedCategories[name] = path.upToFirstOccurrenceOf ("/", false, false);
    }

    expectedNames.sort (false);

    // An assertion in a lambda leaves only the lambda, not the test. Within it, the names must
    // match in number and order before the loop looks up their categories, so the lookup finds an
    // entry for each name.
    const auto expectFactorySet = [&] (const TemplateLibrary& library)
    {
        ASSERT_EQ (library.getTemplateNames(), expectedNames);

        for (const auto& name : library.getTemplateNames())
        {
            const auto* groove = library.getTemplate (name);
            ASSERT_NE (groove, nullptr);
            EXPECT_EQ (groove->getName(), name);
            EXPECT_EQ (groove->getCategoryName(), expectedCategories[name]);
        }
    };

    {
        const DiagnosticCapture quiet;
        expectFactorySet (TemplateLibrary (root.getFolder()));
    }

    backdateEverything();

    {
        // This capture is examined, unlike the one before it: the library's own line must be the
        // only trace. Together with the untouched dates this shows that the second library only
        // reads the grooves.
        const DiagnosticCapture trace;
        expectFactorySet (TemplateLibrary (root.getFolder()));

        // Nothing was extracted the second time.
        EXPECT_EQ (trace.lines(), juce::StringArray ("=== TemplateLibrary: Initialized (v3 - MIDI-based presets only) ==="));
    }

    expectNothingWrittenSinceBackdating();
}

TEST_F (FactoryPresetInstallation, PresetManagerInstallsIntoItsOwnRoot)
{
    const PresetManager presets (root.getFolder());
    // Installing the primes on their own leaves no marker. The later call therefore still finds
    // the set not installed and completes it to 89 grooves, although the Primes folder is already
    // full.
    presets.installPrimesFactoryPresets();

    EXPECT_EQ (relativePaths (readAllFiles (factory())), expectedPrimeFiles());
    EXPECT_FALSE (factory().getChildFile (markerName).exists());

    {
        const DiagnosticCapture quiet;
        presets.installFactoryPresetsIfNeeded();
    }

    EXPECT_EQ (relativePaths (readAllFiles (factory())), expectedGrooveFiles());
    EXPECT_TRUE (factory().getChildFile (markerName).existsAsFile());
}
