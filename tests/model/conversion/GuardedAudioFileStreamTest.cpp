/*
 * Builds small AIFF and WAV files in memory, writes them to a temporary folder and opens them with
 * GuardedAudioFileStream::open. For AIFF, the bytes read back are compared with a copy whose MARK
 * and cate ids became JUNK, from each start position and in several read sizes. For WAV, the
 * question is only whether open returns a stream.
 */
#include "model/conversion/GuardedAudioFileStream.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    juce::MemoryBlock bytesOf (std::initializer_list<const char*> pieces)
    {
        juce::MemoryBlock data;

        for (const auto* piece : pieces)
            data.append (piece, std::strlen (piece));

        return data;
    }

    void appendBigEndian (juce::MemoryBlock& data, juce::uint32 value)
    {
        // The stored value is big-endian in memory on either kind of host, as AIFF sizes need, so
        // its four bytes can be appended as they lie.
        const auto stored = juce::ByteOrder::swapIfLittleEndian (value);
        data.append (&stored, 4);
    }

    /** An AIFF layout of a marker chunk, a chunk of its own and a category chunk, each of four
        bytes; the FORM size covers them all. */
    juce::MemoryBlock aiffWithMetadata()
    {
        juce::MemoryBlock data = bytesOf ({ "FORM" });
        // The size leaves out the FORM id and itself: 4 bytes of AIFF plus three chunks of 8
        // header and 4 data bytes make 40, in a block of 48.
        appendBigEndian (data, 4 + 3 * 12);
        data.append ("AIFF", 4);

        for (const auto* id : { "MARK", "note", "cate" })
        {
            data.append (id, 4);
            appendBigEndian (data, 4);
            data.append ("abcd", 4);
        }

        return data;
    }
}

// The stream must read every byte as the file holds it, but the ids of the chunks the reader
// mishandles, whatever pieces the reader asks for.
TEST (GuardedAudioFileStream, ReadsTheFileWithTheUncheckedAiffChunksAsJunkInAnyPieces)
{
    ScopedTempFolder temp;
    const auto original = aiffWithMetadata();
    const auto file = temp.getChildFile ("meta.aiff");
    ASSERT_TRUE (file.replaceWithData (original.getData(), original.getSize()));

    // The chunk ids lie at 12, 24 and 36; the note chunk at 24 must come through unchanged.
    auto expected = original;
    expected.copyFrom ("JUNK", 12, 4);   // the marker chunk
    expected.copyFrom ("JUNK", 36, 4);   // the category chunk

    // Sizes below, at and above the four bytes of an id, combined with each start, let an id be
    // split across reads or entered in its middle.
    for (int pieceSize = 1; pieceSize <= 9; ++pieceSize)
    {
        for (int start = 0; start < (int) original.getSize(); ++start)
        {
            SCOPED_TRACE (juce::String (pieceSize) + "-byte pieces from " + juce::String (start));
            const auto stream = GuardedAudioFileStream::open (file);
            ASSERT_NE (stream, nullptr);
            ASSERT_TRUE (stream->setPosition (start));

            juce::MemoryBlock read;
            char piece[16] = {};

            for (int got; (got = stream->read (piece, pieceSize)) > 0;)
                read.append (piece, (size_t) got);

            EXPECT_TRUE (stream->isExhausted());
            EXPECT_EQ (read, juce::MemoryBlock (expected.begin() + start, expected.getSize() - (size_t) start));
        }
    }
}

TEST (GuardedAudioFileStream, RefusesOnlyAWavFileWhoseChunkOtherThanTheSoundRunsPastItsEnd)
{
    ScopedTempFolder temp;

    const auto wav = [] (const char* id, juce::uint32 statedSize, size_t held)
    {
        juce::MemoryBlock data = bytesOf ({ "RIFF" });
        const auto riffSize = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (4 + 8 + held));
        data.append (&riffSize, 4);
        data.append ("WAVE", 4);
        data.append (id, 4);
        const auto size = juce::ByteOrder::swapIfBigEndian (statedSize);
        data.append (&size, 4);
        data.append (juce::MemoryBlock (held, true).getData(), held);
        return data;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool opens;
    };

    // With 8 bytes held the file is 28 long and the chunk's data starts at 20: a stated 8 stops
    // right at the end, a stated 9 one byte past it, which is tolerated for data alone.
    const Case cases[] = {
        { "a chunk within the file", wav ("smpl", 8, 8), true },
        { "a chunk past the file's end", wav ("smpl", 9, 8), false },
        { "sound data past the file's end", wav ("data", 9, 8), true },
        { "not a WAV file", bytesOf ({ "not audio at all" }), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.getChildFile ("file.wav");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        EXPECT_EQ (GuardedAudioFileStream::open (file) != nullptr, c.opens);
    }

    EXPECT_EQ (GuardedAudioFileStream::open (temp.getChildFile ("missing.wav")), nullptr);
}
