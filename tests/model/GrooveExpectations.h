#pragma once

#include "model/groove/GrooveTemplate.h"

#include <gtest/gtest.h>

/** Expects two records to agree in every field but their locks. */
inline void expectSameContent (const GrooveTemplate& first, const GrooveTemplate& second)
{
    // Compared as copies, each taken under its own record's lock alone: holding both records'
    // locks at once would order them against the assignment under test.
    const auto firstCopy = first.clone();
    const auto secondCopy = second.clone();
    const auto& a = *firstCopy;
    const auto& b = *secondCopy;

    EXPECT_EQ (a.getStepVelocities(), b.getStepVelocities());
    EXPECT_EQ (a.getStepTimings(), b.getStepTimings());
    EXPECT_EQ (a.getStepMutes(), b.getStepMutes());
    EXPECT_EQ (a.getName(), b.getName());
    EXPECT_EQ (a.getCategoryName(), b.getCategoryName());
    EXPECT_EQ (a.getDescription(), b.getDescription());
    EXPECT_EQ (a.getNumSteps(), b.getNumSteps());
    EXPECT_EQ (a.getNumBars(), b.getNumBars());
    EXPECT_EQ (a.getActiveSteps(), b.getActiveSteps());
    EXPECT_EQ (a.getStepDurations(), b.getStepDurations());
    EXPECT_EQ (a.getUnmodulatedTimings(), b.getUnmodulatedTimings());
    EXPECT_EQ (a.getUnmodulatedVelocities(), b.getUnmodulatedVelocities());
    EXPECT_EQ (a.getSwingAmount(), b.getSwingAmount());
    EXPECT_EQ (a.getVelocityDepth(), b.getVelocityDepth());
    EXPECT_EQ (a.getBeatMagnetism(), b.getBeatMagnetism());
    EXPECT_EQ (a.getVelocityPatternID(), b.getVelocityPatternID());
    EXPECT_EQ (a.getTimingDivision(), b.getTimingDivision());
    ASSERT_EQ (a.getGroupedBlocks().size(), b.getGroupedBlocks().size());

    for (size_t i = 0; i < a.getGroupedBlocks().size(); ++i)
    {
        const auto& x = a.getGroupedBlocks()[i];
        const auto& y = b.getGroupedBlocks()[i];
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
