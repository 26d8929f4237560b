/*
 * Renders short drum loops from recipes and holds their samples against what the loops list about
 * themselves: positions, levels, lengths and steps. The tests share one path: kit() finds a
 * preset, a recipe joins it to a bar of notes, sf::render gives the loop, and peakOf, barOf and
 * largestDifference measure its channels. Expected values come from the recipe's own numbers or
 * from sf::soundOf, which measures a note played alone. The sound fonts have to be installed,
 * since the recipes play on their presets.
 */
#include "model/SoundFontDrumLoops.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The audio import's tests judge the detector by what these loops say they hold: every hit heard
// where it is listed, the bar before a loop cut on the bar ringing into it, the loop at the level
// asked for, and the same loop from the same recipe.
namespace sf = SoundFontDrumLoops;

namespace
{
    // Takes an index into soundFonts(), which must be in range. A preset that is not found gives
    // an empty Kit, whose soundFont names no file; LoneHit checks for that before it renders.
    sf::Kit kit (int font, const char* presetName)
    {
        const auto found = sf::kitNamed (sf::soundFonts()[(size_t) font], presetName);
        return found.value_or (sf::Kit {});
    }

    // Looks at samples from up to but not including to, cut to the length of each channel, so a
    // range past the end reads nothing and gives 0.
    float peakOf (const std::vector<std::vector<float>>& channels, size_t from, size_t to)
    {
        auto peak = 0.0f;

        for (const auto& channel : channels)
            for (auto i = from; i < std::min (to, channel.size()); ++i)
                peak = std::max (peak, std::abs (channel[i]));

        return peak;
    }

    // Needs at least one channel; the first one's length stands for the others'.
    float peakOf (const std::vector<std::vector<float>>& channels)
    {
        return peakOf (channels, 0, channels.front().size());
    }

    /** The whole loop's bar b, mono. */
    std::vector<float> barOf (const sf::Loop& loop, int b)
    {
        // A bar is rounded to whole samples, so bars line up to the sample only where the tempo
        // makes them whole: 16 * 6000 = 96000 at 120 beats per minute and 48 kHz. Only channel 0
        // is read, and bar b must lie inside the loop.
        const auto length = (size_t) std::llround (16 * loop.sixteenthSamples);
        const auto start = (size_t) loop.downbeatSample + (size_t) b * length;
        return { loop.channels[0].begin() + (long) start, loop.channels[0].begin() + (long) (start + length) };
    }

    // Compares only the length both have in common, so a difference in length goes unnoticed here.
    float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        auto largest = 0.0f;

        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            largest = std::max (largest, std::abs (a[i] - b[i]));

        return largest;
    }
}

TEST (SoundFontDrumLoops, EverySoundFontHoldsDrumKitsOnBank128)
{
    for (const auto& font : sf::soundFonts())
    {
        SCOPED_TRACE (font.getFullPathName().toStdString());
        ASSERT_TRUE (font.existsAsFile()) << "not installed: run scripts/setup-test-tools.sh";

        const auto kits = sf::kitsIn (font);
        ASSERT_FALSE (kits.empty());

        for (const auto& k : kits)
        {
            EXPECT_EQ (k.bank, 128);
            // Rendering the kick alone shows that the preset really makes sound, which its listing
            // by name does not.
            EXPECT_GT (sf::soundOf (k, sf::Gm::kick, 100, 44100.0).monoPeak, 0.0f) << k.name << "'s kick is silent";
        }
    }

    EXPECT_EQ (sf::kitNamed (sf::soundFonts()[0], "Standard")->program, 0);
    EXPECT_EQ (sf::kitNamed (sf::soundFonts()[1], "Brush")->program, 40);
    EXPECT_FALSE (sf::kitNamed (sf::soundFonts()[0], "Piano").has_value()) << "a melodic preset is no kit";
}

//==============================================================================
namespace
{
    /** One note a bar, far enough from the next for its tail to have died away. */
    struct LoneHitCase
    {
        // Index into sf::soundFonts().
        int font;
        const char* kit;
        int note;
        // Step within the bar, 0..15; swing delays it only when it is odd.
        int step;
        double sampleRate;
        double swing;
        int numChannels;
    };

