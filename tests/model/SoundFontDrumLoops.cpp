#include "model/SoundFontDrumLoops.h"

#include "model/TestAudio.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

namespace SoundFontDrumLoops
{

namespace
{
    constexpr int blockSize = 64;       // fluidsynth's: a note sounds from the start of the block after it arrives
    constexpr int drumChannel = 9;      // MIDI channel 10
    constexpr int stepsPerBar = 16;
    constexpr int reverbSend = 40;      // the channel's own, as a fresh synth has it
    constexpr int lowestVelocity = 30;
    constexpr double measuredSeconds = 1.0;
    constexpr double ringingSeconds = 4.0;

    /** Halves round up, before the loop's start as after it: bars a whole number of blocks
        apart come out alike. */
    juce::int64 nearestBlock (double sample)
    {
        return (juce::int64) std::floor (sample / blockSize + 0.5) * blockSize;
    }

    juce::String lettersAndDigits (const juce::String& text)
    {
        return text.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    }

    struct SettingsDeleter { void operator() (fluid_settings_t* s) const { delete_fluid_settings (s); } };
    struct SynthDeleter { void operator() (fluid_synth_t* s) const { delete_fluid_synth (s); } };
    using Settings = std::unique_ptr<fluid_settings_t, SettingsDeleter>;

    Settings settingsAt (double sampleRate)
    {
        static const auto quiet = []
        {
            for (auto level : { FLUID_WARN, FLUID_INFO, FLUID_DBG })
                fluid_set_log_function (level, nullptr, nullptr);

            return true;
        }();
        juce::ignoreUnused (quiet);

        Settings settings { new_fluid_settings() };
        fluid_settings_setnum (settings.get(), "synth.sample-rate", sampleRate);
        fluid_settings_setint (settings.get(), "synth.dynamic-sample-loading", 1);
        fluid_settings_setint (settings.get(), "synth.chorus.active", 0);
        fluid_settings_setint (settings.get(), "synth.cpu-cores", 1);
        fluid_settings_setnum (settings.get(), "synth.gain", 0.5);
        fluid_settings_setint (settings.get(), "synth.midi-channels", 256);
        return settings;
    }

    class Synth;

    /** A sound font read once, its samples read as a kit is first asked for and kept: a synth of
        its own holds every kit asked for on a channel (a whole General MIDI font takes seconds to
        read). The synths that play it at each rate borrow it, and go before it. */
    class LoadedSoundFont
    {
    public:
        explicit LoadedSoundFont (const juce::File& file)
        {
            if (synth != nullptr && fluid_synth_sfload (synth.get(), file.getFullPathName().toRawUTF8(), 0) != FLUID_FAILED)
                font = fluid_synth_get_sfont (synth.get(), 0);
        }

        ~LoadedSoundFont();

        fluid_sfont_t* get() const { return font; }

        /** The synth that plays the font's dry loops at the rate, kept between them. */
        Synth& synthAt (const juce::File& file, double sampleRate);

        /** Reads the kit's samples unless they were read already. */
        void hold (const Kit& kit)
        {
            if (font == nullptr || std::find (held.begin(), held.end(), std::pair (kit.bank, kit.program)) != held.end()
                || (int) held.size() >= fluid_synth_count_midi_channels (synth.get()))
                return;

            fluid_synth_program_select (synth.get(), (int) held.size(), fluid_sfont_get_id (font), kit.bank, kit.program);
            held.emplace_back (kit.bank, kit.program);
        }

    private:
        Settings settings = settingsAt (44100.0);
        std::unique_ptr<fluid_synth_t, SynthDeleter> synth { new_fluid_synth (settings.get()) };
        fluid_sfont_t* font = nullptr;
        std::vector<std::pair<int, int>> held;
        std::map<int, std::unique_ptr<Synth>> synths;
    };

    LoadedSoundFont& loaded (const juce::File& soundFont)
    {
        static std::map<juce::String, std::unique_ptr<LoadedSoundFont>> fonts;
        auto& font = fonts[soundFont.getFullPathName()];

        if (font == nullptr)
            font = std::make_unique<LoadedSoundFont> (soundFont);

        return *font;
    }

    /** A synth of one sound font at one rate, playing a kit on the drum channel. */
    class Synth
    {
    public:
        Synth (const juce::File& soundFont, double sampleRate)
            : font (loaded (soundFont)), settings (settingsAt (sampleRate)), synth (new_fluid_synth (settings.get()))
        {
            if (font.get() != nullptr && synth != nullptr)
                fontId = fluid_synth_add_sfont (synth.get(), font.get());
        }

