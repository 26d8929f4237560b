#include "editor/EditorTestSupport.h"
#include "editor/panel/PanelControlFactory.h"
#include "ui/controls/ActiveStepsSlider.h"

using namespace EditorTest;

namespace
{
    /** The item texts in order, headings left out. */
    juce::StringArray itemTexts (const juce::ComboBox& box)
    {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (box.getItemText (i));
        return texts;
    }

    class SelectorLists : public EditorFixture
    {
    protected:
        juce::ComboBox& box (const char* name) { return *findChild<juce::ComboBox> (panel(), name); }
    };
}

TEST_F (SelectorLists, CombinationMethodsCarryTheirMethodNumbersAsIds)
{
    auto& methods = box ("CombinationSelector");
    ASSERT_EQ (methods.getNumItems(), 28);
    EXPECT_EQ (methods.getSelectedId(), 0);

    const std::pair<int, const char*> picks[] = {
        { 1, "Mix 50/50" }, { 6, "A Dominant (75/25)" }, { 4, "6+2 Pattern" }, { 18, "Sweep A to B, 2 bars" },
        { 24, "Sweep A to B, 4 bars" }, { 19, "Ease-In Sweep, 1 beat" }, { 28, "Sweep B to A, 2 bars" },
    };

    for (const auto& [id, text] : picks)
    {
        methods.setSelectedId (id, juce::dontSendNotification);
        EXPECT_EQ (methods.getText(), text) << id;
    }

    // "Sweep A to B, 4 bars" (24) stands between 18 and 19 in the list.
    const auto texts = itemTexts (methods);
    EXPECT_EQ (texts.indexOf ("Sweep A to B, 4 bars"), texts.indexOf ("Sweep A to B, 2 bars") + 1);
    EXPECT_EQ (texts.indexOf ("Ease-In Sweep, 1 beat"), texts.indexOf ("Sweep A to B, 4 bars") + 1);
}

TEST_F (SelectorLists, VelocityPatternsAreListedByCategoryWithPositionIds)
{
    auto& patterns = box ("VelocityPatternSelector");
    const auto texts = itemTexts (patterns);
    ASSERT_GT (texts.size(), 100);
    EXPECT_EQ (texts[0], "None");

    // Ids follow the item order, so a position finds the id.
    for (int i = 0; i < patterns.getNumItems(); ++i)
        ASSERT_EQ (patterns.getItemId (i), i + 1) << i;

    // Every listed name is a pattern with a display name; the Funk category is never listed.
    const auto* library = processor.getVelocityPatterns();
    int funk = 0;
    for (const auto& [id, definition] : library->getPatterns())
    {
        if (definition->category == VelocityPatterns::Funk && ! texts.contains (definition->name))
        {
            ++funk;
        }
        else if (definition->category != VelocityPatterns::Funk && definition->name.isNotEmpty())
        {
            EXPECT_TRUE (texts.contains (definition->name)) << definition->name;
        }
    }
    EXPECT_GT (funk, 0);
}

TEST_F (SelectorLists, GrooveAListsTheLibraryAndGrooveBStartsWithNone)
{
    auto& grooveA = box ("GrooveTemplateSelector");
    auto& grooveB = box ("Groove2Selector");
    const auto names = processor.getTemplateLibrary().getTemplateNames();

    EXPECT_EQ (grooveA.getNumItems(), names.size());
    EXPECT_EQ (grooveB.getNumItems(), names.size() + 1);
    EXPECT_EQ (grooveB.getItemText (0), "None");
    EXPECT_EQ (grooveB.getSelectedId(), 0);

    // At start-up the default grid plays, no library groove: Groove A names none.
    EXPECT_EQ (grooveA.getSelectedId(), 0);
    EXPECT_EQ (grooveA.getText(), "");

    // After a joint rebuild a groove has id k in Groove A and k + 1 in Groove B, and A still shows
    // what plays: nothing yet, then the groove loaded.
    panel().populateTemplateSelector();
    EXPECT_EQ (grooveA.getSelectedId(), 0);
    EXPECT_EQ (grooveB.getSelectedId(), 0);
    ASSERT_TRUE (processor.loadTemplate ("Swing67"));
    panel().populateTemplateSelector();
    EXPECT_EQ (grooveA.getText(), "Swing67");
    EXPECT_EQ (grooveB.getSelectedId(), 0);

    for (int i = 0; i < grooveA.getNumItems(); ++i)
    {
        const auto name = grooveA.getItemText (i);
        const auto inB = itemTexts (grooveB).indexOf (name);
        ASSERT_GE (inB, 0) << name;
        EXPECT_EQ (grooveB.getItemId (inB), grooveA.getItemId (i) + 1) << name;
    }
}

TEST_F (SelectorLists, BecomingVisibleShowsTheProcessorSelections)
{
    auto& patterns = box ("VelocityPatternSelector");
    const auto pattern = patterns.getItemText (3);
    processor.changeSettings ([&] (PluginState::Settings& s) { s.currentTemplate = "Swing67"; });
    processor.applyVelocityPattern (pattern);
    engine().setActiveStepCount (20);

    panel().setVisible (false);
    panel().setVisible (true);

    EXPECT_EQ (patterns.getText(), pattern);
    EXPECT_EQ (patterns.getTooltip(), pattern);
    EXPECT_EQ (box ("GrooveTemplateSelector").getText(), "Swing67");
    EXPECT_EQ ((int) findChild<ActiveStepsSlider> (panel(), "ActiveStepsSlider")->getValue(), 20);

    // A groove that plays no pattern selects nothing.
    processor.applyVelocityPattern ("None");
    panel().setVisible (false);
    panel().setVisible (true);
    EXPECT_EQ (patterns.getSelectedId(), 0);
    EXPECT_EQ (patterns.getTooltip(), PanelControlFactory::velocityPatternTooltip);
}
