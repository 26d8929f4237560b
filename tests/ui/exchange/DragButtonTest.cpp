/*
 * Follows an exported MIDI file through its life: a press on the button writes it, a drag of six
 * pixels hands it to an external drag, and the end of the press leaves it to a delayed deletion.
 * The fixture puts the button in a desktop window and replaces the system's drag with a recorder,
 * so a test decides when and how a drag ends. Files are found by searching the temporary folder,
 * less those present before the test. Failed exports, disabled buttons, shutdown and painting are
 * covered too.
 */
#include "DiagnosticCapture.h"
#include "ui/UiTestHarness.h"
#include "ui/look/ColorScheme.h"
#include "ui/exchange/DragButton.h"
#include "ui/exchange/PendingFileDeletions.h"
#include "model/GrooveTemplateFields.h"

namespace
{
    /** Stands in for the operating system's drag: records what it was given and lets the test end
        the drag, with or without a release reaching the button. */
    class RecordingDrag final : public ExternalFileDrag
    {
    public:
        struct Record
        {
            juce::StringArray files;
            juce::Component* source = nullptr;
            std::function<void()> onFinished;
            // Noted at the moment the drag starts, because the file may be gone by the time a test
            // looks at the record.
            bool fileExisted = false;
        };

        // Keeps a reference to the caller's vector, so the records can be read although the button
        // owns this object.
        explicit RecordingDrag (std::vector<Record>& records) : starts (records) {}

        // Returns at once and reports a started drag without calling onFinished. The button
        // therefore stays in its dragging state until the test sends a release or calls the stored
        // function.
        bool start (const juce::StringArray& files, juce::Component& source, std::function<void()> onFinished) override
        {
            starts.push_back ({ files, &source, std::move (onFinished), juce::File (files[0]).existsAsFile() });
            return true;
        }

    private:
        std::vector<Record>& starts;
    };

    /** The files in the export folders under the temporary folder: one folder per written file. */
    juce::Array<juce::File> allExportFiles()
    {
        juce::Array<juce::File> files;

        // Neither search is recursive: first the matching folders, then the files directly inside
        // each one. A folder that is already empty adds nothing.
        for (const auto& folder : juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .findChildFiles (juce::File::findDirectories, false, "Swingloom_Export_*"))
            files.addArray (folder.findChildFiles (juce::File::findFiles, false));

        return files;
    }

    class DragButtonFixture : public UiTest::ProcessorFixture
    {
    protected:
        void SetUp() override
        {
            UiTest::ProcessorFixture::SetUp();
            // Taken before the button exists, so that no file of this test can be counted among
            // the earlier ones.
            earlierFiles = allExportFiles();
            button = std::make_unique<DragButton> (&getProcessor());
            window.setSize (200, 100);
            window.addAndMakeVisible (*button);
            button->setTopLeftPosition (20, 20);
            onDesktop = std::make_unique<UiTest::ScopedDesktopWindow> (window);
            // Has to be in place before a test drags, or a real system drag would start.
            button->setExternalFileDrag (std::make_unique<RecordingDrag> (drags));
        }

        void TearDown() override
        {
            // Menus and alerts left open by a failed test would otherwise reach into the next one.
            UiTest::dismissOpenMenus();
            while (UiTest::getOpenAlert())
                UiTest::answerOpenAlert ("OK");

            onDesktop.reset();
            // The button holds a pointer to the processor, so it goes before the base class tears
            // down. A test may have deleted it already; resetting an empty pointer does nothing.
            button.reset();
            UiTest::ProcessorFixture::TearDown();
        }

        // Sets the active groove to zero bars under its own lock. The export then treats it as if
        // there were no groove at all.
        void makeGrooveUnusable()
        {
            auto* groove = getProcessor().getLiveGrooveEditor()->getTemplateManager().getActiveForReading();
            const auto lock = groove->lock();
            GrooveTemplateFields::numBars (*groove) = 0;
        }

        juce::Point<float> centre() const { return { 60.0f, 17.0f }; }

        /** The export files written since the test began (earlier tests of the process may have
            left theirs waiting for deletion). */
        juce::Array<juce::File> exportFiles() const
        {
            auto files = allExportFiles();
            files.removeValuesIn (earlierFiles);
            return files;
        }

        juce::Array<juce::File> earlierFiles;

        juce::Component window;
        std::unique_ptr<DragButton> button;
        std::unique_ptr<UiTest::ScopedDesktopWindow> onDesktop;
        std::vector<RecordingDrag::Record> drags;
    };
}

