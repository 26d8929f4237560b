#include "editor/panel/UndoKeys.h"

namespace
{
    /** A letter key in either case: its code is the letter, or an 8-bit code that lowers to it. */
    bool isLetterKey (const juce::KeyPress& key, juce::juce_wchar letter)
    {
        const auto code = key.getKeyCode();
        return code == (int) letter
            || (code >= 0 && code <= 255 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == letter);
    }

    /** The keyboard modifiers are exactly these (mouse buttons do not count). */
    bool hasExactModifiers (const juce::KeyPress& key, int flags)
    {
        return (key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers) == flags;
    }
}

bool UndoKeys::isUndo (const juce::KeyPress& key)
{
    return isLetterKey (key, 'z') && hasExactModifiers (key, juce::ModifierKeys::commandModifier);
}

bool UndoKeys::isRedo (const juce::KeyPress& key)
{
    using Mods = juce::ModifierKeys;

    return (isLetterKey (key, 'z') && hasExactModifiers (key, Mods::commandModifier | Mods::shiftModifier))
        || (isLetterKey (key, 'y') && hasExactModifiers (key, Mods::commandModifier));
}
