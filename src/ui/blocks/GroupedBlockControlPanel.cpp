/*
 * Keeps one block id exactly as given, with no check, no repaint and no notification.
 */
#include "ui/blocks/GroupedBlockControlPanel.h"

void GroupedBlockControlPanel::setActiveBlock (int blockId) noexcept   { activeBlockId = blockId; }
void GroupedBlockControlPanel::clearActiveBlock() noexcept             { activeBlockId = -1; }
int GroupedBlockControlPanel::getActiveBlockId() const noexcept        { return activeBlockId; }
