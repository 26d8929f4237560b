/*
 * Passes the parent's deletion on to a stored callback; a non-null parent pointer means the watch
 * is still running.
 */
#include "ui/browser/ParentTeardownWatcher.h"

ParentTeardownWatcher::ParentTeardownWatcher (juce::Component& parentToWatch, std::function<void()> callback)
    : parent (&parentToWatch), onParentBeingDeleted (std::move (callback))
{
    parent->addComponentListener (this);
}

ParentTeardownWatcher::~ParentTeardownWatcher()
{
    if (parent != nullptr)
        parent->removeComponentListener (this);
}

void ParentTeardownWatcher::componentBeingDeleted (juce::Component& component)
{
    if (&component != parent)
        return;

    component.removeComponentListener (this);
    // Cleared before the callback, so that if this object is destroyed inside it, the destructor
    // leaves the dying parent alone.
    parent = nullptr;

    // The callback may delete this object: run it from the stack.
    if (auto callback = std::move (onParentBeingDeleted))
        callback();
}
