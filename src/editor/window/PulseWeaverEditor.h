#pragma once

#include "editor/panel/GrooveUI.h"
#include "editor/window/ClickFocusKeeper.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PulseWeaverAudioProcessor;

/** The plug-in's editor window, the component the host embeds. It owns the main panel, keeps it at
    its 1200 x 700 design size and scales it to the window (12:7, 600 x 350 to 1200 x 700), binds the
    panel's hooks to the processor, forwards the processor's groove-change messages to the panel,
    refreshes the step editor on every change message and handles the undo and redo keys and the
    grid's keys from anywhere in it. A click in it keeps the keyboard even where the host takes it
    back (ClickFocusKeeper).
    Message thread only. */
class PulseWeaverEditor : public juce::AudioProcessorEditor,
                          public juce::MessageListener,
                          private juce::ChangeListener
{
public:
    /** Builds the window at the processor's restored scale, at the size the constrainer gives that
        scale's width. Throws std::runtime_error when the main panel cannot be built. */
    explicit PulseWeaverEditor (PulseWeaverAudioProcessor& processor);
    ~PulseWeaverEditor() override;

    void paint (juce::Graphics&) override;

    /** Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (Cmd on macOS). The grid's keys (G, the arrows)
        reach the grid from wherever the keyboard is in the window, unless a dialog is open over
        the panel: when the window gets the keyboard back, JUCE hands it to the component that had
        it when the window lost it, after the click that brought the user back has given it to the
        grid. Other keys travel on. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Places the panel at its design size and scales it by the width / 1200, kept in 0.5..1.
        Once the window is built, the scale is also stored in the processor's settings, so that
        the next window and the saved state open at this size. */
    void resized() override;

    /** A GrooveChangeMessage from the processor, handed on to the panel; never throws. */
    void handleMessage (const juce::Message&) override;

    /** The width the window opens at for a stored scale: the scale, kept in 0.5..1, times 1200 to
        the nearest pixel; 1200 for anything not a number. */
    static int widthForScale (float storedScale) noexcept;

    /** The panel's scale for a window width: width / 1200, kept in 0.5..1. */
    static float scaleForWidth (int width) noexcept;

    /** Whether the framework's VST3 view, which checks the window's size again as a host embeds
        or resizes it, rounds the side it derives from the 12:7 shape to the nearest pixel
        (JUCE 8.0.3 on) rather than up. */
   #if JUCE_MAJOR_VERSION > 8 || (JUCE_MAJOR_VERSION == 8 && (JUCE_MINOR_VERSION > 0 || JUCE_BUILDNUMBER >= 3))
    static constexpr bool viewRoundsToNearestPixel = true;
   #else
    static constexpr bool viewRoundsToNearestPixel = false;
   #endif

    GrooveUI* getGrooveUI() const noexcept { return grooveUI.get(); }

private:
    /** The window's size for a width on the 12:7 line, as the window's constrainer gives it: the
        size a drag of the corner to that width lands on. In a VST3 view that rounds to the
        nearest pixel, a pixel taller where the view would otherwise take a pixel off the width. */
    juce::Rectangle<int> sizeForWidth (int width);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool passToGrid (const juce::KeyPress&);
    void connectUICallbacks();
    void syncPanelWithProcessorSelections();

    void setSwing (float swing);
    void setVelocityDepth (float percent);
    void setMagnetism (float magnetism);
    void importMidiFile (const juce::File& file);

    PulseWeaverAudioProcessor& processorRef;
    std::unique_ptr<GrooveUI> grooveUI;
    ClickFocusKeeper clickFocusKeeper { *this };
    juce::ComponentBoundsConstrainer constrainer;
    bool storesScale = false;   // off while the constructor sizes the window to the stored scale

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PulseWeaverEditor)
};
