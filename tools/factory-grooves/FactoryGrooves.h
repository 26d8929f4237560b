#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** The factory grooves the plug-in embeds: 71 four-bar sixteenth-note patterns of hardware drum
    machines, samplers and sequencers at their swing settings, built as standard MIDI files from
    each machine's timing figures.

    Plain C++ without JUCE, so the generator and the tests share it without the framework.
    The output is deterministic: every run makes the same bytes. */
namespace FactoryGrooves
{
    struct GrooveFile
    {
        std::string fileName;            // e.g. "12BitClassic50.mid"
        std::vector<std::uint8_t> bytes; // the whole standard MIDI file (format 0, one track)
    };

    /** Every factory groove, in the order in which the plug-in lists its resources. */
    std::vector<GrooveFile> makeAllFiles();
}
