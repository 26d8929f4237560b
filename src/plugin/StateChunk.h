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
        magic, a length of 0 or less (read as signed), text that is not valid UTF-8 (up to its
        first zero byte, where it ends) or text that does not parse. A text longer than the bytes
        that follow the header is cut to them.

        The bytes come from a project that may be damaged or edited by hand, and the framework's
        XML parser is only safe and quick on text it was written for, so a text longer than
        maxTextBytes, or one whose markup is not bounded (see BoundedXml), is refused as
        unreadable without being parsed. */
    static std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

    /** The chunk's magic, "VC2!" read as a little-endian 32-bit number. */
    static constexpr juce::uint32 magic = 0x21324356;

    /** The longest text read, in bytes: about three times the largest state we write (some 700 kB
        for 2048 steps with a block on each). The parser interns every distinct attribute name in
        a global table at a cost that grows with the square of their number (10 MB of unique names
        take seconds); within this cap a crafted chunk costs a fraction of a second. */
    static constexpr int maxTextBytes = 2 * 1024 * 1024;

    /** Our own text nests two levels (root, grouped blocks); the bound leaves room for hand-edited
        children and keeps the parser's recursion far from any host thread's stack limit. */
    static constexpr int maxNestingDepth = 256;
};
