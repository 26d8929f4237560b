/*
 * Checks how state XML is packed into a binary chunk and unpacked again: an eight-byte header of
 * magic and length, the text, then a closing zero. Well-formed chunks come from StateChunk::write,
 * while rawChunk and chunkFromText assemble bytes by hand so that header and text can disagree or
 * the text can be malformed. Both kinds go back through StateChunk::read, where a null result
 * means refusal. The tests share no state and can run in any order.
 */
#include "StateTestSupport.h"

#include "plugin/StateChunk.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
    using StateTests::chunkFromText;
    using StateTests::rawChunk;

    juce::MemoryBlock chunkOf (const juce::XmlElement& element)
    {
        juce::MemoryBlock chunk;
        StateChunk::write (element, chunk);
        return chunk;
    }

    // Passes exactly the block's own size, so a header that claims more than that must be caught
    // by the reader. The result is null when the chunk is refused.
    std::unique_ptr<juce::XmlElement> readChunk (const juce::MemoryBlock& chunk)
    {
        return StateChunk::read (chunk.getData(), (int) chunk.getSize());
    }

    // Builds a fresh, equal element on every call, so a test can write one copy and compare the
    // result with another. The first attribute holds &, quotes and angle brackets, which have to
    // be escaped in the text and restored on reading; the child shows that nesting survives too.
    juce::XmlElement sampleElement()
    {
        juce::XmlElement root ("PulseWeaverState");
        root.setAttribute ("selectedVelocityPattern", "Four & \"More\" <Hats>");
        root.setAttribute ("timingParadigm", 7);
        root.setAttribute ("swingAmount", 0.25);
        root.setAttribute ("currentTemplate", "Swing67");
        root.createNewChildElement ("GroupedBlock")->setAttribute ("stepIndices", "4,5,6");
        return root;
    }
}

TEST (StateChunk, WritesMagicLengthMultiLineTextAndClosingZero)
{
    const auto element = sampleElement();
    const auto chunk = chunkOf (element);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    const auto size = (int) chunk.getSize();

    // Header (4 + 4) and closing zero (1) take nine bytes, so anything larger holds some text.
    // This is an ASSERT because the lines below index into the bytes and subtract 9.
    ASSERT_GT (size, 9);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The length field counts the text alone, neither header nor closing zero: a 209-byte chunk
    // would store 200.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    // The framework's default text form: declaration, CR LF line ends, indented children.
    const auto text = juce::String::fromUTF8 (bytes + 8, size - 9);
    EXPECT_EQ (text, element.toString());
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PulseWeaverState "));
    EXPECT_TRUE (text.contains ("\r\n  <GroupedBlock stepIndices=\"4,5,6\"/>\r\n"));
    EXPECT_TRUE (text.endsWith ("</PulseWeaverState>\r\n"));
}

TEST (StateChunk, WrapsLongAttributeListsAt60Characters)
{
    juce::XmlElement root ("PulseWeaverState");

    for (int i = 0; i < 8; ++i)
        root.setAttribute ("stepVelocity_" + juce::String (i), 0.8);

    const auto chunk = chunkOf (root);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
    const auto lines = juce::StringArray::fromLines (text);

    // Unwrapped, the text would be a declaration, an empty line and one line for the element, with
    // at most an empty one after it. More than four lines therefore means that the attributes were
    // broken up.
    EXPECT_GT (lines.size(), 4);
    // Continuation lines start under the first attribute: "<", the 16 letters of the tag name and
    // a space make 18 columns.
    EXPECT_TRUE (text.contains ("\r\n                  stepVelocity_"));
}

TEST (StateChunk, ReplacesWhatTheBlockHeld)
{
    // 24 is the length of the phrase without its terminator. If write appended instead of
    // replacing, these bytes would still stand where the magic belongs.
    juce::MemoryBlock chunk ("stale bytes that must go", 24);
    StateChunk::write (sampleElement(), chunk);

    EXPECT_EQ (std::string (static_cast<const char*> (chunk.getData()), 4), "VC2!");
    EXPECT_TRUE (sampleElement().isEquivalentTo (readChunk (chunk).get(), false));
}

TEST (StateChunk, ReadsWhatItWrote)
{
    const auto element = sampleElement();
    const auto restored = readChunk (chunkOf (element));

    ASSERT_NE (restored, nullptr);
    // The false argument makes attribute order count, so a reordered list would fail as well.
    EXPECT_TRUE (element.isEquivalentTo (restored.get(), false));
    EXPECT_EQ (restored->getStringAttribute ("selectedVelocityPattern"), "Four & \"More\" <Hats>");
}

TEST (StateChunk, ReadsTheFrameworksSingleLineChunksToo)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (sampleElement(), chunk);
    const auto restored = readChunk (chunk);

    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (sampleElement().isEquivalentTo (restored.get(), false));
}

