#include "editor/panel/MicrotimingPanelWiring.h"

#include "model/groove/SubdivisionPositions.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"

#include <optional>
#include <vector>

namespace
{
    /** The engine's block with this id when it already holds exactly these settings. */
    std::optional<GroupedBlock> blockHolding (const LiveGrooveEditor& engine, int id, int subdivisions, float tension,
                                              float rotation, float gate, float fade, int envelopeType)
    {
        for (const auto& block : engine.getGroupedBlocks())
            if (block.id == id)
                return block.subdivisions == subdivisions && block.tension == tension && block.rotation == rotation
                            && block.gate == gate && block.fade == fade && block.envelopeType == envelopeType
                           ? std::optional<GroupedBlock> (block) : std::nullopt;

        return std::nullopt;
    }
}

void MicrotimingPanelWiring::connect (GroupedBlockMicrotimingPanel& panel, PulseWeaverAudioProcessor* const& processor,
                                      std::function<void()> onActiveStateChanged)
{
    panel.onMicrotimingChangedFull = [&panel, &processor] (int blockId, int subdivisions, float tension, float rotation,
                                                           float gate, float fade, int envelopeType)
    {
        if (processor != nullptr)
        {
            if (auto* engine = processor->getLiveGrooveEditor())
            {
                subdivisions = subdivisions < 2 ? 1 : juce::jmin (subdivisions, 1024);
                tension = juce::jlimit (-1.0f, 1.0f, tension);
                rotation = juce::jlimit (0.0f, 1.0f, rotation);
                gate = juce::jlimit (10.0f, 100.0f, gate);
                fade = juce::jlimit (-100.0f, 100.0f, fade);
                envelopeType = juce::jlimit (0, 4, envelopeType);

                // The panel reports a block's own settings back when it shows it: a selection, which
                // only needs the preview. Laying the hits again would overwrite later edits of the
                // block's steps and leave an undo step for a click.
                if (const auto shown = blockHolding (*engine, blockId, subdivisions, tension, rotation, gate, fade, envelopeType))
                {
                    std::vector<float> positions;
                    SubdivisionPositions::forEditing (*shown, positions);
                    panel.setSubdivisionPositions (positions);
                }
                else
                {
                    engine->updateGroupedBlock (blockId, subdivisions, tension, rotation, gate, fade, envelopeType);
                    processor->sendAdvancedGrooveMessage (PulseWeaverAudioProcessor::BlockUpdated, blockId);
                    processor->signalChange (GrooveChangeMessage::GrooveChanged);
                }
            }
        }

        panel.repaint();
    };

    // A knob drag reports on every step; the engine keeps the whole drag as one undo step.
    panel.onGestureStarted = [&processor]
    {
        if (auto* engine = processor != nullptr ? processor->getLiveGrooveEditor() : nullptr)
            engine->beginUndoGroup ("Change Grouped Block");
    };

    panel.onGestureEnded = [&processor]
    {
        if (auto* engine = processor != nullptr ? processor->getLiveGrooveEditor() : nullptr)
            engine->endUndoGroup();
    };

    panel.onActiveStateChanged = [onActiveStateChanged = std::move (onActiveStateChanged)] (bool)
    {
        if (onActiveStateChanged)
            onActiveStateChanged();
    };
}
