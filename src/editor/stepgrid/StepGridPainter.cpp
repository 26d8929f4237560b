/*
 * Paints the step grid as a backdrop with shapes laid over it. paint hands the layer a key for the
 * backdrop and two callbacks; the second adds the controls and, when a groove is usable, the step
 * bars, the selection rings and the grouped blocks, in that order. A shape is passed with its
 * bounds and the state its look depends on, so anything new that changes a look belongs in that
 * list too. Steps come from the grid's display cache, blocks from the engine, and both are placed
 * by StepGridGeometry, which the gestures use as well.
 */
#include "editor/stepgrid/StepGridPainter.h"

#include "editor/stepgrid/GrooveEditor.h"
#include "editor/stepgrid/PublishedGroove.h"
#include "editor/stepgrid/RulerPlayhead.h"
#include "editor/stepgrid/StepGridGeometry.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"
#include "ui/look/StaticLayerCache.h"
#include "ui/blocks/GroupedBlockControlPanel.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Palette = Swingloom::ColorScheme;

/** Where a step's bar is painted: its slot less an inset each side, moved by its timing, as tall
    as its velocity and standing on the grid's floor. */
juce::Rectangle<float> paintedBar (const StepDisplayCache::Record& record, juce::Rectangle<int> gridArea)
{
    // A slot 20 px wide at x 100 with a timing offset of 2 px gives an inset of 3 and a bar from
    // 105 to 119. The inset is taken from the slot, so the timing moves the bar without changing
    // its width.
    const float w = record.bounds.getWidth();
    const float inset = 0.15f * w;
    const float h = StepGridGeometry::paintedBarHeight (record.isActive, record.velocity, (float) gridArea.getHeight());
    return { record.bounds.getX() + record.timingOffset + inset, StepGridGeometry::paintedBarTop (gridArea, h),
             w - 2.0f * inset, h };
}
/** Tell the painter's shapes apart in the kept layer; the palette is fixed at load. */
enum ShapeGroup : juce::uint32
{
    // The enumerators after this one count up from it, so each kind of shape leads its key with a
    // different number.
    faceAndRim = 0x57e9a001,
    selectionRings,
    groupedBlock,
    ruler,
    lockToggle,
    nudgeButton
};
} // namespace

StepGridPainter::StepGridPainter (const GrooveEditor& gridToPaint, PulseWeaverAudioProcessor* processorToUse)
    : grid (gridToPaint), processor (processorToUse)
{
}

LiveGrooveEditor* StepGridPainter::engine() const noexcept
{
    return processor != nullptr ? processor->getLiveGrooveEditor() : nullptr;
}

void StepGridPainter::setLayerCached (bool shouldCache)
{
    layer.setEnabled (shouldCache);
}

void StepGridPainter::paint (juce::Graphics& g, juce::Point<int> pointer)
{
    const auto gridArea = grid.getGridArea();
    // Without a usable groove the backdrop and the controls are still painted. The ring and block
    // painters call the engine unchecked and rely on being left out then.
    const bool showsSteps = PublishedGroove::usable (engine()) != nullptr;
    // Stored before the layer is drawn, because paintControls and paintLockToggle read it from the
    // callbacks.
    lockToggleBounds = StepGridGeometry::lockToggle (grid.getWidth());

    // The backdrop changes only with the size and the visible window; the ruler, the buttons and
    // the shapes over it with the playhead, the pointer and the groove, and only where they do.
    layer.draw (g, { grid.getWidth(), grid.getHeight() },
                StaticLayerCache::makeKey ({ gridArea.getX(), gridArea.getY(), gridArea.getWidth(), gridArea.getHeight(),
                                            grid.getFirstVisibleStep(), grid.getVisibleStepCount() }),
                [this] (juce::Graphics& backdrop) { paintBackground (backdrop); },
                [this, pointer, showsSteps] (ShapeLayerCache::Shapes& shapes)
                {
                    paintControls (shapes, pointer);

                    if (! showsSteps)
                        return;

                    paintSteps (shapes);
                    paintSelectionRings (shapes);
                    paintGroupedBlocks (shapes);
                });
}