TEST (StateChunk, CutsATextLongerThanTheBytesAfterTheHeader)
{
    const std::string text = "<PulseWeaverState a=\"1\"/>";
    // The header claims 100000 bytes, but only the 25 of the text follow, with no closing zero.
    // The reader has to stop at the end of the block and still return the element.
    const auto restored = readChunk (rawChunk (StateChunk::magic, 100000, text));

    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getIntAttribute ("a"), 1);
}

TEST (StateChunk, RefusesBytesThatHoldNoElement)
{
    const std::string good = "<PulseWeaverState a=\"1\"/>";

    // Each row spoils one thing about the chunk, mostly around otherwise good text, so that a
    // refusal points at that rule. The "eight bytes" row is a bare header, and in the row with the
    // leading zero the text ends before it begins.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "nothing", {} },
        { "eight bytes", rawChunk (StateChunk::magic, 0, "") },
        { "another magic", rawChunk (0x21324357, (juce::int32) good.size(), good) },
        { "length zero", rawChunk (StateChunk::magic, 0, good) },
        { "negative length", rawChunk (StateChunk::magic, -5, good) },
        { "first text byte zero", rawChunk (StateChunk::magic, (juce::int32) good.size(), '\0' + good) },
        { "not XML", chunkFromText ("just some words") },
        { "cut inside the root", chunkFromText ("<PulseWeaverState a=\"1") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateChunk::read (c.bytes.getData(), (int) c.bytes.getSize()), nullptr) << c.what;

    // A null pointer has to be refused even when the size beside it claims 100 bytes.
    EXPECT_EQ (StateChunk::read (nullptr, 100), nullptr);
}

TEST (StateChunk, RefusesTextTheParserCannotTakeSafely)
{
    std::string deep;

    // The tags are left open, so each one lies a level deeper than the last: 300 levels below the
    // root.
    for (int i = 0; i < 300; ++i)
        deep += "<a>";

    // chunkFromText gives these rows a correct header and closing zero, so only the text can cause
    // the refusal. The overlong rows both spell "<": C0 BC carries the bits of 0x3C, which must be
    // written as one byte. When adding rows, mind that a hex escape swallows any hex digits after
    // it; split the literal if the next character is one.
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        // An entity that refers to itself sends the parser into endless recursion.
        { "document type", "<!DOCTYPE PulseWeaverState [<!ENTITY aaa \"&.aaa;\">]><PulseWeaverState x=\"&aaa;\"/>" },
        { "document type after a comment", "<!-- x --><!doctype PulseWeaverState><PulseWeaverState/>" },
        // The parser steps over the end of the text after an unfinished hex reference.
        { "hex reference at the end", "<PulseWeaverState a=\"&#x1F" },
        { "bare hex reference at the end", "<PulseWeaverState a=\"&#X" },
        { "eight hex digits at the end", "<PulseWeaverState a=\"&#x0000001F" },
        // The parser would skip to the next ";" wherever it is.
        { "reference without its semicolon", "<PulseWeaverState a=\"&#x123456789\"/>" },
        { "nesting beyond the bound", "<PulseWeaverState>" + deep },
        // The parser loops for ever on a processing instruction followed by text.
        { "a processing instruction followed by text", "<PulseWeaverState><?a?>x</PulseWeaverState>" },
        { "a processing instruction between children", "<PulseWeaverState><GroupedBlock/><?a b?>\n<GroupedBlock/></PulseWeaverState>" },
        // The parser steps over the end of its buffer after a broken UTF-8 sequence.
        { "an invalid byte in the text and the closing tag", "<S>\xff></\xff>" },
        { "an invalid byte in an attribute", "<PulseWeaverState a=\"\xfe\"/>" },
        { "a stray continuation byte", "<PulseWeaverState a=\"\x80\"/>" },
        { "a sequence cut by the end of the text", "<PulseWeaverState/>\xe2\x82" },
        { "a sequence cut by the next character", "<PulseWeaverState a=\"\xe2\x82x\"/>" },
        { "an overlong encoding", "<PulseWeaverState a=\"\xc0\xbc\"/>" },
        { "an overlong three-byte encoding", "<PulseWeaverState a=\"\xe0\x80\xbc\"/>" },
        { "a surrogate", "<PulseWeaverState a=\"\xed\xa0\x80\"/>" },
        { "a code point beyond U+10FFFF", "<PulseWeaverState a=\"\xf4\x90\x80\x80\"/>" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readChunk (chunkFromText (c.text)), nullptr) << c.what;
}

