/*
 * Edits the hits of one grouped block with five knobs and an envelope selector, and previews them
 * as bars. The fields hold a working copy: loadBlock() fills it, each control writes its own
 * field, and requestMicrotimingUpdate() then sends the whole set with the block's id through one
 * callback. The preview uses the positions handed to setSubdivisionPositions(), or even spacing
 * while there are too few. The highest number of hits depends on the block's steps, the division
 * and the envelope, so it is worked out again when one of these changes.
 */
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"

#include "ui/look/ColorScheme.h"
#include "ui/look/ComboBoxPopupStyler.h"
#include "ui/look/Fonts.h"

#include <algorithm>

namespace
{
    // Colour::withAlpha() takes either a byte or a float from 0 to 1, and a plain int would be
    // ambiguous between them; the cast picks the byte version.
    juce::uint8 alpha (int byte) { return (juce::uint8) byte; }
}

GroupedBlockMicrotimingPanel::GroupedBlockMicrotimingPanel()
    : accentColour (Swingloom::ColorScheme::electricCyan)
{
    using namespace Swingloom;

    setUpKnob (gateKnob, "GateKnob", "GATE", 20.0f, 100.0f, 0.1f, 100.0f, "%");
    setUpKnob (fadeKnob, "FadeKnob", "FADE", -100.0f, 100.0f, 0.1f, 0.0f, "%");
    // The upper end of 32 holds until applyHitLimit() replaces it with the limit for the loaded
    // block.
    setUpKnob (divisionsKnob, "DivisionsKnob", "DIVISIONS", 1.0f, 32.0f, 1.0f, 8.0f, {});
    setUpKnob (tensionKnob, "TensionKnob", "TENSION", -1.0f, 1.0f, 0.01f, 0.0f, {});
    setUpKnob (rotationKnob, "RotationKnob", "ROTATION", 0.0f, 1.0f, 0.01f, 0.0f, {});

    fadeKnob.labelPainter = [this] (juce::Graphics& g, const juce::Rectangle<float>& strip) { paintFadeLabel (g, strip); };

    // Each knob reports on every drag step and again when the value is committed.
    const auto handle = [this] (ParameterKnob& knob, std::function<void (float)> store)
    {
        // The value is stored first because the request sends the fields, not the knobs. A commit
        // after a drag may send the same values once more.
        const auto handler = [this, store] (float v)
        {
            store (v);
            requestMicrotimingUpdate();
            repaint();
        };

        knob.onValueChange = handler;
        knob.onDragValueChange = handler;
    };

    handle (gateKnob,      [this] (float v) { gate = v; });
    handle (fadeKnob,      [this] (float v) { fade = v; });
    handle (divisionsKnob, [this] (float v) { subdivisions = (int) v; });
    handle (tensionKnob,   [this] (float v) { tension = v; });
    handle (rotationKnob,  [this] (float v) { rotation = v; });

    envelopeSelector.setName ("EnvelopeSelector");
    // The order of the items decides the envelope type: ids start at 1, since JUCE keeps 0 for no
    // selection, and the type is the id minus 1, so "LIN" is 0 and "POW" is 4.
    envelopeSelector.addItemList ({ "LIN", "EXP", "LOG", "S-C", "POW" }, 1);
    envelopeSelector.setSelectedId (1, juce::dontSendNotification);
    envelopeSelector.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    envelopeSelector.setColour (juce::ComboBox::textColourId, ColorScheme::textPrimary.withAlpha (alpha (0xF2)));
    envelopeSelector.setColour (juce::ComboBox::outlineColourId, ColorScheme::textSecondary.withAlpha (alpha (0x26)));
    envelopeSelector.setColour (juce::ComboBox::arrowColourId, ColorScheme::textSecondary.withAlpha (alpha (0x99)));
    envelopeSelector.setLookAndFeel (&getSharedComboBoxPopupStyler());
    envelopeSelector.setJustificationType (juce::Justification::centred);
    envelopeSelector.setTextWhenNoChoicesAvailable ("--");
    envelopeSelector.onChange = [this] { envelopeChanged(); };

    // Added hidden; resized() shows them once a block is active.
    for (auto* child : std::initializer_list<juce::Component*> { &gateKnob, &fadeKnob, &divisionsKnob, &tensionKnob,
                                                                 &rotationKnob, &envelopeSelector })
        addChildComponent (child);

    // Only the controls take the mouse; the preview and the frame are for looking at.
    setInterceptsMouseClicks (false, true);
    // With true, the panel also hears the mouse events of its nested children, which mouseDown()
    // and mouseUp() turn into one gesture per knob drag.
    addMouseListener (this, true);
    setSize (400, 220);
}

