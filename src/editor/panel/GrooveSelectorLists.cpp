/*
 * Groups the template library's grooves by category and writes them, with the combination methods
 * and velocity patterns, into combo boxes as headings and numbered items. The three groove fills
 * share groovesByCategory, which settles the order, and then number the grooves in one run across
 * the headings. Those numbers are places in a particular fill, not lasting names for a groove, so
 * a groove is found again by its text through findItemIndex and selectItemWithText. Nothing is
 * kept between calls: a fill clears its box and builds it anew.
 */
#include "editor/panel/GrooveSelectorLists.h"

#include "patterns/VelocityPatterns.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <map>

namespace
{
    // The user's own categories close the groove lists.
    const juce::StringArray userCategories { "Custom Grooves", "User", "Custom" };
}

// Category matching is exact and case-sensitive, and a category named in both lists goes to the
// first group. The two lists choose a group but not the order inside it: with "Custom Grooves",
// "User", "Custom" as last categories, the list still ends Custom, Custom Grooves, User.
GrooveSelectorLists::Categories GrooveSelectorLists::groovesByCategory (PulseWeaverAudioProcessor& processor,
                                                                        const juce::StringArray& firstCategories,
                                                                        const juce::StringArray& lastCategories)
{
    // The map gives the category order: it sorts by character value, so upper case comes before
    // lower case. Within a category the grooves keep the library's own order.
    std::map<juce::String, juce::StringArray> byCategory;

    for (const auto& name : processor.getTemplateLibrary().getTemplateNames())
    {
        // Grooves without a category share one entry with any filed under the literal name "User
        // Creations". That name is not among userCategories, so the entry sorts with the middle
        // group.
        auto category = processor.getTemplateCategoryName (name);
        byCategory[category.isEmpty() ? juce::String ("User Creations") : category].add (name);
    }

    Categories first, middle, last;

    for (auto& [category, names] : byCategory)
    {
        auto& group = firstCategories.contains (category) ? first
                    : lastCategories.contains (category)  ? last
                                                          : middle;
        // The key of a map entry is const and is copied; the names can be moved out because the
        // map is not read again.
        group.emplace_back (category, std::move (names));
    }

    first.insert (first.end(), middle.begin(), middle.end());
    first.insert (first.end(), last.begin(), last.end());
    return first;
}

bool GrooveSelectorLists::fillGrooveSources (PulseWeaverAudioProcessor& processor, juce::ComboBox& grooveA, juce::ComboBox& grooveB)
{
    grooveA.clear (juce::dontSendNotification);
    grooveB.clear (juce::dontSendNotification);
    grooveB.addItem ("None", 1);
    // Id 0 stands for no selection in a JUCE combo box, so "None" is listed here without being
    // chosen.
    grooveB.setSelectedId (0, juce::dontSendNotification);

    // This leaves Groove B with its "None" entry alone.
    if (processor.getTemplateLibrary().getTemplateNames().isEmpty())
    {
        grooveA.addItem ("No Templates Available", 1);
        grooveA.setSelectedId (1, juce::dontSendNotification);
        return false;
    }

    // Groove A's id is the groove's running number; Groove B's is one higher because "None" holds
    // 1 there. The first groove is 1 in A and 2 in B, the fifth 5 and 6. Headings use up no
    // number.
    int id = 1;

    for (const auto& [category, names] : groovesByCategory (processor, { "Factory Presets", "Showcase" }, userCategories))
    {
        grooveA.addSectionHeading (category);
        grooveB.addSectionHeading (category);

        for (const auto& name : names)
        {
            grooveA.addItem (name, id);
            grooveB.addItem (name, id + 1);
            ++id;
        }
    }

    return true;
}

void GrooveSelectorLists::fillGrooveA (PulseWeaverAudioProcessor& processor, juce::ComboBox& grooveA)
{
    // Unlike the silent clear in fillGrooveSources, this one notifies asynchronously: if the box
    // had a selection, its listeners hear of the change after this function has returned.
    grooveA.clear (juce::sendNotificationAsync);
    int id = 1;

    // No category leads here, so ids can differ from those of fillGrooveSources. If "Blues" holds
    // two grooves, the first of "Factory Presets" gets id 3 here but id 1 there.
    for (const auto& [category, names] : groovesByCategory (processor, {}, userCategories))
    {
        grooveA.addSectionHeading (category);

        for (const auto& name : names)
            grooveA.addItem (name, id++);
    }
}

void GrooveSelectorLists::fillGrooveB (PulseWeaverAudioProcessor& processor, juce::ComboBox& grooveB)
{
    grooveB.clear (juce::sendNotificationAsync);
    grooveB.addItem ("None", 1);
    // Starting at 2 keeps the ids one above those of fillGrooveA, as both walk the same order.
    int id = 2;

    for (const auto& [category, names] : groovesByCategory (processor, {}, userCategories))
    {
        grooveB.addSectionHeading (category);

        for (const auto& name : names)
            grooveB.addItem (name, id++);
    }

    grooveB.setSelectedId (0, juce::dontSendNotification);
}

