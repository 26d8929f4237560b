#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Tells a child that its parent does not own (an overlay or a dialog that deletes itself) when
    the parent is being deleted, so that the child can go with it instead of leaking.
    Message thread only. */
class ParentTeardownWatcher final : private juce::ComponentListener
{
public:
    /** Watches the parent until this object goes or the parent is deleted; onParentBeingDeleted runs
        once, from the parent's destructor, after the watch has ended. It may delete this object. */
    ParentTeardownWatcher (juce::Component& parent, std::function<void()> onParentBeingDeleted);
    ~ParentTeardownWatcher() override;

private:
    void componentBeingDeleted (juce::Component& component) override;

    juce::Component* parent;
    std::function<void()> onParentBeingDeleted;

    JUCE_DECLARE_NON_COPYABLE (ParentTeardownWatcher)
};