GroupedBlockMicrotimingPanel::~GroupedBlockMicrotimingPanel()
{
    removeMouseListener (this);
    envelopeSelector.setLookAndFeel (nullptr);
}

void GroupedBlockMicrotimingPanel::mouseDown (const juce::MouseEvent& event)
{
    // The knobs only: the envelope selector changes its value from its pop-up, after the release.
    const auto* knob = dynamic_cast<const ParameterKnob*> (event.eventComponent);

    // A second button pressed while a knob is held joins the gesture under way, so starts and ends
    // stay paired.
    if (gestureInProgress || knob == nullptr)
        return;

    gestureInProgress = true;

    if (onGestureStarted != nullptr)
        onGestureStarted();
}

void GroupedBlockMicrotimingPanel::mouseUp (const juce::MouseEvent&)
{
    // Releases over the selector arrive here as well; endGesture() ignores a release that has no
    // gesture open.
    endGesture();
}

void GroupedBlockMicrotimingPanel::endGesture()
{
    if (! gestureInProgress)
        return;

    // Cleared before the callback, so that a refreshActiveBlock() made from inside it is no longer
    // held back.
    gestureInProgress = false;

    if (onGestureEnded != nullptr)
        onGestureEnded();
}

void GroupedBlockMicrotimingPanel::setUpKnob (ParameterKnob& knob, const juce::String& name, const juce::String& label,
                                              float minimum, float maximum, float interval, float value,
                                              const juce::String& suffix)
{
    knob.setName (name);
    knob.setLabel (label);
    knob.setRange (minimum, maximum, interval);
    knob.setValue (value, false);
    knob.setDefaultValue (value);
    knob.setValueSuffix (suffix);
    knob.setShowValueBelow (false);
}

//==============================================================================
int GroupedBlockMicrotimingPanel::computeHitLimit (int stepCount, int stepsPerBarOfDivision, int envelope)
{
    // A bar is split into at most 256 hits, and each step gets its whole-number share: 4 steps at
    // 16 per bar allow 16 * 4 = 64, and 32 steps would give 512 but stop at 256. The lower bound
    // of 1 on b avoids a division by zero.
    const auto b = juce::jmax (1, stepsPerBarOfDivision);
    auto limit = juce::jmin (256, juce::jmax (1, 256 / b) * juce::jmax (0, stepCount));
    // A short block on a fine grid still gets 4 hits: 1 step at 128 per bar would otherwise allow
    // just 2.
    limit = juce::jmax (4, limit);

    if (b >= 64)
        limit = juce::jmin (64, limit);

    // Limits from 128 to 256 all become 128 for this envelope; smaller ones stay as they are.
    if (envelope == GroupedBlock::Power && limit > 127)
        limit = 128;

    return limit;
}

void GroupedBlockMicrotimingPanel::applyHitLimit (int limit)
{
    // The field and the knob's range must change together, since later changes compare a new limit
    // with maxSubdivisions to decide whether the knob needs touching. The hit count itself is not
    // reduced here; that is left to the callers.
    maxSubdivisions = limit;
    divisionsKnob.setRange (1.0f, (float) limit, 1.0f);
}

void GroupedBlockMicrotimingPanel::setActiveBlock (const GroupedBlock& block)
{
    loadBlock (block);

    if (onActiveStateChanged != nullptr)
        onActiveStateChanged (true);

    // Sends the block's values out although nothing has been edited yet. The resized() that
    // follows is there for the visibility of the controls, not for a new size.
    requestMicrotimingUpdate();
    resized();
    repaint();
}