TEST_F (DragButtonFixture, IsBuiltIdleWithItsNameAndSize)
{
    EXPECT_EQ (button->getName(), "MIDI_Export");
    EXPECT_EQ (button->getWidth(), 120);
    EXPECT_EQ (button->getHeight(), 35);
    EXPECT_FALSE (button->isDraggingFile());
    EXPECT_TRUE (button->getTempFilePath().isEmpty());
}

TEST_F (DragButtonFixture, APressWritesTheGrooveAsOneMidiFile)
{
    UiTest::mouseDown (*button, centre());

    const auto files = exportFiles();
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getFullPathName(), button->getTempFilePath());
    EXPECT_TRUE (files[0].getFileName().matchesWildcard ("Swingloom_Export_*.mid", false));

    // The number runs from 0 to 9999 without padding. So small a range can repeat, which is why
    // files are kept apart by their folders and not by their names.
    const auto number = files[0].getFileNameWithoutExtension().fromLastOccurrenceOf ("_", false, false);
    EXPECT_TRUE (number.containsOnly ("0123456789"));
    EXPECT_LT (number.getIntValue(), 10000);
    EXPECT_TRUE (number == "0" || ! number.startsWith ("0")) << "no leading zeros";

    juce::FileInputStream in (files[0]);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    EXPECT_EQ (midi.getNumTracks(), 1);
    // A positive time format means ticks per quarter note, and 32767 is the largest value a signed
    // 16-bit field can hold.
    EXPECT_EQ (midi.getTimeFormat(), 32767);

    UiTest::mouseUp (*button, centre());
    EXPECT_TRUE (files[0].existsAsFile()) << "deleted only later";
    EXPECT_TRUE (button->getTempFilePath().isEmpty());
}

TEST_F (DragButtonFixture, DraggingSixPixelsStartsOneDragOfTheFile)
{
    UiTest::mouseDown (*button, centre());
    const auto path = button->getTempFilePath();

    // The distance is measured straight from the press point. The second move is the square root
    // of 9 + 15.21, or 4.92 pixels away, which rounds to 5. Summed along the path it would already
    // be more than 9 pixels and start a drag too early.
    UiTest::dragTo (*button, centre().translated (5.0f, 0.0f));
    UiTest::dragTo (*button, centre().translated (3.0f, 3.9f));
    EXPECT_TRUE (drags.empty()) << "5 pixels, rounded, is not enough";

    UiTest::dragTo (*button, centre().translated (4.0f, 4.0f));
    ASSERT_EQ (drags.size(), 1u) << "5.66 pixels rounds to 6";
    EXPECT_EQ (drags[0].files, juce::StringArray { path });
    EXPECT_EQ (drags[0].source, button.get());
    EXPECT_TRUE (drags[0].fileExisted);
    EXPECT_TRUE (button->isDraggingFile());

    UiTest::dragTo (*button, centre().translated (40.0f, 0.0f));
    UiTest::dragTo (*button, centre().translated (80.0f, 10.0f));
    EXPECT_EQ (drags.size(), 1u) << "one drag per press";

    UiTest::mouseUp (*button, centre().translated (80.0f, 10.0f));
    EXPECT_FALSE (button->isDraggingFile());
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
}

TEST_F (DragButtonFixture, WithoutAGrooveTheDragShowsExportFailed)
{
    makeGrooveUnusable();

    UiTest::mouseDown (*button, centre());
    EXPECT_TRUE (exportFiles().isEmpty());
    EXPECT_TRUE (button->getTempFilePath().isEmpty());

    // Five pixels are below the threshold, so the failure must stay quiet here. Pumping the
    // messages gives an alert posted for later the chance to show up and fail the check.
    UiTest::dragTo (*button, centre().translated (0.0f, 5.0f));
    UiTest::pumpFor (20);
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());

    // An alert that waited for its answer inside the drag would hold the host's mouse event (and
    // this test) until someone answered it: answer it from a timer then, so the test fails instead.
    // The watch is the test's own timer, so that it goes with the test whether or not it fired.
    struct Watch : juce::Timer
    {
        bool dragReturned = false, answeredInsideTheDrag = false;

        void timerCallback() override
        {
            // Stopped first so that the timer fires once only, even if answering the alert runs
            // more messages.
            stopTimer();

            if (! dragReturned)
                answeredInsideTheDrag = UiTest::answerOpenAlert ("OK");
        }
    } watch;

    watch.startTimer (1000);
    UiTest::dragTo (*button, centre().translated (0.0f, 6.0f));
    watch.dragReturned = true;
    watch.stopTimer();
    ASSERT_FALSE (watch.answeredInsideTheDrag) << "the drag waited for the alert's answer";
    // The alert appears only after the drag call has returned, so the message loop has to run
    // before it can be found.
    ASSERT_TRUE (UiTest::pumpUntil ([] { return UiTest::getOpenAlert().has_value(); }));

    const auto alert = *UiTest::getOpenAlert();
    EXPECT_EQ (alert.title, "Export Failed");
    EXPECT_EQ (alert.message, "No groove available to export. Please load or create a groove first.");
    EXPECT_EQ (alert.buttons.joinIntoString ("|"), "OK");
    EXPECT_TRUE (drags.empty());

    EXPECT_TRUE (UiTest::answerOpenAlert ("OK"));
    UiTest::mouseUp (*button, centre().translated (0.0f, 6.0f));
}

