/*
 * Registers regional rhythms whose tables are one cycle long, from 5 to 18 steps, instead of being
 * padded to a bar. A loop walks the table, derives a rest mask for each row through restMaskOf and
 * passes both to addPatternDef under the World category. The mask separates a rest that should
 * silence a step from a row that is continuous. Cycle length comes solely from the number of
 * values, so adding or dropping a step changes the meter.
 */
#include "patterns/VelocityPatterns.h"

namespace
{
    /** Exactly one cycle of a rhythm, so that it repeats over a groove at its own period.
        0 is a rest; every stroke is 0.35..1.0. */
    struct RegionalRhythmRow
    {
        const char* id;
        const char* name;
        // Fills the argument that the rhythmic filters use for their group name, so rows with the
        // same spelling share one tag.
        const char* region;
        const char* description;
        // The size is the period. With a 16-step bar, a 5-step row meets the bar line again after
        // 80 steps, or 5 bars, and an 18-step row after 144 steps, or 9 bars. A groove length that
        // is no multiple of the size cuts the last cycle short.
        std::vector<float> values;
        bool silencesRests;   // rests are flagged in a rest mask, so applying the rhythm mutes them
    };

    // Keeps the step length of the groove, so the same row sounds slower or faster according to
    // the division in use.
    constexpr int ownDivision = -1;   // the groove keeps its own timing division

    // Turns a row's zeros into flags, one per step and in the same order, so the mask lines up
    // with the values by index. For Pajdushko, 1.0, 0, 0.85, 0, 0 gives false, true, false, true,
    // true.
    std::vector<bool> restMaskOf (const RegionalRhythmRow& row)
    {
        std::vector<bool> mask;

        // A row that does not silence rests skips the loop and returns an empty mask, not one
        // filled with false. The exact comparison with zero works because rests are written as a
        // literal 0, which a float holds exactly; a ghost stroke of 0.35 stays unflagged.
        if (row.silencesRests)
            for (const auto value : row.values)
                mask.push_back (value == 0.0f);

        return mask;
    }
}

/*  Dance rhythms of the Balkans, Turkey and Greece (mostly odd meters), North Indian talas,
    Arabic rhythms, Afro-Cuban claves with a ghost layer, Balinese interlocking figures and
    flamenco twelve-count cycles. A meter in x/16 takes x sixteenth steps, x/8 takes 2x (the
    eighths on the even steps), x/4 takes 4x; a cycle named by counts takes one step per count.
    Values are grouped by the meter's beats. */