void GroupedBlockMicrotimingPanel::refreshActiveBlock (const GroupedBlock& block)
{
    const auto shown = block.id == activeBlockId && block.subdivisions == subdivisions && block.tension == tension
                    && block.rotation == rotation && block.gate == gate && block.fade == fade
                    && block.envelopeType == envelopeType;

    // While a knob is held its value wins over the block's. Unlike setActiveBlock(), this sends no
    // update, so a refresh that answers an update does not start another one.
    if (block.id != activeBlockId || gestureInProgress || shown)
        return;

    loadBlock (block);
    repaint();
}

void GroupedBlockMicrotimingPanel::loadBlock (const GroupedBlock& block)
{
    activeBlockId = block.id;
    subdivisions = block.subdivisions;
    tension = block.tension;
    rotation = block.rotation;
    gate = block.gate;
    fade = block.fade;
    envelopeType = block.envelopeType;

    // A block without a member list plays every step of its span.
    blockStepCount = block.stepIndices.empty() ? block.endStep - block.startStep + 1 : (int) block.stepIndices.size();
    // Needs the step count, and the envelope loaded above. Steps 4 to 7 without a member list
    // count as 4, which at 16 steps per bar allows 64 hits.
    applyHitLimit (computeHitLimit (blockStepCount, stepsPerBar, envelopeType));

    divisionsKnob.setValue ((float) subdivisions, false);
    tensionKnob.setValue (tension, false);
    rotationKnob.setValue (rotation, false);
    gateKnob.setValue (gate, false);
    fadeKnob.setValue (fade, false);
    envelopeSelector.setSelectedId (envelopeType + 1, juce::dontSendNotification);
}

void GroupedBlockMicrotimingPanel::clearActiveBlock()
{
    // The other fields keep their old values, but requestMicrotimingUpdate() sends nothing while
    // the id is negative.
    activeBlockId = -1;

    if (onActiveStateChanged != nullptr)
        onActiveStateChanged (false);

    resized();
    repaint();
}

void GroupedBlockMicrotimingPanel::updateTimingParadigm (int newStepsPerBar)
{
    // Kept even when the limit stays the same or no block is active, because the next loadBlock()
    // works from it.
    stepsPerBar = newStepsPerBar;
    const auto limit = computeHitLimit (blockStepCount, stepsPerBar, envelopeType);

    if (limit == maxSubdivisions)
        return;

    applyHitLimit (limit);

    // Going from 16 to 32 steps per bar lowers the limit of a 4-step block from 64 to 32, so 48
    // hits become 32 and the change is sent. A higher limit leaves the hits alone and sends
    // nothing.
    if (limit < subdivisions)
    {
        subdivisions = limit;
        divisionsKnob.setValue ((float) limit, false);
        requestMicrotimingUpdate();
    }
}

void GroupedBlockMicrotimingPanel::envelopeChanged()
{
    envelopeType = envelopeSelector.getSelectedId() - 1;
    const auto limit = computeHitLimit (blockStepCount, stepsPerBar, envelopeType);

    if (limit != maxSubdivisions)
    {
        applyHitLimit (limit);

        // With 16 steps at 16 per bar, a change to "POW" lowers the limit from 256 to 128, so 200
        // hits become 128. Changing back raises the limit again but does not bring the 200 back.
        if (subdivisions > limit)
        {
            subdivisions = limit;
            divisionsKnob.setValue ((float) limit, false);
        }
    }

    // Sent even when the limit is unchanged, because the envelope type is itself one of the
    // values.
    requestMicrotimingUpdate();
    repaint();
}

void GroupedBlockMicrotimingPanel::setSubdivisionPositions (const std::vector<float>& positions)
{
    subdivisionPositions = positions;
    repaint();
}

void GroupedBlockMicrotimingPanel::setAccentColour (juce::Colour colour)
{
    // Shows with the next repaint; none is asked for here.
    accentColour = colour;
}