TEST (StateChunk, RefusesTheSmallestChunksThatBrokeTheParser)
{
    // The expected size is stated beside the bytes to pin each sample exactly. The first is 8
    // header bytes plus 9 of text, 17 in all, with no closing zero. The second has 43 characters
    // and a zero that its length field counts, so 8 + 44 = 52.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        size_t size;
    } cases[] = {
        // The parser read past its buffer.
        { "invalid UTF-8 without a closing zero", rawChunk (StateChunk::magic, 9, "<S>\xff></\xff>"), 17 },
        // The parser never returned.
        { "a processing instruction followed by text",
          rawChunk (StateChunk::magic, 44, std::string ("<PulseWeaverState><?a?>x</PulseWeaverState>") + '\0'), 52 },
    };

    for (const auto& c : cases)
    {
        ASSERT_EQ (c.bytes.getSize(), c.size) << c.what;
        EXPECT_EQ (StateChunk::read (c.bytes.getData(), (int) c.bytes.getSize()), nullptr) << c.what;
    }
}

TEST (StateChunk, AcceptsWhatOurWriterAndHandEditsProduce)
{
    std::string children;

    // A hundred siblings stay one level below the root, so a bound on nesting must not mistake
    // breadth for depth.
    for (int i = 0; i < 100; ++i)
        children += "<GroupedBlock stepIndices=\"" + std::to_string (i) + "\"></GroupedBlock>";

    // These are the permitted neighbours of the refused texts: finished references, valid
    // multi-byte characters up to U+10FFFF, and a processing instruction before the root. The last
    // row passes its length, 19 + 3 = 22, because a string built from the bare literal would stop
    // at the zero.
    const std::string cases[] = {
        sampleElement().toString().toStdString(),
        "<PulseWeaverState a=\"&#x1F;\" b=\"&#31;\" c=\"&amp;&lt;&gt;&quot;&apos;\"/>",
        "<PulseWeaverState>" + children + "</PulseWeaverState>",
        "<PulseWeaverState currentTemplate=\"Gr\xc3\xbc\xc3\x9f \xe2\x9c\x93 \xf0\x9d\x84\x9e \xf4\x8f\xbf\xbf\"/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?app setting?>\n<PulseWeaverState/>",
        // The text ends at its first zero byte, whatever follows.
        std::string ("<PulseWeaverState/>\0\xff\xfe", 22),
    };

    for (const auto& text : cases)
        EXPECT_NE (readChunk (chunkFromText (text)), nullptr) << text;
}

TEST (StateChunk, RefusesTextBeyondTheCapBeforeParsingIt)
{
    // Trailing spaces after the root bring the text to an exact size without changing the element.
    // textBytes must not be less than the text's size, or the unsigned subtraction wraps round.
    const auto padded = [] (std::string text, int textBytes)
    {
        return text + std::string ((size_t) textBytes - text.size(), ' ');
    };

    // The parser interns every distinct attribute name in one global table, at a cost that grows
    // with the square of their number: such a chunk must be refused, not parsed.
    std::string uniqueNames = "<PulseWeaverState";

    // Stopping 40 bytes short leaves room for the last attribute and the closing "/>". With a
    // five-digit number an attribute takes 29 bytes, so the text ends at least 10 below the cap
    // and can still be padded.
    for (int i = 0; (int) uniqueNames.size() < StateChunk::maxTextBytes - 40; ++i)
        uniqueNames += " uniqueAttributeName" + std::to_string (i) + "=\"1\"";

    uniqueNames += "/>";
    EXPECT_EQ (readChunk (chunkFromText (padded (uniqueNames, StateChunk::maxTextBytes + 1))), nullptr);

    // Exactly at the cap the text is accepted, and one byte more is refused above, so the limit is
    // inclusive.
    const auto atTheCap = padded (sampleElement().toString().toStdString(), StateChunk::maxTextBytes);
    EXPECT_NE (readChunk (chunkFromText (atTheCap)), nullptr);

    // A length field claiming more than the cap, over bytes within it, is cut to the bytes as ever.
    EXPECT_NE (readChunk (rawChunk (StateChunk::magic, StateChunk::maxTextBytes * 4, atTheCap)), nullptr);
}

TEST (StateChunk, SurvivesRandomBytesAfterAValidHeader)
{
    // The fixed seed gives the same 2000 texts on every run, so a crash or hang can be repeated.
    // The results are ignored, since either outcome of a read is allowed; returning at all is the
    // test.
    juce::Random random (20240611);

    for (int round = 0; round < 2000; ++round)
    {
        std::string text (1 + (size_t) random.nextInt (200), ' ');

        for (auto& c : text)
            c = (char) random.nextInt (256);

        // Mostly markup characters, so that the parser gets deep into the text.
        static const char markup[] = "<>/=\"'&#x;!-?[]aZ09 ";

        // About half of the characters are replaced. The array's size includes its terminator, so
        // 1 is taken off to keep that zero from being picked.
        for (auto& c : text)
            if (random.nextBool())
                c = markup[random.nextInt ((int) sizeof (markup) - 1)];

        // The length is correct but no closing zero follows, so the reader cannot rely on one to
        // find the end.
        const auto chunk = rawChunk (StateChunk::magic, (juce::int32) text.size(), text);
        readChunk (chunk);
    }
}
