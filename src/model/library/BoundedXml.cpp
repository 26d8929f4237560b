/*
 * Parses XML only after a scan of the raw text has found its markup within bounds. parse hands the
 * text to the JUCE parser when hasBoundedMarkup accepts it, and otherwise returns null. The scan
 * checks the UTF-8 first, then moves one index forward through the bytes, counting elements and
 * open levels, and stops at the first construct it refuses.
 */
#include "model/library/BoundedXml.h"

#include <string_view>

namespace
{
    /** The longest character reference or entity read ("&#x10FFFF;" and the like). */
    constexpr size_t maxEntityLength = 16;
}

std::unique_ptr<juce::XmlElement> BoundedXml::parse (const juce::String& text, int maxDepth)
{
    if (! hasBoundedMarkup (text, maxDepth))
        return nullptr;

    return juce::XmlDocument::parse (text);
}

bool BoundedXml::hasBoundedMarkup (const juce::String& text, int maxDepth)
{
    const std::string_view xml (text.toRawUTF8());
    const auto end = xml.size();

    // In valid UTF-8 the bytes of a multi-byte character are all 0x80 or above, so none can be
    // mistaken for the markup characters compared below.
    if (! isValidUtf8 (xml.data(), end))
        return false;

    size_t i = 0;
    int depth = 0;
    int elements = 0;

    const auto startsWith = [&] (std::string_view prefix) { return xml.substr (i, prefix.size()) == prefix; };

    const auto skipPast = [&] (std::string_view terminator)
    {
        const auto found = xml.find (terminator, i);

        if (found == std::string_view::npos)
            return false;

        i = found + terminator.size();
        return true;
    };

    const auto isShortEntity = [&] (size_t ampersand)
    {
        const auto semicolon = xml.find (';', ampersand);
        // The distance leaves out the semicolon itself: "&amp;" measures 4. A bare ampersand with
        // no semicolon near enough is refused too.
        return semicolon != std::string_view::npos
            && semicolon - ampersand <= maxEntityLength
            && xml.substr (ampersand, semicolon - ampersand).find ('<') == std::string_view::npos;
    };

    while (i < end)
    {
        if (xml[i] == '&')
        {
            if (! isShortEntity (i))
                return false;

            ++i;
            continue;
        }

        if (xml[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsWith ("<!--"))
        {
            // Stepping over the whole opener keeps the dashes of "<!-->" from serving as the
            // terminator as well.
            i += 4;

            if (! skipPast ("-->"))
                return false;

            continue;
        }

        if (startsWith ("<![CDATA["))
        {
            i += 9;

            if (! skipPast ("]]>"))
                return false;

            continue;
        }

        if (startsWith ("<?"))
        {
            // Processing instructions, the XML declaration among them, are accepted only before
            // the first element.
            if (elements > 0)
                return false;

            i += 2;

            if (! skipPast ("?>"))
                return false;

            continue;
        }

        // Comments and CDATA were handled above, so this refuses declarations such as DOCTYPE,
        // along with any entities they would define.
        if (startsWith ("<!"))
            return false;

        if (startsWith ("</"))
        {
            // Only the balance is tracked; tag names are not compared here.
            if (--depth < 0)
                return false;

            i += 2;

            if (! skipPast (">"))
                return false;

            continue;
        }

        // An opening tag: find its end outside quoted values.
        if (++elements > maxElements)
            return false;

        // The quote character that opened the current value, or 0 outside one: the '>' in a="x>y"
        // does not end the tag.
        char quote = 0;

        for (++i;; ++i)
        {
            if (i >= end)
                return false;

            const auto c = xml[i];

            if (c == '<')
                return false;

            if (c == '&' && ! isShortEntity (i))
                return false;

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }
        }

        const bool selfClosing = xml[i - 1] == '/';
        ++i;

        // A self-closing tag counts as an element but not as a level: with maxDepth 1, <a><b/></a>
        // passes and <a><b></b></a> does not.
        if (! selfClosing && ++depth > maxDepth)
            return false;
    }

    // An element left open fails. Empty text passes, leaving the result to the parser.
    return depth == 0;
}

bool BoundedXml::isValidUtf8 (const char* bytes, size_t count) noexcept
{
    const auto* data = reinterpret_cast<const unsigned char*> (bytes);
    size_t i = 0;

    while (i < count)
    {
        const auto lead = data[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // Leads 0x80..0xbf are continuation bytes, 0xc0 and 0xc1 could begin only overlong forms,
        // and those above 0xf4 exceed U+10FFFF.
        size_t length = 0;

        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
            length = 3;
        else if (lead >= 0xf0 && lead <= 0xf4)
            length = 4;
        else
            return false;

        // The second byte's range rules out overlong forms, surrogates and code points beyond
        // U+10FFFF.
        const unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;

        // The length test comes first, so a sequence cut short by the end is refused before its
        // absent bytes are read.
        if (count - i < length || data[i + 1] < low || data[i + 1] > high)
            return false;

        for (size_t k = 2; k < length; ++k)
            if ((data[i + k] & 0xc0) != 0x80)
                return false;

        i += length;
    }

    return true;
}
