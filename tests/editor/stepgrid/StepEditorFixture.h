#pragma once

#include "editor/stepgrid/GrooveEditor.h"
#include "ui/UiTestHarness.h"

#include <memory>
#include <ostream>
#include <vector>

/** What the published groove holds, as a musician would check it: every step's velocity, timing
    and mute flag, and the grouped blocks as the editor lists them and as they play. */
struct PublishedGroove
{
    std::vector<float> velocities;
    std::vector<float> timings;
    std::vector<bool> mutes;
    std::vector<std::vector<float>> blocks;         // the engine's list: id, start, end, subdivisions, grid
                                                    // offset, tension, rotation, velocity, gate, fade, envelope
    std::vector<std::vector<float>> playingBlocks;  // the published groove's, the same fields

    bool operator== (const PublishedGroove& other) const;
};

std::ostream& operator<< (std::ostream&, const PublishedGroove&);

/** A real processor with a step editor of 1200 x 300 on the desktop, an empty undo history and the
    display cache built, as after the editor's first paint. */
class StepEditorFixture : public UiTest::ProcessorFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    LiveGrooveEditor& engine() const;
    GrooveEditor& editor() const                        { return *stepEditor; }

    /** Sets a step in the engine and publishes, leaving no undo step behind. */
    void setStep (int step, float velocity, float timing);

    /** Forgets the undo history and rebuilds the display cache. */
    void settle();

    PublishedGroove published() const;

    /** The centre of a step's bar in the display cache. */
    juce::Point<float> stepCentre (int step) const;

    /** A point inside the grid where no step bar stands (above the bars). */
    juce::Point<float> emptyGridPoint() const;

    /** Opens the context menu of the empty grid with a right-click. */
    void openMenu();

    /** Picks an item of the open menu; its result arrives on the message loop after it closed. */
    static bool choose (int itemId);

    /** Passes when the history holds exactly one undo step and undoing it restores `before`. */
    ::testing::AssertionResult undoesInOneStepTo (const PublishedGroove& before);

    /** Closes the window and deletes the step editor, as closing the plug-in's window would. */
    void destroyEditor();

    static juce::ModifierKeys mods (int flags)          { return juce::ModifierKeys (flags); }

private:
    std::unique_ptr<GrooveEditor> stepEditor;
    std::unique_ptr<UiTest::ScopedDesktopWindow> window;
};
