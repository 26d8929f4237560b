#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/browser/PresetBrowserOverlay.h"
#include "ui/browser/TemplatePresetProvider.h"
#include "ui/browser/VelocityPatternProvider.h"

#include <benchmark/benchmark.h>

// One keystroke in the preset browser's search box: the search box's change message and the whole
// filter pass it starts (categories, presets, detail pane, list refresh) over the full groove
// library and over the velocity patterns.

namespace
{
    template <typename ComponentType>
    ComponentType* findNamed (juce::Component& root, const juce::String& name)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* found = dynamic_cast<ComponentType*> (child); found != nullptr && child->getName() == name)
                return found;

            if (auto* found = findNamed<ComponentType> (*child, name))
                return found;
        }

        return nullptr;
    }

    // ListBox::getModel became getListBoxModel in later framework versions.
    template <typename List>
    auto modelOf (List& list, int) -> decltype (list.getListBoxModel()) { return list.getListBoxModel(); }

    template <typename List>
    auto modelOf (List& list, long) -> decltype (list.getModel()) { return list.getModel(); }

    int countMatches (const juce::StringArray& names, const juce::String& text)
    {
        int count = 0;

        for (const auto& name : names)
            count += name.toLowerCase().contains (text) ? 1 : 0;

        return count;
    }

    void searchOnEveryKeystroke (benchmark::State& state, std::unique_ptr<PresetBrowserDataProvider> provider)
    {
        // Two texts in turn, so that every pass sees a change: one narrows, one matches many.
        const juce::String texts[] = { "sw", "e" };
        const int expectedRows[] = { countMatches (provider->getAllPresetNames(), texts[0]),
                                     countMatches (provider->getAllPresetNames(), texts[1]) };

        PresetBrowserOverlay overlay (std::move (provider));
        overlay.setSize (1200, 700);
        auto& search = *findNamed<juce::TextEditor> (overlay, "Search");
        auto& presets = *modelOf (*findNamed<juce::ListBox> (overlay, "Presets"), 0);
        size_t i = 0;

        for (auto _ : state)
        {
            const auto which = i++ % 2;
            search.setText (texts[which], true);

            // The box reports its change through the message queue.
            while (presets.getNumRows() != expectedRows[which])
                juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
        }
    }
}

static void BM_SearchGrooveLibrary (benchmark::State& state)
{
    PulseWeaverAudioProcessor processor;
    state.counters["presets"] = (double) processor.getTemplateLibrary().getTemplateNames().size();
    searchOnEveryKeystroke (state, std::make_unique<TemplatePresetProvider> (&processor, "Groove A", juce::String()));
}
BENCHMARK (BM_SearchGrooveLibrary)->Unit (benchmark::kMicrosecond);

static void BM_SearchVelocityPatterns (benchmark::State& state)
{
    PulseWeaverAudioProcessor processor;
    state.counters["presets"] = (double) VelocityPatternProvider (&processor).getAllPresetNames().size();
    searchOnEveryKeystroke (state, std::make_unique<VelocityPatternProvider> (&processor));
}
BENCHMARK (BM_SearchVelocityPatterns)->Unit (benchmark::kMicrosecond);