    std::string loneHitName (const LoneHitCase& c)
    {
        // Test names may hold only letters, digits and underscores, so the rate is given in
        // hundreds and the swing in per cent: 44100.0 with 0.33 reads At441Swing33, with no
        // decimal point.
        return (sf::Kit { sf::soundFonts()[(size_t) c.font], c.kit }.identifier() + "Note" + juce::String (c.note)
                + "Step" + juce::String (c.step) + "At" + juce::String (juce::roundToInt (c.sampleRate / 100.0))
                + "Swing" + juce::String (juce::roundToInt (c.swing * 100)) + (c.numChannels == 1 ? "Mono" : "Stereo")).toStdString();
    }

    // GoogleTest finds this by the argument's namespace, so it has to stay beside LoneHitCase;
    // without it a failure would print the case as raw bytes.
    void PrintTo (const LoneHitCase& c, std::ostream* os) { *os << loneHitName (c); }

    class LoneHit : public testing::TestWithParam<LoneHitCase> {};
}

// A hit is listed where its sound first reaches a tenth of its own peak, to the sample, in every
// bar: the note-on rounded to the synth's block, the spread and the swing all land where listed.
TEST_P (LoneHit, IsHeardFromWhereItIsListed)
{
    const auto& c = GetParam();
    sf::LoopRecipe recipe;
    recipe.kit = kit (c.font, c.kit);
    ASSERT_TRUE (recipe.kit.soundFont.existsAsFile()) << c.kit << " is not installed: run scripts/setup-test-tools.sh";
    // One note a bar at velocity 90, which the spread of 8 below may take to 82..98, the range
    // checked at the end.
    recipe.bar = { { c.step, c.note, 90 } };
    recipe.tempo = 90.0;
    recipe.swing = c.swing;
    recipe.timingSpread = 0.06;
    recipe.velocitySpread = 8;
    recipe.seed = 17;
    recipe.sampleRate = c.sampleRate;
    recipe.numChannels = c.numChannels;
    recipe.peakDecibels = -6.0;
    // After a lead-in no earlier bar rings into the first, so the search below meets only sounds
    // of listed hits.
    recipe.leadInSeconds = 0.05;
    const auto loop = sf::render (recipe);

    // One note in each of the recipe's default four bars.
    ASSERT_EQ (loop.hits.size(), 4u);
    std::vector<float> mono (loop.channels[0].size());

    // The mean of the two channels, because soundOf measures the attack on that same mix.
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = c.numChannels == 1 ? loop.channels[0][i] : 0.5f * (loop.channels[0][i] + loop.channels[1][i]);

    for (const auto& hit : loop.hits)
    {
        // Sixteenths count from the first downbeat, so the lead-in before it has to be added to
        // get a sample of the file.
        const auto listed = (double) loop.downbeatSample + hit.sixteenth * loop.sixteenthSamples;
        const auto sound = sf::soundOf (recipe.kit, hit.note, hit.velocity, c.sampleRate);
        // A hit's decibels refer to the channels the loop has: the mixed one of a mono loop, the
        // louder side of a stereo one.
        const auto soundPeak = c.numChannels == 1 ? sound.monoPeak : sound.stereoPeak;
        // The floor of -1000 dB replaces JUCE's default of -100 dB, below which the gain would
        // become 0 and the threshold with it.
        const auto peakInLoop = (float) juce::Decibels::decibelsToGain (recipe.peakDecibels + hit.decibels, -1000.0);
        // peakInLoop / soundPeak is how much the loop scales the sound measured alone, so this is
        // a tenth of its mono peak at the loop's level. In a mono loop monoPeak cancels out: a hit
        // at 0 dB in this loop of -6 dB peaks at 0.501 and counts as heard from 0.0501.
        const auto threshold = 0.1f * sound.monoPeak * peakInLoop / soundPeak;
        // Starting half a sixteenth early lets a hit that comes too soon be caught, yet skips the
        // previous bar's hit. The 0.999 below forgives float rounding on the sample that just
        // reaches the threshold.
        const auto from = (size_t) std::max (0.0, listed - 0.5 * loop.sixteenthSamples);
        const auto first = std::find_if (mono.begin() + (long) from, mono.end(), [threshold] (float x) { return std::abs (x) >= threshold * 0.999f; });

        EXPECT_NEAR ((double) std::distance (mono.begin(), first), listed, 1.0) << "the hit of step " << hit.step;
        // The recipe's step keeps its parity in later bars, as 16 is even. Beyond the spread of
        // 0.06 a hit may move by half a block, 32 samples, when its note-on is rounded, and is
        // heard later by its attack; both are turned into sixteenths.
        EXPECT_NEAR (hit.sixteenth - hit.step, c.step % 2 == 1 ? c.swing : 0.0, 0.06 + (32.0 + sound.attackSamples) / loop.sixteenthSamples)
            << "the hit of step " << hit.step << " strays from its step by more than its swing and spread";
        EXPECT_GE (hit.velocity, 82);
        EXPECT_LE (hit.velocity, 98);
    }
}

