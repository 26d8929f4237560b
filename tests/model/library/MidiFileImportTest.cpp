/*
 * Runs MIDI files through the import into a template library and checks the groove that the
 * library then hands out. Each test writes its input into a temporary folder, imports it and
 * compares names, step velocities and notifications with what the fixture recorded beforehand. A
 * refused file must leave the library exactly as it was. The last test also bounds the time that a
 * very large file may take.
 */
#include "model/library/MidiFileImport.h"
#include "model/conversion/MidiGrooveExtractor.h"

#include "TestFiles.h"
#include "model/MidiTestFiles.h"

#include <gtest/gtest.h>

namespace
{
    class MidiFileImportTest  : public testing::Test
    {
    protected:
        MidiFileImportTest()
        {
            // The library is already built when these are set, so whatever it loads at
            // construction leaves no entry in the list.
            library.onTemplateAdded = [this] (const juce::String& name) { calls.add ("added " + name); };
            library.onLibraryChanged = [this] { calls.add ("changed"); };
        }

        // With the default division of 480 ticks to the quarter note, a sixteenth step is 480 / 4
        // = 120 ticks, so a note at tick 120 lands on step 1.
        juce::File writeGrooveFile (const juce::String& relativePath, const std::vector<TestNote>& notes, int division = 480)
        {
            const auto file = temp.getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            return writeMidiFile (file, makeMidiFile (division, { makeTrack (notes) }));
        }

        // Both checks are needed: replacing a groove under an existing name would leave the name
        // list equal and show only in the notifications.
        void expectNothingAdded()
        {
            EXPECT_EQ (library.getTemplateNames(), namesBefore);
            EXPECT_TRUE (calls.isEmpty());
        }

        // The order of these members matters: the library's folder lies inside this one, and
        // namesBefore reads the finished library.
        ScopedTempFolder temp;
        TemplateLibrary library { markFactoryPresetsInstalled (temp.getChildFile ("Presets")) };
        const juce::StringArray namesBefore { library.getTemplateNames() };
        juce::StringArray calls;
    };
}

TEST_F (MidiFileImportTest, AddsTheFileAsAnImportedGrooveNamedAfterIt)
{
    // Sixteen notes 120 ticks apart span 1920 ticks, one bar of 4/4. Step 15 is the last note, at
    // tick 1800, and step 63 = 3 * 16 + 15 is the same place in the fourth bar.
    const auto file = writeGrooveFile ("Beat One.mid", evenNotes (16, 120, 96));

    ASSERT_TRUE (MidiFileImport::importMidiFile (file, library));

    const auto* groove = library.getTemplate ("Beat One");
    ASSERT_NE (groove, nullptr);
    EXPECT_EQ (groove->getName(), "Beat One");
    EXPECT_EQ (groove->getCategoryName(), "Imported");
    EXPECT_EQ (groove->getNumSteps(), 16);
    EXPECT_EQ (groove->getNumBars(), 4);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (15), 96.0f / 127.0f);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (63), 96.0f / 127.0f) << "the one-bar file plays in every bar";
    EXPECT_EQ (calls, juce::StringArray ("added Beat One", "changed"));
    EXPECT_TRUE (library.getTemplateNamesByCategory ("Imported").contains ("Beat One"));
}

TEST_F (MidiFileImportTest, AFileOfTheSameNameReplacesTheEarlierGroove)
{
    auto mine = std::make_unique<GrooveTemplate>();
    mine->setCategoryName ("User Creations");
    library.addTemplate ("Beat One", std::move (mine));

    // Separate folders let both files share the name that remains without the extension. The first
    // fills step 0 and the second step 1, so a zero at step 0 afterwards shows that the groove was
    // replaced, not merged.
    ASSERT_TRUE (MidiFileImport::importMidiFile (writeGrooveFile ("a/Beat One.mid", { { 0, 10 } }), library));
    ASSERT_TRUE (MidiFileImport::importMidiFile (writeGrooveFile ("b/Beat One.midi", { { 120, 20 } }), library));

    const auto* groove = library.getTemplate ("Beat One");
    ASSERT_NE (groove, nullptr);
    EXPECT_EQ (groove->getCategoryName(), "Imported");
    EXPECT_FLOAT_EQ (groove->getStepVelocity (0), 0.0f);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (1), 20.0f / 127.0f);
    EXPECT_EQ (library.getTemplateNames().size(), namesBefore.size() + 1);
}

TEST_F (MidiFileImportTest, RefusedFilesAddNothing)
{
    juce::MidiMessageSequence silent;
    // A note-on of velocity 0 counts as a note-off in MIDI, so this track starts no note.
    silent.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 0));
    const auto noNotes = writeMidiFile (temp.getChildFile ("Silent.mid"), makeMidiFile (96, { silent }));

    auto smpte = makeMidiFile (96, { makeTrack ({ { 0, 100 } }) });
    // 25 frames of 40 ticks give 1000 ticks a second, a clock with no tie to beats, so the note
    // has no step to land on.
    smpte.setSmpteTimeFormat (25, 40);
    const auto frameTimed = writeMidiFile (temp.getChildFile ("Frames.mid"), smpte);

    const auto text = temp.getChildFile ("Text.mid");
    text.replaceWithText ("not a MIDI file");

    const auto cut = temp.getChildFile ("Cut.mid");
    juce::MemoryBlock bytes;
    writeGrooveFile ("Whole.mid", evenNotes (16, 120, 96)).loadFileAsData (bytes);
    // Three bytes short, the file ends before the length that its track header declares.
    cut.replaceWithData (bytes.getData(), bytes.getSize() - 3);

    const auto oversized = writeMidiFileOfSize (temp.getChildFile ("Huge.mid"), MidiGrooveExtractor::maxFileBytes + 1);
    calls.clear();

    struct Case
    {
        const char* name;
        juce::File file;
    };

    const Case cases[] = {
        { "no path", juce::File() },
        { "missing", temp.getChildFile ("Missing.mid") },
        { "a folder", temp.getFolder() },
        { "not MIDI", text },
        { "truncated", cut },
        { "only silent note-ons", noNotes },
        { "SMPTE timing", frameTimed },
        { "larger than the limit", oversized },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (MidiFileImport::importMidiFile (c.file, library));
        expectNothingAdded();
    }
}

// Matching note-offs to note-ons takes time quadratic in a track's length: hours for the largest
// file read when it holds nothing but note-ons that never end. Without the matching it takes well
// under a second; the bound leaves room for a busy machine, and for the sanitizers' tenfold
// slow-down in the sanitizer tree, where the matching would still take hours.
TEST_F (MidiFileImportTest, TheLargestFileOfUnendedNotesImportsQuickly)
{
   #if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    // __has_feature needs an #if of its own: a compiler that lacks it fails to parse the call even
    // behind a false defined() in the same condition.
    constexpr double boundMs = 150000.0;
   #elif defined (__has_feature)
    #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
     constexpr double boundMs = 150000.0;
    #else
     constexpr double boundMs = 15000.0;
    #endif
   #else
    constexpr double boundMs = 15000.0;
   #endif

    const auto file = writeUnendedNotes (temp.getChildFile ("Endless.mid"), MidiGrooveExtractor::maxFileBytes);
    calls.clear();

    const auto started = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (MidiFileImport::importMidiFile (file, library));
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_LT (elapsedMs, boundMs);
    const auto* groove = library.getTemplate ("Endless");
    ASSERT_NE (groove, nullptr);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (0), 100.0f / 127.0f);
}