void StepGridPainter::paintControls (ShapeLayerCache::Shapes& shapes, juce::Point<int> pointer) const
{
    // The ruler's look follows the playhead and the step count, so both go along as values; its
    // lines do not depend on the pointer.
    shapes.draw (grid.getRulerArea().toFloat(), { (float) grid.getPlayheadStep(), (float) grid.getTotalSteps() }, { ruler },
                 [this] (juce::Graphics& target) { paintRuler (target); });

    const bool lockHovered = lockToggleBounds.contains (pointer.toFloat());
    // The margin of 3 px leaves room for the hover halo, which reaches 2 px past the toggle.
    shapes.draw (lockToggleBounds.expanded (3.0f), {}, { lockToggle, (juce::uint32) grid.isGridLocked(), (juce::uint32) lockHovered },
                 [this, lockHovered] (juce::Graphics& target) { paintLockToggle (target, lockHovered); });

    const int hovered = StepGridGeometry::nudgeButtonAt (pointer, grid.getWidth(), grid.getHeight());

    // Hover is part of a button's key, so moving the pointer from one button to another changes
    // the keys of those two and leaves the others as they were. The margin of 1 px takes in the
    // outline, which is centred on the button's edge.
    for (int i = 0; i < StepGridGeometry::numNudgeButtons; ++i)
        shapes.draw (StepGridGeometry::nudgeButton (i, grid.getWidth(), grid.getHeight()).toFloat().expanded (1.0f), {},
                     { nudgeButton, (juce::uint32) i, (juce::uint32) (i == hovered) },
                     [this, i, hovered] (juce::Graphics& target) { paintNudgeButton (target, i, i == hovered); });
}

void StepGridPainter::paintBackground (juce::Graphics& g) const
{
    const auto width = (float) grid.getWidth();
    const auto height = (float) grid.getHeight();
    const auto gridArea = grid.getGridArea();
    const int firstVisibleStep = grid.getFirstVisibleStep();
    const int visibleStepCount = grid.getVisibleStepCount();

    g.setGradientFill (juce::ColourGradient (Palette::grooveEditorBackground, 0.0f, 0.0f,
                                             Palette::grooveEditorBackgroundDeep, 0.0f, height, false));
    g.fillAll();

    // A radial glow over the linear gradient: its centre lies 20 px below the top and it fades out
    // at a radius of height - 40.
    g.setGradientFill (juce::ColourGradient (Palette::grooveEditorGlow.withAlpha ((juce::uint8) 0x66), width / 2.0f, 20.0f,
                                             juce::Colours::transparentBlack, width / 2.0f, height - 20.0f, true));
    g.fillAll();

    g.setColour (Palette::textSecondary.withAlpha ((juce::uint8) 0x1F));
    // The size is held at 0 or more, since an editor under 2 px would make it negative.
    g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, width - 2.0f), juce::jmax (0.0f, height - 2.0f), 3.0f, 0.5f);

    const auto gx = gridArea.getX();
    const auto gy = gridArea.getY();
    const auto gw = gridArea.getWidth();
    const auto gh = gridArea.getHeight();

    // Hairlines along the grid's bottom and top edges, left out while the grid has no area.
    if (gw > 0 && gh > 0)
    {
        g.setColour (Palette::electricCyan.withAlpha ((juce::uint8) 0x0F));
        g.fillRect ((float) gx, (float) (gy + gh - 1), (float) gw, 1.0f);
        g.setColour (Palette::electricCyan.withAlpha ((juce::uint8) 0x0A));
        g.fillRect ((float) gx, (float) gy, (float) gw, 1.0f);
    }

    static const juce::Colour barTints[4] { Palette::electricBlue, Palette::electricGreen,
                                            Palette::electricOrange, Palette::electricPurple };
    // The tints split the grid into the ruler's four fixed bars, whatever the step count of the
    // groove.
    const float barWidth = (float) gw / (float) StepGridGeometry::rulerBars;

    for (int bar = 0; bar < StepGridGeometry::rulerBars; ++bar)
    {
        const int firstStep = bar * StepGridGeometry::rulerStepsPerBar;

        // A tint is shown when the first step of its bar, 0, 16, 32 or 48, is in the visible
        // window. With 16 steps visible from step 16, the second bar alone is tinted.
        if (firstStep < firstVisibleStep || firstStep >= firstVisibleStep + visibleStepCount)
            continue;

        g.setColour (barTints[bar % 4].withAlpha ((juce::uint8) 0x0D));
        // The strip starts at the grid's top but runs to the editor's bottom, so it also lies
        // behind the nudge buttons.
        g.fillRect ((float) gx + (float) bar * barWidth, (float) gy, barWidth, height - (float) gy);
    }
}