        /** The font is the loaded one's: it leaves with the voices, before the synth would delete it. */
        ~Synth()
        {
            if (isReady())
            {
                fluid_synth_all_sounds_off (synth.get(), -1);
                fluid_synth_remove_sfont (synth.get(), font.get());
            }
        }

        bool isReady() const { return fontId != FLUID_FAILED; }
        fluid_synth_t* get() const { return synth.get(); }

        /** Silences everything and sets the kit up as a fresh synth would have it: whatever the
            synth played before, what it plays next sounds the same. */
        void start (const Kit& kit, bool reverb)
        {
            auto* s = synth.get();
            font.hold (kit);

            // The reset clears the reverb and the channels but leaves the voices ringing; silenced
            // before it, the reset brings them back: they are silenced after it.
            fluid_synth_system_reset (s);
            fluid_synth_all_sounds_off (s, -1);
            // fluidsynth's reverb as it ships: a producer who turns it on gets this room.
            fluid_synth_set_reverb_group_roomsize (s, -1, 0.2);
            fluid_synth_set_reverb_group_damp (s, -1, 0.0);
            fluid_synth_set_reverb_group_width (s, -1, 0.5);
            fluid_synth_set_reverb_group_level (s, -1, 0.9);
            fluid_synth_bank_select (s, drumChannel, kit.bank);
            fluid_synth_program_change (s, drumChannel, kit.program);

            // The drum channel looks its kits up in bank 128 whatever it was told; a kit in
            // another bank is selected by its number.
            int selectedFont = 0, bank = 0, program = 0;
            fluid_synth_get_program (s, drumChannel, &selectedFont, &bank, &program);

            if (selectedFont != fontId || bank != kit.bank || program != kit.program)
                fluid_synth_program_select (s, drumChannel, fontId, kit.bank, kit.program);

            warmUp();
            fluid_synth_reverb_on (s, -1, reverb ? 1 : 0);
            fluid_synth_cc (s, drumChannel, 91, reverb ? reverbSend : 0);
        }

        /** Renders numSamples (a multiple of the block size) into both channels from offset on. */
        void renderInto (std::vector<float>& left, std::vector<float>& right, juce::int64 offset, juce::int64 numSamples)
        {
            jassert (offset % blockSize == 0 && numSamples % blockSize == 0);
            constexpr juce::int64 chunk = 1 << 14;

            for (auto done = (juce::int64) 0; done < numSamples; done += chunk)
            {
                const auto n = (int) std::min (chunk, numSamples - done);
                fluid_synth_write_float (synth.get(), n, left.data(), (int) (offset + done), 1, right.data(), (int) (offset + done), 1);
            }
        }

    private:
        /** A voice sounds a little different the first time it plays (up to a fifth of a hat's
            peak): every voice a loop may use plays once, silently to the reverb, before it. */
        void warmUp()
        {
            auto* s = synth.get();
            std::vector<float> scratch (2 * blockSize);
            fluid_synth_reverb_on (s, -1, 0);

            for (int key = 27; key <= 87; ++key)
                fluid_synth_noteon (s, drumChannel, key, 1);

            renderInto (scratch, scratch, 0, blockSize);
            fluid_synth_all_sounds_off (s, -1);
            renderInto (scratch, scratch, 0, blockSize);
        }

        LoadedSoundFont& font;
        Settings settings;
        std::unique_ptr<fluid_synth_t, SynthDeleter> synth;
        int fontId = FLUID_FAILED;

        JUCE_DECLARE_NON_COPYABLE (Synth)
    };

    LoadedSoundFont::~LoadedSoundFont() = default;

    Synth& LoadedSoundFont::synthAt (const juce::File& file, double sampleRate)
    {
        auto& synth = synths[juce::roundToInt (sampleRate)];

        if (synth == nullptr)
            synth = std::make_unique<Synth> (file, sampleRate);

        return *synth;
    }

    struct Event
    {
        juce::int64 sample;     // a multiple of the block size
        bool on;
        int note;
        int velocity;
    };

