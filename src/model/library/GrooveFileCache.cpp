/*
 * Both public calls take the lock and go through findCurrent, which reads the file's bytes and
 * hands back an entry whose document matches them. One shares that document; the other keeps a
 * groove built from it and gives out copies. Entry pointers must not leave the lock, as a later
 * call may overwrite or erase the entry.
 */
#include "model/library/GrooveFileCache.h"

#include "model/library/GrooveFile.h"

std::shared_ptr<const juce::XmlElement> GrooveFileCache::parse (const juce::File& file)
{
    const juce::ScopedLock sl (lock);
    const auto* entry = findCurrent (file);
    return entry != nullptr ? entry->document : nullptr;
}

std::unique_ptr<GrooveTemplate> GrooveFileCache::read (const juce::File& file,
                                                       const juce::String& fallbackName,
                                                       const juce::String& fallbackCategory)
{
    const juce::ScopedLock sl (lock);
    auto* entry = findCurrent (file);

    if (entry == nullptr || entry->document == nullptr)
        return nullptr;

    // The fallbacks only name a groove whose document names none, but they are part of what
    // was read.
    if (entry->groove == nullptr || entry->grooveFallbackName != fallbackName
        || entry->grooveFallbackCategory != fallbackCategory)
    {
        entry->groove = GrooveFile::read (*entry->document, fallbackName, fallbackCategory);
        entry->grooveFallbackName = fallbackName;
        entry->grooveFallbackCategory = fallbackCategory;
    }

    return entry->groove != nullptr ? entry->groove->clone() : nullptr;
}

GrooveFileCache::Entry* GrooveFileCache::findCurrent (const juce::File& file)
{
    const auto path = file.getFullPathName();
    auto bytes = GrooveFile::readBytes (file);

    if (! bytes.has_value())
    {
        entries.erase (path);
        return nullptr;
    }

    // A null document counts as current too, so a malformed file is not parsed again until its
    // bytes change.
    if (const auto found = entries.find (path); found != entries.end() && found->second.bytes == *bytes)
        return &found->second;

    std::shared_ptr<const juce::XmlElement> document = GrooveFile::parse (*bytes);
    auto& entry = entries[path];
    // Replacing the whole entry also drops the groove built from the old document.
    entry = Entry { std::move (*bytes), std::move (document), nullptr, {}, {} };
    return &entry;
}
