/*
 * Builds drum loops whose hit times are known exactly, for tests to measure against. A kit comes
 * either from the synthesis functions or from a Hydrogen folder on disk, and both routes pass
 * their sounds through normalise(), so a hit's level can serve directly as its gain. render()
 * takes a one-shot from the kit for each hit, adds it into the loop at its computed time and
 * records that time beside the audio. The synthesis uses fixed random seeds, so the synthesized
 * kit is the same on each run.
 */
#include "model/DrumLoops.h"

#include "model/TestAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace DrumLoops
{

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr int stepsPerBar = 16;

    // The enum's value is the index into the kit's array of three layer lists, so a new voice
    // needs that array to grow with it.
    size_t indexOf (Voice voice) { return (size_t) voice; }

    /** Scales the sound so that its peak is 1; silence stays silence. */
    void normalise (std::vector<float>& samples)
    {
        auto peak = 0.0f;

        for (auto x : samples)
            peak = std::max (peak, std::abs (x));

        // Dividing by a zero peak would turn silence into NaN.
        if (peak > 0.0f)
            for (auto& x : samples)
                x /= peak;
    }

    // Calls at() once per sample in rising time from 0. The sounds below rely on that order,
    // because they carry a phase, a random generator or previous samples from one call to the
    // next.
    OneShot synthesize (double sampleRate, double lengthSeconds, const std::function<double (double)>& at)
    {
        OneShot shot { std::vector<float> ((size_t) std::llround (lengthSeconds * sampleRate)), sampleRate };

        for (size_t i = 0; i < shot.samples.size(); ++i)
            shot.samples[i] = (float) at ((double) i / sampleRate);

        normalise (shot.samples);
        return shot;
    }

    /** A kick of falling pitch: 160 Hz at the attack, within a hertz or two of 50 Hz after 50 ms.
        It starts at the top of its wave, the click that gives a kick its attack. */
    OneShot synthesizedKick (double sampleRate)
    {
        constexpr double length = 0.3, pitchFall = 0.012;
        auto phase = juce::MathConstants<double>::halfPi;
        auto last = 0.0;

        return synthesize (sampleRate, length, [&] (double t)
        {
            const auto frequency = 50.0 + 110.0 * std::exp (-t / pitchFall);
            // The phase is summed step by step because the frequency changes: a sine of frequency
            // times t would jump in pitch as the frequency falls. The first call has t equal to
            // last, so the sound starts at sin (pi / 2) = 1.
            phase += twoPi * frequency * (t - last);
            last = t;
            // Stays at 1 until the last 20 ms, then falls in a straight line towards 0, so the end
            // doesn't click. At t = 0.29 it is 0.5.
            const auto fadeOut = std::min (1.0, (length - t) / 0.02);
            return std::sin (phase) * std::exp (-t / 0.09) * fadeOut;
        });
    }

    OneShot synthesizedSnare (double sampleRate)
    {
        constexpr double length = 0.25;
        // The fixed seed gives the same noise on each run.
        juce::Random random (190);

        return synthesize (sampleRate, length, [&] (double t)
        {
            const auto noise = random.nextDouble() * 2.0 - 1.0;
            const auto fadeOut = std::min (1.0, (length - t) / 0.02);
            // The noise dies away faster (45 ms) than the tone (80 ms), so the end of the sound is
            // mostly the 190 Hz tone.
            return (0.7 * noise * std::exp (-t / 0.045) + 0.6 * std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.08)) * fadeOut;
        });
    }

    /** Noise through two first differences, which leaves mostly what lies above some kilohertz. */
    OneShot synthesizedHat (double sampleRate)
    {
        constexpr double length = 0.06;
        juce::Random random (7000);
        auto previous = 0.0, previousDifference = 0.0;

        return synthesize (sampleRate, length, [&] (double t)
        {
            const auto noise = random.nextDouble() * 2.0 - 1.0;
            const auto difference = noise - previous;
            // Amounts to noise[n] - 2 * noise[n-1] + noise[n-2], which cancels anything that
            // changes slowly from sample to sample.
            const auto highPassed = difference - previousDifference;
            previous = noise;
            previousDifference = difference;
            // Needs no fade-out: at 60 ms the decay has already reached exp (-5), below a
            // hundredth.
            return highPassed * std::exp (-t / 0.012);
        });
    }

    //==============================================================================
    const juce::File drumkitsFolder { "/usr/share/hydrogen/data/drumkits" };

    /** The file's channels mixed to one, from its attack on, normalised; empty when it cannot be
        read. The attack is where the sound first reaches a tenth of its peak: some recordings
        start with a few milliseconds of bleed from the other microphones, far below the hit,
        and a hit placed on the grid is heard where its attack is. */
    std::optional<OneShot> readOneShot (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        // The upper limit, ten seconds at 48 kHz, also keeps the casts to int below in range.
        if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > 10 * 48000)
            return std::nullopt;

        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);

        std::vector<float> mono ((size_t) buffer.getNumSamples(), 0.0f);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (size_t i = 0; i < mono.size(); ++i)
                mono[i] += buffer.getSample (c, (int) i) / (float) buffer.getNumChannels();

        // Must come before the search for the attack: the threshold of 0.1 is a tenth of the peak
        // only once the peak is 1.
        normalise (mono);
        const auto attack = std::find_if (mono.begin(), mono.end(), [] (float x) { return std::abs (x) >= 0.1f; });

        // A silent mix stays at zero through normalise(), so no sample reaches the threshold.
        if (attack == mono.end())
            return std::nullopt;

        // What is cut off lies below 0.1, so the peak is still in the sound and still 1.
        return OneShot { std::vector<float> (attack, mono.end()), reader->sampleRate };
    }

    // Matches by parts of the name, whatever its case. A hat passes as "closed", or as a name with
    // "hat" and the separate word "cl": "HiHat Cl" matches, while "HiHat Clap" does not.
    bool playsVoice (const juce::String& instrumentName, Voice voice)
    {
        const auto name = instrumentName.toLowerCase();

        switch (voice)
        {
            case Voice::kick:  return name.contains ("kick") || name.contains ("bassdrum") || name.contains ("bass drum");
            case Voice::snare: return name.contains ("snare") && ! name.contains ("rim") && ! name.contains ("roll");
            case Voice::hat:   return name.contains ("closed")
                                    || (name.contains ("hat") && juce::StringArray::fromTokens (name, false).contains ("cl"));
        }

        return false;
    }

    // Searches at any depth, so layers nested inside other elements are found too, in document
    // order. It doesn't look inside a layer.
    void collectLayers (const juce::XmlElement& element, std::vector<const juce::XmlElement*>& found)
    {
        for (auto* child : element.getChildIterator())
        {
            if (child->hasTagName ("layer"))
                found.push_back (child);
            else
                collectLayers (*child, found);
        }
    }

    /** Adds the instrument's layers to the kit (or its one sample, in the kits that predate layers). */
    bool addInstrument (Kit& kit, Voice voice, const juce::XmlElement& instrument, const juce::File& folder)
    {
        std::vector<const juce::XmlElement*> layerElements;
        collectLayers (instrument, layerElements);

        std::vector<std::pair<float, juce::String>> layers;

        // A layer without a max counts as reaching full level; one without a filename gets an
        // empty name, which the loop below skips.
        for (const auto* layer : layerElements)
            layers.emplace_back ((float) layer->getChildElementAllSubText ("max", "1").getDoubleValue(),
                                 layer->getChildElementAllSubText ("filename", {}));

        if (layers.empty())
            layers.emplace_back (1.0f, instrument.getChildElementAllSubText ("filename", {}));

        // Kit::sample() takes the first layer that reaches the level, so layers listed as 1.0, 0.5
        // must be added as 0.5, 1.0, or the first would answer for all levels.
        std::sort (layers.begin(), layers.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        auto added = false;

        for (const auto& [upTo, fileName] : layers)
        {
            if (fileName.isEmpty())
                continue;

            // A layer that can't be read is left out, and the next louder one then covers its
            // range. One readable layer is enough for the instrument to count as added.
            if (auto shot = readOneShot (folder.getChildFile (fileName)))
            {
                kit.addLayer (voice, upTo, std::move (*shot));
                added = true;
            }
        }

        return added;
    }

    bool isElectronic (const juce::String& kitName)
    {
        return juce::StringArray { "TR808EmulationKit", "HardElectro1", "ElectricEmpireKit" }.contains (kitName);
    }

    /** The one-shot's value at a time (seconds from its start), by linear interpolation. */
    float valueAt (const OneShot& shot, double seconds)
    {
        const auto position = seconds * shot.sampleRate;

        // The interpolation reads the sample after the position too, so the last position that
        // sounds lies just before the final sample. With 10 samples, 8.5 blends samples 8 and 9,
        // while 9.0 gives silence.
        if (position < 0.0 || position + 1.0 >= (double) shot.samples.size())
            return 0.0f;

        const auto index = (size_t) position;

        const auto fraction = (float) (position - (double) index);
        return shot.samples[index] + fraction * (shot.samples[index + 1] - shot.samples[index]);
    }
}