// With a null processor the press must be harmless and leave no file path behind.
TEST (DragButton, WithoutAProcessorNothingIsExported)
{
    DragButton button (nullptr);
    UiTest::ScopedDesktopWindow onDesktop (button);

    UiTest::mouseDown (button, { 60.0f, 17.0f });
    EXPECT_TRUE (button.getTempFilePath().isEmpty());
    UiTest::mouseUp (button, { 60.0f, 17.0f });
}

TEST_F (DragButtonFixture, ADisabledButtonLogsEachPressAndIgnoresDrags)
{
    // Disables the parent rather than the button: a JUCE component counts as disabled when any of
    // its parents is.
    window.setEnabled (false);

    DiagnosticCapture log;
    UiTest::mouseDown (*button, centre());
    UiTest::dragTo (*button, centre().translated (0.0f, 20.0f));
    UiTest::mouseUp (*button, centre().translated (0.0f, 20.0f));

    // Exactly one line is expected, so the drag and the release must add nothing to the log.
    EXPECT_EQ (log.text(), "DragButton: Button is disabled\n");

    UiTest::pumpFor (20);
    EXPECT_TRUE (exportFiles().isEmpty());
    EXPECT_TRUE (drags.empty());
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
}

TEST_F (DragButtonFixture, AFileThatVanishedBeforeTheDragIsDroppedSilently)
{
    UiTest::mouseDown (*button, centre());
    // Removes the file between press and drag. Unlike a missing groove, which shows an alert, this
    // case only clears the path and starts no drag.
    ASSERT_TRUE (juce::File (button->getTempFilePath()).deleteFile());

    UiTest::dragTo (*button, centre().translated (0.0f, 10.0f));
    UiTest::pumpFor (20);

    EXPECT_TRUE (drags.empty());
    EXPECT_FALSE (UiTest::getOpenAlert().has_value());
    EXPECT_TRUE (button->getTempFilePath().isEmpty());
    UiTest::mouseUp (*button, centre().translated (0.0f, 10.0f));
}

// Both buttons write within a moment of each other, and the first file still waits for its
// deletion when the second is made. The second button is local to the test, and its destructor
// takes it out of the window before the fixture is torn down.
TEST_F (DragButtonFixture, TwoButtonsOrTwoPressesNeverShareAFile)
{
    DragButton other (&getProcessor());
    window.addAndMakeVisible (other);
    other.setTopLeftPosition (20, 60);

    UiTest::mouseDown (*button, centre());
    const auto first = juce::File (button->getTempFilePath());
    UiTest::mouseUp (*button, centre());

    UiTest::mouseDown (other, centre());
    const auto second = juce::File (other.getTempFilePath());
    // Compares the folders, since the numbers in the two file names could happen to be equal.
    EXPECT_NE (first.getParentDirectory(), second.getParentDirectory());
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_TRUE (second.existsAsFile());

    UiTest::mouseUp (other, centre());
}