void GrooveSelectorLists::fillCombinationMethods (juce::ComboBox& methods)
{
    struct Entry { const char* text; int id; };   // id 0: a heading; -1: a separator

    // The table's order is the display order, while the ids run independently of it: "4+4 Pattern"
    // has id 5 yet follows "Alternate Bars" with 3. An entry can move, but its id has to stay
    // unique and above 0, since 0 and below mark headings and separators.
    static const Entry entries[] = {
        { "Blend", 0 },
        { "Mix 50/50", 1 }, { "A Dominant (75/25)", 6 }, { "B Dominant (25/75)", 7 }, { "Random Mix", 8 },
        { "", -1 }, { "Alternate", 0 },
        { "Alternate Eighths", 2 }, { "Alternate Bars", 3 }, { "4+4 Pattern", 5 },
        { "", -1 }, { "Complex", 0 },
        { "4+2 Pattern", 9 }, { "6+2 Pattern", 4 }, { "6+2 Alt Pattern", 12 }, { "10+2 Pattern", 13 },
        { "10+6 Pattern", 14 }, { "14+2 Pattern", 10 }, { "30+2 Pattern", 11 },
        { "", -1 }, { "Envelopes", 0 },
        { "Sweep A to B, 1 beat", 15 }, { "Sweep A to B, 2 beats", 16 }, { "Sweep A to B, 1 bar", 17 },
        { "Sweep A to B, 2 bars", 18 }, { "Sweep A to B, 4 bars", 24 },
        { "Ease-In Sweep, 1 beat", 19 }, { "Ease-In Sweep, 2 beats", 20 }, { "Ease-In Sweep, 1 bar", 21 },
        { "Ease-In Sweep, 2 bars", 22 }, { "Ease-In Sweep, 4 bars", 23 },
        { "Ease-Out Sweep, 2 bars", 25 }, { "S-Curve Sweep, 2 bars", 26 }, { "Return Sweep, 2 bars", 27 },
        { "Sweep B to A, 2 bars", 28 },
    };

    methods.clear (juce::sendNotificationAsync);

    for (const auto& entry : entries)
    {
        if (entry.id < 0)
            methods.addSeparator();
        else if (entry.id == 0)
            methods.addSectionHeading (entry.text);
        else
            methods.addItem (entry.text, entry.id);
    }

    methods.setSelectedId (0, juce::dontSendNotification);
}

void GrooveSelectorLists::fillVelocityPatterns (const VelocityPatterns* patterns, juce::ComboBox& box)
{
    box.clear (juce::sendNotificationAsync);
    box.addItem ("None", 1);

    if (patterns != nullptr)
    {
        using Category = VelocityPatterns::PatternCategory;
        // This table sets the order of the headings, and a pattern whose category is missing from
        // it is not listed.
        static const std::pair<const char*, Category> labels[] = {
            { "Basic", VelocityPatterns::Basic }, { "Kicks", VelocityPatterns::Kicks },
            { "Snares", VelocityPatterns::Snares }, { "Hats", VelocityPatterns::Hats },
            { "Genres", VelocityPatterns::Genre }, { "World", VelocityPatterns::World },
            { "Dynamics", VelocityPatterns::Dynamic }, { "Accents", VelocityPatterns::Accent },
            { "Experimental", VelocityPatterns::Experimental }, { "Fills", VelocityPatterns::Fills },
        };

        // Item ids count on across the categories and are unrelated to the pattern ids: two Basic
        // patterns and one Kicks pattern get 2, 3 and 4.
        int id = 2;

        for (const auto& [label, category] : labels)
        {
            VelocityPatterns::CategoryPatterns group;
            group.categoryName = label;

            for (const auto& [patternId, definition] : patterns->getPatterns())
            {
                if (definition != nullptr && definition->category == category && definition->name.isNotEmpty())
                {
                    group.patternNames.add (definition->name);
                    group.patternIds.add (patternId);
                }
            }

            // A category with no usable pattern gets no heading and uses no id.
            if (group.patternNames.isEmpty())
                continue;

            box.addSectionHeading (group.categoryName);

            for (const auto& name : group.patternNames)
                box.addItem (name, id++);
        }
    }
}

// The comparison is case-sensitive. When a name occurs twice, as a groove in two categories might,
// the earlier item wins.
int GrooveSelectorLists::findItemIndex (const juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
            return i;

    return -1;
}

bool GrooveSelectorLists::selectItemWithText (juce::ComboBox& box, const juce::String& text)
{
    const auto index = findItemIndex (box, text);

    if (index < 0)
        return false;

    // The index has to be turned into an id, as the two differ: in Groove B, "None" has index 0
    // and id 1. When no item matches, the early return above leaves the selection as it was.
    box.setSelectedId (box.getItemId (index), juce::dontSendNotification);
    return true;
}
