/*
 * Holds the whole factory catalogue as a table of 277 expected patterns and compares it with what
 * VelocityPatterns builds. The table is first checked against itself; the comparison then runs
 * both ways, from row to pattern and from pattern to row, so that neither a lost nor an extra
 * entry passes. Totals per category and region, and rules for each single pattern, are checked on
 * the catalogue alone. The last test builds a catalogue of its own, captures its log and works out
 * the expected lines from the table. A new pattern therefore needs a row and new totals in several
 * tests.
 */
#include "PatternTestSupport.h"

#include "model/groove/TimingDivision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace PatternTests;

namespace
{
    using Category = VelocityPatterns::PatternCategory;

    // Short local names for the enumerators, which keep each table row on one line. A category
    // added to the enum needs its own line here before a row can use it in this form.
    constexpr auto Basic = VelocityPatterns::Basic;
    constexpr auto Kicks = VelocityPatterns::Kicks;
    constexpr auto Snares = VelocityPatterns::Snares;
    constexpr auto Hats = VelocityPatterns::Hats;
    constexpr auto Genre = VelocityPatterns::Genre;
    constexpr auto World = VelocityPatterns::World;
    constexpr auto Dynamic = VelocityPatterns::Dynamic;
    constexpr auto Accent = VelocityPatterns::Accent;
    constexpr auto Experimental = VelocityPatterns::Experimental;
    constexpr auto Fills = VelocityPatterns::Fills;
    constexpr auto Funk = VelocityPatterns::Funk;

    // Belongs in the division column only; the type column writes its -1 out, although both mean
    // that nothing is set.
    constexpr int none = -1;
    // ExpectedPattern keeps the division as a plain int, so these are ints too. Seven rows use
    // EighthTriplets and one uses ThirtySecondNotes, the same totals that Invariants asserts at
    // its end.
    constexpr int EighthTriplets = Swingloom::EighthTriplets;
    constexpr int ThirtySecondNotes = Swingloom::ThirtySecondNotes;
    // Names for the hasRestMask column. Only World_ rows are masked, and not all of them: the two
    // Kotekan rows, Solea and Buleria are unmasked.
    constexpr bool masked = true;
    constexpr bool unmasked = false;

    /** One catalogue entry as the product defines it. */
    struct ExpectedPattern
    {
        // The key into the catalogue, compared with its case. Ids do not follow one style: Trap
        // Hi-Hats contains a space and equals its name, and the four dynamic_ ids begin with a
        // small letter, which puts them last in id order.
        const char* id;
        const char* name;
        Category category;
        const char* region;
        // Number of steps, which must equal the number of values. It depends on the grid: four
        // bars are 64 steps in sixteenths, 48 with EighthTriplets and 128 with ThirtySecondNotes.
        // A single cycle can be as short as the 5 steps of World_Pajdushko_5_16.
        int length;
        int timingDivision;     // -1: keeps the groove's division
        bool hasRestMask;
        int type;               // PatternType value, -1 for an untyped pattern
    };

