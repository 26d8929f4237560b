#include "model/conversion/GuardedAudioFileStream.h"

#include <algorithm>
#include <cstring>

namespace
{
    /** Whether every chunk of a WAV file that JUCE's reader walks, other than the sound data, lies
        within the file. The reader allocates a chunk at the size its header states and walks the
        entries the chunk claims to hold, so a damaged sampler chunk of a few bytes that claims a
        gigabyte takes minutes and gigabytes to refuse, before or after the sound data. The walk
        follows the reader's: from chunk to chunk up to the end the RIFF header states, past the
        sound data at the length an RF64 file's "ds64" chunk gives it. The sound data may claim more
        than the file holds (a recording cut short still plays up to its end); the walk, like the
        reader's, ends there. Other files pass. */
    bool hasChunksWithinFile (juce::FileInputStream& in)
    {
        char riff[4] = {}, wave[4] = {};

        if (! in.setPosition (0) || in.read (riff, 4) != 4)
            return true;

        const auto isRf64 = std::memcmp (riff, "RF64", 4) == 0;
        const auto riffEnd = (juce::int64) (juce::uint32) in.readInt() + 8;

        if (! (isRf64 || std::memcmp (riff, "RIFF", 4) == 0) || in.read (wave, 4) != 4 || std::memcmp (wave, "WAVE", 4) != 0)
            return true;

        const auto fileSize = in.getTotalLength();
        const auto withinFile = [fileSize] (juce::int64 statedEnd) { return statedEnd >= 0 && statedEnd <= fileSize; };
        auto walkEnd = ! isRf64 && withinFile (riffEnd) ? riffEnd : fileSize;
        juce::int64 rf64DataLength = 0;

        for (auto position = (juce::int64) 12; position < walkEnd && position + 8 <= fileSize;)
        {
            char id[4] = {};
            in.setPosition (position);

            if (in.read (id, 4) != 4)
                return true;

            auto size = (juce::int64) (juce::uint32) in.readInt();

            if (isRf64 && position == 12 && std::memcmp (id, "ds64", 4) == 0 && size >= 28)
            {
                const auto riffSize = in.readInt64();
                walkEnd = withinFile (riffSize) && riffSize + 8 <= fileSize ? riffSize + 8 : fileSize;
                rf64DataLength = in.readInt64();
            }
            else if (std::memcmp (id, "data", 4) == 0)
            {
                if (isRf64 && rf64DataLength > 0)
                    size = rf64DataLength;

                if (! withinFile (size) || position + 8 + size > fileSize)
                    return true;
            }
            else if (position + 8 + size > fileSize)
            {
                return false;
            }

            position += 8 + size + (size & 1);
        }

        return true;
    }

    /** The file positions of an AIFF file's chunks that JUCE's reader parses unchecked: an
        instrument chunk it allocates at its stated size, marker and comment lists it walks at their
        stated counts whatever the chunk holds (65,535 markers from 8 bytes take seconds), and a
        category chunk whose tags it reads past its end. The walk follows the reader's, from chunk
        to chunk up to the end the FORM header states. None for other files. */
    std::vector<juce::int64> findUncheckedAiffChunks (juce::FileInputStream& in)
    {
        char form[4] = {}, type[4] = {};

        if (! in.setPosition (0) || in.read (form, 4) != 4 || std::memcmp (form, "FORM", 4) != 0)
            return {};

        const auto formEnd = (juce::int64) in.readIntBigEndian() + 8;

        if (in.read (type, 4) != 4 || (std::memcmp (type, "AIFF", 4) != 0 && std::memcmp (type, "AIFC", 4) != 0))
            return {};

        const auto fileSize = in.getTotalLength();
        std::vector<juce::int64> unchecked;

        for (auto position = (juce::int64) 12; position < formEnd && position + 8 <= fileSize;)
        {
            char id[4] = {};
            in.setPosition (position);

            if (in.read (id, 4) != 4)
                break;

            const auto end = position + 8 + (juce::int64) (juce::uint32) in.readIntBigEndian();

            for (const auto* name : { "INST", "MARK", "COMT", "cate" })
                if (std::memcmp (id, name, 4) == 0)
                    unchecked.push_back (position);

            position = end + (end & 1);
        }

        return unchecked;
    }
}

std::unique_ptr<GuardedAudioFileStream> GuardedAudioFileStream::open (const juce::File& audioFile)
{
    auto file = std::make_unique<juce::FileInputStream> (audioFile);

    if (! file->openedOk() || ! hasChunksWithinFile (*file))
        return {};

    auto hidden = findUncheckedAiffChunks (*file);

    if (! file->setPosition (0))
        return {};

    return std::unique_ptr<GuardedAudioFileStream> (new GuardedAudioFileStream (std::move (file), std::move (hidden)));
}

GuardedAudioFileStream::GuardedAudioFileStream (std::unique_ptr<juce::FileInputStream> f, std::vector<juce::int64> hidden)
    : file (std::move (f)), hiddenChunks (std::move (hidden))
{
}

juce::int64 GuardedAudioFileStream::getTotalLength()
{
    return file->getTotalLength();
}

bool GuardedAudioFileStream::isExhausted()
{
    return file->isExhausted();
}

int GuardedAudioFileStream::read (void* destBuffer, int maxBytesToRead)
{
    const auto start = file->getPosition();
    const auto numRead = file->read (destBuffer, maxBytesToRead);
    auto* bytes = static_cast<char*> (destBuffer);

    for (const auto chunk : hiddenChunks)
        for (juce::int64 i = std::max (chunk, start); i < std::min (chunk + 4, start + numRead); ++i)
            bytes[i - start] = "JUNK"[i - chunk];

    return numRead;
}

juce::int64 GuardedAudioFileStream::getPosition()
{
    return file->getPosition();
}

bool GuardedAudioFileStream::setPosition (juce::int64 newPosition)
{
    return file->setPosition (newPosition);
}
