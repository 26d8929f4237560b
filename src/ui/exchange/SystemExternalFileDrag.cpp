/*
 * Passes the files to JUCE's native drag, letting the target copy but not move them.
 */
#include "ui/exchange/SystemExternalFileDrag.h"

bool SystemExternalFileDrag::start (const juce::StringArray& files, juce::Component& source,
                                    std::function<void()> onFinished)
{
    return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, &source, std::move (onFinished));
}