    // The complete factory catalogue, written down from the product definition on its own
    // (not from the builders' data), so that a pattern lost, renamed or moved shows up here.
    const ExpectedPattern expectedCatalogue[] = {
    // Typed core patterns, in type order (the last column is the type)
    { "Straight", "Straight", Basic, "", 16, none, unmasked, 0 },
    { "Basic_Accent", "Basic Accent", Basic, "", 16, none, unmasked, 1 },
    { "Basic_Backbeat", "Backbeat", Basic, "", 16, none, unmasked, 2 },
    { "Basic_FourOnFloor", "Four on Floor", Basic, "", 16, none, unmasked, 3 },
    { "Kick_Downbeats", "Downbeats (1 & 3)", Kicks, "", 16, none, unmasked, 4 },
    { "Kick_RnB1", "R&B 1 (1 & 2+)", Kicks, "", 16, none, unmasked, 5 },
    { "Kick_RnB2", "R&B 2 (Complex)", Kicks, "", 32, none, unmasked, 6 },
    { "Snare_Backbeat", "Backbeat (2 & 4)", Snares, "", 16, none, unmasked, 7 },
    { "Snare_Backbeat_Ghost", "Backbeat + Ghosts", Snares, "", 16, none, unmasked, 8 },
    { "Snare_Backbeat_Flam", "Backbeat + Flams", Snares, "", 16, none, unmasked, 9 },
    { "Hat_Offbeat", "Offbeats", Hats, "", 16, none, unmasked, 10 },
    { "Hat_Eighths", "Eighths", Hats, "", 16, none, unmasked, 11 },
    { "Hat_Eighths_Open", "Eighths (Open Offbeat)", Hats, "", 16, none, unmasked, 12 },
    { "HipHop_Boom", "Boom Bap", Genre, "", 16, none, unmasked, 13 },
    { "Trap Hi-Hats", "Trap Hi-Hats", Genre, "", 16, none, unmasked, 14 },
    { "Jazz_Swing", "Swing", Genre, "", 16, none, unmasked, 15 },
    { "Jazz_Bebop", "Bebop", Genre, "", 16, none, unmasked, 16 },
    { "Electronic_House", "House", Genre, "", 16, none, unmasked, 17 },
    { "Electronic_Techno", "Techno", Genre, "", 16, none, unmasked, 18 },
    { "Electronic_DnB", "Drum & Bass", Genre, "", 16, none, unmasked, 19 },
    { "Electronic_Dubstep", "Dubstep", Genre, "", 16, none, unmasked, 20 },
    { "African_Djembe", "Djembe", World, "African", 16, none, unmasked, 21 },
    { "African_Highlife", "Highlife", World, "African", 16, none, unmasked, 22 },
    { "Latin_Samba", "Samba", World, "Latin", 16, none, unmasked, 23 },
    { "Latin_Bossa", "Bossa Nova", World, "Latin", 16, none, unmasked, 24 },
    { "Latin_Reggaeton", "Reggaeton", World, "Latin", 16, none, unmasked, 25 },
    { "Caribbean_Reggae", "Reggae", World, "Caribbean", 16, none, unmasked, 26 },
    { "Caribbean_Dancehall", "Dancehall", World, "Caribbean", 16, none, unmasked, 27 },
    { "MiddleEast_Dabke", "Dabke", World, "Arabic", 16, none, unmasked, 28 },
    { "MiddleEast_Baladi", "Baladi", World, "Arabic", 16, none, unmasked, 29 },
    { "Asian_Taiko", "Taiko", World, "Japanese", 16, none, unmasked, 30 },
    { "Bhangra", "Bhangra", World, "Indian", 16, none, unmasked, 31 },
    { "dynamic_crescendo", "Crescendo", Dynamic, "", 16, none, unmasked, 32 },
    { "dynamic_decrescendo", "Decrescendo", Dynamic, "", 16, none, unmasked, 33 },
    { "dynamic_wave", "Wave", Dynamic, "", 16, none, unmasked, 34 },
    { "dynamic_pulse", "Pulse", Dynamic, "", 16, none, unmasked, 35 },
    { "Accent_Every2", "Every 2", Accent, "", 16, none, unmasked, 36 },
    { "Accent_Every3", "Every 3", Accent, "", 16, none, unmasked, 37 },
    { "Accent_Every5", "Every 5", Accent, "", 16, none, unmasked, 38 },
    { "Accent_Every7", "Every 7", Accent, "", 16, none, unmasked, 39 },
    { "Accent_Syncopated", "Syncopated", Accent, "", 16, none, unmasked, 40 },
    { "Experimental_Random", "Random", Experimental, "", 16, none, unmasked, 41 },
    { "Experimental_Fibonacci", "Fibonacci", Experimental, "", 16, none, unmasked, 42 },
    { "Experimental_Euclidean", "Euclidean", Experimental, "", 16, none, unmasked, 43 },
    { "Experimental_Stutter", "Stutter", Experimental, "", 16, none, unmasked, 44 },
    // Four-bar kick, snare and hat variations
    { "Kick_FourOnFloor_Live", "Four on Floor (Live)", Kicks, "", 64, none, unmasked, -1 },
    { "Kick_BoomBap", "Boom Bap Kick", Kicks, "", 64, none, unmasked, -1 },
    { "Kick_HalfTime", "Half-Time Kick", Kicks, "", 64, none, unmasked, -1 },
    { "Kick_Syncopated", "Syncopated Kick", Kicks, "", 64, none, unmasked, -1 },
    { "Snare_2Harder", "Backbeat (2 > 4)", Snares, "", 64, none, unmasked, -1 },
    { "Snare_4Harder", "Backbeat (4 > 2)", Snares, "", 64, none, unmasked, -1 },
    { "Snare_GhostGroove", "Ghost Groove", Snares, "", 64, none, unmasked, -1 },
    { "Hat_Offbeat_24Acc", "Offbeats (2+ & 4+ Accent)", Hats, "", 64, none, unmasked, -1 },
    { "Hat_Offbeat_12Acc", "Offbeats (1+ & 2+ Accent)", Hats, "", 64, none, unmasked, -1 },
    { "Hat_Sixteenths", "Sixteenths", Hats, "", 64, none, unmasked, -1 },
    { "Hat_Sixteenths_Acc", "Sixteenths (Accented)", Hats, "", 64, none, unmasked, -1 },
    // Per-voice world and funk rhythms, and the triplet grid changes
    { "Samba_Kick", "Samba Kick", World, "Latin", 64, none, unmasked, -1 },
    { "Samba_Snare", "Samba Snare", World, "Latin", 64, none, unmasked, -1 },
    { "Samba_Hat", "Samba Hat", World, "Latin", 64, none, unmasked, -1 },
    { "BossaNova_Kick", "Bossa Nova Kick", World, "Latin", 64, none, unmasked, -1 },
    { "BossaNova_Snare", "Bossa Nova Snare", World, "Latin", 64, none, unmasked, -1 },
    { "BossaNova_Hat", "Bossa Nova Hat", World, "Latin", 64, none, unmasked, -1 },
    { "Reggae_Kick", "Reggae One-Drop Kick", World, "Caribbean", 64, none, unmasked, -1 },
    { "Reggae_Snare", "Reggae One-Drop Snare", World, "Caribbean", 64, none, unmasked, -1 },
    { "Reggae_Hat", "Reggae Hat", World, "Caribbean", 64, none, unmasked, -1 },
    { "Calypso_Master", "Calypso", World, "Caribbean", 64, none, unmasked, -1 },
    { "Calypso_Kick", "Calypso Kick", World, "Caribbean", 64, none, unmasked, -1 },
    { "Calypso_Hat", "Calypso Hat", World, "Caribbean", 64, none, unmasked, -1 },
    { "Calypso_Var_Master", "Calypso Var", World, "Caribbean", 64, none, unmasked, -1 },
    { "Calypso_Var_Kick", "Calypso Var Kick", World, "Caribbean", 64, none, unmasked, -1 },
    { "Calypso_Var_Snare", "Calypso Var Snare", World, "Caribbean", 64, none, unmasked, -1 },
    { "Calypso_Var_Hat", "Calypso Var Hat", World, "Caribbean", 64, none, unmasked, -1 },
    { "Soca_Master", "Soca", World, "Caribbean", 64, none, unmasked, -1 },
    { "Soca_Kick", "Soca Kick", World, "Caribbean", 64, none, unmasked, -1 },
    { "Soca_Snare", "Soca Snare", World, "Caribbean", 64, none, unmasked, -1 },
    { "Soca_Hat", "Soca Hat", World, "Caribbean", 64, none, unmasked, -1 },
    { "Soca_Var1_Master", "Soca Var 1", World, "Caribbean", 64, none, unmasked, -1 },
    { "Soca_Var1_Kick", "Soca Var 1 Kick", World, "Caribbean", 64, none, unmasked, -1 },
    { "Soca_Var1_Snare", "Soca Var 1 Snare", World, "Caribbean", 64, none, unmasked, -1 },
    { "Soca_Var1_Hat", "Soca Var 1 Hat", World, "Caribbean", 64, none, unmasked, -1 },
    { "Bomba_Master", "Bomba", World, "Caribbean", 64, none, unmasked, -1 },
    { "Bomba_Kick", "Bomba Kick", World, "Caribbean", 64, none, unmasked, -1 },
    { "Bomba_Snare", "Bomba Snare", World, "Caribbean", 64, none, unmasked, -1 },
    { "Bomba_Hat", "Bomba Hat", World, "Caribbean", 64, none, unmasked, -1 },
    { "Bomba_Var1_Master", "Bomba Var 1", World, "Caribbean", 64, none, unmasked, -1 },
    { "Bomba_Var1_Kick", "Bomba Var 1 Kick", World, "Caribbean", 64, none, unmasked, -1 },
    { "Bomba_Var1_Snare", "Bomba Var 1 Snare", World, "Caribbean", 64, none, unmasked, -1 },
    { "Bomba_Var1_Hat", "Bomba Var 1 Hat", World, "Caribbean", 64, none, unmasked, -1 },
    { "Merengue_Master", "Merengue", World, "Caribbean", 64, none, unmasked, -1 },
    { "Merengue_Kick", "Merengue Kick", World, "Caribbean", 64, none, unmasked, -1 },
    { "Merengue_Snare", "Merengue Snare", World, "Caribbean", 64, none, unmasked, -1 },
    { "Merengue_Hat", "Merengue Hat", World, "Caribbean", 64, none, unmasked, -1 },
    { "Merengue_Var_Master", "Merengue Var", World, "Caribbean", 64, none, unmasked, -1 },
    { "Merengue_Var_Kick", "Merengue Var Kick", World, "Caribbean", 64, none, unmasked, -1 },
    { "Merengue_Var_Snare", "Merengue Var Snare", World, "Caribbean", 64, none, unmasked, -1 },
    { "Merengue_Var_Hat", "Merengue Var Hat", World, "Caribbean", 64, none, unmasked, -1 },
    { "Afrobeat_Kick", "Afrobeat Kick", World, "African", 64, none, unmasked, -1 },
    { "Afrobeat_Snare", "Afrobeat Snare", World, "African", 64, none, unmasked, -1 },
    { "Afrobeat_Hat", "Afrobeat Hat", World, "African", 64, none, unmasked, -1 },
    { "Maghreb_Master", "Maghreb", World, "African", 48, EighthTriplets, unmasked, -1 },
    { "Maghreb_Bass", "Maghreb Bass", World, "African", 48, EighthTriplets, unmasked, -1 },
    { "Maghreb_Snare", "Maghreb Snare", World, "African", 48, EighthTriplets, unmasked, -1 },
    { "Maghreb_Hat", "Maghreb Hat", World, "African", 48, EighthTriplets, unmasked, -1 },
    { "Maghreb_Var_Master", "Maghreb Var", World, "African", 64, none, unmasked, -1 },
    { "Maghreb_Var_Bass", "Maghreb Var Bass", World, "African", 64, none, unmasked, -1 },
    { "Maghreb_Var_Hat", "Maghreb Var Hat", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var1_Master", "Soukous 1", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var1_Hat", "Soukous 1 Hat", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var1_Snare", "Soukous 1 Snare", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var1_Kick", "Soukous 1 Kick", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var2_Master", "Soukous 2", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var2_Hat", "Soukous 2 Hat", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var2_Snare", "Soukous 2 Snare", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var2_Kick", "Soukous 2 Kick", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var3_Master", "Soukous 3", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var3_Hat", "Soukous 3 Hat", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var3_Snare", "Soukous 3 Snare", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var3_Toms", "Soukous 3 Toms", World, "African", 64, none, unmasked, -1 },
    { "Soukous_Var3_Kick", "Soukous 3 Kick", World, "African", 64, none, unmasked, -1 },
    { "Mozambique_Master", "Mozambique", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Mozambique_Bell", "Mozambique Bell", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Mozambique_Kick", "Mozambique Kick", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Mozambique_Snare", "Mozambique Snare", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara32Son_Master", "Cascara 3-2 Son", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara32Son_Kick", "Cascara 3-2 Son Kick", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara32Son_Snare", "Cascara 3-2 Son Snare", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara32Son_Hat", "Cascara 3-2 Son Hat", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara32Rumba_Master", "Cascara 3-2 Rumba", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara32Rumba_Kick", "Cascara 3-2 Rumba Kick", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara32Rumba_Snare", "Cascara 3-2 Rumba Snare", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara32Rumba_Hat", "Cascara 3-2 Rumba Hat", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara23Son_Master", "Cascara 2-3 Son", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara23Son_Kick", "Cascara 2-3 Son Kick", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara23Son_Snare", "Cascara 2-3 Son Snare", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara23Son_Hat", "Cascara 2-3 Son Hat", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara23Rumba_Master", "Cascara 2-3 Rumba", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara23Rumba_Kick", "Cascara 2-3 Rumba Kick", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara23Rumba_Snare", "Cascara 2-3 Rumba Snare", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Cascara23Rumba_Hat", "Cascara 2-3 Rumba Hat", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Guaguanco_Master", "Guaguanco", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Guaguanco_Kick", "Guaguanco Kick", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Guaguanco_Snare", "Guaguanco Snare", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Guaguanco_Hat", "Guaguanco Hat", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Guaguanco_Var_Master", "Guaguanco Var", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Guaguanco_Var_Kick", "Guaguanco Var Kick", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Guaguanco_Var_Snare", "Guaguanco Var Snare", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Guaguanco_Var_Hat", "Guaguanco Var Hat", World, "Afro-Cuban", 64, none, unmasked, -1 },
    { "Flamenco_Master", "Flamenco", World, "Flamenco", 64, none, unmasked, -1 },
    { "Flamenco_Kick", "Flamenco Kick", World, "Flamenco", 64, none, unmasked, -1 },
    { "Flamenco_Hat", "Flamenco Hat", World, "Flamenco", 64, none, unmasked, -1 },
    { "Flamenco_Var1_Master", "Flamenco Var 1", World, "Flamenco", 64, none, unmasked, -1 },
    { "Flamenco_Var1_Kick", "Flamenco Var 1 Kick", World, "Flamenco", 64, none, unmasked, -1 },
    { "Flamenco_Var1_Snare", "Flamenco Var 1 Snare", World, "Flamenco", 64, none, unmasked, -1 },
    { "Flamenco_Var1_Hat", "Flamenco Var 1 Hat", World, "Flamenco", 64, none, unmasked, -1 },
    { "Flamenco_Var2_Master", "Flamenco Var 2", World, "Flamenco", 64, none, unmasked, -1 },
    { "Flamenco_Var2_Kick", "Flamenco Var 2 Kick", World, "Flamenco", 64, none, unmasked, -1 },
    { "Flamenco_Var2_Snare", "Flamenco Var 2 Snare", World, "Flamenco", 64, none, unmasked, -1 },
    { "Flamenco_Var2_Hat", "Flamenco Var 2 Hat", World, "Flamenco", 64, none, unmasked, -1 },
    { "NOFunk_Master", "New Orleans Funk", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Kick", "New Orleans Funk Kick", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Snare", "New Orleans Funk Snare", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Hat", "New Orleans Funk Hat", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Var1_Master", "New Orleans Funk Var 1", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Var1_Kick", "New Orleans Funk Var 1 Kick", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Var1_Snare", "New Orleans Funk Var 1 Snare", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Var1_Hat", "New Orleans Funk Var 1 Hat", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Var2_Master", "New Orleans Funk Var 2", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Var2_Kick", "New Orleans Funk Var 2 Kick", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Var2_Snare", "New Orleans Funk Var 2 Snare", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_Var2_Hat", "New Orleans Funk Var 2 Hat", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_BigChief_Master", "Big Chief", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_BigChief_Kick", "Big Chief Kick", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_BigChief_Snare", "Big Chief Snare", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "NOFunk_BigChief_Hat", "Big Chief Hat", Funk, "New Orleans", 64, none, unmasked, -1 },
    { "LinearFunk_Master", "Linear Funk", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Kick", "Linear Funk Kick", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Snare", "Linear Funk Snare", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Hat", "Linear Funk Hat", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Var1_Master", "Linear Funk Var 1", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Var1_Kick", "Linear Funk Var 1 Kick", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Var1_Snare", "Linear Funk Var 1 Snare", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Var1_Hat", "Linear Funk Var 1 Hat", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Var2_Master", "Linear Funk Var 2", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Var2_Kick", "Linear Funk Var 2 Kick", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Var2_Snare", "Linear Funk Var 2 Snare", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "LinearFunk_Var2_Hat", "Linear Funk Var 2 Hat", Funk, "Linear Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Master", "Ghost Note Funk", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Kick", "Ghost Note Funk Kick", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Snare", "Ghost Note Funk Snare", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Hat", "Ghost Note Funk Hat", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Var1_Master", "Ghost Note Funk Var 1", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Var1_Kick", "Ghost Note Funk Var 1 Kick", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Var1_Snare", "Ghost Note Funk Var 1 Snare", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Var1_Hat", "Ghost Note Funk Var 1 Hat", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Var2_Master", "Ghost Note Funk Var 2", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Var2_Kick", "Ghost Note Funk Var 2 Kick", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Var2_Snare", "Ghost Note Funk Var 2 Snare", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "GhostNoteFunk_Var2_Hat", "Ghost Note Funk Var 2 Hat", Funk, "Ghost Note Funk", 64, none, unmasked, -1 },
    { "Triplet_Pulse", "Triplet Pulse", Basic, "Grid Change", 12, EighthTriplets, unmasked, -1 },
    { "Triplet_Shuffle", "Triplet Shuffle", Basic, "Grid Change", 12, EighthTriplets, unmasked, -1 },
    { "Triplet_SixEight", "6/8 Lilt", Basic, "Grid Change", 12, EighthTriplets, unmasked, -1 },
    // Fills
    { "Fill_Kick_1Bar", "Kick Fill (1 Bar)", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Snare_1Bar", "Snare Roll Fill (1 Bar)", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Snare_2Bar", "Snare Build Fill (2 Bar)", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Pickup", "Pickup Fill", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Minimal", "Minimal Fill", Fills, "", 64, none, unmasked, -1 },
    { "Fill_ExpoRamp", "Expo Ramp Fill", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Accent_Kick", "Accent - Kick", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Accent_Snare", "Accent - Snare", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Accent_Hat", "Accent - Hat", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Push_Kick", "Push - Kick", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Push_Snare", "Push - Snare", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Push_Hat", "Push - Hat", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Dropout_Kick", "Dropout - Kick", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Dropout_Snare", "Dropout - Snare", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Dropout_Hat", "Dropout - Hat", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Tap_Kick", "Tap - Kick", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Tap_Snare", "Tap - Snare", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Tap_Hat", "Tap - Hat", Fills, "", 64, none, unmasked, -1 },
    { "Fill_OneBeat_Kick", "One Beat - Kick", Fills, "", 64, none, unmasked, -1 },
    { "Fill_OneBeat_Snare", "One Beat - Snare", Fills, "", 64, none, unmasked, -1 },
    { "Fill_OneBeat_Hat", "One Beat - Hat", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Flam_Kick", "Flam - Kick", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Flam_Snare", "Flam - Snare", Fills, "", 64, none, unmasked, -1 },
    { "Fill_Flam_Hat", "Flam - Hat", Fills, "", 64, none, unmasked, -1 },
    // Rhythmic filters
    { "Filter_Eighths", "Eighth Notes", Basic, "Rhythmic Filters", 64, none, unmasked, -1 },
    { "Filter_DottedEighths", "Dotted Eighths", Basic, "Rhythmic Filters", 64, none, unmasked, -1 },
    { "Filter_DottedSixteenths", "Dotted Sixteenths", Basic, "Grid Change", 128, ThirtySecondNotes, unmasked, -1 },
    // One-bar hats
    { "Hats_LinearFunk_Basic", "Linear Funk Hats - Basic", Hats, "", 16, none, unmasked, -1 },
    { "Hats_LinearFunk_Ghosted", "Linear Funk Hats - Ghosted", Hats, "", 16, none, unmasked, -1 },
    { "Hats_LinearFunk_Pushed", "Linear Funk Hats - Pushed", Hats, "", 16, none, unmasked, -1 },
    { "Hats_LinearFunk_Sync_Basic", "Linear Funk Sync Hats - Basic", Hats, "", 16, none, unmasked, -1 },
    { "Hats_LinearFunk_Sync_Busy", "Linear Funk Sync Hats - Busy", Hats, "", 16, none, unmasked, -1 },
    { "Hats_LinearFunk_Sync_Pushed", "Linear Funk Sync Hats - Pushed", Hats, "", 16, none, unmasked, -1 },
    { "Hats_Accent_1_and_3", "Hats - 1 & 3 Accent", Hats, "", 16, none, unmasked, -1 },
    { "Hats_Accent_2_and_3", "Hats - 2 & 3 Accent", Hats, "", 16, none, unmasked, -1 },
    { "Hats_Accent_1_and_4", "Hats - 1 & 4 Accent", Hats, "", 16, none, unmasked, -1 },
    { "Hats_Accent_Every_Third", "Hats - Every Third", Hats, "", 16, none, unmasked, -1 },
    { "Hats_16th_OffbeatPush", "Hats - 16th Offbeat Push", Hats, "", 16, none, unmasked, -1 },
    { "Hats_16th_EvenPull", "Hats - 16th Even Pull", Hats, "", 16, none, unmasked, -1 },
    { "Hats_16th_APosition", "Hats - 16th A-Position", Hats, "", 16, none, unmasked, -1 },
    { "Hats_16th_Alternating_eA", "Hats - 16th Alternating e/a", Hats, "", 16, none, unmasked, -1 },
    { "Fusion_HighlifeMerengue", "Fusion - Highlife x Merengue", Hats, "", 16, none, unmasked, -1 },
    { "Fusion_SambaFunk", "Fusion - Samba x Funk", Hats, "", 16, none, unmasked, -1 },
    { "Fusion_AfrobeatHouse", "Fusion - Afrobeat x House", Hats, "", 16, none, unmasked, -1 },
    { "Fusion_SocaDnB", "Fusion - Soca x DnB", Hats, "", 16, none, unmasked, -1 },
    { "Fusion_ReggaetonBossa", "Fusion - Reggaeton x Bossa", Hats, "", 16, none, unmasked, -1 },
    { "Asym_5_3_BusySparse", "Asymmetric 5+3 - Busy/Sparse", Hats, "", 16, none, unmasked, -1 },
    { "Asym_5_3_RampPull", "Asymmetric 5+3 - Ramp/Pull", Hats, "", 16, none, unmasked, -1 },
    { "Asym_5_3_AccentDisplaced", "Asymmetric 5+3 - Accent Displaced", Hats, "", 16, none, unmasked, -1 },
    { "Asym_5_3_Cinquillo", "Asymmetric 5+3 - Cinquillo", Hats, "", 16, none, unmasked, -1 },
    // Regional world rhythms, one cycle each
    { "World_Pajdushko_5_16", "Pajdushko 5/16", World, "Bulgarian", 5, none, masked, -1 },
    { "World_Rachenitsa_7_16", "Rachenitsa 7/16", World, "Bulgarian", 7, none, masked, -1 },
    { "World_Lesnoto_9_8", "Lesnoto 9/8", World, "Bulgarian", 18, none, masked, -1 },
    { "World_Romani_9_8", "Romani 9/8", World, "Romani", 18, none, masked, -1 },
    { "World_Cocek_7_8", "Cocek 7/8", World, "Romani", 7, none, masked, -1 },
    { "World_Halay_4_4", "Halay 4/4", World, "Turkish", 16, none, masked, -1 },
    { "World_Horon_7_16", "Horon 7/16", World, "Turkish", 7, none, masked, -1 },
    { "World_Zeybek_9_8", "Zeybek 9/8", World, "Turkish", 18, none, masked, -1 },
    { "World_Kalamatianos_7_8", "Kalamatianos 7/8", World, "Greek", 14, none, masked, -1 },
    { "World_Tsamiko_3_4", "Tsamiko 3/4", World, "Greek", 12, none, masked, -1 },
    { "World_Hasapiko_4_4", "Hasapiko 4/4", World, "Greek", 16, none, masked, -1 },
    { "World_ElenoMome_7_8", "Eleno Mome 7/8", World, "Macedonian", 14, none, masked, -1 },
    { "World_Kopanica_11_16", "Kopanica 11/16", World, "Macedonian", 11, none, masked, -1 },
    { "World_Teental_16", "Teental 16-beat", World, "Indian", 16, none, masked, -1 },
    { "World_Rupak_7", "Rupak 7-beat", World, "Indian", 7, none, masked, -1 },
    { "World_Maqsum_4_4", "Maqsum 4/4", World, "Arabic", 16, none, masked, -1 },
    { "World_Saidi_4_4", "Saidi 4/4", World, "Arabic", 16, none, masked, -1 },
    { "World_Ayyub_2_4", "Ayyub 2/4", World, "Arabic", 8, none, masked, -1 },
    { "World_WahdaKabira_4_4", "Wahda Kabira 4/4", World, "Arabic", 16, none, masked, -1 },
    { "World_MasmoudiBaladi_4_4", "Masmoudi Baladi 4/4", World, "Arabic", 16, none, masked, -1 },
    { "World_SonClave_32", "Son Clave 3-2 + Ghosts", World, "Afro-Cuban", 16, none, masked, -1 },
    { "World_RumbaClave_32", "Rumba Clave 3-2 + Ghosts", World, "Afro-Cuban", 16, none, masked, -1 },
    { "World_KotekanNorot_16", "Kotekan Norot", World, "Balinese", 16, none, unmasked, -1 },
    { "World_KotekanTelu_16", "Kotekan Telu", World, "Balinese", 16, none, unmasked, -1 },
    { "World_Solea_12", "Solea 12-count", World, "Flamenco", 12, none, unmasked, -1 },
    { "World_Buleria_12", "Buleria 12-count", World, "Flamenco", 12, none, unmasked, -1 },
    };

    // Written as a number and not taken from the table, so that a row dropped by accident fails
    // the first test. It is the sum of the category counts: 10 + 7 + 6 + 30 + 8 + 139 + 4 + 5 + 4
    // + 24 + 40 = 277.
    constexpr size_t catalogueSize = 277;

    // Finds the row for an id by walking the table from the top. The result points into the
    // constant table and stays valid for the whole run; nullptr means that no row has this id,
    // which the caller turns into a failure.
    const ExpectedPattern* findExpected (const juce::String& id)
    {
        for (const auto& row : expectedCatalogue)
            if (id == row.id)
                return &row;

        return nullptr;
    }
}

// Guards the table before it serves as the measure for the catalogue. A row entered twice, for
// example, would pass the row-by-row test both times, since each copy finds the same pattern; only
// the checks here notice it.
TEST (PatternCatalogue, TableIsConsistentInItself)
{
    // A table of the wrong length ends this test at once; the other tests are separate and still
    // run.
    ASSERT_EQ (std::size (expectedCatalogue), catalogueSize);

    // std::set refuses a value it already holds, and insert reports that through the bool in
    // second, so one statement both records a value and checks that it is new.
    std::set<juce::String> ids, lowerCaseNames;
    std::set<int> types;

    for (const auto& row : expectedCatalogue)
    {
        EXPECT_TRUE (ids.insert (row.id).second) << row.id;
        // Lower case first, so Swing and swing would clash. Names that only share a beginning do
        // not: Backbeat, Backbeat (2 & 4) and Backbeat (2 > 4) count as three.
        EXPECT_TRUE (lowerCaseNames.insert (juce::String (row.name).toLowerCase()).second) << row.name;

        // The 232 untyped rows all carry -1, which would clash with itself in the set, so only
        // typed rows are recorded.
        if (row.type >= 0)
        {
            EXPECT_TRUE (types.insert (row.type).second) << row.id;
        }
    }

    // These three checks together prove that the types run from 0 to 44 without a gap: 45
    // different whole numbers with smallest 0 and largest 44 leave no other choice. If 17 were
    // skipped, a type above 44 or below 0 would have to make up the count.
    EXPECT_EQ (types.size(), 45u);
    EXPECT_EQ (*types.begin(), 0);
    EXPECT_EQ (*types.rbegin(), 44);
}

// Walks from the table to the catalogue, so it finds patterns that are lost, renamed or changed,
// but not extra ones; HoldsNothingButTheExpectedPatterns covers that side. Most checks are
// EXPECTs, so one row can report several differences in a single run.
TEST (PatternCatalogue, EveryExpectedPatternIsBuiltAsDefined)
{
    const auto& catalogue = factoryCatalogue();
    // Typed patterns are entered in two maps, id to type and type to id, which the tests reach
    // through VelocityPatternsTestAccess. Both are read because a binding could be right in one
    // direction and wrong in the other.
    const auto& idToType = VelocityPatternsTestAccess::idToType (catalogue);
    const auto& typeToId = VelocityPatternsTestAccess::typeToId (catalogue);

    for (const auto& row : expectedCatalogue)
    {
        SCOPED_TRACE (row.id);
        const auto* pattern = findPattern (row.id);

        // A lost pattern is reported and the loop goes on, so one run lists all of them. ASSERT_NE
        // would return from the test at the first one, and without the continue the lines below
        // would read through a null pointer.
        if (pattern == nullptr)
        {
            ADD_FAILURE() << "missing";
            continue;
        }

        EXPECT_EQ (pattern->id, juce::String (row.id));
        EXPECT_EQ (pattern->name, juce::String (row.name));
        EXPECT_EQ (pattern->category, row.category);
        EXPECT_EQ (pattern->region, juce::String (row.region));
        EXPECT_EQ (pattern->length, row.length);
        // Checked apart from length because the two are separate members: a builder could give a
        // length of 16 and only 15 values. The cast avoids comparing a signed with an unsigned
        // number.
        EXPECT_EQ (pattern->values.size(), static_cast<size_t> (row.length));
        EXPECT_EQ (pattern->timingDivision, row.timingDivision);
        // A mask counts as present as soon as it has one entry. An unmasked pattern must hold an
        // empty one, not one full of false.
        EXPECT_EQ (! pattern->restMask.empty(), row.hasRestMask);

        // Looked up for untyped rows as well, because a type bound to one of them is a failure
        // too.
        const auto boundType = idToType.find (row.id);

        if (row.type < 0)
        {
            EXPECT_EQ (boundType, idToType.end()) << "an untyped pattern has a type";
        }
        else
        {
            // An ASSERT, since the next line reads through the iterator and end() must not be
            // dereferenced. Unlike a lost pattern above, a typed row without a binding therefore
            // ends the whole test.
            ASSERT_NE (boundType, idToType.end());
            EXPECT_EQ (static_cast<int> (boundType->second), row.type);

            // The way back: for type 4 this map must give Kick_Downbeats, the id of the same row.
            // With the check above, that ties each typed row to its type in both directions.
            const auto boundId = typeToId.find (static_cast<VelocityPatterns::PatternType> (row.type));
            ASSERT_NE (boundId, typeToId.end());
            EXPECT_EQ (boundId->second, juce::String (row.id));
        }
    }
}

// Walks the other way, from the catalogue to the table, and so catches a pattern that was added
// without a row. The sizes at the end then settle that both hold the same set of ids.
TEST (PatternCatalogue, HoldsNothingButTheExpectedPatterns)
{
    const auto& catalogue = factoryCatalogue();

    for (const auto& [id, pattern] : catalogue.getPatterns())
    {
        // An entry can exist and still hold a null pointer; the ASSERT stops before the next line
        // reads through it.
        ASSERT_NE (pattern, nullptr) << id;
        // The key and the pattern's own id are stored apart. A pattern filed under the wrong key
        // fails here even if that key has a row in the table.
        EXPECT_EQ (pattern->id, id);
        EXPECT_NE (findExpected (id), nullptr) << "unexpected pattern " << id;
    }

    // Each key was found in the table and the table has 277 different ids, so an equal size leaves
    // no row without its pattern.
    EXPECT_EQ (catalogue.getPatterns().size(), catalogueSize);
    // The row-by-row test only asks for ids and types that stand in the table. An additional id
    // bound to a type would escape it, but would raise the size of idToType to 46.
    EXPECT_EQ (VelocityPatternsTestAccess::typeToId (catalogue).size(), 45u);
    EXPECT_EQ (VelocityPatternsTestAccess::idToType (catalogue).size(), 45u);
}

// Counts what was built without asking the table, so a wrong category that stands both in a row
// and in the builder still shows up as a shifted total.
TEST (PatternCatalogue, CountsPerCategory)
{
    // Some totals join several groups. Basic has 4 typed patterns, 3 Triplet_ and 3 Filter_ ones;
    // Hats has 3 typed, 4 of four bars and 23 of one bar; World has 11 typed, 102 from the
    // per-voice section and 26 World_ patterns.
    const std::map<Category, size_t> expected {
        { Basic, 10 }, { Kicks, 7 }, { Snares, 6 }, { Hats, 30 }, { Genre, 8 }, { World, 139 },
        { Dynamic, 4 }, { Accent, 5 }, { Experimental, 4 }, { Fills, 24 }, { Funk, 40 },
    };

    std::map<Category, size_t> counted;

    for (const auto& entry : factoryCatalogue().getPatterns())
        ++counted[entry.second->category];

    // Maps are equal only with the same keys and the same numbers. A category that lost all its
    // patterns has no entry in counted, rather than an entry of 0, and so fails as well.
    EXPECT_EQ (counted, expected);
}

// Splits the category totals by region and then asks the catalogue for the same groups by name.
// The numbers of a category must add up to its total in CountsPerCategory; for Funk, 16 + 12 + 12
// = 40.
TEST (PatternCatalogue, CountsPerRegion)
{
    // Keyed by category label and region; "" is the patterns without a region.
    const std::map<std::pair<juce::String, juce::String>, size_t> expected {
        { { "Basic", "" }, 4 }, { { "Basic", "Grid Change" }, 4 }, { { "Basic", "Rhythmic Filters" }, 2 },
        { { "Kicks", "" }, 7 }, { { "Snares", "" }, 6 }, { { "Hats", "" }, 30 }, { { "Genre", "" }, 8 },
        { { "Dynamic", "" }, 4 }, { { "Accent", "" }, 5 }, { { "Experimental", "" }, 4 }, { { "Fills", "" }, 24 },
        { { "World", "African" }, 25 }, { { "World", "Latin" }, 9 }, { { "World", "Caribbean" }, 36 },
        { { "World", "Arabic" }, 7 }, { { "World", "Japanese" }, 1 }, { { "World", "Indian" }, 3 },
        { { "World", "Afro-Cuban" }, 30 }, { { "World", "Flamenco" }, 13 }, { { "World", "Bulgarian" }, 3 },
        { { "World", "Romani" }, 2 }, { { "World", "Turkish" }, 3 }, { { "World", "Greek" }, 3 },
        { { "World", "Macedonian" }, 2 }, { { "World", "Balinese" }, 2 },
        { { "Funk", "New Orleans" }, 16 }, { { "Funk", "Linear Funk" }, 12 }, { { "Funk", "Ghost Note Funk" }, 12 },
    };

    // The labels are indexed with the enum's number and later searched to get that number back, so
    // they must stand in the order of the enum. If Kicks and Snares changed places, the 7 kicks
    // would be counted under Snares, where 6 are expected.
    const auto labels = VelocityPatterns::getAllCategoryNames();
    std::map<std::pair<juce::String, juce::String>, size_t> counted;

    // The braces build the key, label first and region second. A misspelt region makes a key of
    // its own, so it shows as an extra group and as a lower count in the right one.
    for (const auto& entry : factoryCatalogue().getPatterns())
        ++counted[{ labels[entry.second->category], entry.second->region }];

    EXPECT_EQ (counted, expected);

    // The listing by category and region agrees with the counts.
    for (const auto& [key, count] : expected)
    {
        const auto category = static_cast<Category> (labels.indexOf (key.first));
        // The listing has to narrow by both arguments: World with African must give 25 names, not
        // the 139 of the whole category.
        EXPECT_EQ (static_cast<size_t> (factoryCatalogue().getPatternNamesByCategoryAndRegion (category, key.second).size()),
                   count) << key.first << " / " << key.second;
    }
}

// Rules that each pattern must keep whatever its id, so a new one is covered without a change here
// unless it needs its own timing division. The table is not used: a row and a builder that agree
// on a World pattern without a region still fail.
TEST (PatternCatalogue, Invariants)
{
    std::set<juce::String> lowerCaseNames;
    int requiringTriplets = 0, requiringThirtySeconds = 0;

    for (const auto& [id, pattern] : factoryCatalogue().getPatterns())
    {
        SCOPED_TRACE (id);
        EXPECT_FALSE (id.isEmpty());
        EXPECT_FALSE (pattern->name.isEmpty());
        EXPECT_TRUE (lowerCaseNames.insert (pattern->name.toLowerCase()).second) << "name given twice";

        // Ends the test on a pattern without steps, because the loop over its values would run
        // zero times and pass.
        ASSERT_FALSE (pattern->values.empty());
        // The length is stored, not worked out from the values, so the two can drift apart when a
        // pattern is edited.
        EXPECT_EQ (pattern->length, static_cast<int> (pattern->values.size()));
        EXPECT_FALSE (pattern->description.isEmpty());

        // Velocities 0..1 in hundredths; the one two-bar R&B kick is written finer.
        for (const auto v : pattern->values)
        {
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 1.0f);

            // The exception hangs on the id: under a new id this pattern would have to meet the
            // hundredths rule too. The limits of 0 and 1 hold for it in either case.
            if (id != "Kick_RnB2")
            {
                EXPECT_TRUE (isInHundredths (v)) << v;
            }
        }

        // A rest mask flags exactly the rests.
        if (! pattern->restMask.empty())
        {
            // The sizes must agree before the loop reads both with one index; a shorter mask would
            // be read past its end.
            ASSERT_EQ (pattern->restMask.size(), pattern->values.size());

            // A missed rest and a flag on a sounding step both fail. The comparison with 0.0f is
            // exact, so a very quiet step of 0.01 does not count as a rest.
            for (size_t i = 0; i < pattern->values.size(); ++i)
                EXPECT_EQ (pattern->restMask[i], pattern->values[i] == 0.0f) << "step " << i;
        }

        // Sorts the divisions into three cases. A division other than these fails in the last
        // branch, so a pattern on a new grid needs a branch of its own and a total below.
        if (pattern->timingDivision == Swingloom::EighthTriplets)
            ++requiringTriplets;
        else if (pattern->timingDivision == Swingloom::ThirtySecondNotes)
            ++requiringThirtySeconds;
        else
            EXPECT_EQ (pattern->timingDivision, -1);

        // Regions: all World and Funk patterns have one; elsewhere only Basic does.
        if (pattern->category == World || pattern->category == Funk)
            EXPECT_FALSE (pattern->region.isEmpty());
        else if (pattern->category == Basic)
            EXPECT_TRUE (pattern->region.isEmpty() || pattern->region == "Grid Change"
                         || pattern->region == "Rhythmic Filters") << pattern->region;
        else
            EXPECT_TRUE (pattern->region.isEmpty()) << pattern->region;

        // The preset browser splits its entries at this separator.
        EXPECT_FALSE (pattern->region.contains (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")));
    }

    // The four Maghreb_ patterns of 48 steps and the three Triplet_ ones of 12. The Maghreb_Var_
    // patterns keep the groove's division and are not among them.
    EXPECT_EQ (requiringTriplets, 7);
    // This one is Filter_DottedSixteenths, whose 128 steps are four bars of 32.
    EXPECT_EQ (requiringThirtySeconds, 1);
}

// Compares the log of one build line by line with a list worked out from the table: 2 opening
// lines, 2 for each of the 45 typed patterns, 4 for the summary and 1 for each of the 277
// patterns. The texts must match exactly, spaces included, so new wording in the log has to be
// entered here too.
TEST (PatternCatalogue, BuildReportsEveryPatternToTheDiagnosticLog)
{
    // Declared outside the lambda, so the object lives until the test ends and is destroyed only
    // after the capture.
    std::unique_ptr<VelocityPatterns> catalogue;
    // Builds a new catalogue instead of calling factoryCatalogue(), because the lines come from
    // the constructor and it has to run inside the capture.
    const auto lines = captureDiagnosticLines ([&] { catalogue = std::make_unique<VelocityPatterns>(); });

    std::vector<std::string> expected { "=== VELOCITY PATTERNS CONSTRUCTOR ===",
                                        "=== INITIALIZING COMPREHENSIVE VELOCITY PATTERNS ===" };

    // The typed patterns announce themselves as they are created, in type order.
    std::vector<const ExpectedPattern*> typed;

    // The pointers refer to rows of the constant table, so sorting them copies no row and leaves
    // the table in its own order.
    for (const auto& row : expectedCatalogue)
        if (row.type >= 0)
            typed.push_back (&row);

    // The table lists these rows by type already; the sort makes the expected order rest on the
    // type numbers and not on where a row stands. Types are unique, so no two rows can tie.
    std::sort (typed.begin(), typed.end(), [] (auto* a, auto* b) { return a->type < b->type; });

    for (const auto* row : typed)
    {
        // Each creation gives two lines, and the pairs must not mix: both lines of Straight come
        // before the first of Basic_Accent. The id becomes a std::string because + cannot join a
        // literal and a const char pointer.
        expected.push_back ("Creating pattern - ID: '" + std::string (row->id) + "', Name: '" + row->name + "'");
        expected.push_back (" Pattern created successfully: '" + std::string (row->id) + "'");
    }

    // The total stands here twice as text, so it does not follow catalogueSize and has to be
    // changed by hand along with it. Untyped patterns have no line of their own before this point;
    // they appear only in the listing that follows.
    expected.insert (expected.end(), { "=== PATTERNS INITIALIZED: 277 total ===",
                                       "VelocityPatterns: Constructor completed",
                                       "  Total patterns loaded: 277",
                                       "  Available patterns:" });

    // Then every pattern in id order, the order of juce::String comparison.
    std::vector<const ExpectedPattern*> byId;

    for (const auto& row : expectedCatalogue)
        byId.push_back (&row);

    // Capitals come before small letters, so World_Zeybek_9_8 stands before dynamic_crescendo. The
    // ids are wrapped in juce::String because comparing the bare pointers would sort by address,
    // not by text.
    std::sort (byId.begin(), byId.end(), [] (auto* a, auto* b) { return juce::String (a->id) < juce::String (b->id); });

    for (const auto* row : byId)
        expected.push_back ("    - ID: '" + std::string (row->id) + "', Name: '" + row->name + "'");

    // The lists are compared as a whole, so an extra line, a lost line and two lines in the wrong
    // order all fail.
    EXPECT_EQ (lines, expected);

    // 2 + 90 + 4 makes 96 lines before the listing and 373 in all. The ASSERT comes first because
    // the next two checks read index 96 and the last line, which must exist.
    ASSERT_EQ (lines.size(), 2 + 90 + 4 + catalogueSize);
    // The lines before the listing take indices 0 to 95, so this is its first entry. Written out
    // in full, it pins the start of the order without relying on the sort above.
    EXPECT_EQ (lines[96], "    - ID: 'Accent_Every2', Name: 'Every 2'");
    // The other end of the order: the dynamic_ ids come last, and dynamic_wave follows crescendo,
    // decrescendo and pulse.
    EXPECT_EQ (lines.back(), "    - ID: 'dynamic_wave', Name: 'Wave'");
}