void StepGridPainter::paintRuler (juce::Graphics& g) const
{
    const auto gridArea = grid.getGridArea();
    const auto gx = (float) gridArea.getX();
    const auto gy = (float) gridArea.getY();
    const int gw = gridArea.getWidth();

    if (gw <= 0 || gridArea.getHeight() <= 0)
        return;

    // The band ends 3 px above the grid. With the grid's top at 28 it spans y 3 to 25; the bar and
    // beat lines below use the same two edges.
    const juce::Rectangle<int> band (gridArea.getX(), gridArea.getY() - 25, gw, 22);
    g.setColour (Palette::backgroundElevated.withAlpha ((juce::uint8) 0x4C));
    g.fillRect (band);
    g.setColour (Palette::electricCyan.withAlpha ((juce::uint8) 0x26));
    g.drawRect (band, 1);

    // The playhead step is -1 whenever the transport stands.
    const int playheadStep = grid.getPlayheadStep();
    const bool headShown = playheadStep >= 0;
    // The playhead's place as a fraction of the grid, compared below with bar and beat positions
    // in the same unit. The 0 used without a playhead has no effect, as headShown guards each
    // comparison.
    const float playFraction = headShown ? RulerPlayhead::gridFraction (playheadStep, grid.getTotalSteps()) : 0.0f;
    const float barWidth = (float) gw / (float) StepGridGeometry::rulerBars;
    const float top = gy - 25.0f;
    const float bottom = gy - 3.0f;

    for (int bar = 0; bar < StepGridGeometry::rulerBars; ++bar)
    {
        const float start = (float) bar / (float) StepGridGeometry::rulerBars;
        const float end = (float) (bar + 1) / (float) StepGridGeometry::rulerBars;
        const float x = gx + (float) bar * barWidth;
        // The end is exclusive, so a playhead exactly on a bar line belongs to the bar that starts
        // there: 0.25 lights the second bar and not the first.
        const bool current = headShown && start <= playFraction && playFraction < end;

        g.setColour (Palette::electricCyan.withAlpha (current ? 0.9f : 0.4f));
        g.drawLine (x, top, x, bottom, current ? 4.0f : 2.0f);

        if (current)
        {
            g.setColour (Palette::electricCyan.withAlpha (0.3f));
            g.drawLine (x - 1.0f, top, x - 1.0f, bottom, 1.0f);
            g.drawLine (x + 1.0f, top, x + 1.0f, bottom, 1.0f);
        }

        g.setColour (Palette::textSecondary.withAlpha (current ? 1.0f : 0.6f));
        g.setFont (Swingloom::Fonts::getBoldFont (10.0f));
        g.drawText (juce::String (bar + 1), juce::Rectangle<int> ((int) x + 3, gridArea.getY() - 24, 30, 22),
                    juce::Justification::centredLeft, true);

        const float quarter = (end - start) / 4.0f;

        // Beats 1 to 3 get a tick; the first beat of the bar is the bar line itself.
        for (int beat = 1; beat <= 3; ++beat)
        {
            const float beatStart = start + (end - start) * (float) beat / 4.0f;
            const bool passing = headShown && beatStart <= playFraction && playFraction < end;
            // The glow starts at 1 on the beat and falls to 0 one beat later, where the clamp
            // holds it for the rest of the bar. In the first bar, beat 1 lies at 0.0625; a
            // playhead at 0.09375 is half a beat on, so the glow is 0.5 and the line's alpha 0.35.
            const float glow = passing ? juce::jmax (0.0f, 1.0f - (playFraction - beatStart) / quarter) : 0.0f;
            const float tickX = x + barWidth * (float) beat / 4.0f;

            g.setColour (Palette::electricCyan.withAlpha (0.2f + 0.3f * glow));
            g.drawLine (tickX, top, tickX, bottom, 1.0f);
        }
    }

    // The loop draws the left edge of each bar, so the right end of the last one is closed here.
    g.setColour (Palette::electricCyan.withAlpha ((juce::uint8) 0x66));
    g.drawLine (gx + (float) gw, top, gx + (float) gw, bottom, 2.0f);
}

