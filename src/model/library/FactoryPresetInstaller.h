#pragma once

#include <juce_core/juce_core.h>

/** Writes the factory grooves into the "Factory" preset folder the first time the plug-in starts:
    one groove file per embedded drum-machine MIDI groove, in a sub-folder named after its machine,
    and one per prime-number grouping recipe in "Primes". A marker file records that the set is
    there; until it is removed nothing in "Factory" is written again, so the user may edit or
    delete factory grooves. What older factory sets left behind is removed at every start-up.

    Nothing is reported: a groove that cannot be extracted or written is simply missing at the
    next scan.

    Runs on the thread that builds the groove library, before anything else can reach the folder.
    Two instances starting together (a host scanning plug-ins) may install into the same folder at
    once: every intermediate MIDI file has a unique name, and every groove file is replaced as a
    whole. */
class FactoryPresetInstaller
{
public:
    /** Installs into factoryFolder; the intermediate MIDI files go to temporaryFolder (the system's
        temporary folder unless a test chooses another). */
    explicit FactoryPresetInstaller (const juce::File& factoryFolder,
                                     const juce::File& temporaryFolder = juce::File::getSpecialLocation (juce::File::tempDirectory));

    /** Removes the legacy folders and markers, then, unless the marker exists, installs the MIDI
        grooves and the prime grooves and writes the marker. */
    void installIfNeeded() const;

    /** Writes the prime grouping grooves into "Primes", whether or not the marker exists. */
    void installPrimes() const;

    /** The file whose existence means the current factory set is installed. */
    juce::File getMarkerFile() const    { return factoryFolder.getChildFile (markerFileName); }

    static constexpr const char* markerFileName = ".installed_v8_midi_timing";
    static constexpr const char* primesFolderName = "Primes";

    /** The marker's text, followed by the local date and time of the installation. */
    static constexpr const char* markerTextPrefix = "Factory presets v7 (MIDI + Primes, step-unit fix) installed: ";

    /** The drum machines whose MIDI grooves are installed: folder and category names alike. */
    static const juce::StringArray& getMachineNames();

private:
    void removeLegacyEntries() const;
    void installMidiGrooves() const;
    void installMidiGroove (const char* resourceName) const;
    void writeMarker() const;

    juce::File factoryFolder;
    juce::File temporaryFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FactoryPresetInstaller)
};