//==============================================================================
Kit::Kit (juce::String name, bool isAcousticKit) : kitName (std::move (name)), acoustic (isAcousticKit) {}

// Appends without sorting, so the order of the calls is the order in which sample() searches.
void Kit::addLayer (Voice voice, float upToLevel, OneShot sound)
{
    layers[indexOf (voice)].push_back ({ upToLevel, std::move (sound) });
}

// The voice needs at least one layer. With layers up to 0.3, 0.7 and 1.0, level 0.5 gets the
// second. The reference points into the kit, so it lasts no longer than the kit and may dangle
// after another addLayer() for the voice.
const OneShot& Kit::sample (Voice voice, float level) const
{
    const auto& voiceLayers = layers[indexOf (voice)];
    jassert (! voiceLayers.empty());

    for (const auto& layer : voiceLayers)
        if (level <= layer.upToLevel)
            return layer.sound;

    // A level above the highest limit gets the loudest layer.
    return voiceLayers.back().sound;
}

Kit synthesizedKit()
{
    constexpr double rate = 48000.0;
    Kit kit ("Synthesized", false);
    kit.addLayer (Voice::kick, 1.0f, synthesizedKick (rate));
    kit.addLayer (Voice::snare, 1.0f, synthesizedSnare (rate));
    kit.addLayer (Voice::hat, 1.0f, synthesizedHat (rate));
    return kit;
}

