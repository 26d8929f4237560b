/*
 * Lays the published groove over the grid area as one bar per step and hashes the outcome, so that
 * two rebuilds can be compared by a single number. A rebuild takes the groove and its blocks from
 * the engine, fills the records in step order, then feeds records and blocks to a local hash.
 * Readers of the records see the groove as of the last rebuild, not as it is now.
 */
#include "editor/stepgrid/StepDisplayCache.h"

#include "editor/stepgrid/PublishedGroove.h"
#include "model/editing/LiveGrooveEditor.h"
#include "ui/look/ColorScheme.h"

#include <cmath>
#include <cstring>

namespace
{
namespace Palette = Swingloom::ColorScheme;

/** A running FNV-1a hash of what the step grid shows: cheap next to a paint. */
class DisplaySignature
{
public:
    // Takes the value byte by byte, lowest first. The hash depends on the order of the calls, so
    // fields must be added in the same order on every rebuild.
    void add (juce::uint32 value) noexcept
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            hash ^= (value >> shift) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    }

    void add (int value) noexcept   { add ((juce::uint32) value); }
    void add (bool value) noexcept  { add ((juce::uint32) (value ? 1 : 0)); }

    void add (float value) noexcept
    {
        // The exact bits are hashed, not a rounded value, so even the smallest change of velocity
        // or timing counts; 0.0 and -0.0 differ too.
        juce::uint32 bits;
        std::memcpy (&bits, &value, sizeof (bits));
        add (bits);
    }

    void add (juce::Rectangle<float> r) noexcept
    {
        add (r.getX()); add (r.getY()); add (r.getWidth()); add (r.getHeight());
    }

    juce::uint64 get() const noexcept { return hash; }

private:
    juce::uint64 hash = 0xcbf29ce484222325ull;
};
} // namespace

void StepDisplayCache::rebuild (LiveGrooveEditor* e, int activeSteps, juce::Rectangle<int> gridArea,
                                const std::set<int>& selectedSteps, int activeBlockId)
{
    auto* groove = PublishedGroove::usable (e);

    if (groove == nullptr)
    {
        records.clear();
        recordsSignature = 0;
        return;
    }

    const int total = juce::jmax (0, groove->getTotalSteps());
    int active = activeSteps;

    if (active < 1)
        active = total;

    records.clear();

    // Clearing keeps the capacity, so storage is allocated only when the groove outgrows it.
    // Reserving here also means push_back never allocates while the groove lock below is held.
    if (records.capacity() < (size_t) total)
    {
        std::vector<Record> storage;
        storage.reserve ((size_t) total);
        records.swap (storage);
    }

    const float stepWidth = total > 0 ? (float) gridArea.getWidth() / (float) total : 0.0f;
    const float maxBar = (float) gridArea.getHeight() * 0.65f;

    std::vector<bool> grouped ((size_t) total, false);
    const auto blocks = e->getGroupedBlocks();

    // endStep is inclusive, and both ends are clipped to the groove, so a block reaching past the
    // last step cannot write outside the vector.
    for (const auto& block : blocks)
        for (int s = juce::jmax (0, block.startStep); s <= block.endStep && s < total; ++s)
            grouped[(size_t) s] = true;

    // One lock for the whole walk: the audio thread holds it at most for one block.
    const auto grooveLock = groove->lock();

    for (int i = 0; i < total; ++i)
    {
        Record record;
        record.velocity = groove->getStepVelocity (i);
        record.timing = groove->getStepTiming (i);
        record.isMuted = groove->isStepMuted (i);
        record.stepIndex = i;
        record.isActive = i < active;
        record.isSelected = selectedSteps.count (i) > 0;
        record.isUngrouped = ! grouped[(size_t) i];

        float barHeight = 4.0f;

        if (record.isActive)
        {
            // The shift stays within 0.4 of a step either way: at 12.5 pixels per step, a timing
            // of 0.5 asks for 6.25 pixels and gets 5.
            record.timingOffset = std::abs (record.timing) > 0.001f
                                      ? juce::jlimit (-0.4f * stepWidth, 0.4f * stepWidth, stepWidth * record.timing)
                                      : 0.0f;
            // With a grid 400 pixels high maxBar is 260, so velocity 0.5 gives 130 pixels; 0.02
            // would give 5.2 and is raised to 10, which keeps a quiet step taller than a silent
            // one at 6.
            barHeight = record.velocity < 0.01f ? 6.0f : juce::jmax (10.0f, maxBar * record.velocity);
            record.colour = Palette::electricCyan;
            record.alpha = 0.9f;
        }
        else
        {
            record.colour = Palette::surfaceDim;
            record.alpha = 0.3f;
        }

        record.bounds = { (float) gridArea.getX() + (float) i * stepWidth,
                          (float) gridArea.getY() + (float) gridArea.getHeight() - 15.0f - barHeight,
                          stepWidth - 3.0f,
                          barHeight };
        record.hitArea = record.bounds;
        records.push_back (record);
    }

    DisplaySignature signature;
    signature.add (total);
    signature.add (active);
    signature.add (activeBlockId);

    // Colour and alpha are left out because they follow from isActive alone.
    for (const auto& record : records)
    {
        signature.add (record.velocity);
        signature.add (record.timing);
        signature.add (record.bounds);
        signature.add (record.timingOffset);
        signature.add (record.isActive);
        signature.add (record.isSelected);
        signature.add (record.isUngrouped);
        signature.add (record.isMuted);
    }

    for (const auto& block : blocks)
    {
        signature.add (block.id);
        signature.add (block.startStep);
        signature.add (block.endStep);
        signature.add (block.subdivisions);
        signature.add (block.velocity);
        signature.add (block.gridOffset);
    }

    recordsSignature = signature.get();
}

std::vector<StepDisplayCache::Record> StepDisplayCache::copy() const
{
    return records;
}
