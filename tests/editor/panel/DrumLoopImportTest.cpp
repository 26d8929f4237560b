#include "editor/DroppedFilePlayback.h"

#include "model/DrumLoops.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

// Drum loops as producers drop them on the editor: a kit's kick, snare and closed hats played on a
// backbeat, written as a WAV file, dropped on the open editor's drop zone and played back. Every
// hit must be heard once, within a twentieth of a step of where it was played, and nothing else.
//
// The detector's constants were chosen on the kits of this table, but for VariBreaks and
// Millo_MultiLayered3, and on ElectricEmpireKit, BJA_Pacific and Audiophob.
namespace
{
    constexpr double toleranceInSteps = 0.05;
    constexpr int stepsPerBar = 16;

    /** The kit of that name, loaded once per run ("Synthesized" is ours; the rest are Hydrogen's). */
    const DrumLoops::Kit* kitNamed (const juce::String& name)
    {
        static std::map<juce::String, std::optional<DrumLoops::Kit>> kits;
        auto found = kits.find (name);

        if (found == kits.end())
            found = kits.emplace (name, name == "Synthesized" ? std::optional (DrumLoops::synthesizedKit())
                                                              : DrumLoops::recordedKit (name)).first;

        return found->second.has_value() ? &*found->second : nullptr;
    }

    juce::String describe (const std::vector<double>& sixteenths)
    {
        juce::String text;

        for (const auto s : sixteenths)
            text << " " << juce::String (s, 2);

        return text;
    }

    class DrumLoopFixture : public DroppedFileFixture
    {
    protected:
        /** Writes the loop, drops it on the editor at the loop's tempo and checks that playing
            numBarsPlayed bars sounds every hit of the loop, repeated every loopBars bars, once and
            where it was played, and nothing else. */
        void expectEveryHitHeardOnce (const DrumLoops::LoopRecipe& recipe, int loopBars, int numBarsPlayed, const juce::String& name)
        {
            const auto loop = DrumLoops::render (recipe);
            setHostTempo (recipe.tempo);
            ASSERT_TRUE (dropAndLoad (DrumLoops::write (loop, temp.getChildFile (name + ".wav")))) << "the import failed";

            std::vector<double> expected;

            for (int start = 0; start < numBarsPlayed; start += loopBars)
                for (const auto sixteenth : loop.expectedSixteenths)
                    if (start * stepsPerBar + sixteenth < numBarsPlayed * stepsPerBar)
                        expected.push_back (start * stepsPerBar + sixteenth);

            std::vector<double> heard;

            for (const auto& note : playBars (numBarsPlayed))
                heard.push_back (note.sixteenth);

            SCOPED_TRACE ("heard:" + describe (heard).toStdString());
            auto unmatched = heard;

            for (const auto played : expected)
            {
                const auto match = std::find_if (unmatched.begin(), unmatched.end(),
                                                 [played] (double at) { return std::abs (at - played) <= toleranceInSteps; });

                if (match == unmatched.end())
                    ADD_FAILURE() << "the hit played at sixteenth " << played << " is heard nowhere near it";
                else
                    unmatched.erase (match);
            }

            EXPECT_TRUE (unmatched.empty()) << "heard, though nobody played them:" << describe (unmatched);
            EXPECT_EQ (heard.size(), expected.size());
        }

        ScopedTempFolder temp;
    };

    //==============================================================================
    struct LoopCase
    {
        juce::String kit;
        double sampleRate;
        double tempo;
        double swing;           // fraction of a sixteenth the off-beat hats are late
        double leadInSeconds;   // 0: cut on the bar, the first kick on sample 0
        bool ghostSnare;
    };

