#include "plugin/StateChunk.h"

#include <cstring>

namespace
{
    constexpr int headerSize = 8;

    /** Decodes the bytes as UTF-8. The decoder may look up to three bytes past a sequence that
        claims more bytes than remain, so it works on a copy closed by zero bytes. */
    juce::String decodeUtf8 (const char* bytes, int count)
    {
        if (count <= 0 || bytes[0] == 0)
            return {};

        juce::MemoryBlock padded (bytes, (size_t) count);
        padded.append ("\0\0\0\0", 4);

        const auto* start = static_cast<const char*> (padded.getData());
        return juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + count));
    }

    bool startsWithIgnoringCase (juce::String::CharPointerType text, const char* prefix)
    {
        return text.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
    }

    /** True when a "&#x" at text runs through at most eight hex digits into the end of the text. */
    bool hexReferenceRunsOff (juce::String::CharPointerType text)
    {
        if (! startsWithIgnoringCase (text, "&#x"))
            return false;

        text += 3;

        for (int digits = 0; digits <= 8; ++digits, ++text)
        {
            if (*text == 0)
                return true;

            if (juce::CharacterFunctions::getHexDigitValue (*text) < 0)
                return false;
        }

        return false;
    }
}

void StateChunk::write (const juce::XmlElement& element, juce::MemoryBlock& destination)
{
    destination.reset();

    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt ((int) magic);
        out.writeInt (0);
        element.writeTo (out, juce::XmlElement::TextFormat());
        out.writeByte (0);
    }

    // The length counts neither the header nor the closing zero.
    const auto textLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) destination.getSize() - (headerSize + 1));
    destination.copyFrom (&textLength, 4, sizeof (textLength));
}

std::unique_ptr<juce::XmlElement> StateChunk::read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const auto textLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (textLength <= 0)
        return {};

    const auto text = decodeUtf8 (bytes + headerSize, juce::jmin (textLength, sizeInBytes - headerSize));

    if (! isSafeToParse (text))
        return {};

    return juce::parseXML (text);
}

bool StateChunk::isSafeToParse (const juce::String& text)
{
    auto openingEnds = 0;
    juce::juce_wchar previous = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '<' && startsWithIgnoringCase (p, "<!DOCTYPE"))
            return false;

        if (c == '&' && hexReferenceRunsOff (p))
            return false;

        if (c == '>' && previous != '/' && ++openingEnds > maxNestingBound)
            return false;

        previous = c;
    }

    return true;
}
