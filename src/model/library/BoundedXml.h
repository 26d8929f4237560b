#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** XML text from outside (groove files, host projects) parsed by the framework's parser only
    when the parser can take it safely: the parser recurses once per nested element, expands
    entities a DTD declares and, on some damaged references, reads past the end of the text.

    The caller bounds the text's length before it gets here (reading or decoding it costs too).

    Stateless; safe on any thread. */
class BoundedXml
{
public:
    /** The most elements accepted; our largest documents hold a few thousand. */
    static constexpr int maxElements = 1 << 16;

    /** The document's root element, or null when the markup is not bounded (see hasBoundedMarkup)
        or the text is not well-formed. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text, int maxDepth);

    /** Walks the markup of a document without building it, so that nothing the parser would
        recurse into too deeply, expand, read past or loop on is ever handed to it. Accepts elements
        with quoted attribute values, text, comments, CDATA sections and processing instructions
        before the root element; refuses text that is not valid UTF-8 (the parser steps over the
        end of the text after a broken sequence), a processing instruction once the root element
        has begun (the parser loops forever on one followed by text), declarations (a DTD could expand entities or name other files), a "<" inside a tag,
        an "&" that does not end in ";" within a few characters (the parser would skip to the next
        ";" wherever it is, closing tags included, or past the end of the text), unbalanced tags,
        nesting deeper than maxDepth and more than maxElements elements. */
    static bool hasBoundedMarkup (const juce::String& text, int maxDepth);

    /** Whether the bytes are well-formed UTF-8: no stray continuation or invalid lead byte, no
        truncated, overlong or surrogate sequence, nothing beyond U+10FFFF. A zero byte counts as
        a character like any other. */
    static bool isValidUtf8 (const char* bytes, size_t count) noexcept;
};