    /** The synth's two channels for the events (in order, note-offs before note-ons on one sample)
        over length samples; silence when the sound font cannot be read. */
    std::array<std::vector<float>, 2> play (const Kit& kit, double sampleRate, bool reverb, const std::vector<Event>& events,
                                           juce::int64 length)
    {
        const auto total = (length + blockSize - 1) / blockSize * blockSize;
        std::array<std::vector<float>, 2> out { std::vector<float> ((size_t) total), std::vector<float> ((size_t) total) };
        // A reset clears the reverb's echoes but not the slow modulation of its delays: a loop
        // with reverb gets a synth of its own.
        std::unique_ptr<Synth> ownSynth;

        if (reverb)
            ownSynth = std::make_unique<Synth> (kit.soundFont, sampleRate);

        auto& synth = reverb ? *ownSynth : loaded (kit.soundFont).synthAt (kit.soundFont, sampleRate);
        juce::int64 position = 0;

        if (synth.isReady())
        {
            synth.start (kit, reverb);

            for (const auto& event : events)
            {
                if (event.sample >= total)
                    break;

                synth.renderInto (out[0], out[1], position, event.sample - position);
                position = event.sample;

                if (event.on)
                    fluid_synth_noteon (synth.get(), drumChannel, event.note, event.velocity);
                else
                    fluid_synth_noteoff (synth.get(), drumChannel, event.note);
            }

            synth.renderInto (out[0], out[1], position, total - position);
        }

        for (auto& channel : out)
            channel.resize ((size_t) length);

        return out;
    }

    bool isHat (int note)
    {
        return note == Gm::closedHat || note == Gm::pedalHat || note == Gm::openHat;
    }

    /** A note of the loop as the synth plays it. */
    struct Played
    {
        int step;           // from the loop's first downbeat; negative in the bar before it
        juce::int64 on;     // sample in the rendered stream
        int note;
        int velocity;
    };

    /** Held for a beat, an open hat for two; a note ends where its key sounds again, a hat where
        any hat does, as a hi-hat closes. */
    std::vector<Event> eventsOf (const std::vector<Played>& played, double sixteenthSamples)
    {
        std::vector<Event> events;

        for (size_t i = 0; i < played.size(); ++i)
        {
            const auto& p = played[i];
            auto off = p.on + nearestBlock ((p.note == Gm::openHat ? 8 : 4) * sixteenthSamples);

            for (size_t j = 0; j < played.size(); ++j)
                if (played[j].on > p.on && (played[j].note == p.note || (isHat (p.note) && isHat (played[j].note))))
                    off = std::min (off, played[j].on);

            events.push_back ({ p.on, true, p.note, p.velocity });
            events.push_back ({ off, false, p.note, 0 });
        }

        std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b)
        {
            return a.sample != b.sample ? a.sample < b.sample : (! a.on && b.on);
        });

        return events;
    }
}

//==============================================================================
std::vector<juce::File> soundFonts()
{
    const juce::File folder ("/usr/share/sounds/sf2");
    return { folder.getChildFile ("FluidR3_GM.sf2"), folder.getChildFile ("TimGM6mb.sf2"), folder.getChildFile ("OPL-3_FM_128M.sf2") };
}

juce::String Kit::identifier() const
{
    return lettersAndDigits (soundFont.getFileNameWithoutExtension().upToFirstOccurrenceOf ("_", false, false))
           + "_" + lettersAndDigits (name);
}

std::vector<Kit> kitsIn (const juce::File& soundFont)
{
    if (! soundFont.existsAsFile())
        return {};

    auto* font = loaded (soundFont).get();

    if (font == nullptr)
        return {};

    std::vector<Kit> kits;
    fluid_sfont_iteration_start (font);

    while (auto* preset = fluid_sfont_iteration_next (font))
        if (fluid_preset_get_banknum (preset) == 128)
            kits.push_back ({ soundFont, juce::String (fluid_preset_get_name (preset)).trim(), 128, fluid_preset_get_num (preset) });

    return kits;
}

std::optional<Kit> kitNamed (const juce::File& soundFont, const juce::String& presetName)
{
    for (const auto& kit : kitsIn (soundFont))
        if (kit.name == presetName)
            return kit;

    return std::nullopt;
}

