/*
 * Checks which dropped files are recognised as grooves and what importing them does to a template
 * library. The fixture keeps a library under a temporary folder, and the helpers write small MIDI
 * and audio files next to it. MIDI goes through a hook that returns nothing, so the importer's own
 * result is compared with the library and with a count of hook calls. Audio goes to the library
 * directly with a tempo. The failure cases compare the list of names before and after, which must
 * be equal.
 */
#include "editor/panel/GrooveFileImporter.h"

#include "model/MidiTestFiles.h"
#include "model/TestAudio.h"
#include "model/library/MidiFileImport.h"
#include "model/library/TemplateLibrary.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace
{
    using Kind = GrooveFileImporter::Kind;

    struct KindCase
    {
        const char* fileName;
        Kind kind;
    };

    class GrooveFileKind : public testing::TestWithParam<KindCase> {};

    /** A library below a temporary preset root, holding grooves by name in the category given. */
    class GrooveFileImport : public testing::Test
    {
    protected:
        // Uses one name as both library key and groove name, and gives each step the same
        // velocity, so reading step 0 later is enough to tell whether the groove was replaced.
        void addGroove (const juce::String& name, float velocity)
        {
            auto groove = std::make_unique<GrooveTemplate>();
            groove->setName (name);
            groove->setCategoryName ("Basic Patterns");

            for (int i = 0; i < groove->getTotalSteps(); ++i)
                groove->setStepVelocity (i, velocity);

            library.addTemplate (name, std::move (groove));
        }

        // Passing 0 for notes still writes a file, which gives the import an existing source with
        // nothing to extract.
        juce::File writeNotes (const juce::String& fileName, int notes) const
        {
            return writeMidiFile (temp.getChildFile (fileName),
                                  makeMidiFile (96, { makeTrack (evenNotes (notes, 24.0, 100)) }));
        }

        /** Four bars of sixteenths at 120 bpm, accented on the beat. */
        juce::File writeLoop (const juce::String& fileName) const
        {
            std::vector<TestAudio::Note> bar;

            // Hits fall on even steps only: 0, 4, 8 and 12 get 0.9, while 2, 6, 10 and 14 get 0.5.
            // Odd steps stay empty, and the audio test relies on that when it reads step 1.
            for (int step = 0; step < 16; step += 2)
                bar.push_back ({ step, 0.0, step % 4 == 0 ? 0.9f : 0.5f });

            // Four bars of four beats at 120 bpm last 4 * 4 * 0.5 = 8 seconds, so the length of
            // 8.6 below leaves room after the last bar.
            const auto hits = TestAudio::repeatBar (bar, 120.0, 4, 0.05);
            return TestAudio::write (temp.getChildFile (fileName),
                                     { TestAudio::render (hits, TestAudio::Sound::drum, 44100.0, 8.6) }, 44100.0);
        }

        /** The editor window's MIDI import, as the panel's hook reaches it. */
        std::function<void (const juce::File&)> editorWindowHook()
        {
            // Counts before importing, so a failed import is counted too. The hook returns void,
            // so it cannot pass the outcome on to the importer.
            return [this] (const juce::File& file) { ++hookCalls; MidiFileImport::importMidiFile (file, library); };
        }

        ScopedTempFolder temp;
        // Must stay declared after temp: members are initialised in order, and this one builds its
        // preset root from that folder.
        TemplateLibrary library { markFactoryPresetsInstalled (temp.getChildFile ("Presets")) };
        int hookCalls = 0;
    };
}

TEST_P (GrooveFileKind, IsToldByTheExtensionInAnyCase)
{
    EXPECT_EQ (GrooveFileImporter::getKind (juce::File ("/tmp/drops").getChildFile (GetParam().fileName)), GetParam().kind)
        << GetParam().fileName;
}

// Only the last extension counts, so "notes.mid.txt" is refused, and a bare "mid" has none at all.
// "aiff" is accepted while "aif" is not.
INSTANTIATE_TEST_SUITE_P (Extensions, GrooveFileKind,
                          testing::Values (KindCase { "beat.mid", Kind::midi },
                                           KindCase { "beat.MIDI", Kind::midi },
                                           KindCase { "beat.Mid", Kind::midi },
                                           KindCase { "loop.wav", Kind::audio },
                                           KindCase { "loop.WAV", Kind::audio },
                                           KindCase { "loop.aiff", Kind::audio },
                                           KindCase { "loop.FLAC", Kind::audio },
                                           KindCase { "loop.aif", Kind::unsupported },
                                           KindCase { "loop.mp3", Kind::unsupported },
                                           KindCase { "notes.mid.txt", Kind::unsupported },
                                           KindCase { "mid", Kind::unsupported }));

