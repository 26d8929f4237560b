/*
 * Drives a drop zone through file drags, clicks and the dialog a click opens, and records the
 * names of the files it hands on. The fixture wires the zone to a list of names and to a factory
 * of fake dialogs, so a test plays the user's part by calling the drag methods, sending mouse
 * events or invoking the dialog's stored callback. Log output and painted pixels are checked as
 * well. The last test leaves the factory alone and meets the real chooser.
 */
#include "DiagnosticCapture.h"
#include "TestFiles.h"
#include "ui/UiTestHarness.h"
#include "ui/look/ColorScheme.h"
#include "ui/exchange/FileDropZone.h"

namespace
{
    /** Stands in for the system's file chooser: counts the dialogs alive and lets the test close
        the open one with a file. */
    class FakeDialog final : public FileOpenDialog
    {
    public:
        // The counter belongs to the test and must outlive the dialog, which also writes to it on
        // destruction.
        explicit FakeDialog (int& liveCount) : live (liveCount) { ++live; }
        ~FakeDialog() override { --live; }

        // Nothing is shown and nothing closes by itself: the callback is kept until a test calls
        // it, and it can be called more than once.
        void open (std::function<void (const juce::File&)> onClosed) override { closeWith = std::move (onClosed); }

        std::function<void (const juce::File&)> closeWith;

    private:
        int& live;
    };

    class DropZoneFixture : public ::testing::Test
    {
    protected:
        DropZoneFixture()
        {
            zone.setSize (160, 80);
            zone.onFileDropped = [this] (const juce::File& file) { handedOn.add (file.getFileName()); };
            zone.setFileOpenDialogFactory ([this]
            {
                auto dialog = std::make_unique<FakeDialog> (liveDialogs);
                // Ownership goes to the zone with the return, so this raw pointer is good only
                // while the zone keeps the dialog.
                lastDialog = dialog.get();
                ++dialogsOpened;
                return dialog;
            });
        }

        juce::File makeFile (const juce::String& name)
        {
            // The same four characters are written whatever the extension, so these tests depend
            // on the name and the presence of a file, not on valid content.
            auto file = folder.getChildFile (name);
            file.replaceWithText ("MThd");
            return file;
        }

        ScopedTempFolder folder;
        FileDropZone zone;
        // Declared after the zone it refers to, so it is destroyed first, while the zone still
        // exists.
        UiTest::ScopedDesktopWindow onDesktop { zone };
        juce::StringArray handedOn;
        int liveDialogs = 0, dialogsOpened = 0;
        FakeDialog* lastDialog = nullptr;
    };
}

TEST (FileDropZone, AcceptsADragHoldingAnyMidiOrAudioFileInAnyLetterCase)
{
    // Nothing creates these paths, so the answers rest on the names. The last extension decides,
    // which is why loop.mid.txt is refused, and a name without a dot has none. One acceptable file
    // is enough for a mixed drag, while aif is refused although aiff is accepted.
    const struct { juce::StringArray files; bool accepted; } cases[] = {
        { { "/a/loop.txt" },                 false },
        { {},                                false },
        { { "/a/loop.MID" },                 true },
        { { "/a/loop.midi" },                true },
        { { "/a/Break.Wav" },                true },
        { { "/a/pad.AIFF" },                 true },
        { { "/a/kit.flac" },                 true },
        { { "/a/kit.aif" },                  false },
        { { "/a/mid" },                      false },
        { { "/a/loop.mid.txt" },             false },
        { { "/a/b.txt", "/a/a.mid" },        true },
    };

    FileDropZone zone;

    for (const auto& c : cases)
        EXPECT_EQ (zone.isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (", ");
}

TEST_F (DropZoneFixture, HandsOnEveryExistingFileOfADropInOrderAndLogsEach)
{
    const auto midi = makeFile ("a.mid");
    const auto text = makeFile ("b.txt");
    // A folder with a MIDI extension shows that the name alone does not get a dropped item
    // through. The text file passes, so a drop does not filter by extension as a drag does.
    const auto folderNamedMidi = folder.getChildFile ("beats.mid");
    ASSERT_TRUE (folderNamedMidi.createDirectory());
    const auto missing = folder.getChildFile ("gone.wav");

    DiagnosticCapture log;
    zone.filesDropped ({ midi.getFullPathName(), text.getFullPathName(), folderNamedMidi.getFullPathName(),
                         missing.getFullPathName() }, 5, 5);

    EXPECT_EQ (handedOn.joinIntoString (" "), "a.mid b.txt");
    EXPECT_EQ (log.lines().joinIntoString ("\n"),
               "FileDropZone: File dropped: " + midi.getFullPathName() + "\n"
               "FileDropZone: File dropped: " + text.getFullPathName() + "\n"
               "FileDropZone: Invalid file dropped: " + folderNamedMidi.getFullPathName() + "\n"
               "FileDropZone: Invalid file dropped: " + missing.getFullPathName());
}

TEST_F (DropZoneFixture, HighlightsWhileAnAcceptedDragIsOverIt)
{
    using namespace Swingloom;
    // Takes a new snapshot on each call, so every check sees the zone in its current state.
    const auto cyanText = [this]
    {
        return UiTest::countPixels (UiTest::snapshotOver (zone, ColorScheme::background), zone.getLocalBounds(),
                                    ColorScheme::electricCyan, 60);
    };

    EXPECT_EQ (cyanText(), 0);

    zone.fileDragEnter ({ "/a/loop.mid" }, 5, 5);
    EXPECT_TRUE (zone.isDragOver());
    EXPECT_GT (cyanText(), 20) << "Release to import";

    zone.fileDragExit ({ "/a/loop.mid" });
    EXPECT_FALSE (zone.isDragOver());
    EXPECT_EQ (cyanText(), 0);

    zone.fileDragEnter ({ "/a/loop.mid" }, 5, 5);
    // The drop is empty, so the highlight has to end even when there is no file to hand on.
    zone.filesDropped ({}, 5, 5);
    EXPECT_FALSE (zone.isDragOver()) << "a drop ends the highlight";

    const auto idle = UiTest::snapshotOver (zone, ColorScheme::background);
    // Snapshots hold blended pixels, so the expected colour is blended too. Alpha 0x33 is 51 of
    // 255, or 0.2, which takes red from 10 towards 192 and gives about 10 + 0.2 × 182 = 46.
    const auto chevron = ColorScheme::background.overlaidWith (ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x33));
    // The area spans x 70 to 90, the middle of the 160 pixel wide zone.
    EXPECT_GT (UiTest::countPixels (idle, { 70, 20, 20, 20 }, chevron, 10), 3) << "the chevron under the hint";
}

