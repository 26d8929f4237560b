#include "plugin/GrooveEnvelope.h"

#include <gtest/gtest.h>

using Swingloom::GrooveEnvelope;

namespace
{
    struct WeightCase
    {
        int type;
        int length;
        int mode;
        int step;
        float weight;
    };

    constexpr int cycling = GrooveEnvelope::Cycling;
    constexpr int oneShot = GrooveEnvelope::OneShot;

    // Worked out from the shapes: x = (step mod length) / length when cycling, min (step, length) /
    // length otherwise.
    const WeightCase weightCases[] = {
        // A to B, one beat, cycling: 0, 1/4, 1/2, 3/4 and again.
        { GrooveEnvelope::SweepAToB, 4, cycling, 0, 0.0f },
        { GrooveEnvelope::SweepAToB, 4, cycling, 1, 0.25f },
        { GrooveEnvelope::SweepAToB, 4, cycling, 2, 0.5f },
        { GrooveEnvelope::SweepAToB, 4, cycling, 3, 0.75f },
        { GrooveEnvelope::SweepAToB, 4, cycling, 4, 0.0f },
        { GrooveEnvelope::SweepAToB, 4, cycling, 63, 0.75f },
        // Ease in: x squared.
        { GrooveEnvelope::EaseIn, 8, cycling, 4, 0.25f },
        { GrooveEnvelope::EaseIn, 8, cycling, 6, 0.5625f },
        { GrooveEnvelope::EaseIn, 64, cycling, 16, 0.0625f },
        // Ease out: 1 - (1 - x) squared.
        { GrooveEnvelope::EaseOut, 32, cycling, 8, 0.4375f },
        { GrooveEnvelope::EaseOut, 32, cycling, 16, 0.75f },
        // S-curve: x squared times (3 - 2x).
        { GrooveEnvelope::SCurve, 32, cycling, 8, 0.15625f },
        { GrooveEnvelope::SCurve, 32, cycling, 16, 0.5f },
        { GrooveEnvelope::SCurve, 32, cycling, 24, 0.84375f },
        // Return: up to B at the middle and back.
        { GrooveEnvelope::Return, 32, cycling, 0, 0.0f },
        { GrooveEnvelope::Return, 32, cycling, 8, 0.5f },
        { GrooveEnvelope::Return, 32, cycling, 16, 1.0f },
        { GrooveEnvelope::Return, 32, cycling, 24, 0.5f },
        { GrooveEnvelope::Return, 32, cycling, 32, 0.0f },
        // B to A.
        { GrooveEnvelope::SweepBToA, 32, cycling, 0, 1.0f },
        { GrooveEnvelope::SweepBToA, 32, cycling, 8, 0.75f },
        { GrooveEnvelope::SweepBToA, 32, cycling, 31, 0.03125f },
        // Unknown shapes sweep from A to B.
        { 6, 16, cycling, 4, 0.25f },
        { -1, 16, cycling, 12, 0.75f },
        // One-shot runs once and holds the end.
        { GrooveEnvelope::SweepAToB, 16, oneShot, 8, 0.5f },
        { GrooveEnvelope::SweepAToB, 16, oneShot, 16, 1.0f },
        { GrooveEnvelope::SweepAToB, 16, oneShot, 40, 1.0f },
        { GrooveEnvelope::Return, 16, oneShot, 40, 0.0f },
        { GrooveEnvelope::SweepAToB, 16, 7, 40, 1.0f },
        // No length: B never weighs in; steps before the start count as the start.
        { GrooveEnvelope::SweepBToA, 0, cycling, 5, 0.0f },
        { GrooveEnvelope::SweepBToA, -4, oneShot, 5, 0.0f },
        { GrooveEnvelope::SweepBToA, 16, cycling, -3, 1.0f },
        { GrooveEnvelope::SweepBToA, 16, oneShot, -3, 1.0f },
    };
}

TEST (GrooveEnvelope, WeightFollowsTheShapeOverTheSweep)
{
    for (const auto& c : weightCases)
    {
        const GrooveEnvelope envelope { c.type, c.length, c.mode };
        EXPECT_FLOAT_EQ (envelope.getWeight (c.step), c.weight)
            << "type " << c.type << ", length " << c.length << ", mode " << c.mode << ", step " << c.step;
    }
}

TEST (GrooveEnvelope, CyclingSweepNeverReachesBFully)
{
    const GrooveEnvelope envelope { GrooveEnvelope::SweepAToB, 16, GrooveEnvelope::Cycling };

    for (int step = 0; step < 256; ++step)
    {
        EXPECT_GE (envelope.getWeight (step), 0.0f);
        EXPECT_LT (envelope.getWeight (step), 1.0f);
    }
}