    /** Every kit with every swing and every lead-in; the sample rates, tempos and ghost snares
        rotate through them, so that each value meets many of the others without the full product. */
    std::vector<LoopCase> loopCases()
    {
        const juce::StringArray kits { "Synthesized", "GMRockKit", "TR808EmulationKit", "HardElectro1", "ColomboAcousticDrumkit" };
        const double swings[] { 0.0, 0.33, 0.5 };
        const double leadIns[] { 0.0, 0.02, 0.35 };
        const double tempos[] { 90.0, 104.0, 120.0, 131.0, 140.0 };
        std::vector<LoopCase> cases;

        for (int k = 0; k < kits.size(); ++k)
            for (int s = 0; s < 3; ++s)
                for (int l = 0; l < 3; ++l)
                {
                    const auto i = (int) cases.size();
                    cases.push_back ({ kits[k], (k + s + l) % 2 == 0 ? 48000.0 : 44100.0, tempos[(i + k) % 5],
                                       swings[s], leadIns[l], (i + k) % 3 != 2 });
                }

        // Two more kits, a long-ringing acoustic one and an analog one whose kick's tail beats,
        // at the hardest swings and the fastest tempos.
        cases.push_back ({ "ForzeeStereo", 44100.0, 140.0, 0.5, 0.0, true });
        cases.push_back ({ "ForzeeStereo", 48000.0, 131.0, 0.33, 0.02, true });
        cases.push_back ({ "ForzeeStereo", 48000.0, 112.0, 0.5, 0.35, false });
        cases.push_back ({ "ForzeeStereo", 44100.0, 90.0, 0.0, 0.0, true });
        cases.push_back ({ "rumpf_kit_z01_h2", 48000.0, 90.0, 0.0, 0.0, true });
        cases.push_back ({ "rumpf_kit_z01_h2", 44100.0, 120.0, 0.5, 0.02, true });
        cases.push_back ({ "rumpf_kit_z01_h2", 48000.0, 140.0, 0.33, 0.35, false });
        cases.push_back ({ "rumpf_kit_z01_h2", 44100.0, 104.0, 0.5, 0.0, true });

        // An acoustic kit whose long closed hat swells in its lows, the ghost snare under it.
        cases.push_back ({ "Millo-Drums_v.1", 48000.0, 112.0, 0.33, 0.0, true });
        cases.push_back ({ "Millo-Drums_v.1", 44100.0, 112.0, 0.33, 0.02, false });
        cases.push_back ({ "Millo-Drums_v.1", 48000.0, 90.0, 0.0, 0.35, true });
        cases.push_back ({ "Millo-Drums_v.1", 44100.0, 120.0, 0.5, 0.0, true });
        cases.push_back ({ "Millo-Drums_v.1", 48000.0, 140.0, 0.33, 0.02, false });
        cases.push_back ({ "Millo-Drums_v.1", 44100.0, 131.0, 0.5, 0.35, false });

        // Two kits the constants were never tuned on: a breakbeat kit and a multi-layered acoustic one.
        cases.push_back ({ "VariBreaks", 48000.0, 96.0, 0.5, 0.0, true });
        cases.push_back ({ "VariBreaks", 44100.0, 118.0, 0.0, 0.02, true });
        cases.push_back ({ "VariBreaks", 48000.0, 136.0, 0.33, 0.35, true });
        cases.push_back ({ "VariBreaks", 44100.0, 140.0, 0.5, 0.02, false });
        cases.push_back ({ "Millo_MultiLayered3", 44100.0, 92.0, 0.33, 0.0, true });
        cases.push_back ({ "Millo_MultiLayered3", 48000.0, 108.0, 0.5, 0.35, true });
        cases.push_back ({ "Millo_MultiLayered3", 44100.0, 127.0, 0.0, 0.02, false });
        cases.push_back ({ "Millo_MultiLayered3", 48000.0, 138.0, 0.33, 0.0, true });
        return cases;
    }

    std::string caseName (const LoopCase& c)
    {
        return (c.kit.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                + "Swing" + juce::String (juce::roundToInt (c.swing * 100))
                + "At" + juce::String (juce::roundToInt (c.sampleRate / 100.0))
                + "And" + juce::String (juce::roundToInt (c.tempo)) + "Bpm"
                + (c.leadInSeconds > 0.0 ? "LeadIn" + juce::String (juce::roundToInt (c.leadInSeconds * 1000)) + "ms" : juce::String ("CutOnTheBar"))
                + (c.ghostSnare ? "WithGhost" : "")).toStdString();
    }

    void PrintTo (const LoopCase& c, std::ostream* os) { *os << caseName (c); }

    class DrumLoopImport : public DrumLoopFixture, public testing::WithParamInterface<LoopCase> {};
}