// All or nothing: the kit is returned once each of the three voices has a readable sound.
std::optional<Kit> recordedKit (const juce::String& hydrogenKitName)
{
    const auto folder = drumkitsFolder.getChildFile (hydrogenKitName);
    const auto description = juce::XmlDocument::parse (folder.getChildFile ("drumkit.xml"));

    if (description == nullptr)
        return std::nullopt;

    Kit kit (hydrogenKitName, ! isElectronic (hydrogenKitName));
    const auto* instruments = description->getChildByName ("instrumentList");

    for (auto voice : { Voice::kick, Voice::snare, Voice::hat })
    {
        const juce::XmlElement* chosen = nullptr;

        // The first matching instrument in the file is taken. If none of its sounds can be read,
        // later matches are not tried and the kit is given up.
        if (instruments != nullptr)
            for (auto* instrument : instruments->getChildWithTagNameIterator ("instrument"))
                if (chosen == nullptr && playsVoice (instrument->getChildElementAllSubText ("name", {}), voice))
                    chosen = instrument;

        if (chosen == nullptr || ! addInstrument (kit, voice, *chosen, folder))
            return std::nullopt;
    }

    return kit;
}

std::vector<Hit> backbeatBar (double swing, bool withGhostSnare)
{
    constexpr float accent = 0.9f, hat = 0.5f;

    std::vector<Hit> bar {
        { Voice::kick, 0, 0.0, accent },  { Voice::hat, 2, swing, hat },
        { Voice::snare, 4, 0.0, accent }, { Voice::hat, 6, swing, hat },
        { Voice::kick, 8, 0.0, accent },  { Voice::hat, 10, swing, hat },
        { Voice::snare, 12, 0.0, accent }, { Voice::hat, 14, swing, hat },
    };

    // At 0.9 / 3 = 0.3, and with no offset, so swing doesn't move it. It is appended after the hat
    // on 14, which leaves the bar out of time order.
    if (withGhostSnare)
        bar.push_back ({ Voice::snare, 7, 0.0, accent / 3.0f });

    return bar;
}

