/*
 * Turns one block message into calls on the step grid and the microtiming panel, choosing the case
 * by the message's type. A created block is looked up in the engine by the message's id, while an
 * update carries its own positions. The return value tells the caller whether to repaint itself.
 */
#include "editor/panel/BlockMessageDisplay.h"

#include "editor/stepgrid/GrooveEditor.h"
#include "model/editing/BlockMessage.h"
#include "model/editing/LiveGrooveEditor.h"
#include "ui/blocks/GroupedBlockControlPanel.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"
#include "ui/look/ColorScheme.h"

bool BlockMessageDisplay::show (const BlockMessage& message, const LiveGrooveEditor* engine, GrooveEditor* stepGrid,
                                GroupedBlockMicrotimingPanel& microtimingPanel)
{
    switch (message.type)
    {
        case BlockMessage::BlockCreated:
        {
            if (stepGrid != nullptr)
                stepGrid->repaint();

            // The grid has already been repainted; without an engine there is no block to look up.
            if (engine == nullptr)
                return false;

            for (const auto& block : engine->getGroupedBlocks())
            {
                // If no block has this id any more, the loop ends and both panels keep their
                // active block.
                if (block.id != message.blockId)
                    continue;

                if (stepGrid != nullptr)
                    stepGrid->getBlockControlPanel().setActiveBlock (block.id);

                microtimingPanel.setAccentColour (Swingloom::ColorScheme::electricCyan);
                microtimingPanel.setActiveBlock (block);
                break;
            }
            return false;
        }

        case BlockMessage::BlockUpdated:
        {
            // A message of another class, or one with no positions, leaves the panel's preview as
            // it is.
            if (const auto* updated = dynamic_cast<const BlockUpdatedMessage*> (&message))
                if (! updated->subdivisionPositions.empty())
                    microtimingPanel.setSubdivisionPositions (updated->subdivisionPositions);
            return false;
        }

        case BlockMessage::BlockDeleted:
            if (stepGrid != nullptr)
            {
                stepGrid->refreshDisplayCache();
                stepGrid->repaint();
            }
            return true;

        default:
            return false;
    }
}
