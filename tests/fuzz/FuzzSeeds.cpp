// Writes the fuzz targets' seed corpora with the project's own writers: saved plug-in states,
// groove files of factory grooves, the factory MIDI files and exported MIDI, and short WAV and AIFF
// recordings of a drum pattern. Small on purpose: a seed is where mutation starts, not a test.
//
// Usage: swingloom_fuzz_seeds <folder>  (run under scripts/with-temp-home.sh)

#include "BinaryData.h"
#include "model/conversion/MidiGrooveExtractor.h"
#include "model/editing/LiveGrooveEditor.h"
#include "model/library/GrooveFile.h"
#include "plugin/MidiExportFile.h"
#include "plugin/PulseWeaverAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <iostream>

namespace
{
    // An upper limit: writeGrooves stops earlier if fewer resources are built in.
    constexpr int factoryGroovesUsed = 3;

    // Ends the program with status 1, so callers need no error path of their own. It prints
    // through stdio, which still works after main has silenced std::cerr.
    void fail (const juce::String& what)
    {
        std::fprintf (stderr, "swingloom_fuzz_seeds: %s\n", what.toRawUTF8());
        std::exit (1);
    }

    // Creating a folder that already exists counts as success in JUCE, so every seed can ask for
    // its folder without checking first.
    void writeSeed (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& data)
    {
        if (! folder.createDirectory() || ! folder.getChildFile (name).replaceWithData (data.getData(), data.getSize()))
            fail ("cannot write " + folder.getChildFile (name).getFullPathName());
    }

    juce::MemoryBlock bytesOf (const juce::MidiFile& midi)
    {
        juce::MemoryBlock data;
        juce::MemoryOutputStream out (data, false);

        if (! midi.writeTo (out))
            fail ("cannot write a MIDI file");

        // The stream grows the block ahead of need. flush cuts it back to the bytes written, so no
        // spare bytes end up in the seed.
        out.flush();
        return data;
    }

    // One processor serves all the states, so each builds on the one before: the grouped block is
    // made in whichever groove was loaded last.
    void writeStates (const juce::File& folder)
    {
        PulseWeaverAudioProcessor processor;
        processor.setStateInformation (nullptr, 0);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        writeSeed (folder, "initial.state", state);

        const auto names = processor.getTemplateLibrary().getTemplateNames();

        for (int i = 0; i < juce::jmin (2, names.size()); ++i)
        {
            if (! processor.loadTemplate (names[i]))
                fail ("cannot load " + names[i]);

            processor.getStateInformation (state);
            writeSeed (folder, "template" + juce::String (i) + ".state", state);
        }

        // A positive result is taken as success; zero or less stops the program.
        if (processor.getLiveGrooveEditor()->createGroupedBlock ({ 4, 5, 6 }) <= 0)
            fail ("cannot make a grouped block");

        processor.getStateInformation (state);
        writeSeed (folder, "grouped-block.state", state);
    }

    /** Writes the first factory grooves as MIDI (as shipped and as exported) and as groove files. */
    void writeGrooves (const juce::File& midiFolder, const juce::File& grooveFolder)
    {
        // The extractor reads from a file, so each built-in MIDI file passes through this one,
        // which is overwritten in every round.
        const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("seed.mid");

        for (int i = 0; i < juce::jmin (factoryGroovesUsed, BinaryData::namedResourceListSize); ++i)
        {
            int size = 0;
            const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
            const juce::MemoryBlock midi (data, (size_t) size);
            writeSeed (midiFolder, "factory" + juce::String (i) + ".mid", midi);

            GrooveTemplate groove;
            groove.initDefaultPattern();
            // namedResourceList and originalFilenames run in parallel, so the same index gives the
            // resource and its file name.
            groove.setName (BinaryData::originalFilenames[i]);

            if (! scratch.replaceWithData (midi.getData(), midi.getSize())
                || ! MidiGrooveExtractor::extractHighResGroove (scratch, groove))
                fail (juce::String ("cannot extract ") + BinaryData::originalFilenames[i]);

            // Only the first groove gets a block, so the corpus has groove files with and without
            // one. The block spans steps 4 to 7 but leaves out 5, which makes its index list
            // differ from its range.
            if (i == 0)
            {
                auto block = GroupedBlock();
                block.id = 1;
                block.startStep = 4;
                block.endStep = 7;
                block.stepIndices = { 4, 6, 7 };
                groove.addGroupedBlock (block);
            }

            if (! GrooveFile::writeFactoryGroove (groove, grooveFolder.getChildFile ("factory" + juce::String (i) + ".xml")))
                fail ("cannot write a groove file");

            // The tempo differs per file: 96, 108 and 120 bpm for the first three.
            if (const auto exported = MidiExportFile::create (&groove, 96.0 + 12.0 * i))
                writeSeed (midiFolder, "exported" + juce::String (i) + ".mid", bytesOf (*exported));
            else
                fail ("cannot export a groove");
        }

        scratch.deleteFile();
    }

