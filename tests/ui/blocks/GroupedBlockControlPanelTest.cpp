/*
 * Checks that the panel remembers a single active block id, with -1 meaning none, and that a newly
 * built panel has empty bounds and no child components to take input.
 */
#include "ui/blocks/GroupedBlockControlPanel.h"

#include <gtest/gtest.h>

TEST (GroupedBlockControlPanel, HoldsOneBlockIdAtATime)
{
    GroupedBlockControlPanel panel;
    EXPECT_EQ (panel.getActiveBlockId(), -1);

    panel.setActiveBlock (1000);
    panel.setActiveBlock (1003);
    EXPECT_EQ (panel.getActiveBlockId(), 1003) << "a second block replaces the first";

    panel.clearActiveBlock();
    EXPECT_EQ (panel.getActiveBlockId(), -1);
}

TEST (GroupedBlockControlPanel, TakesNoSpaceAndNoInputOfItsOwn)
{
    GroupedBlockControlPanel panel;
    EXPECT_TRUE (panel.getBounds().isEmpty());
    EXPECT_EQ (panel.getNumChildComponents(), 0);
}
