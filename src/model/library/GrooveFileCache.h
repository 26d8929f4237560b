#pragma once

#include "model/groove/GrooveTemplate.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

/** Groove files as GrooveFile parses and reads them, kept so that the instances a host builds one
    after another do not parse the same factory grooves again. Share one through a
    juce::SharedResourcePointer: it lives while any holder does.

    Every call reads the file's bytes afresh and parses them again only when they differ from the
    bytes last read under that path, so an edited, replaced or removed file reads exactly as it
    would without the cache.

    Thread-safe: any thread (one lock around every call, parsing included). */
class GrooveFileCache
{
public:
    GrooveFileCache() = default;

    /** GrooveFile::parse (file), shared and read-only. */
    std::shared_ptr<const juce::XmlElement> parse (const juce::File& file);

    /** GrooveFile::read (file, fallbackName, fallbackCategory), as a groove of the caller's own. */
    std::unique_ptr<GrooveTemplate> read (const juce::File& file,
                                          const juce::String& fallbackName,
                                          const juce::String& fallbackCategory);

private:
    struct Entry
    {
        juce::MemoryBlock bytes;
        std::shared_ptr<const juce::XmlElement> document;   // null: not a document GrooveFile reads
        std::unique_ptr<GrooveTemplate> groove;             // the last read, null before the first
        juce::String grooveFallbackName, grooveFallbackCategory;
    };

    /** The entry for the file's bytes as they are now; null when the file cannot be read.
        Caller holds lock. */
    Entry* findCurrent (const juce::File& file);

    juce::CriticalSection lock;
    std::map<juce::String, Entry> entries;  // by full path; guarded by lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveFileCache)
};