std::vector<Note> bar (const Groove& groove)
{
    const std::vector<Note> backbeatKicks { { 0, Gm::kick, 110 }, { 8, Gm::kick, 105 } };
    const std::vector<Note> syncopatedKicks { { 0, Gm::kick, 110 }, { 3, Gm::kick, 90 }, { 6, Gm::kick, 100 },
                                              { 10, Gm::kick, 105 }, { 11, Gm::kick, 85 } };
    const std::vector<Note> ghosts { { 7, Gm::snare, 34 }, { 9, Gm::snare, 38 } };

    auto notes = groove.kicks == Kicks::backbeat ? backbeatKicks : syncopatedKicks;
    notes.push_back ({ 4, Gm::snare, 105 });
    notes.push_back ({ 12, Gm::snare, 108 });

    if (groove.ghostSnares)
        notes.insert (notes.end(), ghosts.begin(), ghosts.end());

    std::vector<Note> hats;

    for (int step = 0; step < stepsPerBar; ++step)
    {
        const auto onTheBeat = step % 4 == 0, between = step % 4 == 2;

        switch (groove.hats)
        {
            case Hats::none:           break;
            case Hats::sixteenths:     hats.push_back ({ step, Gm::closedHat, onTheBeat ? 100 : between ? 90 : step % 4 == 1 ? 50 : 58 }); break;
            case Hats::eighths:        if (onTheBeat || between) hats.push_back ({ step, Gm::closedHat, onTheBeat ? 100 : 85 }); break;
            case Hats::offBeatEighths: if (between) hats.push_back ({ step, Gm::closedHat, 95 }); break;
        }
    }

    const auto withoutHatsOn = [&hats] (std::initializer_list<int> steps)
    {
        hats.erase (std::remove_if (hats.begin(), hats.end(), [steps] (const Note& n)
                                    { return std::find (steps.begin(), steps.end(), n.step) != steps.end(); }),
                    hats.end());
    };

    const auto hatOn = [&hats] (int step)
    {
        return std::any_of (hats.begin(), hats.end(), [step] (const Note& n) { return n.step == step; });
    };

    if (groove.openHat == OpenHat::choked)
    {
        withoutHatsOn ({ 6 });
        hats.push_back ({ 6, Gm::openHat, 92 });

        if (! hatOn (7) && ! hatOn (8))
            hats.push_back ({ 8, Gm::pedalHat, 80 });
    }
    else if (groove.openHat == OpenHat::ringing)
    {
        withoutHatsOn ({ 14, 15, 0, 1 });
        hats.push_back ({ 14, Gm::openHat, 95 });
    }

    notes.insert (notes.end(), hats.begin(), hats.end());
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.step < b.step; });
    return notes;
}

Sound soundOf (const Kit& kit, int note, int velocity, double sampleRate)
{
    using Key = std::tuple<juce::String, int, int, int, int, int>;
    static std::map<Key, Sound> measured;
    const Key key { kit.soundFont.getFullPathName(), kit.bank, kit.program, note, velocity, juce::roundToInt (sampleRate) };

    if (const auto found = measured.find (key); found != measured.end())
        return found->second;

    Sound sound { 0, 0.0f, 0.0f };
    const auto out = play (kit, sampleRate, false, { { 0, true, note, velocity } }, (juce::int64) std::llround (measuredSeconds * sampleRate));
    std::vector<float> mono (out[0].size());

    for (size_t i = 0; i < mono.size(); ++i)
    {
        mono[i] = 0.5f * (out[0][i] + out[1][i]);
        sound.monoPeak = std::max (sound.monoPeak, std::abs (mono[i]));
        sound.stereoPeak = std::max ({ sound.stereoPeak, std::abs (out[0][i]), std::abs (out[1][i]) });
    }

    const auto threshold = 0.1f * sound.monoPeak;
    const auto attack = std::find_if (mono.begin(), mono.end(), [threshold] (float x) { return std::abs (x) >= threshold; });
    sound.attackSamples = sound.monoPeak > 0.0f ? (int) std::distance (mono.begin(), attack) : 0;
    return measured.emplace (key, sound).first->second;
}

