#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Holds which grouped block the step editor has selected. The step editor owns it as a child it
    never sizes, so it draws nothing and takes no input; the gestures, the painting, the context
    menu and the main panel read and change the selection through it. Message thread only. */
class GroupedBlockControlPanel : public juce::Component
{
public:
    GroupedBlockControlPanel() = default;

    void setActiveBlock (int blockId) noexcept;
    void clearActiveBlock() noexcept;

    /** The selected block's id: 1 or more for a real block, -1 for none. */
    int getActiveBlockId() const noexcept;

private:
    int activeBlockId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupedBlockControlPanel)
};