void StepGridPainter::paintLockToggle (juce::Graphics& g, bool hovered) const
{
    const auto bounds = lockToggleBounds;
    const float bx = bounds.getX();
    const float by = bounds.getY();

    g.setColour (grid.isGridLocked() ? Palette::electricCyan.withAlpha ((juce::uint8) 0x33)
                          : Palette::backgroundElevated.withAlpha ((juce::uint8) 0x80));
    g.fillEllipse (bounds);

    g.setColour (grid.isGridLocked() ? Palette::electricCyan : Palette::textSecondary);
    // The lock's body, shared by both states; the colour set above also serves the shackle drawn
    // next.
    g.fillRoundedRectangle (bx + 6.0f, by + 10.8f, 12.0f, 7.2f, 2.0f);

    if (grid.isGridLocked())
    {
        // The closed shackle is a whole rounded outline whose lower part runs into the body in the
        // same colour, leaving just the upper part to stand out.
        g.drawRoundedRectangle (bx + 9.4f, by + 9.4f, 5.2f, 6.4f, 3.0f, 2.0f);
    }
    else
    {
        juce::Path shackle;
        // Angles run clockwise from the top, so this arc climbs from the lower left and stops at
        // the highest point. The missing right side makes the lock look open.
        shackle.addCentredArc (bx + 11.28f, by + 12.6f, 2.88f, 4.2f, 0.0f,
                               -0.8f * juce::MathConstants<float>::pi, 0.0f, true);
        g.strokePath (shackle, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    if (hovered)
    {
        // The halo is translucent and drawn last, so it tints the icon as well as its
        // surroundings.
        g.setColour (Palette::electricCyan.withAlpha ((juce::uint8) 0x1A));
        g.fillEllipse (bounds.expanded (2.0f));
    }
}

void StepGridPainter::paintNudgeButton (juce::Graphics& g, int index, bool hovered) const
{
    const auto area = StepGridGeometry::nudgeButton (index, grid.getWidth(), grid.getHeight());
    const auto face = area.toFloat();

    g.setColour (hovered ? Palette::electricCyan.withAlpha ((juce::uint8) 0x14)
                         : Palette::surface.withAlpha ((juce::uint8) 0x1F));
    g.fillRoundedRectangle (face, 2.0f);

    if (hovered)
    {
        g.setColour (Palette::electricCyan.withAlpha ((juce::uint8) 0x4C));
        g.drawRoundedRectangle (face, 2.0f, 0.5f);
    }

    g.setColour (hovered ? Palette::electricCyan : Palette::textSecondary);
    g.setFont (Swingloom::Fonts::getFont (10.0f));
    g.drawText (StepGridGeometry::nudgeLabel (index), area, juce::Justification::centred, true);

    if (hovered)
    {
        g.setColour (Palette::textSecondary.withAlpha ((juce::uint8) 0x66));
        g.setFont (Swingloom::Fonts::getFont (8.0f));
        // The sign is dropped because the arrows already give the direction: both outer buttons
        // read 10s. The text fills the lowest 8 px of the button, from 18 to 10 px above the
        // editor's bottom, and so stays inside the bounds given to the layer.
        g.drawText (juce::String (std::abs (StepGridGeometry::nudgeDeltaSamples (index))) + "s",
                    juce::Rectangle<int> (area.getX(), grid.getHeight() - 18, 40, 8), juce::Justification::centred, true);
    }
}

void StepGridPainter::paintSteps (ShapeLayerCache::Shapes& shapes) const
{
    const auto gridArea = grid.getGridArea();

    grid.getDisplayCache().visit ([&] (const std::vector<StepDisplayCache::Record>& displayCache)
    {
        // Records with an empty hit area have no place on screen, and grouped steps are left to
        // paintGroupedBlocks, which draws one bar for the whole block.
        for (const auto& record : displayCache)
            if (record.hitArea.getWidth() > 0.0f && record.hitArea.getHeight() > 0.0f && record.isUngrouped)
                paintStepBar (shapes, record, paintedBar (record, gridArea));
    });
}

void StepGridPainter::paintStepBar (ShapeLayerCache::Shapes& shapes, const StepDisplayCache::Record& record, juce::Rectangle<float> bar)
{
    const float x = bar.getX(), y = bar.getY(), bw = bar.getWidth(), h = bar.getHeight();
    const auto c = record.colour;
    const float a = record.alpha;
    // An active step at zero velocity does not count as sounding; it gets the flat fill of an
    // inactive step, but not the cross.
    const bool sounding = record.isActive && record.velocity > 0.01f;

    // A selected step goes without the rim. Selection affects the face in no other way, so the key
    // below carries hasRim and not the selection itself.
    const bool hasRim = sounding && ! record.isMuted && ! record.isSelected;
    // The lambda captures by value, which copies the record too, so it keeps no reference into the
    // display cache. The margin of 1 px covers the rim and the muted outline, which are centred on
    // the bar's edge.
    shapes.draw (bar.expanded (1.0f), { a },
                 { faceAndRim, c.getARGB(), (juce::uint32) sounding, (juce::uint32) record.isMuted, (juce::uint32) hasRim },
                 [=] (juce::Graphics& target)
    {
        if (sounding && ! record.isMuted)
        {
            target.setGradientFill (juce::ColourGradient (c.withAlpha (a * 0.95f), x + bw / 2.0f, y,
                                                          c.withAlpha (a * 0.75f), x + bw / 2.0f, y + h, false));
            target.fillRoundedRectangle (bar, 3.0f);
        }
        else if (sounding)
        {
            // A muted step keeps its colour and height but is reduced to a pale fill with an
            // outline, so its velocity can still be read.
            target.setColour (c.withAlpha (a * 0.15f));
            target.fillRoundedRectangle (bar, 3.0f);
            target.setColour (c.withAlpha (a * 0.45f));
            target.drawRoundedRectangle (bar, 3.0f, 1.0f);
        }
        else
        {
            target.setColour (c.withAlpha (a));
            target.fillRoundedRectangle (bar, 3.0f);
        }

        if (hasRim)
        {
            target.setColour (c.withAlpha (a * 0.4f));
            target.drawRoundedRectangle (bar, 3.0f, 0.8f);
        }
    });

    if (record.isActive && std::abs (record.timing) > 0.01f)
    {
        // The dot grows with the distance from the grid line: a timing of 0.1 gives 6 px, and from
        // 0.3 on it stays at 10. Early steps get purple, late ones orange.
        const float d = juce::jmin (10.0f, 20.0f * std::abs (record.timing) + 4.0f);
        const auto dot = juce::Rectangle<float> (d, d).withCentre (bar.getCentre());
        shapes.fillEllipse (dot, (record.timing < 0.0f ? Palette::electricPurple : Palette::electricOrange)
                                     .withAlpha ((juce::uint8) 0xCC));

        // The dark core turns the dot into a ring at least 1.5 px thick. A 6 px dot has an edge of
        // 1.8 and a core of 2.4; below 4.5 px, a timing under 0.025, the core would be too small
        // and the dot stays solid.
        const float edge = juce::jmax (0.3f * d, 1.5f);
        const float core = d - 2.0f * edge;

        if (core >= 1.5f)
        {
            // The core leans towards the side the step is moved to, at most 0.6 of the edge, so it
            // stays within the dot. At 0.1 in a 6 px dot it moves 0.43 px to the right.
            const float lean = juce::jlimit (-1.0f, 1.0f, 4.0f * record.timing) * edge * 0.6f;
            shapes.fillEllipse ({ dot.getX() + edge + lean, dot.getY() + edge, core, core },
                                Palette::background.withAlpha ((juce::uint8) 0xCC));
        }
    }

    if (! record.isActive)
    {
        // Two diagonals from corner to corner mark the inactive step, in the background colour so
        // that they look cut out of the bar.
        const auto cross = Palette::background.withAlpha ((juce::uint8) 0x80);
        shapes.drawLine ({ x, y, x + bw, y + h }, 1.0f, cross);
        shapes.drawLine ({ x + bw, y, x, y + h }, 1.0f, cross);
    }
}

void StepGridPainter::paintSelectionRings (ShapeLayerCache::Shapes& shapes) const
{
    if (grid.getSelectedSteps().empty())
        return;

    const auto blocks = engine()->getGroupedBlocks();
    const auto gridArea = grid.getGridArea();

    grid.getDisplayCache().visit ([&] (const std::vector<StepDisplayCache::Record>& displayCache)
    {
        for (const int step : grid.getSelectedSteps())
        {
            // Steps within a block's range, both ends included, get no rings; paintGroupedBlocks
            // highlights the block's bar for them instead.
            const bool inBlock = std::any_of (blocks.begin(), blocks.end(), [step] (const GroupedBlock& b)
                                              { return b.startStep <= step && step <= b.endStep; });

            // Records are indexed by step, and the selection may name a step the display cache
            // does not hold, so the range is checked before the access.
            if (inBlock || step < 0 || step >= (int) displayCache.size())
                continue;

            const auto& record = displayCache[(size_t) step];

            if (record.hitArea.isEmpty())
                continue;

            // Starts from the same rectangle as the step's bar, so the rings follow its timing and
            // velocity; the extra 4 px above and below leave more room there than at the sides.
            const auto base = paintedBar (record, gridArea).expanded (0.0f, 4.0f);

            // The three rings reach 7.5 px past the bar.
            shapes.draw (base.expanded (8.0f), {}, { selectionRings }, [base] (juce::Graphics& target)
            {
                const auto ring = [&target, base] (float grow, juce::uint8 alpha, float line)
                {
                    auto r = base.expanded (grow);
                    r.setSize (juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()));
                    target.setColour (Palette::electricCyan.withAlpha (alpha));
                    target.drawRoundedRectangle (r, 2.0f, line);
                };

                // From the outside in, the rings get thinner and stronger, which reads as a glow
                // around the bar.
                ring (6.0f, 0x22, 3.0f);
                ring (4.0f, 0x33, 2.0f);
                ring (2.0f, 0x66, 1.0f);
            });
        }
    });
}

void StepGridPainter::paintGroupedBlocks (ShapeLayerCache::Shapes& shapes) const
{
    const auto blocks = engine()->getGroupedBlocks();

    if (blocks.empty())
        return;

    const auto gridArea = grid.getGridArea();

    grid.getDisplayCache().visit ([&] (const std::vector<StepDisplayCache::Record>& displayCache)
    {
        if (displayCache.empty())
            return;

        const int total = grid.getTotalSteps();
        const int active = processor->getActiveSteps();
        // At least one step counts as playable, even when the processor reports 0 or less, and
        // never more than the grid has.
        const int limit = juce::jmin (total, active <= 0 ? 1 : active);
        const int activeBlockId = grid.getBlockControlPanel().getActiveBlockId();

        for (const auto& block : blocks)
        {
            const auto bar = StepGridGeometry::blockBar (block, gridArea, total, true);
            // The start alone decides: with a limit of 16, a block over 14 to 17 is painted as
            // playable and one starting at 16 is dimmed.
            const bool playable = block.startStep < limit;

            // The selection is ordered, so its first step at or after the block's start settles
            // the question. With 2 and 9 selected, a block over 4 to 7 finds 9, which is past its
            // end, and holds no selected step.
            const auto firstSelected = grid.getSelectedSteps().lower_bound (block.startStep);
            const bool hasSelectedStep = firstSelected != grid.getSelectedSteps().end() && *firstSelected <= block.endStep;

            // Block ids in use are above 0, so an active id of 0 or less matches no block.
            const bool highlighted = (activeBlockId > 0 && activeBlockId == block.id) || hasSelectedStep;

            // The highlight reaches 2.5 px past the bar.
            shapes.draw (bar.expanded (highlighted ? 3.0f : 1.0f), {},
                         { groupedBlock, (juce::uint32) playable, (juce::uint32) highlighted },
                         [bar, playable, highlighted] (juce::Graphics& target)
            {
                target.setColour (playable ? Palette::electricCyan.withAlpha ((juce::uint8) 0xE6)
                                           : Palette::surfaceDim.withAlpha ((juce::uint8) 0x4C));
                target.fillRoundedRectangle (bar, 2.0f);
                target.setColour (playable ? Palette::electricCyan.withAlpha ((juce::uint8) 0x4C)
                                           : Palette::surfaceDim.withAlpha ((juce::uint8) 0x33));
                target.drawRoundedRectangle (bar, 2.0f, 0.5f);

                if (highlighted)
                {
                    target.setColour (Palette::electricCyan.withAlpha ((juce::uint8) 0xCC));
                    target.drawRoundedRectangle (bar.expanded (2.0f), 3.0f, 1.0f);
                }
            });

            if (block.subdivisions >= 2)
            {
                const auto marker = Palette::electricCyan.withAlpha ((juce::uint8) 0x33);
                // Dots mark the inner boundaries between the subdivisions, one fewer than there
                // are parts. A 36 px bar in three parts has segments of 12 and dots centred 12 and
                // 24 px from its left edge; the 1.5 is half a dot.
                const float segment = bar.getWidth() / (float) block.subdivisions;

                for (int k = 1; k < block.subdivisions; ++k)
                    shapes.fillEllipse ({ bar.getX() + (float) k * segment - 1.5f, bar.getCentreY() - 1.5f, 3.0f, 3.0f }, marker);
            }
        }
    });
}