// The odd steps are swung and the even ones are not, over both rates and both channel counts, so
// either branch of the expected offset is exercised.
INSTANTIATE_TEST_SUITE_P (KitsNotesAndRates, LoneHit,
                          testing::Values (LoneHitCase { 0, "Standard", sf::Gm::closedHat, 3, 48000.0, 0.5, 1 },
                                           LoneHitCase { 0, "Room", sf::Gm::snare, 6, 44100.0, 0.0, 2 },
                                           LoneHitCase { 0, "TR-808", sf::Gm::kick, 9, 44100.0, 0.33, 1 },
                                           LoneHitCase { 1, "Standard", sf::Gm::pedalHat, 5, 48000.0, 0.25, 2 },
                                           LoneHitCase { 1, "Jazz", sf::Gm::snare, 11, 44100.0, 0.5, 1 },
                                           LoneHitCase { 2, "128", sf::Gm::closedHat, 1, 44100.0, 0.4, 1 },
                                           LoneHitCase { 2, "128", sf::Gm::kick, 4, 48000.0, 0.0, 2 }),
                          [] (const auto& info) { return loneHitName (info.param); });

//==============================================================================
// Cut on the bar, the loop's first bar is like every other: the bar rendered before it rings on
// under its first sounds, the first kick's attack on sample 0. After a lead-in of silence nothing
// rings into the first bar.
TEST (SoundFontDrumLoops, ALoopCutOnTheBarHearsTheBarBeforeRingIntoItsFirst)
{
    sf::LoopRecipe recipe;
    recipe.kit = kit (0, "Standard");
    // The ringing open hat keeps the closed hats off the next downbeat, which leaves the kick
    // alone on step 0.
    recipe.bar = sf::bar ({ sf::Hats::eighths, sf::OpenHat::ringing, sf::Kicks::backbeat, true });
    recipe.tempo = 120.0;   // a bar of 96000 samples, a whole number of the synth's blocks: bars alike to the sample
    recipe.numChannels = 1;
    recipe.peakDecibels = -1.0;
    const auto cut = sf::render (recipe);

    ASSERT_EQ (cut.downbeatSample, 0);
    ASSERT_EQ (cut.channels[0].size(), 4u * 96000u);
    ASSERT_FALSE (cut.hits.empty());
    // Exact equality holds because the grid itself starts at the earliest note of the first
    // downbeat.
    EXPECT_EQ (cut.hits.front().sixteenth, 0.0) << "the first hit is heard from sample 0";
    EXPECT_EQ (cut.hits.front().note, sf::Gm::kick);

    const auto peak = peakOf (cut.channels);
    // 1.0e-4 of the peak is 80 dB under it. Bar 0 can match bar 1 only if the open hat of a bar
    // before the loop rings into it.
    EXPECT_LT (largestDifference (barOf (cut, 0), barOf (cut, 1)), 1.0e-4f * peak) << "the first bar sounds unlike the second";
    EXPECT_LT (largestDifference (barOf (cut, 1), barOf (cut, 2)), 1.0e-4f * peak);

    // Only the lead-in changes, and both loops are normalised to -1 dB, so the peak measured above
    // serves for this one too.
    recipe.leadInSeconds = 0.25;
    const auto afterSilence = sf::render (recipe);
    ASSERT_GT (afterSilence.downbeatSample, 0);
    // The downbeat is where the kick is heard; its note-on lies earlier by the attack. Sounds are
    // measured per velocity, so a groove that plays this kick at another velocity than 110 may
    // need another value here.
    const auto kickOn = afterSilence.downbeatSample - sf::soundOf (recipe.kit, sf::Gm::kick, 110, recipe.sampleRate).attackSamples;
    // With the reverb off nothing sounds before the first note-on, so the lead-in has to be exact
    // zeros; the next check allows the kick one block of 64 samples to start.
    EXPECT_EQ (peakOf (afterSilence.channels, 0, (size_t) kickOn), 0.0f) << "sound in the lead-in";
    EXPECT_GT (peakOf (afterSilence.channels, (size_t) kickOn, (size_t) kickOn + 64), 0.0f) << "no kick where it was played";
    EXPECT_GT (largestDifference (barOf (afterSilence, 0), barOf (afterSilence, 1)), 0.01f * peak)
        << "the open hat before the bar rings into a loop that starts after silence";
    // From the second bar on a bar has the open hat ringing into it again, so only the first one
    // differs.
    EXPECT_LT (largestDifference (barOf (afterSilence, 1), barOf (afterSilence, 2)), 1.0e-4f * peak);
}

