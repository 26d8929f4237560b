#pragma once

#include <cstdint>
#include <optional>
#include <random>

class GrooveTemplate;
class LiveGrooveEditor;

/** The humanising action ("Infectify"): shifts chosen steps by a few samples of a 120 bpm bar and
    jitters every sounding step's velocity, as one undo step of the editing engine.

    Timing, by a step's position p in its bar (one Gaussian draw per moved step, times 0.4):
    - p a multiple of 16: moves with chance 0.15, spread 8 samples, a late shift damped to a fifth;
    - other multiples of 4: moves with chance 0.2, spread 10 samples;
    - odd p: always moves, spread 15 samples, clamped to 45 samples;
    - p two past a multiple of 4: never moves.
    Every moved timing stays within -0.4..0.4 of a step. Velocity: a Gaussian draw of spread 0.05,
    clamped to -0.15..0.15, times 0.4; the result stays within 0.1..1. Steps at or below velocity
    0.01 draw nothing and stay as they are; mute flags make no difference.

    The generator is seeded once per action, so one seed always gives the same result: tests pass
    their own seed, the panel takes one from the system (seedFromSystem). Message thread. */
class GrooveHumaniser
{
public:
    /** What the undo history's description shows; fixed for this action. */
    static constexpr int minOffsetSamples = 15;
    static constexpr int maxOffsetSamples = 45;
    static constexpr float intensity = 0.4f;

    /** One seed from the system's random device; nothing when the device fails. Takes no lock. */
    static std::optional<std::uint32_t> seedFromSystem();

    explicit GrooveHumaniser (std::uint32_t seed);

    /** Humanises the groove's steps in place, measuring samples at the given rate (48000 when it
        is not a positive number). Takes the groove's lock for each step. */
    void humaniseSteps (GrooveTemplate& groove, double sampleRate);

    /** The whole action: humanises the engine's editing copy and records it as one undo step that
        restores the groove exactly, then publishes (see LiveGrooveEditor::humanise). */
    static void humanise (LiveGrooveEditor& engine, std::uint32_t seed);

private:
    /** A double in [0, 1) from two consecutive 32-bit outputs. */
    double uniform();

    /** A fresh normal distribution per draw: no value carries over to the next one. */
    double gaussian (double spread);

    std::mt19937 generator;
};
