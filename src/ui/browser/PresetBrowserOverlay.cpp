/*
 * Fills and drives a modal preset picker whose state is one search text, one category and one
 * index into the listed presets. Data flows one way: buildFilteredData asks the provider for
 * categories, then updatePresetListForCategory asks for presets and ranks them, and
 * updateDetailPanel describes the result. The list models keep no data; they paint straight from
 * the overlay's arrays and selection, so a change of state needs a repaint to show. Clicks and
 * keys end in selectCategory, navigatePreset or pickPreset, and the last two reach the caller
 * through report, which has to run before closing begins.
 */
#include "ui/browser/PresetBrowserOverlay.h"

#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"

#include <algorithm>

namespace
{
    namespace Colours = Swingloom::ColorScheme;

    // The column offsets in paint add up to this width: 20 + 200 + 12 + 400 + 12 + 236 + 20 = 900.
    // Change it together with them and with the widths in resized.
    constexpr int panelWidth = 900;
    constexpr int panelHeight = 550;
    constexpr int defaultPresetRowHeight = 24;

    juce::Font fontOf (float height)
    {
        return juce::Font (Swingloom::Fonts::getFont (height));
    }

    juce::Font boldFontOf (float height)
    {
        return juce::Font (Swingloom::Fonts::getBoldFont (height));
    }

    /** A small picture of an envelope's curve: 64 steps over 54 pixels, B's weight rising upwards. */
    void drawEnvelopePreview (juce::Graphics& g, const Swingloom::GrooveEnvelope& envelope, int rowHeight, bool selected)
    {
        // Centres the 24 pixel box in the row: a 24 pixel row gives top 0, a 40 pixel row gives 8.
        const auto top = (rowHeight - 24) / 2;
        const auto box = juce::Rectangle<int> (10, top, 60, 24).toFloat();

        // The cast chooses the withAlpha overload that takes 0 to 255; the other overload takes a
        // float from 0 to 1.
        g.setColour (Colours::background.withAlpha ((juce::uint8) (selected ? 0x8C : 0x59)));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (Colours::textSecondary.withAlpha ((juce::uint8) (selected ? 0x4C : 0x29)));
        g.drawRoundedRectangle (box, 3.0f, 1.0f);

        // The zero line. The curve is 18 high and is moved down by top + 3, so a weight of 0 lands
        // at top + 21, on this line, and a weight of 1 lands at top + 3.
        g.setColour (Colours::textSecondary.withAlpha ((juce::uint8) 0x2E));
        g.drawLine (13.0f, (float) top + 21.0f, 67.0f, (float) top + 21.0f, 1.0f);

        constexpr int width = 54;
        constexpr float height = 18.0f;
        const auto weightAt = [&envelope] (int x)
        {
            // Maps a pixel to one of the 64 steps: x = 27 gives step 32. The last pixel, x = 54,
            // would give 64, so the clamp holds it at 63.
            const auto step = juce::jlimit (0, 63, (int) ((float) x / (float) width * 64.0f));
            return envelope.getWeight (step);
        };

        juce::Path curve;
        curve.startNewSubPath (0.0f, height - height * weightAt (0));

        for (int x = 1; x <= width; ++x)
            curve.lineTo ((float) x, height - height * weightAt (x));

        // The path is built from the origin and then moved into the box, 3 pixels in from its left
        // and top edges.
        curve.applyTransform (juce::AffineTransform::translation (13.0f, (float) top + 3.0f));

        g.setColour (selected ? Colours::electricCyan : Colours::textPrimary.withAlpha ((juce::uint8) 0xD9));
        g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

//==============================================================================
class PresetBrowserOverlay::CategoryListModel final : public juce::ListBoxModel
{
public:
    // Holds a reference only, so the overlay has to outlive the model; it owns the model, which
    // ensures that.
    explicit CategoryListModel (PresetBrowserOverlay& ownerToUse) : owner (ownerToUse) {}

    int getNumRows() override
    {
        return owner.filteredCategories.size();
    }

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool) override
    {
        // The list box also asks for the empty rows below the last one.
        if (! juce::isPositiveAndBelow (row, owner.filteredCategories.size()))
            return;

        const auto& name = owner.filteredCategories[row];
        // The highlight comes from the overlay's own state, not from the list box's selected flag,
        // which is ignored here. An empty selectedCategory stands for row 0.
        const auto highlighted = name == owner.selectedCategory || (row == 0 && owner.selectedCategory.isEmpty());

        if (highlighted)
        {
            g.setColour (Colours::electricCyan.withAlpha ((juce::uint8) 0x1F));
            g.fillRect (0, 0, width, height);
            g.setColour (Colours::electricCyan);
            g.fillRect (0, 0, 2, height);
        }

        g.setFont (fontOf (11.0f));
        g.setColour (highlighted ? Colours::electricCyan : Colours::textPrimary);
        // The name stops at width - 40, where the count's 30 pixel field begins, so a long name is
        // shortened instead of running under the number.
        g.drawText (name, 10, 0, width - 50, height, juce::Justification::centredLeft, true);

        if (owner.provider == nullptr)
            return;

        // Counts ignore the search: they tell how much the category holds.
        const auto count = row == 0 ? owner.provider->getAllPresetNames().size()
                                    : owner.provider->getPresetNamesForCategory (name).size();

        if (count > 0)
        {
            g.setFont (fontOf (9.0f));
            g.setColour (Colours::textSecondary);
            g.drawText (juce::String (count), width - 40, 0, 30, height, juce::Justification::centredRight, false);
        }
    }

    void listBoxItemClicked (int row, const juce::MouseEvent&) override
    {
        // Row 0 is passed on as an empty string, not as its "All" label; otherwise the provider
        // would be asked for a category of that name.
        if (juce::isPositiveAndBelow (row, owner.filteredCategories.size()))
            owner.selectCategory (row == 0 ? juce::String() : owner.filteredCategories[row]);
    }

private:
    PresetBrowserOverlay& owner;
};

//==============================================================================
class PresetBrowserOverlay::PresetListModel final : public juce::ListBoxModel
{
public:
    explicit PresetListModel (PresetBrowserOverlay& ownerToUse) : owner (ownerToUse) {}

