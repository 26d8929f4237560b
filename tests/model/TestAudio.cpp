/*
 * Builds test signals from timed hits and writes channels of samples to audio files. repeatBar
 * turns a bar of sixteenths into hits in seconds, render mixes a click or a noise burst into mono
 * where startSample puts a hit, and write encodes channels in the format the file's extension
 * names. Nothing is kept between calls, and a failed write is recorded as a test failure while the
 * file is still returned.
 */
#include "model/TestAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <gtest/gtest.h>

namespace TestAudio
{

juce::int64 startSample (const Hit& hit, double sampleRate)
{
    return std::llround (hit.seconds * sampleRate);
}

std::vector<Hit> repeatBar (const std::vector<Note>& bar, double tempo, int numBars, double startSeconds)
{
    // A quarter of a beat: 0.125 s at 120 beats per minute. Step 6 of the second bar, late by
    // 0.25, then lies (16 + 6 + 0.25) * 0.125 = 2.78125 s after startSeconds.
    const auto sixteenth = 15.0 / tempo;
    std::vector<Hit> hits;

    for (int b = 0; b < numBars; ++b)
        for (const auto& note : bar)
            hits.push_back ({ startSeconds + (b * 16 + note.step + note.offset) * sixteenth, note.gain });

    return hits;
}

std::vector<float> render (const std::vector<Hit>& hits, Sound sound, double sampleRate,
                           double lengthSeconds, float noiseLevel)
{
    std::vector<float> out ((size_t) std::llround (lengthSeconds * sampleRate), 0.0f);
    // The fixed seed makes renders repeatable. The hiss draws from this generator before the drum
    // bursts do, so switching it on changes the bursts too.
    juce::Random random (1234);

    const auto noise = [&random] { return random.nextFloat() * 2.0f - 1.0f; };

    // Uniform noise in -1..1 has an RMS of 1 / sqrt 3.
    if (noiseLevel > 0.0f)
        for (auto& x : out)
            x = noise() * noiseLevel * std::sqrt (3.0f);

    // Five time constants of the click's decay and eight of the drum's, so the cut falls where
    // little is left.
    const auto soundLength = (size_t) (sampleRate * (sound == Sound::click ? 0.01 : 0.08));

    for (const auto& hit : hits)
    {
        const auto start = (size_t) startSample (hit, sampleRate);

        // A sound is cut at the end of the signal, and a hit starting beyond it draws nothing.
        for (size_t i = 0; i < soundLength && start + i < out.size(); ++i)
        {
            const auto t = (double) i / sampleRate;
            const auto x = sound == Sound::click
                               ? std::sin (juce::MathConstants<double>::twoPi * 3000.0 * t) * std::exp (-t / 0.002)
                               : noise() * std::exp (-t / 0.01);
            // Adds to what is there, so overlapping hits and hiss sum and may exceed 1.
            out[start + i] += hit.gain * (float) x;
        }
    }

    return out;
}

namespace
{
    /** A writer that owns the stream when it could be made; the stream is left alone otherwise. */
    std::unique_ptr<juce::AudioFormatWriter> createWriter (juce::AudioFormat& format, std::unique_ptr<juce::OutputStream>& stream,
                                                           double sampleRate, int numChannels, int bitsPerSample)
    {
       #if JUCE_MAJOR_VERSION > 8 || (JUCE_MAJOR_VERSION == 8 && (JUCE_MINOR_VERSION > 0 || JUCE_BUILDNUMBER >= 7))
        // Newer JUCE deprecates the call with loose values in favour of the options, and moves the
        // stream into the writer itself.
        return format.createWriterFor (stream, juce::AudioFormatWriterOptions{}.withSampleRate (sampleRate)
                                                                               .withNumChannels (numChannels)
                                                                               .withBitsPerSample (bitsPerSample));
       #else
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                                                 bitsPerSample, {}, 0));
        // Releasing only on success keeps one owner: a failed call leaves the stream to the
        // caller's pointer.
        if (writer != nullptr)
            stream.release(); // the writer owns it now

        return writer;
       #endif
    }
}

juce::File write (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate,
                 int bitsPerSample)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());

    // JUCE's output stream appends to an existing file, so the old one has to go first.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (format != nullptr && stream != nullptr)
        writer = createWriter (*format, stream, sampleRate, (int) channels.size(), bitsPerSample);

    if (writer == nullptr)
    {
        ADD_FAILURE() << "cannot write " << file.getFullPathName();
        return file;
    }

    std::vector<const float*> pointers;

    for (const auto& channel : channels)
        pointers.push_back (channel.data());

    // The first channel's length is used for the others, which must not be shorter.
    const auto numSamples = channels.empty() ? 0 : (int) channels.front().size();
    EXPECT_TRUE (writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), numSamples));
    // The writer is destroyed on return, which completes the file before the caller opens it.
    return file;
}

} // namespace TestAudio
