/*
 * Fills the factory folder from two sources: MIDI files embedded in the binary, turned into
 * grooves by MidiGrooveExtractor, and a built-in recipe table, turned into grouped blocks by plain
 * arithmetic. Control enters at installIfNeeded, which clears old entries, stops if the marker
 * file exists, and otherwise runs both installers and writes the marker last. Both sources end in
 * GrooveFile::writeFactoryGroove, one file per groove. The object holds only two folder paths, so
 * the state that carries over from one start to the next is what lies on disk.
 */
#include "model/library/FactoryPresetInstaller.h"

#include "model/library/GrooveFile.h"
#include "model/groove/GrooveTemplate.h"
#include "model/conversion/MidiGrooveExtractor.h"

#include "BinaryData.h"

#include <vector>

namespace
{
    /** Folders that older factory sets wrote into "Factory". */
    const char* const legacyFolderNames[] =
    {
        "Rock", "Sample Edited", "Swing + Magnetism", "Basic Patterns", "Classic", "Combined Machines",
        "Deep Pocket", "Experimental", "Glitchy", "Glitchy Rhythms", "Hip Hop", "HipHop", "Jazz",
        "Electronic", "World", "User Creations", "Alternating Swing", "Hardware Fusion", "Magnetism",
        "Grouped Blocks"
    };

    /** Markers of older factory sets. */
    const char* const oldMarkerNames[] =
    {
        ".installed_v1", ".installed_v2", ".installed_v4_bundled", ".installed_v3_midi",
        ".installed_v5_midi_only", ".installed_v6_primes", ".installed_v7_stepunits"
    };

    // Matched without regard to case, and cut off again to get the groove's name.
    constexpr const char* midiResourceSuffix = "_mid";
    constexpr int primeGrooveSteps = 64;    // 16 steps x 4 bars, shared out among the blocks

    /** The recipe of one prime grouping groove: one grouped block per prime, the blocks sharing
        the four bars equally. */
    struct PrimeRecipe
    {
        const char* name;
        const char* description;
        std::vector<int> primes;    // subdivisions of each block, in step order
        bool tapered;               // block velocities fall from 1.0 to 0.6; otherwise all 0.85
    };

    // The table is built on the first call and lives until the program ends, so the reference
    // stays valid. Each name also becomes a file name: it must be unique, or a later recipe
    // overwrites an earlier one, and hold only characters a file name may have.
    const std::vector<PrimeRecipe>& getPrimeRecipes()
    {
        static const std::vector<PrimeRecipe> recipes
        {
            { "Primes 2-Bar 2-3",                    "Two 2-bar blocks: 2 vs 3 subdivisions",        { 2, 3 },                             false },
            { "Primes 2-Bar 5-7",                    "Two 2-bar blocks: 5 vs 7 subdivisions",        { 5, 7 },                             false },
            { "Primes 2-Bar 11-13",                  "Two 2-bar blocks: 11 vs 13 subdivisions",      { 11, 13 },                           false },
            { "Primes 2-Bar 17-19",                  "Two 2-bar blocks: 17 vs 19 subdivisions",      { 17, 19 },                           false },
            { "Primes 2-Bar 23-29",                  "Two 2-bar blocks: 23 vs 29 subdivisions",      { 23, 29 },                           false },
            { "Primes 2-Bar 31-37",                  "Two 2-bar blocks: 31 vs 37 subdivisions",      { 31, 37 },                           false },
            { "Primes 1-Bar 2-3-5-7",                "Four 1-bar blocks: 2,3,5,7",                   { 2, 3, 5, 7 },                       false },
            { "Primes 1-Bar 2-3-5-7 Tapered",        "Four 1-bar blocks: 2,3,5,7 (taper)",           { 2, 3, 5, 7 },                       true },
            { "Primes 1-Bar 11-13-17-19",            "Four 1-bar blocks: 11,13,17,19",               { 11, 13, 17, 19 },                   false },
            { "Primes 1-Bar 11-13-17-19 Tapered",    "Four 1-bar blocks: 11,13,17,19 (taper)",       { 11, 13, 17, 19 },                   true },
            { "Primes 1-Bar 23-29-31-37",            "Four 1-bar blocks: 23,29,31,37",               { 23, 29, 31, 37 },                   false },
            { "Primes 1-Bar 23-29-31-37 Tapered",    "Four 1-bar blocks: 23,29,31,37 (taper)",       { 23, 29, 31, 37 },                   true },
            { "Primes Half-Bar 2-3-5-7",             "Eight half-bar blocks: 2,3,5,7 x2",            { 2, 3, 5, 7, 2, 3, 5, 7 },           false },
            { "Primes Half-Bar 2-3-5-7 Tapered",     "Eight half-bar blocks: 2,3,5,7 x2 (taper)",    { 2, 3, 5, 7, 2, 3, 5, 7 },           true },
            { "Primes Half-Bar 11-13-17-19",         "Eight half-bar blocks: 11,13,17,19 x2",        { 11, 13, 17, 19, 11, 13, 17, 19 },   false },
            { "Primes Half-Bar 11-13-17-19 Tapered", "Eight half-bar blocks: 11,13,17,19 x2 (taper)", { 11, 13, 17, 19, 11, 13, 17, 19 }, true },
            { "Primes Half-Bar 23-29-31-37",         "Eight half-bar blocks: 23,29,31,37 x2",        { 23, 29, 31, 37, 23, 29, 31, 37 },   false },
            { "Primes Half-Bar 23-29-31-37 Tapered", "Eight half-bar blocks: 23,29,31,37 x2 (taper)", { 23, 29, 31, 37, 23, 29, 31, 37 }, true }
        };

        return recipes;
    }

