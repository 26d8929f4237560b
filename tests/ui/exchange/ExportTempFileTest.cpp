/*
 * Checks how a MIDI file is written to a temporary file that lasts as long as the object returned
 * for it. The tests write a one-note file under a scoped parent folder, look at the result on
 * disk, then reset the pointer and see what is left. They also swap the file behind the object's
 * back, to show that cleanup spares what it did not write, and try parents in which no folder can
 * be made.
 */
#include "TestFiles.h"
#include "ui/UiTestHarness.h"
#include "ui/exchange/ExportTempFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // At 960 ticks per quarter note, the note-off at tick 480 makes this an eighth note. The
    // single track is what the read-back test counts.
    juce::MidiFile oneNote()
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 36), 480.0);

        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);
        return midi;
    }

    bool isSymbolicLink (const juce::File& file)
    {
        // lstat reports on the link itself, where stat would follow it and describe the target.
        struct stat status {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISLNK (status.st_mode);
    }
}

TEST (ExportTempFile, WritesTheMidiFileInAPrivateFolderOfItsOwn)
{
    ScopedTempFolder parent;
    auto written = ExportTempFile::write (oneNote(), parent.getFolder(), 4711);
    ASSERT_NE (written, nullptr);

    // The path is copied out because the checks after reset() need it when the object is gone.
    const auto file = written->getFile();
    EXPECT_EQ (file.getFileName(), "Swingloom_Export_4711.mid");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(), parent.getFolder());
    EXPECT_TRUE (file.getParentDirectory().getFileName().startsWith ("Swingloom_Export_"));

    struct stat folderStatus {};
    ASSERT_EQ (::stat (file.getParentDirectory().getFullPathName().toRawUTF8(), &folderStatus), 0);
    // The mask drops the file type bits of st_mode and leaves the permission bits.
    EXPECT_EQ (folderStatus.st_mode & 0777, 0700u) << "readable by its user alone";

    juce::FileInputStream in (file);
    juce::MidiFile readBack;
    ASSERT_TRUE (readBack.readFrom (in));
    EXPECT_EQ (readBack.getNumTracks(), 1);
    EXPECT_TRUE (written->isIntact());

    written.reset();
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (file.getParentDirectory().exists()) << "the emptied folder goes too";
}

TEST (ExportTempFile, TwoWritesOfTheSameNameNeverShareAFile)
{
    ScopedTempFolder parent;
    auto first = ExportTempFile::write (oneNote(), parent.getFolder(), 7);
    auto second = ExportTempFile::write (oneNote(), parent.getFolder(), 7);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    EXPECT_NE (first->getFile(), second->getFile());
    // Equal names with unequal paths mean that the two files differ by their folder.
    EXPECT_EQ (first->getFile().getFileName(), second->getFile().getFileName());

    const auto secondFile = second->getFile();
    first.reset();
    EXPECT_TRUE (secondFile.existsAsFile()) << "deleting one leaves the other";
}

TEST (ExportTempFile, DeletesOnlyTheFileItWrote)
{
    ScopedTempFolder parent;
    const auto victim = parent.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("keep me"));

    const struct { const char* name; std::function<void (const juce::File&)> replace; } cases[] = {
        { "another file of the same name", [] (const juce::File& f) { f.deleteFile(); f.replaceWithText ("theirs"); } },
        { "a link to someone's file",      [&] (const juce::File& f)
                                           {
                                               // The name has to be free first, since symlink fails
                                               // on a path that already exists.
                                               f.deleteFile();
                                               // A failed ASSERT here leaves only the lambda, so
                                               // the loop body would still carry on.
                                               ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
                                           } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto written = ExportTempFile::write (oneNote(), parent.getFolder(), 1);
        ASSERT_NE (written, nullptr);
        const auto path = written->getFile();

        c.replace (path);
        EXPECT_FALSE (written->isIntact());

        written.reset();
        // exists() follows a link to its target, so the second test recognises the link even if
        // the target had been deleted.
        EXPECT_TRUE (path.exists() || isSymbolicLink (path)) << "the replacement stays";
        EXPECT_EQ (victim.loadFileAsString(), "keep me");
    }
}

TEST (ExportTempFile, AFolderThatCannotBeMadeGivesNothing)
{
    ScopedTempFolder parent;
    const auto missing = parent.getChildFile ("no/such/folder");
    EXPECT_EQ (ExportTempFile::write (oneNote(), missing, 1), nullptr);

    // Here the parent exists but is a plain file, so no folder can be created in it.
    const auto plainFile = parent.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    EXPECT_EQ (ExportTempFile::write (oneNote(), plainFile, 1), nullptr);
}