void GroupedBlockMicrotimingPanel::requestMicrotimingUpdate()
{
    if (activeBlockId < 0)
        return;

    if (onMicrotimingChangedFull != nullptr)
        onMicrotimingChangedFull (activeBlockId, subdivisions, tension, rotation, gate, fade, envelopeType);
}

//==============================================================================
void GroupedBlockMicrotimingPanel::resized()
{
    const auto w = juce::jmax (0, getWidth() - 4);
    const auto h = juce::jmax (0, getHeight() - 4);
    const auto c = w / 3;

    // Inside a margin of 2 the controls take the right third and the preview the rest, less a gap
    // of 10. At 400 x 220 the controls start at x = 266 and are 132 wide, and the preview is 254
    // wide.
    controlsArea = { 2 + w - c, 2, c, h };
    previewArea = { 2, 2, (w - c) - juce::jmin (10, w - c), h };

    const auto active = activeBlockId >= 0;

    // The one place that shows or hides the controls, which is why setActiveBlock() and
    // clearActiveBlock() call resized() without a change of size.
    for (auto* child : getChildren())
        child->setVisible (active);

    if (! active || controlsArea.isEmpty())
        return;

    const auto cw = controlsArea.getWidth();
    // 156 is three columns of 50 plus 3 at each end. Of the space left over, each of the two gaps
    // takes a quarter, but at least 34, and the margins share the rest. In an area 300 wide the
    // gap and the margin are both 36, so the columns start at 39, 125 and 211.
    const auto g = juce::jmax (34, (juce::jmax (cw, 156) - 156) / 4);
    const auto o = juce::jmax (0, (juce::jmax (cw, 6) - 2 * g - 156) / 2);
    const auto x0 = controlsArea.getX() + o + 3;
    const auto y0 = controlsArea.getY();

    fadeKnob.setBounds (x0, y0, 50, 50);
    envelopeSelector.setBounds (x0 + g + 50, y0 + 24, 50, 17);
    gateKnob.setBounds (x0 + 2 * g + 100, y0, 50, 50);

    divisionsKnob.setBounds (x0, y0 + 57, 50, 50);
    tensionKnob.setBounds (x0 + g + 50, y0 + 57, 50, 50);
    rotationKnob.setBounds (x0 + 2 * g + 100, y0 + 57, 50, 50);
}

void GroupedBlockMicrotimingPanel::paint (juce::Graphics& g)
{
    using namespace Swingloom;

    const auto bounds = getLocalBounds().toFloat();

    g.setColour (ColorScheme::background.withAlpha (alpha (0x05)));
    g.fillRoundedRectangle (bounds, 4.0f);

    if (activeBlockId <= 0)
    {
        g.setColour (ColorScheme::textSecondary.withAlpha (alpha (0x4C)));
        g.setFont (Fonts::getFont (10.0f));
        g.drawText ("Select a grouped block to edit microtiming", getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    g.setColour (accentColour.withAlpha (alpha (0x26)));
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
    g.setColour (accentColour.withAlpha (alpha (0x0D)));
    g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, bounds.getWidth() - 2.0f),
                            juce::jmax (0.0f, bounds.getHeight() - 2.0f), 3.0f);
    g.setColour (ColorScheme::surface);
    g.fillRoundedRectangle (previewArea.toFloat(), 3.0f);

    {
        // Keeps the bars inside the preview, and gives the full drawing area back at the end of
        // the block for the caption below.
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (previewArea);
        paintBars (g);
    }

    if (envelopeSelector.isVisible())
    {
        g.setColour (ColorScheme::textSecondary.withAlpha (alpha (0xCC)));
        g.setFont (Fonts::getFont (10.0f));
        // The selector sits 24 below the top of the knobs' row, which leaves room for this caption
        // of 15.
        g.drawText ("ENVELOPE", envelopeSelector.getX(), fadeKnob.getY(), envelopeSelector.getWidth(), 15,
                    juce::Justification::centred, false);
    }
}

