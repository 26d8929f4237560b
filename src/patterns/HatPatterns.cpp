/*
 * Registers a table of one-bar hi-hat patterns under the Hats category. Each pattern is a plain
 * row of texts and step values, and a single loop hands the rows to addPatternDef in table order.
 * The rows need no typed key, so a new pattern takes one more row and no other edit here. Nothing
 * outside the method is read, and the loop passes no rest mask, group tag or timing change.
 */
#include "patterns/VelocityPatterns.h"

namespace
{
    /** One bar of sixteenth hi-hat steps; 0 is a rest, every hit 0.4..1.0. */
    struct HatPatternRow
    {
        // The three texts are pointers to string literals, which exist for the whole run of the
        // program, so a row owns none of them.
        const char* id;
        const char* name;
        const char* description;
        // The rows write unsuffixed numbers such as 0.6, which are doubles. Brace initialisation
        // accepts them as floats because they are constants within float range; a value computed
        // at run time would need an explicit conversion. The length is not checked here, so each
        // row must supply its 16 steps itself.
        std::vector<float> values;
    };

    // Goes in the last argument of addPatternDef, where the thirty-second filter in the core
    // patterns passes a real division instead.
    constexpr int ownDivision = -1;   // the groove keeps its own timing division
}

/*  One-bar hi-hat patterns: linear funk hats that leave the beats (or the syncopated kick's
    steps) to kick and snare, eighth hats with chosen accents, driving sixteenths, fusions of two
    styles' accents, and asymmetric 5+3 hats whose second half repeats the first.
    Values are grouped by beat, the asymmetric ones by cell. */
