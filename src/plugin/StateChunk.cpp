#include "plugin/StateChunk.h"

#include "model/library/BoundedXml.h"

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

    const auto textBytes = juce::jmin (textLength, sizeInBytes - headerSize);

    if (textBytes > maxTextBytes)
        return {};

    return BoundedXml::parse (decodeUtf8 (bytes + headerSize, textBytes), maxNestingDepth);
}
