#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Hands files to the operating system's drag and drop, so that they can be dropped on another
    application. The product uses the system's (SystemExternalFileDrag); tests observe their own.
    Message thread. */
class ExternalFileDrag
{
public:
    virtual ~ExternalFileDrag() = default;

    /** Starts dragging the files from the source component; onFinished runs when the drag ends,
        whether or not the source saw the mouse released. False when no drag could start. */
    virtual bool start (const juce::StringArray& files, juce::Component& source, std::function<void()> onFinished) = 0;
};