Loop render (const LoopRecipe& recipe)
{
    const auto rate = recipe.sampleRate;
    const auto sixteenth = rate * 15.0 / recipe.tempo;
    const auto cutOnTheBar = recipe.leadInSeconds <= 0.0;

    // Cut on the bar, the bars before the loop ring into it as its own bars ring into the next:
    // as many as sound for some seconds (an open hat's release outlasts a fast bar).
    const auto barsBefore = cutOnTheBar ? (int) std::ceil (ringingSeconds * rate / (stepsPerBar * sixteenth)) : 0;
    const auto downbeatBlock = cutOnTheBar ? nearestBlock (barsBefore * stepsPerBar * sixteenth) : nearestBlock (recipe.leadInSeconds * rate);

    // The loop's bars draw first, so that a seed humanizes a loop alike however it is cut.
    juce::Random random (recipe.seed);
    std::vector<Played> played;

    for (int i = 0; i < recipe.numBars + barsBefore; ++i)
    {
        const auto b = i < recipe.numBars ? i : recipe.numBars - 1 - i;

        for (const auto& note : recipe.bar)
        {
            const auto step = b * stepsPerBar + note.step;
            const auto timing = (random.nextDouble() * 2.0 - 1.0) * recipe.timingSpread;
            const auto velocityOffset = random.nextInt (2 * recipe.velocitySpread + 1) - recipe.velocitySpread;
            auto offset = note.step % 2 == 1 ? recipe.swing : 0.0;

            if (step != 0)
                offset = juce::jlimit (-0.5, 0.5, offset + timing);

            const auto velocity = juce::jlimit (std::min (note.velocity, lowestVelocity), 127, note.velocity + velocityOffset);
            const auto on = std::max ((juce::int64) 0, downbeatBlock + nearestBlock ((step + offset) * sixteenth));
            played.push_back ({ step, on, note.note, velocity });
        }
    }

    std::stable_sort (played.begin(), played.end(), [] (const Played& a, const Played& b) { return a.on < b.on; });

    std::vector<Sound> sounds;
    auto origin = std::numeric_limits<juce::int64>::max();

    for (const auto& p : played)
    {
        sounds.push_back (soundOf (recipe.kit, p.note, p.velocity, rate));

        if (p.step == 0)
            origin = std::min (origin, p.on + sounds.back().attackSamples);
    }

    if (origin == std::numeric_limits<juce::int64>::max())
        origin = downbeatBlock;

    const auto end = origin + std::llround (recipe.numBars * stepsPerBar * sixteenth) + std::llround (recipe.tailSeconds * rate);
    auto stream = play (recipe.kit, rate, recipe.reverb, eventsOf (played, sixteenth), end);

    const auto start = cutOnTheBar ? origin : (juce::int64) 0;
    Loop loop { {}, rate, sixteenth, origin - start, {}, {} };

    if (recipe.numChannels == 1)
    {
        loop.channels.emplace_back (stream[0].begin() + start, stream[0].end());

        for (size_t i = 0; i < loop.channels[0].size(); ++i)
            loop.channels[0][i] = 0.5f * (loop.channels[0][i] + stream[1][(size_t) start + i]);
    }
    else
    {
        for (auto& channel : stream)
            loop.channels.emplace_back (channel.begin() + start, channel.end());
    }

    auto peak = 0.0f;

    for (const auto& channel : loop.channels)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (channel.data(), (int) channel.size());
        peak = std::max ({ peak, -range.getStart(), range.getEnd() });
    }

    const auto gain = peak > 0.0f ? (float) (juce::Decibels::decibelsToGain (recipe.peakDecibels, -1000.0) / peak) : 1.0f;

    for (auto& channel : loop.channels)
        juce::FloatVectorOperations::multiply (channel.data(), gain, (int) channel.size());

    for (size_t i = 0; i < played.size(); ++i)
    {
        if (played[i].step < 0)
            continue;

        const auto soundPeak = recipe.numChannels == 1 ? sounds[i].monoPeak : sounds[i].stereoPeak;
        loop.hits.push_back ({ played[i].step, (double) (played[i].on + sounds[i].attackSamples - origin) / sixteenth,
                               played[i].note, played[i].velocity,
                               juce::Decibels::gainToDecibels ((double) (soundPeak * gain), -200.0) - recipe.peakDecibels });
    }

    std::stable_sort (loop.hits.begin(), loop.hits.end(), [] (const Hit& a, const Hit& b) { return a.sixteenth < b.sixteenth; });

    std::map<int, std::vector<const Hit*>> byStep;

    for (const auto& hit : loop.hits)
        byStep[hit.step].push_back (&hit);

    for (const auto& [step, hits] : byStep)
    {
        const auto* loudest = *std::max_element (hits.begin(), hits.end(), [] (const Hit* a, const Hit* b) { return a->decibels < b->decibels; });
        SoundingStep sounding { step, hits.front()->sixteenth, hits.back()->sixteenth, loudest->note, loudest->velocity, loudest->decibels, {} };

        for (const auto* hit : hits)
            sounding.notes.push_back (hit->note);

        std::sort (sounding.notes.begin(), sounding.notes.end());
        loop.steps.push_back (std::move (sounding));
    }

    return loop;
}

juce::File write (const Loop& loop, const juce::File& file, int bitsPerSample)
{
    return TestAudio::write (file, loop.channels, loop.sampleRate, bitsPerSample);
}

} // namespace SoundFontDrumLoops
