#pragma once

#include "model/groove/TimingDivision.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The divisions the step editor's selector offers: 17 items in five groups (straight notes,
    triplets, quintuplets, septuplets, nonuplets). An item's id is its position, 1..17; the
    division it stands for is found from its text. Any thread. */
class TimingDivisionChoices
{
public:
    static constexpr int numChoices = 17;
    static constexpr int sixteenthNotesId = 3;

    /** Fills the box with the items and the separators between the groups. */
    static void addItemsTo (juce::ComboBox& box);

    /** The division of the first item text the text contains; SixteenthNotes when none. */
    static Swingloom::TimingDivision divisionForText (const juce::String& text);

    /** The id of the item whose text is the division's label up to its " (" count; the sixteenth
        notes' id when no item has it. */
    static int idForDivision (Swingloom::TimingDivision division);

    /** True when an item stands for the division; a library groove may play on a grid no item
        offers (an odd count, a polyrhythm, 1/32 triplets). */
    static bool offers (Swingloom::TimingDivision division);

    /** The timing of step i in the default grid the engine writes for the division. */
    static float defaultTiming (Swingloom::TimingDivision division, int step, int stepsPerBar) noexcept;
};
