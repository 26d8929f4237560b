#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <utility>
#include <vector>

class GrooveEditor;
class LiveGrooveEditor;
class PulseWeaverAudioProcessor;

/** What the mouse and the keys do on a step grid: hover read-outs, the lock toggle, the nudge
    buttons, mute and menu on a right-click, block and step presses that select and then drag
    velocity (up) and timing (sideways), the lasso, a double-click reset, G to group or ungroup and
    the arrow keys' timing nudges. A drag, a run of arrow-key nudges or a button press is one undo
    step. The selection itself is the grid's; this changes it through the grid's operations.

    Message thread only. */
class StepGridGestures
{
public:
    /** Both are borrowed and outlive the gestures; the processor may be null (then only the
        pointer is followed). */
    StepGridGestures (GrooveEditor& gridToDrive, PulseWeaverAudioProcessor* processor);

    void mouseMove (const juce::MouseEvent& event);
    void mouseExit (const juce::MouseEvent& event);
    void mouseDown (const juce::MouseEvent& event);
    void mouseDrag (const juce::MouseEvent& event);
    void mouseUp (const juce::MouseEvent& event);
    void mouseDoubleClick (const juce::MouseEvent& event);
    bool keyPressed (const juce::KeyPress& key);
    bool keyStateChanged (bool isKeyDown);
    void focusLost();

    /** Closes the undo step an arrow-key run holds open, if one does. */
    void endNudgeRun();

    /** Moves the focus step's timing by units × 0.004 of a step, earlier when left. */
    void nudgeSelectedStep (bool left, int units);

    bool isLocked() const noexcept                    { return locked; }
    bool isDragInProgress() const noexcept            { return dragState.isDragging; }

    /** Where the last mouse event put the pointer, in grid pixels; {-1, -1} after it left. */
    juce::Point<int> getPointerPosition() const noexcept { return pointerPosition; }

private:
    /** The step or block drag in progress. */
    struct DragState
    {
        bool isDragging = false;
        juce::Point<int> startPosition;
        juce::Point<int> lastPosition;
        std::map<int, float> startVelocities;               // step -> published velocity at the press
        std::map<int, float> startTimings;                  // step -> published timing at the press
        std::map<int, std::pair<float, float>> pendingValues; // step -> new (velocity, timing)
        int mode = 0;                                       // 0 normal, 1 fine (Alt), 2 finer (Alt+Shift)
    };

    LiveGrooveEditor* engine() const noexcept;

    bool handleNudgeButtonPress (juce::Point<int> position);
    bool handleBlockPress (const juce::MouseEvent& event);
    void handleStepPress (const juce::MouseEvent& event);
    void startDrag (juce::Point<int> position, const juce::MouseEvent& event, const std::vector<int>& steps);
    void commitDrag();

    GrooveEditor& grid;
    PulseWeaverAudioProcessor* const processor;             // borrowed; may be null
    DragState dragState;
    juce::Point<int> pointerPosition { -1, -1 };            // lights the buttons under it
    int hoveredStep = -1;                                   // the step under the pointer; -1 none
    bool locked = false;                                    // the lock toggle: no edits while on
    bool nudgeRunOpen = false;                              // an arrow-key run holds an undo group open
};