TEST_P (DrumLoopImport, EveryHitIsHeardOnceWherePlayedAndNothingElse)
{
    const auto& c = GetParam();
    const auto* kit = kitNamed (c.kit);
    ASSERT_NE (kit, nullptr) << c.kit << " is not installed: run scripts/setup-test-tools.sh";

    expectEveryHitHeardOnce ({ kit, c.sampleRate, c.tempo, DrumLoops::backbeatBar (c.swing, c.ghostSnare), 4, c.leadInSeconds, 0.0 },
                             4, 4, caseName (c));
}

INSTANTIATE_TEST_SUITE_P (KitsSwingsAndLeadIns, DrumLoopImport, testing::ValuesIn (loopCases()),
                          [] (const auto& info) { return caseName (info.param); });

//==============================================================================
namespace
{
    /** A loop of a few bars, as exports cut it: a little longer or shorter than its bars, or with
        the last hits ringing on after them. */
    struct ShortLoopCase
    {
        const char* name;
        juce::String kit;
        int numBars;
        double tailSeconds;     // after the last bar: positive rings on, negative cuts it short
        double leadInSeconds;
        double tempo;
        double sampleRate;
    };

    void PrintTo (const ShortLoopCase& c, std::ostream* os) { *os << c.name; }

    class ShortLoopImport : public DrumLoopFixture, public testing::WithParamInterface<ShortLoopCase> {};
}

// One and two bars repeat across the four, as a MIDI loop of that length does; three bars make a
// groove of three, heard again from the fourth bar on. A file within some tens of milliseconds of
// a whole number of bars, or ringing on after them, holds that number of bars.
TEST_P (ShortLoopImport, RepeatsItsOwnBarsOnly)
{
    const auto& c = GetParam();
    const auto* kit = kitNamed (c.kit);
    ASSERT_NE (kit, nullptr) << c.kit << " is not installed: run scripts/setup-test-tools.sh";

    expectEveryHitHeardOnce ({ kit, c.sampleRate, c.tempo, DrumLoops::backbeatBar (0.33, true), c.numBars, c.leadInSeconds, c.tailSeconds },
                             c.numBars, c.numBars == 3 ? 6 : 4, c.name);
}

INSTANTIATE_TEST_SUITE_P (BarsAndCuts, ShortLoopImport,
                          testing::Values (ShortLoopCase { "OneBar",                     "Synthesized",       1,  0.0,  0.0,  120.0, 48000.0 },
                                           ShortLoopCase { "OneBarALittleLong",          "GMRockKit",         1,  0.03, 0.0,  96.0,  44100.0 },
                                           ShortLoopCase { "OneBarALittleShort",         "TR808EmulationKit", 1, -0.03, 0.0,  138.0, 48000.0 },
                                           ShortLoopCase { "OneBarRingingOnAfterALeadIn", "HardElectro1",     1,  0.4,  0.02, 110.0, 44100.0 },
                                           ShortLoopCase { "TwoBars",                    "GMRockKit",         2,  0.0,  0.0,  125.0, 48000.0 },
                                           ShortLoopCase { "TwoBarsALittleLong",         "Synthesized",       2,  0.03, 0.02, 100.0, 44100.0 },
                                           ShortLoopCase { "TwoBarsALittleShort",        "HardElectro1",      2, -0.03, 0.0,  92.0,  48000.0 },
                                           ShortLoopCase { "TwoBarsRingingOn",           "TR808EmulationKit", 2,  0.4,  0.0,  128.0, 44100.0 },
                                           ShortLoopCase { "ThreeBars",                  "TR808EmulationKit", 3,  0.0,  0.0,  120.0, 44100.0 },
                                           ShortLoopCase { "ThreeBarsALittleLong",       "HardElectro1",      3,  0.03, 0.0,  135.0, 48000.0 },
                                           ShortLoopCase { "ThreeBarsALittleShort",      "Synthesized",       3, -0.03, 0.35, 105.0, 48000.0 },
                                           ShortLoopCase { "ThreeBarsRingingOn",         "GMRockKit",         3,  0.4,  0.0,  98.0,  44100.0 }),
                          [] (const auto& info) { return std::string (info.param.name); });