void GroupedBlockMicrotimingPanel::paintBars (juce::Graphics& g)
{
    const auto n = subdivisions;

    if (n <= 0)
        return;

    const auto area = previewArea.toFloat().reduced (8.0f);
    const auto x = area.getX(), y = area.getY(), pw = area.getWidth(), ph = area.getHeight();

    std::vector<float> p ((size_t) n);

    // Positions are fractions of the pattern's length. If fewer than n are at hand, the hits are
    // spaced evenly: 4 hits lie at 0, 0.25, 0.5 and 0.75.
    for (int i = 0; i < n; ++i)
        p[(size_t) i] = (int) subdivisionPositions.size() >= n && ! subdivisionPositions.empty()
                            ? subdivisionPositions[(size_t) i]
                            : (float) i / (float) n;

    // Each width is measured to the following position, so unsorted positions would give negative
    // gaps.
    std::sort (p.begin(), p.end());

    const auto gf = gate / 100.0f;
    const auto pad = n >= 2 ? 2.0f : 0.0f;

    const auto drawBar = [&] (juce::Rectangle<float> bar, juce::Colour colour, juce::Colour fill)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (bar, 2.0f);
        g.setColour (colour.withAlpha (alpha (0xE6)));
        g.drawRoundedRectangle (bar, 2.0f, 0.5f);
    };

    for (int i = 0; i < n; ++i)
    {
        const auto pi = p[(size_t) i];
        const auto last = i == n - 1;
        // The last gap runs over the end to the first hit: for hits at 0.1 and 0.6 it is 1 - 0.6 +
        // 0.1 = 0.5. In an area 200 wide with a gate of 50 that makes 0.5 * 200 * 0.5 = 50, less 2
        // of padding on each side, so 46.
        const auto gap = last ? 1.0f - pi + p[0] : p[(size_t) i + 1] - pi;
        const auto width = gap * pw * gf - 2.0f * pad;
        // A hit too narrow to draw to scale is shown in pink, and the drawing below widens it to 2
        // pixels so that it stays visible.
        const auto colour = width < 2.0f ? Swingloom::ColorScheme::electricPink : accentColour;
        const auto fill = colour.withAlpha (0.7f + 0.3f * pi);

        // The last hit wraps round to the start of the pattern.
        if (last && p[(size_t) n - 1] > p[0])
        {
            // The wrapped hit is drawn in two pieces, each shortened by gate and padding on its
            // own: in the example above 36 at the right and 6 at the left edge. A piece of 2
            // pixels or less is left out, as the left one is when the first hit lies at 0. A
            // single hit does not come here and is drawn as one bar.
            const auto tail = (1.0f - pi) * pw * gf - 2.0f * pad;
            const auto head = p[0] * pw * gf - 2.0f * pad;

            if (tail > 2.0f)
                drawBar ({ x + pi * pw + pad, y, tail, ph }, colour, fill);

            if (head > 2.0f)
                drawBar ({ x + pad, y, head, ph }, colour, colour.withAlpha (alpha (0xB2)));

            continue;
        }

        drawBar ({ x + pi * pw + pad, y, juce::jmax (2.0f, width), ph }, colour, fill);
    }
}

void GroupedBlockMicrotimingPanel::paintFadeLabel (juce::Graphics& g, const juce::Rectangle<float>& strip) const
{
    const float rising[] = { 1.6f, 3.2f, 4.8f, 6.4f, 8.0f };
    const auto ox = strip.getCentreX() - 10.0f;
    const auto oy = strip.getCentreY() - 4.0f;

    g.setColour (Swingloom::ColorScheme::electricCyan);

    for (int i = 0; i < 5; ++i)
    {
        // Only the sign of the fade counts: below zero the five bars rise from 1.6 to 8, above
        // zero they fall, and at zero all are 4.8 high. Subtracting the height from the bottom
        // edge keeps them on one base line.
        const auto height = fade < 0.0f ? rising[i] : fade > 0.0f ? rising[4 - i] : 4.8f;
        g.fillRect (ox + 4.0f * (float) i, oy + 8.0f - height, 3.0f, height);
    }
}