void VelocityPatterns::initFreshHatPatterns()
{
    // The array takes its size from the rows. A zero is where another instrument plays: the sync
    // hats rest at steps 0, 4, 6 and 12, matching a kick on 1, 2, the '&' of 2 and 4, so moving a
    // kick means moving a zero. Hats_Accent_Every_Third counts eighths, so its accents are steps
    // 0, 6 and 12, and the repeat comes after four steps instead of six. The 5+3 rows split eight
    // steps unevenly: cells start at 0, 5, 8 and 13, and a change to one half must be copied to
    // the other.
    const HatPatternRow rows[] {
        { "Hats_LinearFunk_Basic", "Linear Funk Hats - Basic",
          "Linear funk hats - skips beats 1/2/3/4. Use with kick/snare on downbeats.",
          { 0, 0.6, 0.75, 0.55,    0, 0.5, 0.8, 0.6,    0, 0.65, 0.75, 0.55,    0, 0.55, 0.85, 0.7 } },
        { "Hats_LinearFunk_Ghosted", "Linear Funk Hats - Ghosted",
          "Linear funk hats with ghosted 'e' and 'a' - skips beats 1/2/3/4, the '&' carries the time.",
          { 0, 0.45, 0.7, 0.4,    0, 0.4, 0.75, 0.45,    0, 0.45, 0.7, 0.4,    0, 0.4, 0.8, 0.5 } },
        { "Hats_LinearFunk_Pushed", "Linear Funk Hats - Pushed",
          "Linear funk hats pushed into each beat - skips beats 1/2/3/4, accents on the 'a'.",
          { 0, 0.5, 0.65, 0.85,    0, 0.5, 0.65, 0.85,    0, 0.5, 0.65, 0.85,    0, 0.55, 0.7, 1.0 } },
        { "Hats_LinearFunk_Sync_Basic", "Linear Funk Sync Hats - Basic",
          "Linear funk hats for syncopated kicks (1, 2, 2&, 4). Hat drops on beat 3.",
          { 0, 0.55, 0.7, 0.5,    0, 0.55, 0, 0.65,    0.85, 0.55, 0.7, 0.55,    0, 0.6, 0.7, 0.65 } },
        { "Hats_LinearFunk_Sync_Busy", "Linear Funk Sync Hats - Busy",
          "Busier linear funk hats for syncopated kicks (1, 2, 2&, 4): every free 16th filled, the hat's accent on beat 3.",
          { 0, 0.6, 0.75, 0.6,    0, 0.65, 0, 0.75,    0.9, 0.6, 0.75, 0.65,    0, 0.65, 0.8, 0.7 } },
        { "Hats_LinearFunk_Sync_Pushed", "Linear Funk Sync Hats - Pushed",
          "Linear funk hats for syncopated kicks (1, 2, 2&, 4), pushed: accents on the 'a' of every beat. Hat drops on beat 3.",
          { 0, 0.5, 0.65, 0.85,    0, 0.55, 0, 0.9,    0.8, 0.5, 0.65, 0.85,    0, 0.55, 0.7, 1.0 } },
        { "Hats_Accent_1_and_3", "Hats - 1 & 3 Accent",
          "Eighth-note hats accenting beats 1 and 3.",
          { 1.0, 0, 0.6, 0,    0.6, 0, 0.6, 0,    1.0, 0, 0.6, 0,    0.6, 0, 0.6, 0 } },
        { "Hats_Accent_2_and_3", "Hats - 2 & 3 Accent",
          "Eighth-note hats accenting beats 2 and 3.",
          { 0.6, 0, 0.55, 0,    1.0, 0, 0.55, 0,    1.0, 0, 0.55, 0,    0.6, 0, 0.55, 0 } },
        { "Hats_Accent_1_and_4", "Hats - 1 & 4 Accent",
          "Eighth-note hats accenting beats 1 and 4.",
          { 1.0, 0, 0.55, 0,    0.6, 0, 0.55, 0,    0.6, 0, 0.55, 0,    1.0, 0, 0.55, 0 } },
        { "Hats_Accent_Every_Third", "Hats - Every Third",
          "Eighth-note hats with an every-third accent - 3-against-4 tension.",
          { 1.0, 0, 0.5, 0,    0.5, 0, 1.0, 0,    0.5, 0, 0.5, 0,    1.0, 0, 0.5, 0 } },
        { "Hats_16th_OffbeatPush", "Hats - 16th Offbeat Push",
          "Driving 16th hats with accents on the & - classic dance push.",
          { 0.7, 0.45, 1.0, 0.55,    0.7, 0.5, 1.0, 0.6,    0.7, 0.45, 1.0, 0.55,    0.7, 0.55, 1.0, 0.65 } },
        { "Hats_16th_EvenPull", "Hats - 16th Even Pull",
          "Driving 16th hats accented on the even 16ths (each beat and its &), the 'e' and 'a' pulling back.",
          { 1.0, 0.5, 0.85, 0.45,    0.95, 0.5, 0.85, 0.45,    1.0, 0.5, 0.85, 0.45,    0.95, 0.55, 0.85, 0.5 } },
        { "Hats_16th_APosition", "Hats - 16th A-Position",
          "Driving 16th hats accented on the 'a' of every beat - leaning into the next downbeat.",
          { 0.6, 0.45, 0.55, 1.0,    0.6, 0.45, 0.55, 1.0,    0.6, 0.45, 0.55, 1.0,    0.65, 0.5, 0.6, 1.0 } },
        { "Hats_16th_Alternating_eA", "Hats - 16th Alternating e/a",
          "Driving 16th hats accenting the 'e' of beats 1 and 3 and the 'a' of beats 2 and 4.",
          { 0.6, 1.0, 0.5, 0.45,    0.6, 0.45, 0.5, 1.0,    0.6, 1.0, 0.5, 0.45,    0.6, 0.45, 0.5, 1.0 } },
        { "Fusion_HighlifeMerengue", "Fusion - Highlife x Merengue",
          "Highlife bell accents (1, & of 2, 3, & of 4) over a merengue guira 16th shuffle with the 'a' lifted.",
          { 1.0, 0.45, 0.7, 0.8,    0.5, 0.45, 0.9, 0.6,    0.95, 0.45, 0.7, 0.8,    0.5, 0.45, 0.9, 0.65 } },
        { "Fusion_SambaFunk", "Fusion - Samba x Funk",
          "Funk's strong 1 and 3 with the samba surdo's lift on every 'a', over even 16ths.",
          { 0.9, 0.45, 0.55, 0.8,    0.6, 0.45, 0.55, 0.8,    0.9, 0.45, 0.55, 0.8,    0.6, 0.45, 0.55, 0.85 } },
        { "Fusion_AfrobeatHouse", "Fusion - Afrobeat x House",
          "House offbeat lift (every &) with afrobeat's pushed 'e' of 2 and 4, over a 16th bed.",
          { 0.55, 0.45, 1.0, 0.5,    0.6, 0.7, 1.0, 0.45,    0.55, 0.45, 1.0, 0.5,    0.6, 0.7, 1.0, 0.5 } },
        { "Fusion_SocaDnB", "Fusion - Soca x DnB",
          "Soca accents ('a' of 1, & of 2, 'a' of 3, & of 4) over DnB's 2 and 4, on driving 16ths.",
          { 0.6, 0.45, 0.55, 1.0,    0.8, 0.45, 1.0, 0.5,    0.6, 0.45, 0.55, 1.0,    0.8, 0.45, 1.0, 0.5 } },
        { "Fusion_ReggaetonBossa", "Fusion - Reggaeton x Bossa",
          "Reggaeton dem-bow accents (1, & of 2, 3, & of 4) with bossa 16th shimmer.",
          { 0.95, 0.5, 0.6, 0.55,    0.7, 0.5, 0.9, 0.55,    0.95, 0.5, 0.6, 0.55,    0.7, 0.5, 0.9, 0.65 } },
        { "Asym_5_3_BusySparse", "Asymmetric 5+3 - Busy/Sparse",
          "Asymmetric 5+3: a busy 5-cell, then a sparse 3-cell that rests on its middle step.",
          { 1.0, 0.6, 0.75, 0.6, 0.7,    0.85, 0, 0.5,    1.0, 0.6, 0.75, 0.6, 0.7,    0.85, 0, 0.5 } },
        { "Asym_5_3_RampPull", "Asymmetric 5+3 - Ramp/Pull",
          "Asymmetric 5+3: ramping 5-cell followed by a pulling 3-cell.",
          { 0.55, 0.65, 0.75, 0.85, 1.0,    0.6, 0.45, 0.55,    0.55, 0.65, 0.75, 0.85, 1.0,    0.6, 0.45, 0.55 } },
        { "Asym_5_3_AccentDisplaced", "Asymmetric 5+3 - Accent Displaced",
          "Asymmetric 5+3 with the accents displaced off the cell starts: the second step of the 5-cell and the middle of the 3-cell.",
          { 0.6, 1.0, 0.55, 0.6, 0.5,    0.55, 0.9, 0.5,    0.6, 1.0, 0.55, 0.6, 0.5,    0.55, 0.9, 0.5 } },
        { "Asym_5_3_Cinquillo", "Asymmetric 5+3 - Cinquillo",
          "Afro-Cuban cinquillo flavor: 5-note asymmetric cell with a sparse answer.",
          { 1.0, 0, 0.7, 0, 0.85,    0.6, 0, 0.75,    1.0, 0, 0.7, 0, 0.85,    0.6, 0, 0.75 } },
    };

    // Iterates by reference, so the loop itself does not copy a row and its vector. The table is
    // local and its vectors are destroyed when the method returns; the ids and other texts are
    // literals and remain. The two empty braces stand for the rest mask and the group tag, in that
    // order.
    for (const auto& row : rows)
        addPatternDef (row.id, row.name, Hats, row.values, row.description, {}, {}, ownDivision);
}