    /** Fills a new record with the recipe: the default sixteen-by-four grid under its blocks. */
    void buildPrimeGroove (const PrimeRecipe& recipe, GrooveTemplate& groove)
    {
        groove.initDefaultPattern();
        groove.setNumSteps (16);
        groove.setNumBars (4);
        // 16 steps by 4 bars make 64, the same as primeGrooveSteps; the smaller value wins should
        // the record hold a smaller grid.
        groove.setActiveSteps (juce::jmin (groove.getTotalSteps(), primeGrooveSteps));
        groove.setTimingDivision (Swingloom::SixteenthNotes);
        groove.setName (recipe.name);
        groove.setCategoryName (FactoryPresetInstaller::primesFolderName);
        groove.setDescription (recipe.description);

        const auto count = (int) recipe.primes.size();

        // Guards the division below; a recipe without primes stays a plain grid.
        if (count == 0)
            return;

        // Whole-number division: 2, 4 or 8 primes give blocks of 32, 16 or 8 steps and fill the
        // grid exactly. A count that does not divide 64 would leave steps at the end uncovered: 3
        // primes give 21 steps each, and step 63 belongs to no block.
        const auto length = primeGrooveSteps / count;

        for (int k = 0; k < count; ++k)
        {
            GroupedBlock block;
            // Both ends are inclusive, so neighbours touch without overlapping: with 16-step
            // blocks, k = 1 covers steps 16 to 31.
            block.startStep = k * length;
            block.endStep = k * length + length - 1;
            block.subdivisions = recipe.primes[(size_t) k];
            // A straight line from the first block to the last: four blocks get 1.0, 0.867, 0.733
            // and 0.6. The test for a single block avoids dividing by zero, so a tapered recipe
            // with one prime would get 0.85.
            block.velocity = recipe.tapered && count != 1 ? 1.0f + (float) k * -0.4f / (float) (count - 1)
                                                        : 0.85f;
            block.gate = 100.0f;
            block.envelopeType = GroupedBlock::Linear;
            // Numbered from 1 and unique within the groove.
            block.id = k + 1;

            for (int step = block.startStep; step <= block.endStep; ++step)
                block.stepIndices.push_back (step);

            groove.addGroupedBlock (block);
        }
    }
}

//==============================================================================
FactoryPresetInstaller::FactoryPresetInstaller (const juce::File& factory, const juce::File& temporary)
    : factoryFolder (factory), temporaryFolder (temporary)
{
}

// Each name must equal the stem of its MIDI resources, letter case included, because
// installMidiGroove looks the stem up here. A name must not end in a digit: the trailing digits of
// a resource are stripped before the lookup, so such a machine would never match.
const juce::StringArray& FactoryPresetInstaller::getMachineNames()
{
    static const juce::StringArray names { "12BitClassic", "90sSampler", "AnalogDrumBox", "ClassicSeq",
                                           "ModernSeq", "NuclearDrumMachine", "VintageSampler" };
    return names;
}