    int getNumRows() override
    {
        return owner.filteredPresets.size();
    }

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool) override
    {
        // The list box also asks for the empty rows below the last one: never paint them selected.
        if (! juce::isPositiveAndBelow (row, owner.filteredPresets.size()))
            return;

        const auto& name = owner.filteredPresets[row];
        // Compared with the overlay's index, which keyboard steps and the two buttons also move,
        // so every way of selecting paints alike.
        const auto selected = row == owner.selectedPresetIndex;

        if (selected)
        {
            g.setColour (Colours::electricCyan.withAlpha ((juce::uint8) 0x26));
            g.fillRect (0, 0, width, height);
        }

        auto textX = 10;
        // These starting values are never drawn: the envelope is used only when the provider
        // returns true, having written its own curve into it.
        Swingloom::GrooveEnvelope envelope { Swingloom::GrooveEnvelope::SweepAToB, 32, Swingloom::GrooveEnvelope::OneShot };

        if (owner.provider != nullptr && owner.provider->getEnvelopeForPreset (name, envelope))
        {
            drawEnvelopePreview (g, envelope, height, selected);
            // The preview box ends at x = 70, so the text starts 10 pixels after it. Rows without
            // a curve keep their text at 10.
            textX = 80;
        }

        g.setFont (fontOf (11.0f));
        g.setColour (selected ? Colours::electricCyan : Colours::textPrimary);
        g.drawText (name, textX, 0, width - textX - 10, height, juce::Justification::centredLeft, true);
    }

    void listBoxItemClicked (int row, const juce::MouseEvent&) override
    {
        owner.pickPreset (row);
    }

    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override
    {
        // The first click of a double-click has already picked the preset. pickPreset turns down
        // calls once closing has begun, so the second one does not report again.
        owner.pickPreset (row);
    }

    juce::String getTooltipForRow (int row) override
    {
        return juce::isPositiveAndBelow (row, owner.filteredPresets.size()) ? owner.filteredPresets[row] : juce::String();
    }

private:
    PresetBrowserOverlay& owner;
};