TEST_F (DragButtonFixture, EveryFileIsDeletedTenSecondsAfterItsPressEndsAlsoWithoutARelease)
{
    // A press ended by its release.
    UiTest::mouseDown (*button, centre());
    const juce::File released (button->getTempFilePath());
    UiTest::mouseUp (*button, centre());

    // A drag that the operating system ends without the release ever reaching the button.
    UiTest::mouseDown (*button, centre());
    const juce::File dragged (button->getTempFilePath());
    UiTest::dragTo (*button, centre().translated (0.0f, 30.0f));
    ASSERT_EQ (drags.size(), 1u);
    // Plays the operating system's part: the drag ends through this function alone, and no mouseUp
    // follows.
    drags[0].onFinished();
    EXPECT_FALSE (button->isDraggingFile()) << "the drag state is reset";
    EXPECT_TRUE (button->getTempFilePath().isEmpty());

    // A press whose release never came, followed by another press.
    UiTest::mouseDown (*button, centre());
    const juce::File abandoned (button->getTempFilePath());
    // A second press without a release in between. It has to hand the file of the first press over
    // for deletion before it takes a new one.
    UiTest::mouseDown (*button, centre());
    const juce::File lastPress (button->getTempFilePath());

    // A button that goes away while it holds a file.
    button.reset();

    // Copies of the paths, taken while each press was active, because the button clears its own
    // path when a press ends.
    const juce::File all[] = { released, dragged, abandoned, lastPress };

    for (const auto& file : all)
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

    juce::StringArray distinct;
    for (const auto& file : all)
        distinct.addIfNotAlreadyThere (file.getFullPathName());
    EXPECT_EQ (distinct.size(), 4);

    // Nine seconds is short of the ten, so all four files must still exist. The further wait of up
    // to 5 seconds takes the total to 14, past the moment the last one is due.
    UiTest::pumpFor (9000);
    for (const auto& file : all)
        EXPECT_TRUE (file.existsAsFile()) << "kept until 10 seconds have passed: " << file.getFullPathName();

    EXPECT_TRUE (UiTest::pumpUntil ([&] { return exportFiles().isEmpty(); }, 5000));
    // The search above sees files only and is satisfied as soon as they are gone, while the folder
    // around the last one may take a moment longer.
    EXPECT_TRUE (UiTest::pumpUntil ([&] { return ! lastPress.getParentDirectory().exists(); }, 500));

    for (const auto& file : all)
    {
        EXPECT_FALSE (file.exists());
        EXPECT_FALSE (file.getParentDirectory().exists());
    }
}

TEST_F (DragButtonFixture, AFileWaitingForItsDeletionGoesWhenThePlugInShutsDown)
{
    UiTest::mouseDown (*button, centre());
    const juce::File released (button->getTempFilePath());
    UiTest::mouseUp (*button, centre());
    button.reset();

    ASSERT_TRUE (released.existsAsFile());
    // At least one, not exactly one, because files from earlier tests may be waiting as well.
    EXPECT_GE (PendingFileDeletions::getNumHeld(), 1);

    // What the framework's shutdown does to every object deleted at shutdown.
    PendingFileDeletions::deleteInstance();

    EXPECT_FALSE (released.exists());
    EXPECT_FALSE (released.getParentDirectory().exists());
    // The count can be asked for after the instance is gone and is then 0. Deleting the instance
    // removed the waiting file and its folder at once, without the ten seconds.
    EXPECT_EQ (PendingFileDeletions::getNumHeld(), 0);
}

TEST_F (DragButtonFixture, AlwaysPaintsExportMidiInItsStateColours)
{
    using namespace Swingloom;
    const auto backdrop = ColorScheme::background;

    // An earlier test in this process may have left the pointer where the button now lies.
    UiTest::mouseMove (window, { 190.0f, 90.0f });
    // Serves as the reference for the idle state. The pointer was moved to (190, 90), outside the
    // button's area from (20, 20) to (140, 55), so no hover colour gets mixed in.
    const auto idle = UiTest::snapshotOver (*button, backdrop);

    button->setButtonText ("Something else");
    const auto textPixels = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        return UiTest::countPixels (image, area, ColorScheme::textPrimary, UiTest::smallTextTolerance);
    };

    // Equal counts of text pixels before and after setButtonText show that the label is fixed.
    EXPECT_EQ (textPixels (UiTest::snapshotOver (*button, backdrop), { 0, 0, 120, 35 }), textPixels (idle, { 0, 0, 120, 35 }))
        << "the owner's text is not drawn";
    EXPECT_GT (textPixels (idle, { 10, 5, 70, 25 }), 20) << "Export MIDI";
    EXPECT_GT (UiTest::countPixels (idle, { 90, 10, 20, 15 }, ColorScheme::textPrimary, 60), 10) << "the arrow";

    // The point (60, 3) lies above the label, so it shows the bare fill: a surface colour of low
    // opacity laid over the backdrop.
    EXPECT_TRUE (UiTest::pixelIs (idle, 60, 3, backdrop.overlaidWith (ColorScheme::surface.withAlpha ((juce::uint8) 0x14)), 2));

    UiTest::mouseDown (*button, centre());
    // Going 30 pixels passes the threshold and starts a recorded drag. It stays open until the
    // release, so the snapshot in between catches the dragging colour.
    UiTest::dragTo (*button, centre().translated (0.0f, 30.0f));
    const auto dragging = UiTest::snapshotOver (*button, backdrop);
    EXPECT_TRUE (UiTest::pixelIs (dragging, 60, 3, backdrop.overlaidWith (ColorScheme::electricCyan.withAlpha ((juce::uint8) 0x66)), 2));
    UiTest::mouseUp (*button, centre().translated (0.0f, 30.0f));

    button->setEnabled (false);
    const auto disabled = UiTest::snapshotOver (*button, backdrop);
    EXPECT_EQ (textPixels (disabled, { 0, 0, 120, 35 }), 0) << "dimmed";
}