void FactoryPresetInstaller::installIfNeeded() const
{
    removeLegacyEntries();

    if (getMarkerFile().exists())
        return;

    installMidiGrooves();
    installPrimes();
    // Written last, so an installation cut short leaves no marker and the next start-up repeats
    // all of it, overwriting what was already there. The installers return no result, so the
    // marker is also written when single grooves failed.
    writeMarker();
}

// Runs before the marker is looked at. No folder of the current set may be listed in
// legacyFolderNames: it would be deleted at each start-up while the marker keeps it from being
// written again.
void FactoryPresetInstaller::removeLegacyEntries() const
{
    // Only folders go: a plain file of the same name may be the user's. A link to a folder
    // elsewhere is removed as a link, never followed.
    for (const auto* name : legacyFolderNames)
        if (const auto folder = factoryFolder.getChildFile (name); folder.isDirectory())
            folder.deleteRecursively();

    // Deleting a file that does not exist does nothing, so no test is needed. The current marker
    // must stay out of this list, or the whole set would be installed at every start; when
    // markerFileName changes, the former name belongs in it.
    for (const auto* name : oldMarkerNames)
        factoryFolder.getChildFile (name).deleteFile();
}

void FactoryPresetInstaller::installMidiGrooves() const
{
    // Creates the factory folder too if it is missing. Every machine gets its folder, even one for
    // which no groove is written.
    for (const auto& machine : getMachineNames())
        factoryFolder.getChildFile (machine).createDirectory();

    // The list names all embedded resources, not just MIDI files; installMidiGroove skips the ones
    // it has no use for.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        installMidiGroove (BinaryData::namedResourceList[i]);
}

void FactoryPresetInstaller::installMidiGroove (const char* resourceName) const
{
    const juce::String resource (resourceName);
    auto size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);

    if (! resource.endsWithIgnoreCase (midiResourceSuffix) || data == nullptr || size <= 0)
        return;

    // "_12BitClassic50_mid" is the groove 12BitClassic50 of the machine 12BitClassic.
    const auto baseName = (resource.startsWithChar ('_') ? resource.substring (1) : resource)
                              .upToLastOccurrenceOf (midiResourceSuffix, false, true);
    // Only trailing digits go, so the "12" at the front of 12BitClassic50 survives and the result
    // is 12BitClassic.
    const auto machine = baseName.trimCharactersAtEnd ("0123456789");

    if (! getMachineNames().contains (machine))
        return;

    // The extraction reads files, so the bytes go to a temporary file of a name no other instance
    // or program uses, deleted when it goes out of scope.
    const juce::TemporaryFile midiFile (temporaryFolder.getChildFile (baseName + ".mid"));

    if (! midiFile.getFile().replaceWithData (data, (size_t) size))
        return;

    GrooveTemplate groove;
    groove.setNumSteps (16);
    groove.setNumBars (4);
    groove.initDefaultPattern();

    // On failure the half-filled record is dropped and no file is written.
    if (! MidiGrooveExtractor::extractHighResGroove (midiFile.getFile(), groove))
        return;

    // Set after the extraction, so these are the values written whatever the extraction did to the
    // record.
    groove.setName (baseName);
    groove.setCategoryName (machine);
    groove.setDescription ("Hardware MIDI groove from " + machine);
    GrooveFile::writeFactoryGroove (groove, factoryFolder.getChildFile (machine).getChildFile (baseName + ".groove"));
}

// Creates its own folder, so it works without installMidiGrooves having run. Existing files of the
// same names are overwritten.
void FactoryPresetInstaller::installPrimes() const
{
    const auto folder = factoryFolder.getChildFile (primesFolderName);
    folder.createDirectory();

    for (const auto& recipe : getPrimeRecipes())
    {
        GrooveTemplate groove;
        buildPrimeGroove (recipe, groove);
        GrooveFile::writeFactoryGroove (groove, folder.getChildFile (juce::String (recipe.name) + ".groove"));
    }
}

void FactoryPresetInstaller::writeMarker() const
{
    // A marker that cannot be written only means the set is installed again at the next start-up.
    const auto marker = getMarkerFile();

    // installIfNeeded asks only whether the file exists, so an empty marker already counts, even
    // if writing the text below fails.
    if (! marker.exists())
        marker.create();

    marker.replaceWithText (markerTextPrefix + juce::Time::getCurrentTime().toString (true, true), false, false, "\r\n");
}
