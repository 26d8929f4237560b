/*
 * Checks the list of timing divisions that the editor's box offers, and the lookups between item
 * id, text and division. The table below is the expected list: one parameterised test walks it and
 * compares the box, both lookups and the steps per bar. Further tests cover the grouping, the
 * fallback to sixteenth notes for whatever has no item, and the small default timings of uneven
 * divisions.
 */
#include "editor/stepgrid/TimingDivisionChoices.h"

#include <gtest/gtest.h>

namespace
{
struct ChoiceCase
{
    int id;
    const char* text;
    Swingloom::TimingDivision division;
    int stepsPerBar;
};

// Ids run from 1 without gaps in the order of the box, since the test uses id - 1 as the item's
// index. Within a family the steps per bar double from row to row, as in 5, 10, 20 for
// quintuplets.
const ChoiceCase choiceCases[] {
    { 1, "1/4 Notes", Swingloom::QuarterNotes, 4 },
    { 2, "1/8 Notes", Swingloom::EighthNotes, 8 },
    { 3, "1/16 Notes", Swingloom::SixteenthNotes, 16 },
    { 4, "1/32 Notes", Swingloom::ThirtySecondNotes, 32 },
    { 5, "1/64 Notes", Swingloom::SixtyFourthNotes, 64 },
    { 6, "1/4 Triplets", Swingloom::QuarterTriplets, 6 },
    { 7, "1/8 Triplets", Swingloom::EighthTriplets, 12 },
    { 8, "1/16 Triplets", Swingloom::SixteenthTriplets, 24 },
    { 9, "1/4 Quintuplets", Swingloom::QuarterQuintuplets, 5 },
    { 10, "1/8 Quintuplets", Swingloom::EighthQuintuplets, 10 },
    { 11, "1/16 Quintuplets", Swingloom::SixteenthQuintuplets, 20 },
    { 12, "1/4 Septuplets", Swingloom::QuarterSeptuplets, 7 },
    { 13, "1/8 Septuplets", Swingloom::EighthSeptuplets, 14 },
    { 14, "1/16 Septuplets", Swingloom::SixteenthSeptuplets, 28 },
    { 15, "1/4 Nonuplets", Swingloom::QuarterNonuplets, 9 },
    { 16, "1/8 Nonuplets", Swingloom::EighthNonuplets, 18 },
    { 17, "1/16 Nonuplets", Swingloom::SixteenthNonuplets, 36 },
};

class TimingDivisionChoiceTest : public testing::TestWithParam<ChoiceCase> {};
} // namespace

TEST_P (TimingDivisionChoiceTest, ItemTextIdAndDivisionAgree)
{
    const auto& c = GetParam();

    juce::ComboBox box;
    TimingDivisionChoices::addItemsTo (box);
    // Separators do not count in a ComboBox index, so item 17 is found at index 16 although four
    // separators stand before it.
    EXPECT_EQ (box.getItemText (c.id - 1), c.text);
    EXPECT_EQ (box.getItemId (c.id - 1), c.id);

    EXPECT_EQ (TimingDivisionChoices::divisionForText (c.text), c.division);
    EXPECT_EQ (TimingDivisionChoices::idForDivision (c.division), c.id) << "found through the division's label";
    EXPECT_EQ (Swingloom::getStepsPerBar (c.division), c.stepsPerBar);
}

// Named by id because test names may not hold the spaces and slashes of the item texts.
INSTANTIATE_TEST_SUITE_P (AllItems, TimingDivisionChoiceTest, testing::ValuesIn (choiceCases),
                          [] (const auto& info) { return "item" + std::to_string (info.param.id); });

TEST (TimingDivisionChoices, FiveGroupsOfSeventeenItems)
{
    juce::ComboBox box;
    TimingDivisionChoices::addItemsTo (box);
    EXPECT_EQ (box.getNumItems(), 17);

    int separators = 0;

    // getNumItems() leaves separators out, so they are counted in the menu itself. Five straight
    // divisions and four families of three make 17 items in five groups, with four separators
    // between them.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        if (it.getItem().isSeparator)
            ++separators;

    EXPECT_EQ (separators, 4);
}

TEST (TimingDivisionChoices, DivisionsWithoutAnItemShowSixteenthNotes)
{
    EXPECT_EQ (TimingDivisionChoices::idForDivision (Swingloom::ThirtySecondTriplets), 3);
    EXPECT_EQ (TimingDivisionChoices::idForDivision (Swingloom::ElevenPerBar), 3);
    // A value that is no enumerator at all falls back in the same way.
    EXPECT_EQ (TimingDivisionChoices::idForDivision ((Swingloom::TimingDivision) 99), 3);
    // Id 3 alone cannot tell real sixteenths from the fallback; offers() can.
    EXPECT_FALSE (TimingDivisionChoices::offers (Swingloom::ThirtySecondTriplets));
    EXPECT_FALSE (TimingDivisionChoices::offers (Swingloom::ElevenPerBar));
    EXPECT_TRUE (TimingDivisionChoices::offers (Swingloom::EighthQuintuplets));
    EXPECT_EQ (TimingDivisionChoices::divisionForText ("nothing of ours"), Swingloom::SixteenthNotes);
    EXPECT_EQ (TimingDivisionChoices::divisionForText ("1/4 Quintuplets (5)"), Swingloom::QuarterQuintuplets)
        << "a text containing the item's text counts";
}

TEST (TimingDivisionChoices, DefaultGridTimings)
{
    // Triplet divisions lean every third step (1, 4, 7, ... of a bar) late; five-, seven- and
    // nine-based ones every odd step; straight divisions none.
    EXPECT_FLOAT_EQ (TimingDivisionChoices::defaultTiming (Swingloom::EighthTriplets, 1, 12), 0.02f);
    // The step counts over the whole grid and is first reduced to its place in the bar: 13 % 12 =
    // 1, which leans like step 1.
    EXPECT_FLOAT_EQ (TimingDivisionChoices::defaultTiming (Swingloom::EighthTriplets, 13, 12), 0.02f);
    EXPECT_FLOAT_EQ (TimingDivisionChoices::defaultTiming (Swingloom::EighthTriplets, 2, 12), 0.0f);
    EXPECT_FLOAT_EQ (TimingDivisionChoices::defaultTiming (Swingloom::QuarterQuintuplets, 3, 5), 0.01f);
    // Step 5 is odd, but 5 % 5 = 0 makes it the first step of the second bar, so it gets no lean.
    EXPECT_FLOAT_EQ (TimingDivisionChoices::defaultTiming (Swingloom::QuarterQuintuplets, 5, 5), 0.0f);
    EXPECT_FLOAT_EQ (TimingDivisionChoices::defaultTiming (Swingloom::SixteenthNotes, 1, 16), 0.0f);
    // Eleven belongs to none of the leaning families, so even its odd steps stay on the grid.
    EXPECT_FLOAT_EQ (TimingDivisionChoices::defaultTiming (Swingloom::ElevenPerBar, 1, 11), 0.0f);
}