// The same recipe is rendered twice, first with the default tail of 0 and then with half a second.
TEST (SoundFontDrumLoops, ATailRingsOnAfterTheLastBarOrTheLoopEndsOnItsBarLine)
{
    sf::LoopRecipe recipe;
    recipe.kit = kit (1, "Standard");
    recipe.bar = sf::bar ({ sf::Hats::offBeatEighths, sf::OpenHat::ringing, sf::Kicks::backbeat, false });
    recipe.tempo = 97.0;
    recipe.sampleRate = 44100.0;
    const auto exact = sf::render (recipe);
    // The whole loop is rounded once, not sixteenth by sixteenth. At 97 beats per minute a
    // sixteenth is about 6819.59 samples, so 64 of them make 436454; rounding each first would
    // give 436480, 26 too many.
    const auto bars = std::llround (4 * 16 * exact.sixteenthSamples);
    EXPECT_EQ ((juce::int64) exact.channels[1].size(), bars);

    recipe.tailSeconds = 0.5;
    const auto ringing = sf::render (recipe);
    // Half a second at 44100 Hz is 22050 samples.
    EXPECT_EQ ((juce::int64) ringing.channels[1].size(), bars + 22050);
    EXPECT_GT (peakOf (ringing.channels, (size_t) bars, (size_t) bars + 22050), 0.01f * peakOf (ringing.channels))
        << "the last open hat rings on";
    EXPECT_EQ (ringing.hits.size(), exact.hits.size()) << "nothing is played in the tail";
}

//==============================================================================
// The level asked for is the loop's peak, in the written file too at 16 bits; nothing else
// changes with it.
TEST (SoundFontDrumLoops, TheLoopPeaksAtTheLevelAskedForAndIsOtherwiseTheSame)
{
    ScopedTempFolder temp;
    sf::LoopRecipe recipe;
    recipe.kit = kit (0, "Power");
    recipe.bar = sf::bar ({ sf::Hats::sixteenths, sf::OpenHat::choked, sf::Kicks::syncopated, true });
    recipe.tempo = 133.0;
    recipe.swing = 0.2;
    recipe.timingSpread = 0.06;
    recipe.velocitySpread = 8;
    recipe.reverb = true;
    std::vector<sf::Loop> loops;

    // The order matters: the comparisons after the loop take index 0 as -40 dB and index 2 as -1
    // dB.
    for (const auto level : { -40.0, -24.0, -1.0, -0.1 })
    {
        recipe.peakDecibels = level;
        loops.push_back (sf::render (recipe));
        EXPECT_NEAR (juce::Decibels::gainToDecibels ((double) peakOf (loops.back().channels)), level, 0.001);

        const auto file = sf::write (loops.back(), temp.getChildFile ("loop" + juce::String (level) + ".wav"), 16);
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ ((size_t) reader->lengthInSamples, loops.back().channels[0].size());

        juce::Range<float> range[2];
        reader->readMaxLevels (0, reader->lengthInSamples, range, 2);
        // Each range runs from a channel's lowest to its highest sample, so the lowest is negated
        // to find the largest swing either way.
        const auto written = std::max ({ -range[0].getStart(), range[0].getEnd(), -range[1].getStart(), range[1].getEnd() });
        // At -40 dB the peak is only about 328 steps of 16 bits; rounding by half a step moves it
        // some 0.013 dB, hence a wider tolerance than for the floats.
        EXPECT_NEAR (juce::Decibels::gainToDecibels ((double) written), level, 0.05) << "as written";
    }

    // From -40 to -1 dB is 39 dB, a factor of about 89.1.
    const auto gain = (float) juce::Decibels::decibelsToGain (39.0);

    // 97 shares no factor with the synth's block of 64, so the samples compared fall at changing
    // places within the blocks.
    for (size_t i = 0; i < loops[0].channels[0].size(); i += 97)
        ASSERT_NEAR (loops[0].channels[0][i] * gain, loops[2].channels[0][i], 1.0e-5f) << "sample " << i;

    for (size_t h = 0; h < loops[0].hits.size(); ++h)
    {
        // Timing is drawn from the seed and must not depend on the level. The decibels are
        // relative to the loop's own peak, so they stay put as well.
        EXPECT_EQ (loops[0].hits[h].sixteenth, loops[2].hits[h].sixteenth);
        EXPECT_NEAR (loops[0].hits[h].decibels, loops[2].hits[h].decibels, 1.0e-3);
    }
}