    /** One bar of sixteenths at 240 bpm: accented hits on the beats, softer ones between. */
    std::vector<float> drumBar (double sampleRate)
    {
        // In samples: at 8000 Hz this is 8000 * 60 / 240 / 4 = 500, so the bar has 8000 samples
        // and lasts one second.
        const auto sixteenth = sampleRate * 60.0 / 240.0 / 4.0;
        std::vector<float> samples ((size_t) (sixteenth * 16), 0.0f);
        // A fixed seed gives the same noise, and so the same recordings, on every run.
        juce::Random noise (16);

        for (int step = 0; step < 16; ++step)
        {
            const auto gain = step % 4 == 0 ? 0.9f : 0.35f;
            // Odd steps come a tenth of a sixteenth late, which gives the bar a swing: at 8000 Hz
            // step 1 starts at 500 + 50 = 550.
            const auto start = (size_t) (step * sixteenth + (step % 2) * sixteenth * 0.1);

            // Each hit is 20 ms of noise, moved from 0..1 to -1..1, that decays with a time
            // constant of 4 ms. At 8000 Hz that is 160 samples and a constant of 32, so the hit
            // has nearly died away where it is cut. The second condition keeps writes inside the
            // bar.
            for (size_t i = 0; i < (size_t) (sampleRate * 0.02) && start + i < samples.size(); ++i)
                samples[start + i] += gain * (noise.nextFloat() * 2.0f - 1.0f) * std::exp (-(float) i / (float) (sampleRate * 0.004));
        }

        return samples;
    }

    void writeAudio (const juce::File& file, juce::AudioFormat& format, double sampleRate, int channels, int bits)
    {
        const auto bar = drumBar (sampleRate);
        juce::AudioBuffer<float> buffer (channels, (int) bar.size());

        for (int channel = 0; channel < channels; ++channel)
            buffer.copyFrom (channel, 0, bar.data(), (int) bar.size());

        // JUCE opens an existing file for writing at its end, so an old recording would otherwise
        // stay in front of the new one.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (out.get(), sampleRate, (unsigned int) channels,
                                                                                 bits, {}, 0));

        if (writer == nullptr)
            fail ("cannot write " + file.getFullPathName());

        // The writer now owns the stream and deletes it, so out must let go or it would be deleted
        // twice. This waits until after the null check, because without a writer the stream is
        // still ours.
        out.release();

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
            fail ("cannot write " + file.getFullPathName());
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
        fail ("usage: swingloom_fuzz_seeds <folder>");

    // Lives until main returns, because the processor made in writeStates needs JUCE's message
    // manager.
    const juce::ScopedJuceInitialiser_GUI juce;

    // The extraction and the export trace what they do; the build log needs none of it.
    std::cout.rdbuf (nullptr);
    // A stream without a buffer drops what is written to it.
    std::cerr.rdbuf (nullptr);

    // getChildFile returns an absolute path as it is, so the argument may be absolute or relative
    // to the working directory.
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Everything already in the folder goes, so no seed of an earlier run is left. The argument
    // must name a folder kept for the seeds alone.
    root.deleteRecursively();

    writeStates (root.getChildFile ("state"));
    writeGrooves (root.getChildFile ("midi"), root.getChildFile ("groove-file"));

    const auto audio = root.getChildFile ("audio");
    // writeAudio does not create its folder, unlike writeSeed, so it has to exist first.
    audio.createDirectory();
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    // Low sample rates keep the files small: 8000 samples of 16 bits are about 16 KB. The three
    // differ in format, channels or bit depth, so they lead to different headers and sample
    // layouts.
    writeAudio (audio.getChildFile ("mono16.wav"), wav, 8000.0, 1, 16);
    writeAudio (audio.getChildFile ("stereo8.aiff"), aiff, 8000.0, 2, 8);
    writeAudio (audio.getChildFile ("mono24.aiff"), aiff, 11025.0, 1, 24);
    return 0;
}