//==============================================================================
/** Sees the search box's keys before the box does: the ones that browse go to the overlay. */
class PresetBrowserOverlay::SearchBoxKeys final : public juce::KeyListener
{
public:
    explicit SearchBoxKeys (PresetBrowserOverlay& ownerToUse) : owner (ownerToUse) {}

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        // Left and Right are left out on purpose of this set: they move the caret while the search
        // box has the focus, and step the categories only when the key reaches the overlay another
        // way. Returning true consumes the key; returning false lets the editor handle it.
        const auto code = key.getKeyCode();
        const auto browses = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey
                          || code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey;

        // The overlay refuses a key with a modifier, which then edits the search as usual.
        return browses && owner.keyPressed (key);
    }

private:
    PresetBrowserOverlay& owner;
};

//==============================================================================
void PresetBrowserOverlay::show (juce::Component* parent,
                                 std::unique_ptr<PresetBrowserDataProvider> provider,
                                 SelectCallback onSelect)
{
    if (parent == nullptr || isOpenOver<PresetBrowserOverlay> (*parent))
        return;

    auto overlay = std::make_unique<PresetBrowserOverlay> (std::move (provider));
    overlay->onPresetSelected = std::move (onSelect);
    // Taken before the move, because the order in which call arguments are evaluated is not fixed
    // and overlay may already be empty by then. The reference stays valid, since moving the
    // unique_ptr does not move the object.
    auto& searchBox = overlay->searchBox;
    openOver (*parent, std::move (overlay), searchBox);
}

// Sets up each child before the final buildFilteredData, which writes to both lists and the detail
// labels. Without a provider the title falls back to a fixed one and the lists and detail pane
// stay blank, because the build returns at once.
PresetBrowserOverlay::PresetBrowserOverlay (std::unique_ptr<PresetBrowserDataProvider> providerToUse)
    : ModalOverlay (panelWidth, panelHeight),
      provider (std::move (providerToUse))
{
    auto& panel = getPanel();

    if (provider != nullptr)
        setTitle (provider->getBrowserTitle(), provider->getBrowserSubtitle());
    else
        setTitle ("Preset Browser", {});

    searchBox.setName ("Search");
    searchBox.setMultiLine (false);
    searchBox.setFont (fontOf (11.0f));
    searchBox.setTextToShowWhenEmpty ("Search presets...", Colours::textDisabled);
    searchBox.setColour (juce::TextEditor::backgroundColourId, Colours::backgroundElevated);
    searchBox.setColour (juce::TextEditor::textColourId, Colours::textPrimary);
    searchBox.setColour (juce::TextEditor::outlineColourId, Colours::surfaceBright);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, Colours::electricCyan.withAlpha ((juce::uint8) 0x99));
    searchBox.addListener (this);
    // The text listener follows edits, while this key listener sees keys before the editor does.
    // Both are raw pointers held by searchBox, so the destructor takes them off again.
    searchBoxKeys = std::make_unique<SearchBoxKeys> (*this);
    searchBox.addKeyListener (searchBoxKeys.get());
    panel.addAndMakeVisible (searchBox);

    // The lists keep no focus of their own, so that the arrow keys reach the overlay after a click.
    categoryModel = std::make_unique<CategoryListModel> (*this);
    categoryList.setName ("Categories");
    // The list box keeps a raw pointer to its model. The model is declared before its list in the
    // class, so the list is destroyed first and never points at a dead model; keep that order. The
    // same goes for presetModel and presetList.
    categoryList.setModel (categoryModel.get());
    categoryList.setRowHeight (28);
    categoryList.setWantsKeyboardFocus (false);
    categoryList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    categoryList.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    panel.addAndMakeVisible (categoryList);

    presetModel = std::make_unique<PresetListModel> (*this);
    presetList.setName ("Presets");
    presetList.setModel (presetModel.get());
    const auto rowHeight = provider != nullptr ? provider->getPresetRowHeight() : 0;
    // A row height of 0, the base provider's answer, gives 24 here; an answer of 40 is used as it
    // is.
    presetList.setRowHeight (rowHeight >= 1 ? rowHeight : defaultPresetRowHeight);
    presetList.setWantsKeyboardFocus (false);
    presetList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    presetList.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    panel.addAndMakeVisible (presetList);

    detailNameLabel.setName ("DetailName");
    detailNameLabel.setFont (boldFontOf (14.0f));
    detailNameLabel.setColour (juce::Label::textColourId, Colours::electricCyan);
    detailNameLabel.setJustificationType (juce::Justification::centredLeft);
    panel.addAndMakeVisible (detailNameLabel);

    detailCategoryLabel.setName ("DetailCategory");
    detailCategoryLabel.setFont (fontOf (10.0f));
    detailCategoryLabel.setColour (juce::Label::textColourId, Colours::textSecondary);
    detailCategoryLabel.setJustificationType (juce::Justification::centredLeft);
    panel.addAndMakeVisible (detailCategoryLabel);

    detailDescription.setName ("DetailDescription");
    detailDescription.setMultiLine (true, true);
    detailDescription.setReadOnly (true);
    detailDescription.setScrollbarsShown (false);
    detailDescription.setCaretVisible (false);
    detailDescription.setFont (fontOf (10.0f));
    detailDescription.setColour (juce::TextEditor::textColourId, Colours::textSecondary.withAlpha ((juce::uint8) 0xCC));
    detailDescription.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    detailDescription.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    detailDescription.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    panel.addAndMakeVisible (detailDescription);

    for (auto [button, text, delta] : { std::tuple { &previousButton, "\xe2\x97\x80", -1 },     // U+25C0
                                        std::tuple { &nextButton, "\xe2\x96\xb6", +1 } })       // U+25B6
    {
        // The arrows are UTF-8 bytes, which a plain char pointer constructor would not decode, so
        // the encoding is named.
        const auto label = juce::String (juce::CharPointer_UTF8 (text));
        button->setName (label);
        button->setButtonText (label);
        button->setColour (juce::TextButton::buttonColourId, Colours::surfaceElevated);
        button->setColour (juce::TextButton::textColourOffId, Colours::textPrimary);
        // The step is copied into a capture of its own, since a structured binding cannot be
        // captured directly before C++20. The lambda outlives the loop, so it must not refer to
        // the loop's variables.
        button->onClick = [this, step = delta] { navigatePreset (step); };
        panel.addAndMakeVisible (*button);
    }

    // Last, as it reads the search box and fills the lists and labels set up above.
    buildFilteredData();
}