void VelocityPatterns::initRegionalWorldRhythms()
{
    // Levels carry the structure. Long groups are a stroke followed by more steps: Kopanica's
    // 2+2+3+2+2 puts strokes at 0, 2, 4, 7 and 9. In the Arabic rows the doums lie between 0.85
    // and 1.0 and the teks at 0.7 or 0.75. The claves keep strokes at 0.9 or more and ghosts at
    // 0.35; rumba moves the third stroke from step 6 to 7. Teental leaves step 8 at zero for its
    // silent khali. The kotekan and flamenco rows contain no zeros, hence their false flag.
    const RegionalRhythmRow rows[] {
        { "World_Pajdushko_5_16", "Pajdushko 5/16", "Bulgarian",
          "Bulgarian fast dance, 2+3 sixteenth grouping. Cut at multiples of 5.",
          { 1.0, 0,    0.85, 0, 0 }, true },
        { "World_Rachenitsa_7_16", "Rachenitsa 7/16", "Bulgarian",
          "Bulgarian rachenitsa, 2+2+3 sixteenths, the long group closing the bar. Cut at multiples of 7.",
          { 1.0, 0,    0.7, 0,    0.85, 0, 0 }, true },
        { "World_Lesnoto_9_8", "Lesnoto 9/8", "Bulgarian",
          "Bulgarian/Macedonian wedding 9/8, 3+2+2+2. Cut at multiples of 18.",
          { 1.0, 0, 0.4, 0, 0.4, 0,    0.85, 0, 0.4, 0,    0.85, 0, 0.4, 0,    0.85, 0, 0.4, 0 }, true },
        { "World_Romani_9_8", "Romani 9/8", "Romani",
          "Romani 9/8, 2+2+2+3 eighths: three even pairs and a long last group. Cut at multiples of 18.",
          { 1.0, 0, 0.5, 0,    0.8, 0, 0.5, 0,    0.8, 0, 0.5, 0,    0.9, 0, 0.5, 0, 0.5, 0 }, true },
        { "World_Cocek_7_8", "Cocek 7/8", "Romani",
          "Romani cocek, its 7/8 counted in sixteenths: 2+2+3 sixteenths with a light pickup in each long group. Cut at multiples of 7.",
          { 1.0, 0,    0.7, 0.4,    0.9, 0, 0.55 }, true },
        { "World_Halay_4_4", "Halay 4/4", "Turkish",
          "Turkish halay: heavy davul strokes on 1 and 3, lighter ones on 2, the & of 2, 4 and the & of 4. Cut at multiples of 16.",
          { 1.0, 0, 0, 0,    0.7, 0, 0.6, 0,    0.9, 0, 0, 0,    0.7, 0, 0.6, 0 }, true },
        { "World_Horon_7_16", "Horon 7/16", "Turkish",
          "Black Sea horon, fast 7/16 in 3+2+2 sixteenths. Cut at multiples of 7.",
          { 1.0, 0, 0.5,    0.85, 0,    0.85, 0 }, true },
        { "World_Zeybek_9_8", "Zeybek 9/8", "Turkish",
          "Turkish zeybek, slow and heavy 9/8 in 2+2+2+3 eighths, the long group last. Cut at multiples of 18.",
          { 1.0, 0, 0, 0,    0.7, 0, 0.4, 0,    0.75, 0, 0, 0,    0.85, 0, 0, 0, 0.5, 0 }, true },
        { "World_Kalamatianos_7_8", "Kalamatianos 7/8", "Greek",
          "Greek kalamatianos, 7/8 in 3+2+2 eighths, the long group first. Cut at multiples of 14.",
          { 1.0, 0, 0.45, 0, 0.5, 0,    0.85, 0, 0.45, 0,    0.85, 0, 0.45, 0 }, true },
        { "World_Tsamiko_3_4", "Tsamiko 3/4", "Greek",
          "Greek tsamiko, heavy 3/4: a long first beat, then a lift on the & of 2 into beat 3. Cut at multiples of 12.",
          { 1.0, 0, 0, 0,    0.6, 0, 0.75, 0,    0.8, 0, 0, 0 }, true },
        { "World_Hasapiko_4_4", "Hasapiko 4/4", "Greek",
          "Greek hasapiko, a steady 4/4 walk with a pickup on the & of 4. Cut at multiples of 16.",
          { 1.0, 0, 0, 0,    0.7, 0, 0, 0,    0.85, 0, 0, 0,    0.7, 0, 0.5, 0 }, true },
        { "World_ElenoMome_7_8", "Eleno Mome 7/8", "Macedonian",
          "Macedonian eleno mome, 7/8 in 2+2+1+2 eighths. Cut at multiples of 14.",
          { 1.0, 0, 0.5, 0,    0.85, 0, 0.5, 0,    0.85, 0,    0.85, 0, 0.5, 0 }, true },
        { "World_Kopanica_11_16", "Kopanica 11/16", "Macedonian",
          "Macedonian fast 11/16, 2+2+3+2+2. Cut at multiples of 11.",
          { 1.0, 0,    0.85, 0,    0.85, 0, 0,    0.85, 0,    0.85, 0 }, true },
        { "World_Teental_16", "Teental 16-beat", "Indian",
          "North Indian 16-beat tala: sam (1), tali (5, 13), khali (9 silent). Cut at multiples of 16.",
          { 1.0, 0, 0, 0,    0.7, 0, 0, 0,    0, 0, 0, 0,    0.7, 0, 0, 0 }, true },
        { "World_Rupak_7", "Rupak 7-beat", "Indian",
          "North Indian 7-beat tala, 3+2+2: a soft sam (1, khali), tali on 4 and 6. Cut at multiples of 7.",
          { 0.4, 0, 0,    0.85, 0,    0.85, 0 }, true },
        { "World_Maqsum_4_4", "Maqsum 4/4", "Arabic",
          "Arabic Maqsum 4/4: D-T--T-D--T-. Most common Egyptian dance rhythm.",
          { 1.0, 0, 0.7, 0,    0, 0, 0.7, 0,    0.85, 0, 0, 0,    0.7, 0, 0, 0 }, true },
        { "World_Saidi_4_4", "Saidi 4/4", "Arabic",
          "Arabic Saidi 4/4: D-T--D-D--T-. Upper Egyptian stick-dance rhythm, two doums side by side.",
          { 1.0, 0, 0.7, 0,    0, 0, 0.9, 0,    0.9, 0, 0, 0,    0.7, 0, 0, 0 }, true },
        { "World_Ayyub_2_4", "Ayyub 2/4", "Arabic",
          "Arabic ayyub 2/4: D--kD-T-, the driving zar rhythm. Cut at multiples of 8.",
          { 1.0, 0, 0, 0.5,    0.85, 0, 0.7, 0 }, true },
        { "World_WahdaKabira_4_4", "Wahda Kabira 4/4", "Arabic",
          "Arabic wahda kabira 4/4: one heavy doum on 1, teks on the & of 2, on 3 and on 4. Cut at multiples of 16.",
          { 1.0, 0, 0, 0,    0, 0, 0.7, 0,    0.75, 0, 0, 0,    0.7, 0, 0, 0 }, true },
        { "World_MasmoudiBaladi_4_4", "Masmoudi Baladi 4/4", "Arabic",
          "Arabic masmoudi baladi 4/4: D-D--T-D--T-, two doums opening the bar. Cut at multiples of 16.",
          { 1.0, 0, 0.95, 0,    0, 0, 0.7, 0,    0.9, 0, 0, 0,    0.7, 0, 0, 0 }, true },
        { "World_SonClave_32", "Son Clave 3-2 + Ghosts", "Afro-Cuban",
          "Afro-Cuban son clave 3-2 with an interlocking ghost-snare layer. Cut at multiples of 16.",
          { 1.0, 0, 0.35, 0.95,    0.35, 0, 0.95, 0,    0.35, 0, 0.9, 0,    0.9, 0, 0.35, 0 }, true },
        { "World_RumbaClave_32", "Rumba Clave 3-2 + Ghosts", "Afro-Cuban",
          "Afro-Cuban rumba clave 3-2 (its third stroke delayed to the 'a' of 2) with an interlocking ghost-snare layer. Cut at multiples of 16.",
          { 1.0, 0, 0.35, 0.95,    0, 0.35, 0, 0.95,    0.35, 0, 0.9, 0,    0.9, 0, 0.35, 0 }, true },
        { "World_KotekanNorot_16", "Kotekan Norot", "Balinese",
          "Balinese kotekan norot: interlocking neighbour-tone stream, every beat marked. Cut at multiples of 16.",
          { 1.0, 0.55, 0.85, 0.5,    0.9, 0.55, 0.85, 0.5,    0.95, 0.55, 0.85, 0.5,    0.9, 0.55, 0.85, 0.6 }, false },
        { "World_KotekanTelu_16", "Kotekan Telu", "Balinese",
          "Balinese kotekan telu: 3-against-4 interlocking cross-rhythm over a continuous stream. Cut at multiples of 16.",
          { 0.95, 0.45, 0.6, 0.9,    0.45, 0.6, 0.9, 0.45,    0.6, 0.9, 0.45, 0.6,    0.9, 0.45, 0.6, 0.7 }, false },
        { "World_Solea_12", "Solea 12-count", "Flamenco",
          "Flamenco Solea: 12-count compas, accents on 3,6,8,10,12 over continuous palmas. Cut at multiples of 12.",
          { 0.55, 0.4, 0.9,    0.4, 0.4, 0.9,    0.4, 0.85,    0.4, 0.85,    0.4, 1.0 }, false },
        { "World_Buleria_12", "Buleria 12-count", "Flamenco",
          "Flamenco buleria: 12-count compas counted from 12, accents on 12, 3, 6, 8, 10 over continuous palmas. Cut at multiples of 12.",
          { 0.9, 0.4, 0.95,    0.4, 0.45, 0.95,    0.4, 0.9,    0.4, 0.9,    0.4, 1.0 }, false },
    };

    // The mask is built afresh for each row and must come from the same row as the values, since
    // the two are matched by position. Unlike the hat loop, this one fills both the mask and the
    // tag argument.
    for (const auto& row : rows)
        addPatternDef (row.id, row.name, World, row.values, row.description, restMaskOf (row), row.region, ownDivision);
}
