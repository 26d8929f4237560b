#pragma once

#include "model/groove/GrooveTemplate.h"

#include <gtest/gtest.h>

/** Expects two records to agree in every field but their locks. */
inline void expectSameContent (const GrooveTemplate& a, const GrooveTemplate& b)
{
    const juce::ScopedLock la (a.getLock());
    const juce::ScopedLock lb (b.getLock());

    EXPECT_EQ (a.stepVelocities, b.stepVelocities);
    EXPECT_EQ (a.stepTimings, b.stepTimings);
    EXPECT_EQ (a.stepMutes, b.stepMutes);
    EXPECT_EQ (a.name, b.name);
    EXPECT_EQ (a.categoryName, b.categoryName);
    EXPECT_EQ (a.description, b.description);
    EXPECT_EQ (a.numSteps, b.numSteps);
    EXPECT_EQ (a.numBars, b.numBars);
    EXPECT_EQ (a.activeSteps, b.activeSteps);
    EXPECT_EQ (a.stepDurations, b.stepDurations);
    EXPECT_EQ (a.unmodulatedTimings, b.unmodulatedTimings);
    EXPECT_EQ (a.unmodulatedVelocities, b.unmodulatedVelocities);
    EXPECT_EQ (a.swingAmount, b.swingAmount);
    EXPECT_EQ (a.velocityDepth, b.velocityDepth);
    EXPECT_EQ (a.beatMagnetism, b.beatMagnetism);
    EXPECT_EQ (a.velocityPatternID, b.velocityPatternID);
    EXPECT_EQ (a.timingDivision, b.timingDivision);
    ASSERT_EQ (a.groupedBlocks.size(), b.groupedBlocks.size());

    for (size_t i = 0; i < a.groupedBlocks.size(); ++i)
    {
        const auto& x = a.groupedBlocks[i];
        const auto& y = b.groupedBlocks[i];
        EXPECT_EQ (x.startStep, y.startStep);
        EXPECT_EQ (x.endStep, y.endStep);
        EXPECT_EQ (x.subdivisions, y.subdivisions);
        EXPECT_EQ (x.tension, y.tension);
        EXPECT_EQ (x.rotation, y.rotation);
        EXPECT_EQ (x.velocity, y.velocity);
        EXPECT_EQ (x.gate, y.gate);
        EXPECT_EQ (x.fade, y.fade);
        EXPECT_EQ (x.envelopeType, y.envelopeType);
        EXPECT_EQ (x.id, y.id);
        EXPECT_EQ (x.gridOffset, y.gridOffset);
        EXPECT_EQ (x.stepIndices, y.stepIndices);
    }
}

/** A block spanning first..last with the given id and otherwise the record's defaults. */
inline GroupedBlock makeBlock (int first, int last, int id = -1)
{
    GroupedBlock block;
    block.startStep = first;
    block.endStep = last;
    block.id = id;
    return block;
}