// searchBoxKeys is declared after searchBox and so is destroyed before it. Removing both listeners
// here keeps the editor from holding a dangling pointer while the members go.
PresetBrowserOverlay::~PresetBrowserOverlay()
{
    searchBox.removeKeyListener (searchBoxKeys.get());
    searchBox.removeListener (this);
}

//==============================================================================
void PresetBrowserOverlay::closeOverlay()
{
    close();
}

void PresetBrowserOverlay::report (const juce::String& presetName)
{
    // The one gate to the callback: a missing callback is allowed, and a report made after closing
    // has begun is dropped.
    if (! isClosing() && onPresetSelected != nullptr)
        onPresetSelected (presetName);
}

void PresetBrowserOverlay::pickPreset (int row)
{
    if (isClosing() || ! juce::isPositiveAndBelow (row, filteredPresets.size()))
        return;

    // No repaint or detail update follows, as the overlay is about to go.
    selectedPresetIndex = row;
    // Must come before closeOverlay: report stays silent once closing has begun, so the other
    // order would lose the pick.
    report (filteredPresets[row]);
    closeOverlay();
}

void PresetBrowserOverlay::navigatePreset (int delta)
{
    if (filteredPresets.isEmpty() || isClosing())
        return;

    const auto numPresets = filteredPresets.size();
    // From no selection (-1), a step down gives 0, the first row, and a step up gives -2, which
    // wraps to the last row. With 5 presets, 4 + 1 = 5 becomes 0 and 0 - 1 becomes 4. Any
    // overshoot lands on the end row itself and is not taken modulo, so 3 + 3 also gives 0.
    auto index = selectedPresetIndex + delta;

    if (index < 0)
        index = numPresets - 1;
    else if (index >= numPresets)
        index = 0;

    selectedPresetIndex = index;
    // Scrolls the row into view and keeps the list box's own selection in step. The visible
    // highlight depends on selectedPresetIndex, hence the repaint after it.
    presetList.selectRow (index);
    presetList.repaint();
    updateDetailPanel();
    // Reported last, so the callback runs when the index, list and detail pane already agree.
    report (filteredPresets[index]);
}

//==============================================================================
juce::String PresetBrowserOverlay::getSearchText() const
{
    return searchBox.getText().trim().toLowerCase();
}

