#pragma once

#include "ui/browser/ModalOverlay.h"
#include "ui/browser/PresetBrowserDataProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The preset browser: a modal overlay whose centred 900 x 550 panel holds a search box, a
    category column, a preset column and a detail pane, all filled from one provider.

    A search lists the presets whose names contain the text, ignoring case: the name that is the
    text first, then the names that start with it, then the rest, each group in the provider's
    order.

    Stepping through the presets (Up, Down, the previous and next buttons) reports each one without
    closing, as a live preview; a click on a preset, or Return, reports it and closes. Return with
    no preset highlighted picks the first one listed (so a typed name picks that name), and with
    none listed does nothing. Nothing is
    reported on a close without a pick, and nothing at all once closing has begun.

    The search box has the focus while the user browses: it keeps typing and the caret keys, and
    hands Up, Down, Return and Escape (without modifiers) to the browser.

    Message thread only. */
class PresetBrowserOverlay final : public ModalOverlay,
                                   private juce::TextEditor::Listener
{
public:
    using SelectCallback = std::function<void (const juce::String& presetName)>;

    /** Opens a browser over the parent, at most one per parent: with a null parent, or while one is
        open there, the provider and the callback are dropped. */
    static void show (juce::Component* parent,
                      std::unique_ptr<PresetBrowserDataProvider> provider,
                      SelectCallback onSelect);

    explicit PresetBrowserOverlay (std::unique_ptr<PresetBrowserDataProvider> provider);
    ~PresetBrowserOverlay() override;

    /** Closes once: the first call posts the removal and deletion; later calls do nothing. */
    void closeOverlay();

    /** Moves the preset selection by delta rows, wrapping at both ends, and reports the preset
        reached. Does nothing while no preset is listed. */
    void navigatePreset (int delta);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    class CategoryListModel;
    class PresetListModel;
    class SearchBoxKeys;

    /** Rebuilds the category rows from the search text, then the preset rows. */
    void buildFilteredData();

    /** Rebuilds the preset rows of the selected category and clears the preset selection. */
    void updatePresetListForCategory();
    void updateDetailPanel();

    /** Selects a category row ("" for "All") and lists its presets. */
    void selectCategory (const juce::String& category);
    void stepCategory (int delta);

    /** Reports the preset at the row and closes; a row out of range does nothing. */
    void pickPreset (int row);
    void report (const juce::String& presetName);

    /** The trimmed, lower-cased search text; "" matches everything. */
    juce::String getSearchText() const;
    static bool matches (const juce::String& presetName, const juce::String& searchText);

    /** The presets that match, in the order the search lists them. */
    static juce::StringArray rankMatches (const juce::StringArray& presets, const juce::String& searchText);

    bool keyPressedOnPanel (const juce::KeyPress& key) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;

    SelectCallback onPresetSelected;
    std::unique_ptr<PresetBrowserDataProvider> provider;
    juce::StringArray filteredCategories;
    juce::StringArray filteredPresets;
    juce::String selectedCategory;          // "" selects the "All" row
    int selectedPresetIndex = -1;           // into filteredPresets; -1 for none

    juce::TextEditor searchBox;
    std::unique_ptr<SearchBoxKeys> searchBoxKeys;
    std::unique_ptr<CategoryListModel> categoryModel;
    juce::ListBox categoryList;
    std::unique_ptr<PresetListModel> presetModel;
    juce::ListBox presetList;
    juce::Label detailNameLabel;
    juce::Label detailCategoryLabel;
    juce::TextEditor detailDescription;
    juce::TextButton previousButton;
    juce::TextButton nextButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserOverlay)
};