// The same recipe gives the same loop, bit for bit, whatever was rendered before it, with the
// reverb or without.
TEST (SoundFontDrumLoops, TheSameRecipeRendersTheSameLoop)
{
    for (const auto reverb : { false, true })
    {
        SCOPED_TRACE (reverb ? "with reverb" : "dry");
        sf::LoopRecipe recipe;
        recipe.kit = kit (0, "Jazz");
        recipe.bar = sf::bar ({ sf::Hats::sixteenths, sf::OpenHat::ringing, sf::Kicks::backbeat, true });
        recipe.tempo = 111.0;
        recipe.swing = 0.4;
        recipe.timingSpread = 0.06;
        recipe.velocitySpread = 8;
        recipe.reverb = reverb;
        recipe.tailSeconds = 0.7;
        const auto first = sf::render (recipe);

        // Another kit, bar and seed in between would leave their mark on the third render if the
        // synth carried voices, reverb or random state over. The check that this loop differs
        // shows that it really was another one.
        auto other = recipe;
        other.kit = kit (0, "Jazz 1");
        other.bar = sf::bar ({ sf::Hats::eighths, sf::OpenHat::choked, sf::Kicks::syncopated, false });
        other.seed = 2;
        const auto different = sf::render (other);
        EXPECT_NE (different.channels, first.channels);

        const auto again = sf::render (recipe);
        // Compares the samples for exact equality, the 0.7 seconds of tail included.
        EXPECT_EQ (again.channels, first.channels);
        ASSERT_EQ (again.hits.size(), first.hits.size());

        for (size_t h = 0; h < first.hits.size(); ++h)
            EXPECT_EQ (again.hits[h].sixteenth, first.hits[h].sixteenth);
    }
}

