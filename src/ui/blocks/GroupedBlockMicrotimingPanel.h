#pragma once

#include "model/groove/GroupedBlock.h"
#include "ui/controls/ParameterKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The editor of the selected grouped block's microtiming: how many hits it plays (DIVISIONS),
    how they bunch (TENSION), how far the pattern turns (ROTATION), how long each hit sounds
    (GATE), how the velocity fades across them (FADE) and the spacing curve (ENVELOPE), with a
    preview of the hits as bars on its left. It changes nothing itself: it reports the block's
    whole parameter set to its owner on every change, only while a block is active. Message thread. */
class GroupedBlockMicrotimingPanel : public juce::Component
{
public:
    GroupedBlockMicrotimingPanel();
    ~GroupedBlockMicrotimingPanel() override;

    /** The full parameter set: block id, hits, tension -1..1, rotation 0..1, gate percent,
        fade percent -100..100 and envelope type 0..4. */
    std::function<void (int blockId, int subdivisions, float tension, float rotation, float gate, float fade,
                        int envelopeType)> onMicrotimingChangedFull;

    /** True when a block is loaded, false when cleared; the owner relays it to its layout. */
    std::function<void (bool)> onActiveStateChanged;

    /** A press on one of the knobs begins a gesture, its release ends it: the reports in between
        (a knob drag, a reset) are one user action. Called in pairs. */
    std::function<void()> onGestureStarted;
    std::function<void()> onGestureEnded;

    /** Ends a gesture in progress (onGestureEnded), for an owner going away mid-drag. */
    void endGesture();

    /** Loads a block: its values go to the knobs and the selector without their callbacks, the
        hit limit follows its member steps, and the loaded values are reported at once. */
    void setActiveBlock (const GroupedBlock& block);

    /** Shows the loaded block's values again without reporting them, for a block an undo or redo
        changed; nothing when another block (or none) is loaded, during a gesture, or when the
        panel shows these values already. */
    void refreshActiveBlock (const GroupedBlock& block);

    /** No block shown; the knobs keep their values. */
    void clearActiveBlock();

    /** The groove's division changed to this many steps per bar (4..64): recomputes the hit limit
        and lowers the hits (and reports) when they exceed it. */
    void updateTimingParadigm (int stepsPerBar);

    /** The hit positions 0..1 within the block, from the editing engine, for the preview. */
    void setSubdivisionPositions (const std::vector<float>& positions);

    void setAccentColour (juce::Colour colour);

    int getActiveBlockId() const noexcept     { return activeBlockId; }
    int getSubdivisions() const noexcept      { return subdivisions; }
    int getMaxSubdivisions() const noexcept   { return maxSubdivisions; }

    /** Reports the current parameters to onMicrotimingChangedFull; nothing while no block is active. */
    void requestMicrotimingUpdate();

    /** The most hits a block of stepCount member steps may have in a division of stepsPerBar
        steps with this envelope: a bar's worth of 256 per step, at least 4, at most 64 from 64
        steps per bar, and at most 128 with the Power curve. */
    static int computeHitLimit (int stepCount, int stepsPerBar, int envelopeType);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void loadBlock (const GroupedBlock& block);
    void applyHitLimit (int limit);
    void envelopeChanged();
    void paintBars (juce::Graphics&);
    void paintFadeLabel (juce::Graphics&, const juce::Rectangle<float>& strip) const;
    static void setUpKnob (ParameterKnob&, const juce::String& name, const juce::String& label, float minimum,
                           float maximum, float interval, float value, const juce::String& suffix);

    int subdivisions = 1;
    float tension = 0.0f;           // -1..1
    float rotation = 0.0f;          // 0..1
    float gate = 100.0f;            // percent of the gap to the next hit
    float fade = 0.0f;              // percent, -100..100
    int envelopeType = 0;           // GroupedBlock::EnvelopeType
    std::vector<float> subdivisionPositions { 0.0f };
    int activeBlockId = -1;
    bool gestureInProgress = false;
    juce::Colour accentColour;
    int maxSubdivisions = 256;      // the DIVISIONS knob's upper end once a block is loaded
    int blockStepCount = 1;
    int stepsPerBar = 16;

    ParameterKnob gateKnob, fadeKnob, divisionsKnob, tensionKnob, rotationKnob;
    juce::ComboBox envelopeSelector;
    juce::Rectangle<int> previewArea, controlsArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupedBlockMicrotimingPanel)
};
