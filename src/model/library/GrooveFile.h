#pragma once

#include "model/groove/GrooveTemplate.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/** Groove files: one groove record as an XML document with the root "GroovePreset", version "2.0".
    The file carries the step grid's timings, velocities and note lengths, the size, the stored swing,
    depth and magnetism, the active steps and the grouped blocks; mutes, the unmodulated snapshot,
    the velocity pattern and the timing division are not stored (a groove read back is always in
    sixteenth-note division).

    Groove files come from anywhere, so reading one is bounded: oversized or deeply nested documents
    and documents with a DTD are refused before parsing, and every value read is brought into the
    range the editing engine keeps, except the stored velocity depth and beat magnetism: those are
    kept as read (any finite number), as nothing plays them and they are only written back. A file
    that cannot be read yields nothing; nothing throws.

    Stateless; any thread, as long as the caller owns the groove it fills or may read the groove it
    writes (the writer reads it value by value under the groove's own lock). */
class GrooveFile
{
public:
    /** The largest groove file read, in bytes: several times the largest groove written. */
    static constexpr juce::int64 maxFileBytes = 2 * 1024 * 1024;

    /** The deepest element nesting read; a groove file nests five levels. */
    static constexpr int maxNestingDepth = 32;

    /** Writes the groove as the factory installation stores it: "name" and "category" from the
        record, no "author", the record's own active-step count. Creates the parent folder first.
        The text goes to a temporary sibling that then replaces the file. False when it could not be
        written. */
    static bool writeFactoryGroove (const GrooveTemplate& groove, const juce::File& file);

    /** Writes the groove as a user save stores it: "name" and "category" as given (unchanged),
        "author" "User", and every step active. Otherwise as writeFactoryGroove. The caller chooses
        a file inside its preset folder (see PresetManager::makeSafeFileName). */
    static bool writeUserGroove (const GrooveTemplate& groove, const juce::String& name,
                                 const juce::String& category, const juce::File& file);

    /** Reads a groove file. The root's "name" and "category" win; without them the groove takes
        fallbackName and fallbackCategory. Null when the file is missing, a folder, too large, not
        well-formed or not a "GroovePreset" document. */
    static std::unique_ptr<GrooveTemplate> read (const juce::File& file,
                                                 const juce::String& fallbackName,
                                                 const juce::String& fallbackCategory);

    /** Parses any XML file within the bounds above; null when it is missing, a folder, too large,
        too deeply nested, declares a DTD or is not well-formed. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file);

    //==============================================================================
    // The two halves of read, for a reader that keeps what it parsed (GrooveFileCache).

    /** The whole file as parse reads it: nothing when it is missing, a folder, empty, larger than
        maxFileBytes or unreadable. */
    static std::optional<juce::MemoryBlock> readBytes (const juce::File& file);

    /** parse's document for bytes that readBytes gave. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& bytes);

    /** read's groove from a parsed document; null unless its root is a "GroovePreset". */
    static std::unique_ptr<GrooveTemplate> read (const juce::XmlElement& root,
                                                 const juce::String& fallbackName,
                                                 const juce::String& fallbackCategory);

    /** The root tag of a groove file; compared exactly. */
    static constexpr const char* rootTag = "GroovePreset";

private:
    struct Header;

    static bool write (const GrooveTemplate& groove, const Header& header, const juce::File& file);
};