// Lowers only the preset name, so searchText must already be lower case, as getSearchText returns
// it. A search text of "Swing" would match nothing here.
bool PresetBrowserOverlay::matches (const juce::String& presetName, const juce::String& searchText)
{
    return searchText.isEmpty() || presetName.toLowerCase().contains (searchText);
}

juce::StringArray PresetBrowserOverlay::rankMatches (const juce::StringArray& presets, const juce::String& searchText)
{
    if (searchText.isEmpty())
        return presets;

    // Typing a whole name and pressing Return must pick that name, not a longer one holding it.
    juce::StringArray exact, prefixed, containing;

    // The tests run from strictest to loosest, because an exact name also starts with and contains
    // the text; each name thus lands in one group at most. For "swing", the presets "Half Swing",
    // "Swing 16", "Swing" come out as "Swing", "Swing 16", "Half Swing".
    for (const auto& name : presets)
    {
        const auto lowerCase = name.toLowerCase();

        if (lowerCase == searchText)
            exact.add (name);
        else if (lowerCase.startsWith (searchText))
            prefixed.add (name);
        else if (lowerCase.contains (searchText))
            containing.add (name);
    }

    exact.addArray (prefixed);
    exact.addArray (containing);
    return exact;
}

void PresetBrowserOverlay::buildFilteredData()
{
    if (provider == nullptr)
        return;

    const auto searchText = getSearchText();
    filteredCategories.clearQuick();
    // Added whatever the search finds, so row 0 is "All" whenever there is a provider. The models
    // and stepCategory rely on that position.
    filteredCategories.add ("All");

    for (const auto& category : provider->getCategoryNames())
    {
        // Without a search every category is listed, even an empty one. With a search, a category
        // needs at least one matching preset to stay.
        if (searchText.isEmpty())
        {
            filteredCategories.add (category);
            continue;
        }

        const auto presets = provider->getPresetNamesForCategory (category);

        if (std::any_of (presets.begin(), presets.end(), [&searchText] (const auto& name) { return matches (name, searchText); }))
            filteredCategories.add (category);
    }

    // A selected category that the search has removed falls back to "All". It is not remembered:
    // clearing the search afterwards leaves "All" selected.
    if (selectedCategory.isNotEmpty() && ! filteredCategories.contains (selectedCategory))
        selectedCategory.clear();

    // Makes the list box read the new row count; the repaint also covers a search that leaves the
    // count unchanged but changes the names.
    categoryList.updateContent();
    categoryList.repaint();
    // Runs after the category check above, since it lists the presets of whatever selectedCategory
    // now holds.
    updatePresetListForCategory();
}

void PresetBrowserOverlay::updatePresetListForCategory()
{
    if (provider == nullptr)
        return;

    const auto presets = selectedCategory.isNotEmpty() ? provider->getPresetNamesForCategory (selectedCategory)
                                                       : provider->getAllPresetNames();
    filteredPresets = rankMatches (presets, getSearchText());
    // The old index pointed into the previous list and could now mean another preset, so it is
    // dropped before the detail pane reads it. After each search edit, Return therefore takes the
    // first match.
    selectedPresetIndex = -1;
    presetList.deselectAllRows();
    presetList.updateContent();
    presetList.repaint();
    updateDetailPanel();
}

// Chooses one of three states: a selected preset with its category and that category's
// description; a selected category alone, with the middle label blank; or the hint when neither is
// selected. Fields a state does not set are cleared, so no old text remains.
void PresetBrowserOverlay::updateDetailPanel()
{
    juce::String name, category, description;

    if (provider != nullptr && juce::isPositiveAndBelow (selectedPresetIndex, filteredPresets.size()))
    {
        name = filteredPresets[selectedPresetIndex];
        category = provider->getCategoryForPreset (name);
        description = provider->getCategoryDescription (category);
    }
    else if (provider != nullptr && selectedCategory.isNotEmpty())
    {
        name = selectedCategory;
        description = provider->getCategoryDescription (selectedCategory);
    }
    else
    {
        category = "Select a preset";
    }

    detailNameLabel.setText (name, juce::dontSendNotification);
    detailCategoryLabel.setText (category, juce::dontSendNotification);
    detailDescription.setText (description, false);
}