//==============================================================================
// What a correct import gives: one sounding step for all the notes of a step, its loudest hit
// the one whose sound peaks highest; the accents, ghosts and the open hat before the bar where
// the groove puts them.
TEST (SoundFontDrumLoops, TheNotesOfAStepSoundAsOneStep)
{
    sf::LoopRecipe recipe;
    recipe.kit = kit (1, "Standard");
    recipe.bar = sf::bar ({ sf::Hats::sixteenths, sf::OpenHat::none, sf::Kicks::backbeat, true });
    recipe.timingSpread = 0.06;
    recipe.velocitySpread = 8;
    const auto loop = sf::render (recipe);

    // A bar holds 16 hats, 2 kicks, 2 snares and 2 ghosts, 22 notes and 88 in four bars. The hats
    // alone touch each sixteenth, so there are 64 steps.
    ASSERT_EQ (loop.hits.size(), 4u * (16 + 2 + 2 + 2));
    ASSERT_EQ (loop.steps.size(), 64u);

    for (size_t s = 0; s < loop.steps.size(); ++s)
    {
        const auto& step = loop.steps[s];
        EXPECT_EQ (step.step, (int) s);
        EXPECT_LE (step.sixteenth, step.lastSixteenth);
        // Two notes of a step can be spread 0.12 apart, one early and one late. The extra 0.02,
        // 120 samples at this tempo and rate, leaves room for block rounding and unequal attacks.
        EXPECT_LE (step.lastSixteenth - step.sixteenth, 0.12 + 0.02) << "the spread moves a note 0.06 either way";
        EXPECT_TRUE (std::find (step.notes.begin(), step.notes.end(), step.note) != step.notes.end());

        for (const auto& hit : loop.hits)
        {
            if (hit.step == step.step)
            {
                // No hit may be louder than its step, as the step takes the level of its loudest.
                EXPECT_LE (hit.decibels, step.decibels);
            }
        }
    }

    EXPECT_EQ (loop.steps[0].note, sf::Gm::kick);
    EXPECT_EQ (loop.steps[4].note, sf::Gm::snare);
    EXPECT_EQ (loop.steps[7].notes, (std::vector<int> { sf::Gm::snare, sf::Gm::closedHat })) << "a ghost under a hat";
    EXPECT_EQ (loop.steps[2].notes, (std::vector<int> { sf::Gm::closedHat }));
    // Step 2 plays at 90 and step 1 at 50 or 58; even with the spread of 8 against them that
    // leaves 82 over 66.
    EXPECT_GT (loop.steps[2].decibels, loop.steps[1].decibels + 3.0) << "the accented hat peaks above the one after the beat";
    EXPECT_GT (loop.steps[2].decibels, -30.0);

    // A ghost at 34 could fall to 26 with the spread, so this checks the floor of 30.
    for (const auto& hit : loop.hits)
        EXPECT_GE (hit.velocity, 30);
}

TEST (SoundFontDrumLoops, TheGroovesPutTheirNotesOnTheirSteps)
{
    // Keeps the order of the bar, so the comparisons below also require that a note's steps be
    // listed in ascending order.
    const auto stepsOf = [] (const std::vector<sf::Note>& notes, int note)
    {
        std::vector<int> steps;

        for (const auto& n : notes)
            if (n.note == note)
                steps.push_back (n.step);

        return steps;
    };

    const auto syncopated = sf::bar ({ sf::Hats::offBeatEighths, sf::OpenHat::choked, sf::Kicks::syncopated, true });
    EXPECT_EQ (stepsOf (syncopated, sf::Gm::kick), (std::vector<int> { 0, 3, 6, 10, 11 }));
    EXPECT_EQ (stepsOf (syncopated, sf::Gm::snare), (std::vector<int> { 4, 7, 9, 12 }));
    // Off-beat eighths fall on 2, 6, 10 and 14; the open hat takes the place of the closed one on
    // 6.
    EXPECT_EQ (stepsOf (syncopated, sf::Gm::closedHat), (std::vector<int> { 2, 10, 14 }));
    EXPECT_EQ (stepsOf (syncopated, sf::Gm::openHat), (std::vector<int> { 6 }));
    EXPECT_EQ (stepsOf (syncopated, sf::Gm::pedalHat), (std::vector<int> { 8 })) << "what chokes the open hat";

    const auto ringing = sf::bar ({ sf::Hats::sixteenths, sf::OpenHat::ringing, sf::Kicks::backbeat, false });
    EXPECT_EQ (stepsOf (ringing, sf::Gm::openHat), (std::vector<int> { 14 }));
    EXPECT_EQ (stepsOf (ringing, sf::Gm::closedHat), (std::vector<int> { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }))
        << "nothing closes the open hat before the next bar's second sixteenth";

    for (const auto& n : sf::bar ({ sf::Hats::sixteenths, sf::OpenHat::none, sf::Kicks::backbeat, true }))
    {
        if (n.note == sf::Gm::closedHat)
        {
            // Even steps carry the accents, odd ones the softer hats between them; the ranges
            // leave the exact velocities free to change a little.
            EXPECT_TRUE (n.step % 2 == 0 ? n.velocity >= 90 : n.velocity >= 45 && n.velocity <= 60) << "hat on " << n.step;
        }
        else if (n.note == sf::Gm::snare && (n.step == 7 || n.step == 9))
        {
            EXPECT_TRUE (n.velocity >= 30 && n.velocity <= 40) << "ghost on " << n.step;
        }
    }
}