Loop render (const LoopRecipe& recipe)
{
    jassert (recipe.kit != nullptr);

    // A quarter note lasts 60 / tempo seconds, a sixteenth a fourth of that: 0.125 s at 120. The
    // tempo must not be 0.
    const auto sixteenth = 15.0 / recipe.tempo;
    const auto lengthSeconds = recipe.leadInSeconds + recipe.numBars * stepsPerBar * sixteenth + recipe.tailSeconds;
    // A negative tail longer than the rest would give a negative length, which becomes an empty
    // loop.
    Loop loop { std::vector<float> ((size_t) std::max<juce::int64> (0, std::llround (lengthSeconds * recipe.sampleRate))),
                recipe.sampleRate, sixteenth, {} };

    for (int b = 0; b < recipe.numBars; ++b)
    {
        for (const auto& hit : recipe.bar)
        {
            // In sixteenths from the first downbeat: in the second bar (b = 1), sixteenth 6 with
            // offset 0.5 is at 22.5.
            const auto position = b * stepsPerBar + hit.sixteenth + hit.offset;
            const auto start = recipe.leadInSeconds + position * sixteenth;
            const auto& shot = recipe.kit->sample (hit.voice, hit.level);
            // Rounds up to the first sample at or after the hit, so nothing sounds early;
            // valueAt() accounts for the remaining fraction of a sample. A hit before the loop's
            // start begins at sample 0 with its opening cut off.
            const auto first = (size_t) std::max (0.0, std::ceil (start * recipe.sampleRate));

            // A hit beyond a shortened end is not heard, so it must not be listed as expected
            // either.
            if (first >= loop.samples.size())
                continue;

            loop.expectedSixteenths.push_back (position);
            // The one-shot's length converted to the loop's rate, plus one sample for the
            // rounding; valueAt() gives 0 past the sound's end.
            const auto last = std::min (loop.samples.size(),
                                        first + (size_t) std::ceil ((double) shot.samples.size() / shot.sampleRate * recipe.sampleRate) + 1);

            for (auto i = first; i < last; ++i)
                loop.samples[i] += hit.level * valueAt (shot, (double) i / recipe.sampleRate - start);
        }
    }

    // The bar may list hits out of time order, as the ghost snare does, and offsets can reorder
    // neighbours.
    std::sort (loop.expectedSixteenths.begin(), loop.expectedSixteenths.end());

    auto peak = 0.0f;

    for (auto x : loop.samples)
        peak = std::max (peak, std::abs (x));

    constexpr float ceiling = 0.99f;

    // One factor for the whole loop keeps the hits' levels in proportion: a peak of 1.2 scales
    // everything by 0.825. Quieter loops are left as they are.
    if (peak > ceiling)
        for (auto& x : loop.samples)
            x *= ceiling / peak;

    return loop;
}

juce::File write (const Loop& loop, const juce::File& file)
{
    return TestAudio::write (file, { loop.samples }, loop.sampleRate);
}

} // namespace DrumLoops
