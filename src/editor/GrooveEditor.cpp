/*
 * Builds the step grid's component with its child controls, paints a black background and works
 * out the grid's rectangle whenever the size changes. The editor owns its children, and the lasso
 * source hands out the editor's own selection set, so the two share one selection. The mouse and
 * key handlers leave the state alone, and the position lookups answer -1 for no hit.
 */
#include "editor/GrooveEditor.h"

#include "editor/StepGridGeometry.h"
#include "editor/TimingDivisionChoices.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/GroupedBlockControlPanel.h"

GrooveEditor::GrooveEditor (PulseWeaverAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    // Setting the size calls resized() at once, before the child controls below exist, so
    // resized() must not use them unchecked.
    setSize (800, 400);
    // An opaque component must cover its whole area itself; paint() does so with its fill.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    setRepaintsOnMouseActivity (true);
    setInterceptsMouseClicks (true, false);

    timingParadigmCombo = std::make_unique<juce::ComboBox> ("TimingParadigm");
    TimingDivisionChoices::addItemsTo (*timingParadigmCombo);
    // Selected without a notification, so setup triggers no change callback; the label below
    // starts at the matching 16 steps per bar.
    timingParadigmCombo->setSelectedId (TimingDivisionChoices::sixteenthNotesId, juce::dontSendNotification);
    addAndMakeVisible (*timingParadigmCombo);

    timingInfoLabel = std::make_unique<juce::Label> ("TimingInfo", "Steps per bar: 16");
    addAndMakeVisible (*timingInfoLabel);

    blockControlPanel = std::make_unique<GroupedBlockControlPanel>();
    addAndMakeVisible (*blockControlPanel);

    lassoSource = std::make_unique<StepLassoSelector> (*this);
    lasso = std::make_unique<juce::LassoComponent<int>>();
    // Added but left invisible until a lasso drag shows it.
    addChildComponent (*lasso);
}

GrooveEditor::~GrooveEditor()
{
    // The lasso can hold a pointer to its source during a drag, so it goes first.
    lasso.reset();
    lassoSource.reset();
    blockControlPanel.reset();
}

void GrooveEditor::setOwnerUI (GrooveUI* owner) noexcept { ownerUI = owner; }
void GrooveEditor::refreshDisplayCache() {}
void GrooveEditor::refreshFromLiveEditor() {}
int GrooveEditor::getTotalSteps() const { return 64; }
void GrooveEditor::ensureStepVisible (int) {}
void GrooveEditor::updatePlaybackPosition (double, bool) {}
void GrooveEditor::confirmTimingParadigmChange (Swingloom::TimingDivision, std::function<void()>, std::function<void()>) {}
void GrooveEditor::updateTimingDisplay() {}
void GrooveEditor::syncTimingParadigmFromProcessor() {}
void GrooveEditor::selectSteps (const std::vector<int>&) {}
void GrooveEditor::clearSelection() {}
int GrooveEditor::getStepAtPosition (juce::Point<int>) { return -1; }
int GrooveEditor::getGroupedBlockIdAtPosition (juce::Point<int>) const { return -1; }
void GrooveEditor::showStepInfoTooltip (int, juce::Point<int>) {}
void GrooveEditor::nudgeSelectedStep (bool, int) {}
void GrooveEditor::showTemplateContextMenu (juce::Point<int>) {}
std::vector<GrooveEditor::StepDisplayData> GrooveEditor::copyDisplayCache() const { return {}; }
void GrooveEditor::mouseMove (const juce::MouseEvent&) {}
void GrooveEditor::mouseExit (const juce::MouseEvent&) {}
void GrooveEditor::mouseDown (const juce::MouseEvent&) {}
void GrooveEditor::mouseDrag (const juce::MouseEvent&) {}
void GrooveEditor::mouseUp (const juce::MouseEvent&) {}
void GrooveEditor::mouseDoubleClick (const juce::MouseEvent&) {}
void GrooveEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }
bool GrooveEditor::keyPressed (const juce::KeyPress&) { return false; }
bool GrooveEditor::keyStateChanged (bool) { return false; }
void GrooveEditor::focusLost (FocusChangeType) {}
void GrooveEditor::resized() { gridArea = StepGridGeometry::gridAreaFor (getWidth(), getHeight()); }
void GrooveEditor::scrollBarMoved (juce::ScrollBar*, double) {}

// With the results emptied, a lasso drag finds no steps.
void GrooveEditor::StepLassoSelector::findLassoItemsInArea (juce::Array<int>& results, const juce::Rectangle<int>&) { results.clear(); }
// Returns a reference, so whatever the lasso selects or drops lands in the editor's own set.
juce::SelectedItemSet<int>& GrooveEditor::StepLassoSelector::getLassoSelection() { return owner.lassoSelection; }