void PresetBrowserOverlay::selectCategory (const juce::String& category)
{
    selectedCategory = category;
    updatePresetListForCategory();
    // The rows are the same, only the highlight has moved, so a repaint is enough.
    categoryList.repaint();
}

void PresetBrowserOverlay::stepCategory (int delta)
{
    // Only the sign of delta counts, and the ends do not wrap, unlike the preset steps. Going
    // back, index 2 leads to row 1, while 1 and 0 lead to "All".
    const auto index = selectedCategory.isEmpty() ? 0 : filteredCategories.indexOf (selectedCategory);

    if (delta < 0)
    {
        selectCategory (index >= 2 ? filteredCategories[index - 1] : juce::String());
        return;
    }

    // With 4 rows, index 3 gives min(4, 3) = 3 and stays on the last category. With only "All"
    // listed the result is 0, and with no rows at all it is -1; both select "All" through the
    // empty string. Even a step that stays put calls selectCategory, which clears the preset
    // selection.
    const auto next = std::min (std::max (index, 0) + 1, filteredCategories.size() - 1);
    selectCategory (next > 0 ? filteredCategories[next] : juce::String());
}

void PresetBrowserOverlay::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == &searchBox)
        buildFilteredData();
}

//==============================================================================
bool PresetBrowserOverlay::keyPressedOnPanel (const juce::KeyPress& key)
{
    // Returns true for each key it acts on, even when the action has no effect: Return with
    // nothing listed asks for row 0, which pickPreset rejects as out of range. Other keys return
    // false and stay unhandled here.
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey)
        navigatePreset (-1);
    else if (code == juce::KeyPress::downKey)
        navigatePreset (+1);
    else if (code == juce::KeyPress::leftKey)
        stepCategory (-1);
    else if (code == juce::KeyPress::rightKey)
        stepCategory (+1);
    else if (code == juce::KeyPress::returnKey)
        pickPreset (selectedPresetIndex >= 0 ? selectedPresetIndex : 0);  // as any search field: the first match
    else
        return false;

    return true;
}

void PresetBrowserOverlay::paint (juce::Graphics& g)
{
    ModalOverlay::paint (g);

    // Behind the category list, the preset list and the detail column.
    const auto p = getPanel().getBounds().toFloat();
    // The offsets repeat the column layout of resized: x = 20 for 200 pixels, 232 for 400, and 644
    // for the remaining 236 of a 900 pixel panel. A width changed there has to change here too, or
    // the backgrounds drift from the lists.
    g.setColour (Colours::surface.withAlpha ((juce::uint8) 0x4C));
    g.fillRoundedRectangle (p.getX() + 20.0f, p.getY() + 106.0f, 200.0f, p.getHeight() - 126.0f, 4.0f);
    g.fillRoundedRectangle (p.getX() + 232.0f, p.getY() + 106.0f, 400.0f, p.getHeight() - 126.0f, 4.0f);
    g.fillRoundedRectangle (p.getX() + 644.0f, p.getY() + 106.0f, p.getWidth() - 664.0f, p.getHeight() - 126.0f, 4.0f);
}

void PresetBrowserOverlay::resized()
{
    ModalOverlay::resized();

    // Each removeFrom call cuts its strip off the rectangle it is called on, so the order of these
    // lines is the layout. The detail column takes what is left after 200 + 12 + 400 + 12.
    auto area = getBodyArea();
    area.removeFromTop (4);
    searchBox.setBounds (area.removeFromTop (28));
    area.removeFromTop (8);

    categoryList.setBounds (area.removeFromLeft (200));
    area.removeFromLeft (12);
    presetList.setBounds (area.removeFromLeft (400));
    area.removeFromLeft (12);

    auto detail = area.reduced (8);
    detailNameLabel.setBounds (detail.removeFromTop (24));
    detail.removeFromTop (4);
    detailCategoryLabel.setBounds (detail.removeFromTop (18));
    detail.removeFromTop (8);

    // The button strip is cut from the bottom before the description gets its bounds, so the
    // description fills just the space between the labels and the buttons.
    auto buttons = detail.removeFromBottom (30);
    detail.removeFromBottom (8);
    detailDescription.setBounds (detail);
    previousButton.setBounds (buttons.removeFromLeft (50));
    buttons.removeFromLeft (10);
    nextButton.setBounds (buttons.removeFromLeft (50));
}
