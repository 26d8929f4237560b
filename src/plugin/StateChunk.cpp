#include "plugin/StateChunk.h"

#include "model/library/BoundedXml.h"

#include <cstring>
#include <optional>

namespace
{
    constexpr int headerSize = 8;

    /** The text up to its first zero byte, or nothing when that is not valid UTF-8: the parser
        steps over the end of its buffer after a broken sequence, so no such text may reach it. */
    std::optional<juce::String> decodeUtf8 (const char* bytes, int count)
    {
        const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, (size_t) count));
        const auto length = zero != nullptr ? (size_t) (zero - bytes) : (size_t) count;

        if (! BoundedXml::isValidUtf8 (bytes, length))
            return std::nullopt;

        return juce::String::fromUTF8 (bytes, (int) length);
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

    const auto text = decodeUtf8 (bytes + headerSize, textBytes);

    if (! text.has_value())
        return {};

    return BoundedXml::parse (*text, maxNestingDepth);
}
