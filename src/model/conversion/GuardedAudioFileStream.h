#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** An audio file opened for JUCE's WAV and AIFF readers, kept from what those readers mishandle.
    Their headers state chunk sizes and entry counts unchecked: JUCE 7's WAV reader allocates a
    metadata chunk at its stated size, and its AIFF reader also walks cue and comment lists at
    their stated counts and reads a category chunk past its end. A WAV file with a chunk other than
    the sound data running past the file's end is refused; an AIFF file's instrument, marker,
    comment and category chunks, which the import never needs, read as "JUNK" chunks the reader
    skips. Every other byte reads as it is in the file. Any thread; one reader at a time. */
class GuardedAudioFileStream final : public juce::InputStream
{
public:
    /** The file's stream, or nullptr when the file cannot be opened or is a WAV file it refuses. */
    static std::unique_ptr<GuardedAudioFileStream> open (const juce::File& audioFile);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    GuardedAudioFileStream (std::unique_ptr<juce::FileInputStream> file, std::vector<juce::int64> hiddenChunks);

    std::unique_ptr<juce::FileInputStream> file;
    std::vector<juce::int64> hiddenChunks; // file positions of the chunk ids that read as "JUNK"
};
