/*
 * Sets up a processor and a step editor in a desktop window, and gives tests the means to edit
 * through the engine, work the menu and read the groove back. published() copies steps and blocks
 * into plain vectors, which undoesInOneStepTo() compares with an earlier copy. settle() empties
 * the history and repaints, so it belongs between the preparing edits and the action under test.
 */
#include "StepEditorFixture.h"


#include "plugin/PulseWeaverAudioProcessor.h"

// Floats are compared exactly, so an undo has to restore the very same values, not close ones.
bool PublishedGroove::operator== (const PublishedGroove& other) const
{
    return velocities == other.velocities && timings == other.timings && mutes == other.mutes && blocks == other.blocks
        && playingBlocks == other.playingBlocks;
}

namespace
{
    // Turns a block into a plain vector so that blocks can be compared with ==. The order matters:
    // operator<< reads id, start, end and subdivisions at indices 0 to 3.
    std::vector<float> fieldsOf (const GroupedBlock& block)
    {
        return { (float) block.id, (float) block.startStep, (float) block.endStep, (float) block.subdivisions,
                 block.gridOffset, block.tension, block.rotation, block.velocity, block.gate, block.fade,
                 (float) block.envelopeType };
    }
}

std::ostream& operator<< (std::ostream& out, const PublishedGroove& groove)
{
    out << groove.velocities.size() << " steps:";

    // A muted step 4 with velocity 0.6 and timing 0.2 prints as "[4] 0.6/0.2m". One index serves
    // the three vectors because published() fills them together.
    for (size_t i = 0; i < groove.velocities.size(); ++i)
        out << " [" << i << "] " << groove.velocities[i] << "/" << groove.timings[i] << (groove.mutes[i] ? "m" : "");

    out << "; " << groove.blocks.size() << " blocks listed, " << groove.playingBlocks.size() << " playing:";

    for (const auto& block : groove.blocks)
        out << " #" << block[0] << " " << block[1] << ".." << block[2] << " x" << block[3];

    return out;
}

void StepEditorFixture::SetUp()
{
    ProcessorFixture::SetUp();
    // The editor takes a pointer to the processor, so the base class has to be set up first and
    // torn down last.
    stepEditor = std::make_unique<GrooveEditor> (&getProcessor());
    stepEditor->setSize (1200, 300);
    window = std::make_unique<UiTest::ScopedDesktopWindow> (*stepEditor);
    settle();
}

void StepEditorFixture::TearDown()
{
    destroyEditor();
    ProcessorFixture::TearDown();
}

void StepEditorFixture::destroyEditor()
{
    // The window was built around the editor and goes first. A second call, as from TearDown()
    // after a test has destroyed the editor, finds both pointers null and does nothing.
    window.reset();
    stepEditor.reset();
}

LiveGrooveEditor& StepEditorFixture::engine() const
{
    return *getProcessor().getLiveGrooveEditor();
}

void StepEditorFixture::setStep (int step, float velocity, float timing)
{
    engine().editStep (step, velocity, timing);
    engine().commitEdit();
}

void StepEditorFixture::settle()
{
    engine().clearUndoHistory();
    // Dereferences the editor, so settle() must not be called after destroyEditor().
    UiTest::snapshot (*stepEditor);     // a paint: rebuilds the display cache and places the lock toggle
}

PublishedGroove StepEditorFixture::published() const
{
    PublishedGroove result;
    auto* groove = engine().getTemplateManager().getActiveForReading();

    if (groove == nullptr)
        return result;

    // Held until the function returns, so that the steps and both block lists are read under one
    // lock.
    const auto sl = groove->lock();

    for (int i = 0; i < groove->getTotalSteps(); ++i)
    {
        result.velocities.push_back (groove->getStepVelocity (i));
        result.timings.push_back (groove->getStepTiming (i));
        result.mutes.push_back (groove->isStepMuted (i));
    }

    for (const auto& block : groove->getGroupedBlocks())
        result.playingBlocks.push_back (fieldsOf (block));

    for (const auto& block : engine().getGroupedBlocks())
        result.blocks.push_back (fieldsOf (block));

    return result;
}

juce::Point<float> StepEditorFixture::stepCentre (int step) const
{
    const auto cache = stepEditor->copyDisplayCache();
    // A step outside the cache gives the point (0, 0).
    return juce::isPositiveAndBelow (step, (int) cache.size()) ? cache[(size_t) step].hitArea.getCentre()
                                                                : juce::Point<float>();
}

juce::Point<float> StepEditorFixture::emptyGridPoint() const
{
    const auto grid = stepEditor->getGridArea();
    return { (float) grid.getX() + 200.0f, (float) grid.getY() + 6.0f };
}

void StepEditorFixture::openMenu()
{
    UiTest::rightClick (editor(), emptyGridPoint());
    UiTest::pumpFor (20);
}

bool StepEditorFixture::choose (int itemId)
{
    const bool chosen = UiTest::chooseOpenMenuItem (itemId);
    // The pick is delivered by the message loop, so its effects can be checked once this returns.
    UiTest::pumpFor (30);
    return chosen;
}

::testing::AssertionResult StepEditorFixture::undoesInOneStepTo (const PublishedGroove& before)
{
    if (! engine().canUndo())
        return ::testing::AssertionFailure() << "no undo step";

    // Really undoes the action, so a test has to check the edited groove before calling this.
    engine().undo();

    if (engine().canUndo())
        return ::testing::AssertionFailure() << "more than one undo step";

    const auto after = published();

    if (! (after == before))
        return ::testing::AssertionFailure() << "undo left " << after << "\ninstead of " << before;

    return ::testing::AssertionSuccess();
}