TEST_F (GrooveFileImport, AMidiFileWithNotesIsAnImportedGrooveNamedAfterTheFile)
{
    const auto file = writeNotes ("Busy Hands.MID", 16);

    EXPECT_TRUE (GrooveFileImporter::importMidi (library, file, editorWindowHook()));
    EXPECT_EQ (hookCalls, 1);

    auto* groove = library.getTemplate ("Busy Hands");
    ASSERT_NE (groove, nullptr);
    EXPECT_EQ (groove->getCategoryName(), "Imported");
}

TEST_F (GrooveFileImport, AFailedMidiImportIsAFailureWhateverElseTheLibraryHolds)
{
    // Both names are traps: "Swing" is exactly what the first failing file would be called, and
    // "Swing51" begins with the name of the second, "Swing5". Finding either in the library must
    // not pass for success.
    addGroove ("Swing51", 0.6f);
    addGroove ("Swing", 0.7f);
    const auto before = library.getTemplateNames();

    // No notes at all: the extraction fails, though "Swing" and "Swing51" are there.
    EXPECT_FALSE (GrooveFileImporter::importMidi (library, writeNotes ("Swing.mid", 0), editorWindowHook()));
    // This file is never created. The hook still runs for it, which is why the count below is 2.
    EXPECT_FALSE (GrooveFileImporter::importMidi (library, temp.getChildFile ("Swing5.mid"), editorWindowHook()));
    EXPECT_EQ (hookCalls, 2);
    EXPECT_EQ (library.getTemplateNames(), before);
    EXPECT_FLOAT_EQ (library.getTemplate ("Swing")->getStepVelocity (0), 0.7f);
}

TEST_F (GrooveFileImport, ReimportingAFileReplacesItsGrooveAndCountsAsAnImport)
{
    const auto file = writeNotes ("Again.mid", 8);
    ASSERT_TRUE (GrooveFileImporter::importMidi (library, file, editorWindowHook()));
    // "Again" is already in the library before this call, so success cannot depend on a new name
    // appearing.
    EXPECT_TRUE (GrooveFileImporter::importMidi (library, file, editorWindowHook()));
}

TEST_F (GrooveFileImport, WithoutAHookNothingIsImported)
{
    // The file holds notes, so the empty hook is the only reason for the import to fail.
    EXPECT_FALSE (GrooveFileImporter::importMidi (library, writeNotes ("Unbound.mid", 8), nullptr));
    EXPECT_EQ (library.getTemplate ("Unbound"), nullptr);
}

TEST_F (GrooveFileImport, AnAudioLoopWithClearOnsetsIsAnImportedGrooveNamedAfterTheFile)
{
    ASSERT_TRUE (GrooveFileImporter::importAudio (library, writeLoop ("Kit Loop.WAV"), 120.0));

    auto* groove = library.getTemplate ("Kit Loop");
    ASSERT_NE (groove, nullptr);
    EXPECT_EQ (groove->getCategoryName(), "Imported");
    // Four bars of 16 steps make 64. Step 0 carries an accent, and step 1 lies between two hits
    // and must stay near silent.
    EXPECT_EQ (groove->getTotalSteps(), 64);
    EXPECT_GT (groove->getStepVelocity (0), 0.01f);
    EXPECT_LT (groove->getStepVelocity (1), 0.01f);
}

TEST_F (GrooveFileImport, AudioWithoutOnsetsOrWithoutAFileAddsNothing)
{
    // Shares its name with the silent file, so an import that found nothing but still stored a
    // groove would show in the velocity check at the end.
    addGroove ("Silence", 0.4f);
    const auto silence = TestAudio::write (temp.getChildFile ("Silence.wav"), { std::vector<float> (200000, 0.0f) }, 44100.0);
    const auto names = library.getTemplateNames();

    EXPECT_FALSE (GrooveFileImporter::importAudio (library, silence, 120.0));
    EXPECT_FALSE (GrooveFileImporter::importAudio (library, temp.getChildFile ("Missing.wav"), 120.0));
    // A default-constructed File has an empty path, unlike the missing file above, which has a
    // path but nothing on disk.
    EXPECT_FALSE (GrooveFileImporter::importAudio (library, juce::File(), 120.0));
    EXPECT_EQ (library.getTemplateNames(), names);
    EXPECT_FLOAT_EQ (library.getTemplate ("Silence")->getStepVelocity (0), 0.4f);
}
