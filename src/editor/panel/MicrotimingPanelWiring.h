#pragma once

#include <functional>

class GroupedBlockMicrotimingPanel;
class PulseWeaverAudioProcessor;

/** Connects the microtiming panel's hooks to the processor's editing engine: a block's settings,
    held in range, reach the engine as one update (a knob drag as one undo step), while a panel
    merely showing a block's own settings only refreshes its preview.

    Threads: message thread only; it keeps no state. */
class MicrotimingPanelWiring
{
public:
    /** The processor is read through the owner's pointer at every call, so an owner that clears
        it as it closes cuts the panel off the engine. onActiveStateChanged runs when the panel
        starts or stops showing a block. */
    static void connect (GroupedBlockMicrotimingPanel& panel, PulseWeaverAudioProcessor* const& processor,
                         std::function<void()> onActiveStateChanged);
};
