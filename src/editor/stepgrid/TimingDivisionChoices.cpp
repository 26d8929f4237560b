/*
 * Links box items and divisions through one constant table, where row i is the item with id i + 1.
 * Going from text to division takes the first row whose text is contained; going from division to
 * id works through the division's label, which must equal a row's text exactly. The default-timing
 * rule stands apart from the table and lets the selector tell an untouched grid from an edited
 * one.
 */
#include "editor/stepgrid/TimingDivisionChoices.h"

namespace
{
struct Choice
{
    // Both what the user reads and the key of both lookups, so rewording it can break the match
    // with the division's label.
    const char* text;
    Swingloom::TimingDivision division;
};

// Table order is the item order; "1/4 Notes" must be tested before "1/4 Triplets" and so on,
// because the handler matches by containment.
constexpr Choice choices[TimingDivisionChoices::numChoices] {
    { "1/4 Notes",        Swingloom::QuarterNotes },
    { "1/8 Notes",        Swingloom::EighthNotes },
    { "1/16 Notes",       Swingloom::SixteenthNotes },
    { "1/32 Notes",       Swingloom::ThirtySecondNotes },
    { "1/64 Notes",       Swingloom::SixtyFourthNotes },
    { "1/4 Triplets",     Swingloom::QuarterTriplets },
    { "1/8 Triplets",     Swingloom::EighthTriplets },
    { "1/16 Triplets",    Swingloom::SixteenthTriplets },
    { "1/4 Quintuplets",  Swingloom::QuarterQuintuplets },
    { "1/8 Quintuplets",  Swingloom::EighthQuintuplets },
    { "1/16 Quintuplets", Swingloom::SixteenthQuintuplets },
    { "1/4 Septuplets",   Swingloom::QuarterSeptuplets },
    { "1/8 Septuplets",   Swingloom::EighthSeptuplets },
    { "1/16 Septuplets",  Swingloom::SixteenthSeptuplets },
    { "1/4 Nonuplets",    Swingloom::QuarterNonuplets },
    { "1/8 Nonuplets",    Swingloom::EighthNonuplets },
    { "1/16 Nonuplets",   Swingloom::SixteenthNonuplets },
};

// The last group, ending at id 17, is left out so that no separator trails the list.
bool endsGroup (int id) noexcept { return id == 5 || id == 8 || id == 11 || id == 14; }

/** The index of the item whose text is the division's label up to its " (" count; -1 when none. */
int indexOf (Swingloom::TimingDivision division)
{
    const juce::String name (Swingloom::getTimingDivisionName (division));
    const int bracket = name.indexOf (" (");
    // A label such as "1/8 Triplets (12)" is cut to "1/8 Triplets", which equals row 6 and so
    // gives id 7.
    const auto key = (bracket >= 0 ? name.substring (0, bracket) : name).trim();

    for (int i = 0; i < TimingDivisionChoices::numChoices; ++i)
        if (key == choices[i].text)
            return i;

    return -1;
}
} // namespace

void TimingDivisionChoices::addItemsTo (juce::ComboBox& box)
{
    for (int i = 0; i < numChoices; ++i)
    {
        // Ids start at 1 because a ComboBox uses 0 for no selection.
        box.addItem (choices[i].text, i + 1);

        if (endsGroup (i + 1))
            box.addSeparator();
    }
}

Swingloom::TimingDivision TimingDivisionChoices::divisionForText (const juce::String& text)
{
    for (const auto& choice : choices)
        if (text.contains (choice.text))
            return choice.division;

    return Swingloom::SixteenthNotes;
}

int TimingDivisionChoices::idForDivision (Swingloom::TimingDivision division)
{
    const int index = indexOf (division);
    return index >= 0 ? index + 1 : sixteenthNotesId;
}

bool TimingDivisionChoices::offers (Swingloom::TimingDivision division)
{
    return indexOf (division) >= 0;
}

float TimingDivisionChoices::defaultTiming (Swingloom::TimingDivision division, int step, int stepsPerBar) noexcept
{
    if (stepsPerBar <= 0)
        return 0.0f;

    // The pattern restarts in each bar: with 5 steps per bar, step 5 counts as 0 and step 6 as 1,
    // so an odd bar length does not shift it.
    const int inBar = step % stepsPerBar;

    if (division >= 6 && division <= 9)
        return inBar % 3 == 1 ? 0.02f : 0.0f;

    if (division >= 10 && division <= 18)
        return inBar % 2 == 1 ? 0.01f : 0.0f;

    return 0.0f;
}