TEST_F (DropZoneFixture, AClickOpensOneDialogAndHandsOnTheChosenFile)
{
    const auto chosen = makeFile ("groove.wav");

    UiTest::click (zone, { 80.0f, 40.0f });
    // The first dialog is still open at this point, as nothing has called its callback.
    UiTest::click (zone, { 80.0f, 40.0f });
    EXPECT_EQ (dialogsOpened, 2);
    EXPECT_EQ (liveDialogs, 1) << "the second dialog replaces the first";

    DiagnosticCapture log;
    lastDialog->closeWith (chosen);
    EXPECT_EQ (handedOn.joinIntoString (" "), "groove.wav");
    EXPECT_EQ (log.text(), "FileDropZone: File chosen via click: " + chosen.getFullPathName() + "\n");

    // An empty File stands for a cancelled dialog. The same dialog is closed again here, so the
    // zone must still hold it after a file was chosen.
    lastDialog->closeWith (juce::File());
    lastDialog->closeWith (folder.getFolder());
    EXPECT_EQ (handedOn.size(), 1) << "a cancelled dialog or a folder hands nothing on";
}

TEST_F (DropZoneFixture, ADragOrAReleaseOutsideOpensNoDialog)
{
    // A shift of four pixels is already enough to stop the press from counting as a click.
    UiTest::drag (zone, { 80.0f, 40.0f }, { 84.0f, 40.0f }, 2);
    UiTest::mouseDown (zone, { 80.0f, 40.0f });
    UiTest::dragTo (zone, { 90.0f, 40.0f });
    // Press and release now share one position, so comparing just those two points would wrongly
    // take this for a click.
    UiTest::dragTo (zone, { 80.0f, 40.0f });
    UiTest::mouseUp (zone, { 80.0f, 40.0f });
    EXPECT_EQ (dialogsOpened, 0) << "a press that moved, even back to its start";

    UiTest::mouseDown (zone, { 80.0f, 40.0f });
    // x = 200 lies beyond the zone's width of 160.
    UiTest::mouseUp (zone, { 200.0f, 40.0f });
    EXPECT_EQ (dialogsOpened, 0);
}

TEST_F (DropZoneFixture, ADialogClosingAfterTheZoneIsGoneDoesNothing)
{
    std::function<void (const juce::File&)> lateClose;
    // A separate zone is used because the fixture's own one cannot be destroyed in the middle of a
    // test.
    auto other = std::make_unique<FileDropZone>();
    other->setSize (100, 50);
    other->setFileOpenDialogFactory ([&]
    {
        auto dialog = std::make_unique<FakeDialog> (liveDialogs);
        lastDialog = dialog.get();
        return dialog;
    });
    // The list belongs to the fixture and outlives this zone, so a file handed on too late would
    // show up in it.
    other->onFileDropped = [this] (const juce::File& f) { handedOn.add (f.getFileName()); };

    {
        // The inner block takes the window away before the zone it shows is destroyed.
        UiTest::ScopedDesktopWindow shown (*other);
        UiTest::click (*other, { 50.0f, 25.0f });
    }

    ASSERT_NE (lastDialog, nullptr);
    // The callback is copied out first, because the dialog may go together with the zone that owns
    // it.
    lateClose = lastDialog->closeWith;
    other.reset();

    lateClose (makeFile ("late.mid"));
    EXPECT_TRUE (handedOn.isEmpty());
}

TEST (FileDropZone, AClickOpensTheSystemFileChooser)
{
    // Without zenity or kdialog JUCE shows its own chooser as a modal window.
    if (juce::File ("/usr/bin/zenity").exists() || juce::File ("/usr/bin/kdialog").exists())
        GTEST_SKIP() << "a native dialog would open outside the test";

    FileDropZone zone;
    zone.setSize (160, 80);
    juce::StringArray handedOn;
    zone.onFileDropped = [&] (const juce::File& f) { handedOn.add (f.getFileName()); };
    UiTest::ScopedDesktopWindow onDesktop (zone);

    UiTest::click (zone, { 80.0f, 40.0f });

    juce::Component* dialog = nullptr;
    // The chooser need not be up when the click returns, so messages are pumped until a modal
    // component appears.
    ASSERT_TRUE (UiTest::pumpUntil ([&]
    {
        dialog = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        return dialog != nullptr;
    }));
    EXPECT_EQ (dialog->getName(), "Import MIDI or audio file");

    // Zero is the result of a cancelled dialog. It is delivered through the message loop, hence
    // the pumping before the list is checked.
    dialog->exitModalState (0);
    UiTest::pumpFor (50);
    EXPECT_TRUE (handedOn.isEmpty());
}
