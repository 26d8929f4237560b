#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The binary wrapping of the plug-in state: the magic "VC2!", the 32-bit little-endian length of
    the text, the XML text in UTF-8 and a closing zero byte. It is the framework's layout for XML
    state, but the text keeps the XML writer's default multi-line form (which the framework's own
    helper would flatten to one line).

    Stateless; safe on any thread. */
class StateChunk
{
public:
    /** Replaces the block's contents with the chunk holding the element as XML text. */
    static void write (const juce::XmlElement& element, juce::MemoryBlock& destination);

    /** The root element of a chunk, or null when the bytes hold none: fewer than 9 bytes, another
        magic, a length of 0 or less (read as signed), or text that does not parse. A text longer
        than the bytes that follow the header is cut to them.

        The bytes come from a project that may be damaged or edited by hand, and the framework's
        XML parser is only safe on text it was written for, so text it cannot take safely is
        refused as unreadable (see isSafeToParse). */
    static std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

    /** False for text on which the framework's parser could crash or read past the end:
        - a document type declaration: its entities can make the parser recurse without end;
        - a character reference "&#x" whose hex digits run into the end of the text: the parser
          steps over the terminating zero;
        - more than maxNestingBound characters '>' that do not close an empty tag: the parser
          recurses once per nested element and every element it opens ends its start tag with
          such a character, so their number bounds the depth (and the stack it costs). */
    static bool isSafeToParse (const juce::String& text);

    /** The chunk's magic, "VC2!" read as a little-endian 32-bit number. */
    static constexpr juce::uint32 magic = 0x21324356;

    /** Our own text holds three such characters (header, root, closing tag); the bound leaves room
        for hand-edited children written as start and end tag, and keeps the parser's recursion
        far from any host thread's stack limit. */
    static constexpr int maxNestingBound = 256;
};
