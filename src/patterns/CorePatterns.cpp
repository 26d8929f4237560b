/*
 * Fills the pattern set with literal velocity tables through two registration calls. createPattern
 * takes a typed key such as Straight, an id, a display name, a category, one value per step, a
 * description, a step count and a region tag. addPatternDef has no key or count and ends with a
 * rest mask, a group tag and a timing division. Position in a table is time: in a bar of
 * sixteenths the beats are steps 0, 4, 8 and 12, followed by their 'e', '&' and 'a'. The methods
 * branch on nothing and read nothing back, so each table can be edited alone.
 */
#include "patterns/VelocityPatterns.h"

#include "model/groove/TimingDivision.h"

// The core patterns: one-bar typed shapes for every category but Fills and Funk, four-bar kick,
// snare and hat variations, and the on/off rhythmic filters. Step grids are sixteenths.

void VelocityPatterns::initCorePatterns()
{
    // The flat reference shape, with no step above another and 0.2 left below the 1.0 that marks
    // the strongest hits in other tables. The step count is typed by hand beside the values, so a
    // change of length has to be made in both places.
    createPattern (Straight, "Straight", "Straight", Basic,
                   { 0.8f, 0.8f, 0.8f, 0.8f,   0.8f, 0.8f, 0.8f, 0.8f,   0.8f, 0.8f, 0.8f, 0.8f,   0.8f, 0.8f, 0.8f, 0.8f },
                   "Uniform velocity for all steps", 16, {});
    // Three levels nest inside each beat: the beat itself, the '&' at 0.7, then the 'e' and 'a' at
    // 0.6. Beats 1 and 3 get 1.0 against 0.9 on 2 and 4, which keeps the half-bar pulse audible.
    createPattern (BasicAccent, "Basic_Accent", "Basic Accent", Basic,
                   { 1.0f, 0.6f, 0.7f, 0.6f,   0.9f, 0.6f, 0.7f, 0.6f,   1.0f, 0.6f, 0.7f, 0.6f,   0.9f, 0.6f, 0.7f, 0.6f },
                   "Emphasizes downbeats", 16, {});
    // The peaks are steps 4 and 12. Steps 0 and 8 stay at 0.7, above the 0.6 and 0.5 around them,
    // so beats 1 and 3 can still be heard under the backbeat.
    createPattern (BasicBackbeat, "Basic_Backbeat", "Backbeat", Basic,
                   { 0.7f, 0.5f, 0.6f, 0.5f,   1.0f, 0.5f, 0.6f, 0.5f,   0.7f, 0.5f, 0.6f, 0.5f,   1.0f, 0.5f, 0.6f, 0.5f },
                   "Accents beats 2 and 4 over an even sixteenth bed", 16, {});
    // A zero stands for a rest rather than a quiet hit, so twelve of the sixteen steps are empty
    // here, unlike the full beds above.
    createPattern (BasicFourOnFloor, "Basic_FourOnFloor", "Four on Floor", Basic,
                   { 1.0f, 0, 0, 0,   1.0f, 0, 0, 0,   1.0f, 0, 0, 0,   1.0f, 0, 0, 0 },
                   "Full hits on every beat, rests between", 16, {});
    // Beat 3 (step 8) sits slightly under beat 1, so the start of the bar remains distinct from
    // its middle.
    createPattern (KickDownbeats, "Kick_Downbeats", "Downbeats (1 & 3)", Kicks,
                   { 1.0f, 0, 0, 0,   0, 0, 0, 0,   0.9f, 0, 0, 0,   0, 0, 0, 0 },
                   "Kick on beats 1 and 3", 16, {});
    // Beat 2 starts at step 4 and its '&' comes two sixteenths later, hence the second hit at step
    // 6.
    createPattern (KickRnB1, "Kick_RnB1", "R&B 1 (1 & 2+)", Kicks,
                   { 1.0f, 0, 0, 0,   0, 0, 0.88f, 0,   0, 0, 0, 0,   0, 0, 0, 0 },
                   "R&B kick on beat 1 and the and-of-2", 16, {});
    // The one table in this call style that spans two bars, so its count is 32. Step 16 opens the
    // second bar: the hits at 16, 23 and 26 are its beat 1, the 'a' of 2 and the '&' of 3. A count
    // of 16 would cover just the first row.
    createPattern (KickRnB2, "Kick_RnB2", "R&B 2 (Complex)", Kicks,
                   { 1.0f, 0, 0, 0,   0, 0, 0, 0.945f,   0, 0, 0, 0,   0, 0, 0, 0,
                     0.984f, 0, 0, 0,   0, 0, 0, 0.937f,   0, 0, 0.961f, 0,   0, 0, 0, 0 },
                   "2-bar R&B kick pattern with syncopation", 32, {});
    createPattern (SnareBackbeat, "Snare_Backbeat", "Backbeat (2 & 4)", Snares,
                   { 0, 0, 0, 0,   1.0f, 0, 0, 0,   0, 0, 0, 0,   1.0f, 0, 0, 0 },
                   "Snare on beats 2 and 4", 16, {});
    // Ghosts fall at steps 3, 7, 9, 14 and 15, all between 0.25 and 0.3. That wide gap to the 1.0
    // backbeats is what makes them read as ghosts; raising them much would turn the line into a
    // busy snare part.
    createPattern (SnareBackbeatGhost, "Snare_Backbeat_Ghost", "Backbeat + Ghosts", Snares,
                   { 0, 0, 0, 0.3f,   1.0f, 0, 0, 0.25f,   0, 0.3f, 0, 0,   1.0f, 0, 0.25f, 0.3f },
                   "Snare on beats 2 and 4 with soft ghost notes between", 16, {});
    // The grace notes occupy steps 3 and 11, a whole sixteenth ahead of the backbeats, because the
    // grid has no finer position. At 0.45 they lead into the main stroke without competing with
    // it.
    createPattern (SnareBackbeatFlam, "Snare_Backbeat_Flam", "Backbeat + Flams", Snares,
                   { 0, 0, 0, 0.45f,   1.0f, 0, 0, 0,   0, 0, 0, 0.45f,   1.0f, 0, 0, 0 },
                   "Snare on beats 2 and 4, each led by a soft grace note", 16, {});
    createPattern (HatOffbeat, "Hat_Offbeat", "Offbeats", Hats,
                   { 0, 0, 0.8f, 0,   0, 0, 0.8f, 0,   0, 0, 0.8f, 0,   0, 0, 0.8f, 0 },
                   "Hats on the offbeat eighths", 16, {});
    createPattern (HatEighths, "Hat_Eighths", "Eighths", Hats,
                   { 0.75f, 0, 0.75f, 0,   0.75f, 0, 0.75f, 0,   0.75f, 0, 0.75f, 0,   0.75f, 0, 0.75f, 0 },
                   "Even eighth-note hats", 16, {});
    // Openness is expressed by level alone, 0.9 on the '&' against 0.7 on the beat, since a table
    // carries no articulation.
    createPattern (HatEighthsOpen, "Hat_Eighths_Open", "Eighths (Open Offbeat)", Hats,
                   { 0.7f, 0, 0.9f, 0,   0.7f, 0, 0.9f, 0,   0.7f, 0, 0.9f, 0,   0.7f, 0, 0.9f, 0 },
                   "Eighth-note hats, the offbeats louder like an open hat", 16, {});
    // Beat 3 itself (step 8) is a rest and the kick arrives two sixteenths later at step 10. The
    // softer hits at steps 7 and 14, 0.45 and 0.5, are pickups and should stay below the 0.85 to
    // 1.0 of the main strokes.
    createPattern (HipHopBoom, "HipHop_Boom", "Boom Bap", Genre,
                   { 1.0f, 0, 0, 0,   0.95f, 0, 0, 0.45f,   0, 0, 0.85f, 0,   0.95f, 0, 0.5f, 0 },
                   "Boom bap: heavy beat 1, backbeats on 2 and 4, a late kick on the and-of-3", 16, {});
    // Beat 4 breaks the contour of the other three: it starts lowest of the beats at 0.8, and its
    // 'a' jumps to 0.85 where the earlier ones are 0.45 or 0.5, which pushes over the bar line.
    createPattern (TrapHiHats, "Trap Hi-Hats", "Trap Hi-Hats", Genre,
                   { 0.9f, 0.5f, 0.7f, 0.5f,   0.85f, 0.5f, 0.7f, 0.45f,   0.9f, 0.5f, 0.7f, 0.5f,   0.8f, 0.6f, 0.7f, 0.85f },
                   "Sixteenth trap hats, accented on the beats, rolling up into the next bar", 16, {});
    // The skip notes are at steps 7 and 15, the last sixteenth of beats 2 and 4. A triplet skip
    // note would fall two thirds into the beat, between the third and fourth sixteenths, so this
    // is the straight-grid approximation.
    createPattern (JazzSwing, "Jazz_Swing", "Swing", Genre,
                   { 0.8f, 0, 0, 0,   1.0f, 0, 0, 0.6f,   0.8f, 0, 0, 0,   1.0f, 0, 0, 0.6f },
                   "Ride pattern: quarter notes with the skip note before 3 and 1, accents on 2 and 4", 16, {});
    // The two peaks are placed unevenly on purpose of syncopation: 0.9 on the '&' of 2 (step 6)
    // and 0.95 on the 'a' of 3 (step 11), both louder than any beat in the bar.
    createPattern (JazzBebop, "Jazz_Bebop", "Bebop", Genre,
                   { 0.7f, 0, 0.5f, 0.6f,   0.8f, 0, 0.9f, 0,   0.7f, 0, 0.5f, 0.95f,   0.8f, 0, 0.6f, 0 },
                   "Bebop ride with syncopated accents on the upbeats", 16, {});
    // Steps 7 and 15 add faint pickups of 0.3 and 0.35 before beats 3 and 1. The second is
    // marginally louder, so the bar leans into its repeat.
    createPattern (ElectronicHouse, "Electronic_House", "House", Genre,
                   { 1.0f, 0, 0.75f, 0,   0.95f, 0, 0.75f, 0.3f,   1.0f, 0, 0.75f, 0,   0.95f, 0, 0.75f, 0.35f },
                   "Four-on-the-floor pulse with open-hat offbeats", 16, {});
    // All four beats are identical, so the pattern has a period of four steps and gives no cue to
    // where the bar begins.
    createPattern (ElectronicTechno, "Electronic_Techno", "Techno", Genre,
                   { 1.0f, 0.5f, 0.8f, 0.5f,   1.0f, 0.5f, 0.8f, 0.5f,   1.0f, 0.5f, 0.8f, 0.5f,   1.0f, 0.5f, 0.8f, 0.5f },
                   "Driving sixteenths: full beats, strong offbeats", 16, {});
    // The gap between the snare at step 4 and the kick at step 10 gives the break its lurch. The
    // 0.6 at step 11 follows that kick directly, while the 0.35 hits at steps 7 and 14 act as
    // ghosts.
    createPattern (ElectronicDnB, "Electronic_DnB", "Drum & Bass", Genre,
                   { 1.0f, 0, 0, 0,   1.0f, 0, 0, 0.35f,   0, 0, 0.9f, 0.6f,   1.0f, 0, 0.35f, 0 },
                   "Two-step break: beat 1, snares on 2 and 4, a kick on the and-of-3", 16, {});
    // A half-time bar has one backbeat instead of two, so steps 4 and 12, the usual snare places,
    // are rests and step 8 takes the full 1.0. The hits at steps 6, 13 and 14 are lighter
    // lead-ins.
    createPattern (ElectronicDubstep, "Electronic_Dubstep", "Dubstep", Genre,
                   { 1.0f, 0, 0, 0,   0, 0, 0.5f, 0,   1.0f, 0, 0, 0,   0, 0.4f, 0.6f, 0 },
                   "Half-time feel: weight on beat 1, the snare slam on beat 3", 16, {});
}

// Several of these tables fold more than one drum voice into a single line of velocities, so bass
// and slap, or kick and snare, differ by position and level alone. The last argument is a region
// tag, which the core shapes leave empty.
void VelocityPatterns::initWorldMusicPatterns()
{
    // An eight-step figure played twice. Edit both halves together, or the bar stops repeating at
    // the half.
    createPattern (AfricanDjembe, "African_Djembe", "Djembe", World,
                   { 1.0f, 0, 0.6f, 0.7f,   0, 0.6f, 0.9f, 0,   1.0f, 0, 0.6f, 0.7f,   0, 0.6f, 0.9f, 0 },
                   "Djembe accompaniment: bass tone on 1 and 3, slaps on the and-of-2 and the and-of-4", 16, "African");
    // The strongest offbeats are steps 5, 9 and 14, and beat 3 (step 8) is a rest, so the line
    // floats over the middle of the bar instead of landing on it.
    createPattern (AfricanHighlife, "African_Highlife", "Highlife", World,
                   { 1.0f, 0, 0.7f, 0,   0.75f, 0.9f, 0, 0.7f,   0, 0.85f, 0, 0.7f,   0.8f, 0, 0.9f, 0 },
                   "Highlife bell: a lilting line of offbeat accents around a steady beat", 16, "African");
    // Within a beat the level dips and climbs again, for example 0.9, 0.5, 0.6, 0.8, so the 'a'
    // leads into the next beat. Only the beat's own level changes, 0.9 on 1 and 3 and 1.0 on 2 and
    // 4.
    createPattern (LatinSamba, "Latin_Samba", "Samba", World,
                   { 0.9f, 0.5f, 0.6f, 0.8f,   1.0f, 0.5f, 0.6f, 0.8f,   0.9f, 0.5f, 0.6f, 0.8f,   1.0f, 0.5f, 0.6f, 0.8f },
                   "Samba: continuous sixteenths, the 'a' of each beat lifted, the surdo answer on 2 and 4", 16, "Latin");
    // Hits at steps 0, 3, 6, 10 and 13 give gaps of 3, 3, 4, 3 and 3, which add up to 16. Moving
    // one hit changes two gaps and loses the clave.
    createPattern (LatinBossa, "Latin_Bossa", "Bossa Nova", World,
                   { 1.0f, 0, 0, 0.85f,   0, 0, 0.9f, 0,   0, 0, 0.85f, 0,   0, 0.9f, 0, 0 },
                   "Bossa nova clave: 1, the 'a' of 1, the and-of-2, the and-of-3 and the 'e' of 4", 16, "Latin");
    // Kick and snare share one line: beats carry the kick at 1.0 or 0.8 and steps 3, 6, 11 and 14
    // the snare at 0.9. The snare is therefore louder than the kick on 2 and 4.
    createPattern (LatinReggaeton, "Latin_Reggaeton", "Reggaeton", World,
                   { 1.0f, 0, 0, 0.9f,   0.8f, 0, 0.9f, 0,   1.0f, 0, 0, 0.9f,   0.8f, 0, 0.9f, 0 },
                   "Dem bow: kick on every beat, snare on the 'a' of 1 and 3 and the and-of-2 and 4", 16, "Latin");
    // Beat 1 is deliberately as light as beats 2 and 4, at 0.5, which leaves step 8 as the single
    // heavy point of the bar.
    createPattern (CaribbeanReggae, "Caribbean_Reggae", "Reggae", World,
                   { 0.5f, 0, 0.6f, 0,   0.5f, 0, 0.6f, 0,   1.0f, 0, 0.6f, 0,   0.5f, 0, 0.6f, 0 },
                   "One drop: the weight falls on beat 3, light eighths around it", 16, "Caribbean");
    // Steps 0, 3 and 6 and then 8, 11 and 14 form the grouping; the short gap of two comes before
    // beats 3 and 1.
    createPattern (CaribbeanDancehall, "Caribbean_Dancehall", "Dancehall", World,
                   { 1.0f, 0, 0, 0.8f,   0, 0, 0.9f, 0,   1.0f, 0, 0, 0.8f,   0, 0, 0.9f, 0 },
                   "Dancehall: 3+3+2 pulse on each half bar, beats 1 and 3 strongest", 16, "Caribbean");
    // The halves differ: the first is spaced 3+3+2 (steps 0, 3, 6), the second walks in plain
    // eighths (steps 8, 10, 12, 14), so tension in the first half resolves in the second.
    createPattern (MiddleEastDabke, "MiddleEast_Dabke", "Dabke", World,
                   { 1.0f, 0, 0, 0.7f,   0, 0, 0.9f, 0,   1.0f, 0, 0.6f, 0,   0.8f, 0, 0.6f, 0 },
                   "Dabke: stamping doum on 1 and 3, teks pushing the and-of-2", 16, "Arabic");
    createPattern (MiddleEastBaladi, "MiddleEast_Baladi", "Baladi", World,
                   { 1.0f, 0, 0.95f, 0,   0, 0, 0.7f, 0,   0, 0, 0.9f, 0,   0.7f, 0, 0, 0 },
                   "Baladi: doum doum, tek, doum, tek on the eighths", 16, "Arabic");
    // The density grows towards the end: after the lone stroke at step 8 come three adjacent ones
    // at 12, 13 and 14, the last rising to 0.8 before the repeat.
    createPattern (AsianTaiko, "Asian_Taiko", "Taiko", World,
                   { 1.0f, 0, 0, 0,   0.6f, 0, 0.6f, 0,   0.9f, 0, 0, 0,   0.6f, 0.6f, 0.8f, 0 },
                   "Taiko: heavy strokes on 1 and 3, lighter strokes leading back to the top", 16, "Japanese");
    // Both halves use the 3+3+2 spacing, but beat 3 is softer than beat 1 (0.85) and an extra 0.6
    // at step 15 fills the gap before the next bar.
    createPattern (Bhangra, "Bhangra", "Bhangra", World,
                   { 1.0f, 0, 0, 0.7f,   0, 0, 0.9f, 0,   0.85f, 0, 0, 0.7f,   0, 0, 0.9f, 0.6f },
                   "Bhangra dhol chaal: bouncing accents on the 'a' of 1 and the and-of-2 and 4", 16, "Indian");
}

// Abstract contours rather than drum parts: no table here contains a zero, so the shapes change
// the level of steps without leaving holes.
void VelocityPatterns::initShapePatterns()
{
    // The ramp adds 0.05 per step from 0.5 and reaches 1.0 at step 10 (0.5 + 10 x 0.05), then
    // holds there for the remaining steps because 1.0 is the ceiling used throughout these tables.
    createPattern (DynamicCrescendo, "dynamic_crescendo", "Crescendo", Dynamic,
                   { 0.5f, 0.55f, 0.6f, 0.65f,   0.7f, 0.75f, 0.8f, 0.85f,   0.9f, 0.95f, 1.0f, 1.0f,   1.0f, 1.0f, 1.0f, 1.0f },
                   "Gradually increasing velocity.", 16, {});
    // The mirror of the crescendo: 0.05 less per step down to 0.5 at step 10, then level. When the
    // bar repeats, the value jumps from 0.5 straight back to 1.0.
    createPattern (DynamicDecrescendo, "dynamic_decrescendo", "Decrescendo", Dynamic,
                   { 1.0f, 0.95f, 0.9f, 0.85f,   0.8f, 0.75f, 0.7f, 0.65f,   0.6f, 0.55f, 0.5f, 0.5f,   0.5f, 0.5f, 0.5f, 0.5f },
                   "Gradually decreasing velocity.", 16, {});
    // One sine period over the bar, 0.7 + 0.3 x sin(2 x pi x step / 16), rounded to two decimals.
    // Step 2 gives 0.7 + 0.212, stored as 0.91. The last step, 0.59, leads back to 0.7 at step 0,
    // so the repeat has no jump.
    createPattern (DynamicWave, "dynamic_wave", "Wave", Dynamic,
                   { 0.7f, 0.81f, 0.91f, 0.98f,   1.0f, 0.98f, 0.91f, 0.81f,   0.7f, 0.59f, 0.49f, 0.42f,   0.4f, 0.42f, 0.49f, 0.59f },
                   "Velocity rising and falling in one smooth wave per bar.", 16, {});
    // Carries the same values as AccentEvery2 below and differs by key, id and category, so a
    // change to one leaves the other as it was.
    createPattern (DynamicPulse, "dynamic_pulse", "Pulse", Dynamic,
                   { 1.0f, 0.5f, 1.0f, 0.5f,   1.0f, 0.5f, 1.0f, 0.5f,   1.0f, 0.5f, 1.0f, 0.5f,   1.0f, 0.5f, 1.0f, 0.5f },
                   "Alternating strong and weak steps.", 16, {});
    createPattern (AccentEvery2, "Accent_Every2", "Every 2", Accent,
                   { 1.0f, 0.5f, 1.0f, 0.5f,   1.0f, 0.5f, 1.0f, 0.5f,   1.0f, 0.5f, 1.0f, 0.5f,   1.0f, 0.5f, 1.0f, 0.5f },
                   "Accent every 2nd step", 16, {});
    // Accents fall on multiples of 3: 0, 3, 6, 9, 12 and 15. As 16 is not a multiple of 3, step 15
    // is followed at once by the accent on step 0 when the bar repeats.
    createPattern (AccentEvery3, "Accent_Every3", "Every 3", Accent,
                   { 1.0f, 0.5f, 0.5f, 1.0f,   0.5f, 0.5f, 1.0f, 0.5f,   0.5f, 1.0f, 0.5f, 0.5f,   1.0f, 0.5f, 0.5f, 1.0f },
                   "Accent every 3rd step", 16, {});
    // Multiples of 5 up to 15, so here too the last accent touches the first one of the repeat.
    createPattern (AccentEvery5, "Accent_Every5", "Every 5", Accent,
                   { 1.0f, 0.5f, 0.5f, 0.5f,   0.5f, 1.0f, 0.5f, 0.5f,   0.5f, 0.5f, 1.0f, 0.5f,   0.5f, 0.5f, 0.5f, 1.0f },
                   "Accent every 5th step", 16, {});
    // Accents at 0, 7 and 14 leave a gap of two steps, not seven, across the repeat.
    createPattern (AccentEvery7, "Accent_Every7", "Every 7", Accent,
                   { 1.0f, 0.5f, 0.5f, 0.5f,   0.5f, 0.5f, 0.5f, 1.0f,   0.5f, 0.5f, 0.5f, 0.5f,   0.5f, 0.5f, 1.0f, 0.5f },
                   "Accent every 7th step", 16, {});
    // The beats stay at 0.6 and the '&' drops to 0.5, so the steps normally weakest, the 'e' and
    // 'a', become the strongest.
    createPattern (AccentSyncopated, "Accent_Syncopated", "Syncopated", Accent,
                   { 0.6f, 0.9f, 0.5f, 0.8f,   0.6f, 0.9f, 0.5f, 0.8f,   0.6f, 0.9f, 0.5f, 0.8f,   0.6f, 0.9f, 0.5f, 0.8f },
                   "Accents on the off-sixteenths, the 'e' strongest", 16, {});
    // The numbers are a fixed table, not drawn at run time, so the pattern is the same on each
    // load. They span 0.33 to 0.94, which keeps every step sounding.
    createPattern (ExperimentalRandom, "Experimental_Random", "Random", Experimental,
                   { 0.85f, 0.45f, 0.72f, 0.58f,   0.91f, 0.33f, 0.67f, 0.79f,   0.52f, 0.88f, 0.41f, 0.76f,   0.63f, 0.94f, 0.37f, 0.71f },
                   "Pseudo-random velocities (deterministic)", 16, {});
    // The sequence stops at 13 because its next member, 21, lies outside a 16-step bar. The
    // accents thin out as the bar goes on, from four in a row to gaps of 2, 3 and 5.
    createPattern (ExperimentalFibonacci, "Experimental_Fibonacci", "Fibonacci", Experimental,
                   { 1.0f, 1.0f, 1.0f, 1.0f,   0.45f, 1.0f, 0.45f, 0.45f,   1.0f, 0.45f, 0.45f, 0.45f,   0.45f, 1.0f, 0.45f, 0.45f },
                   "Accents on the Fibonacci steps 0, 1, 2, 3, 5, 8 and 13", 16, {});
    // Five accents spread as evenly as 16 steps allow: 16 / 5 is not whole, so the gaps are 3, 3,
    // 4, 3 and 3. These are the same positions as the LatinBossa hits, with 0.4 in place of its
    // rests.
    createPattern (ExperimentalEuclidean, "Experimental_Euclidean", "Euclidean", Experimental,
                   { 1.0f, 0.4f, 0.4f, 1.0f,   0.4f, 0.4f, 1.0f, 0.4f,   0.4f, 0.4f, 1.0f, 0.4f,   0.4f, 1.0f, 0.4f, 0.4f },
                   "Euclidean rhythm", 16, {});
    // Each step loses 0.2 until the next beat resets the level to 1.0.
    createPattern (ExperimentalStutter, "Experimental_Stutter", "Stutter", Experimental,
                   { 1.0f, 0.8f, 0.6f, 0.4f,   1.0f, 0.8f, 0.6f, 0.4f,   1.0f, 0.8f, 0.6f, 0.4f,   1.0f, 0.8f, 0.6f, 0.4f },
                   "A decaying stutter restarting on every beat", 16, {});
}

// Each table holds 64 steps, one written row per bar. Small differences between the bars keep a
// long loop from sounding copied, so the rows are near repeats and not exact ones. The closing
// arguments leave the rest mask and group tag empty and pass -1 for the timing division.
void VelocityPatterns::initFourBarVoicePatterns()
{
    // The beats move between 0.9 and 1.0 with no bar matching another, enough to vary the feel
    // without making any beat sound like an accent.
    addPatternDef ("Kick_FourOnFloor_Live", "Four on Floor (Live)", Kicks,
                   { 1.0f, 0, 0, 0,   0.91f, 0, 0, 0,   0.98f, 0, 0, 0,   0.93f, 0, 0, 0,
                     0.97f, 0, 0, 0,   0.94f, 0, 0, 0,   1.0f, 0, 0, 0,   0.9f, 0, 0, 0,
                     0.99f, 0, 0, 0,   0.92f, 0, 0, 0,   0.96f, 0, 0, 0,   0.95f, 0, 0, 0,
                     1.0f, 0, 0, 0,   0.93f, 0, 0, 0,   0.97f, 0, 0, 0,   0.91f, 0, 0, 0 },
                   "Four-on-the-floor with subtle velocity variation across 4 bars",
                   {}, {}, -1);
    // The extra notes build a two-bar question and answer: the 'a' of 2 is at step 23 and step 55
    // of the table. Bar 4 also adds a 0.55 pickup at step 62 that leads back to the top.
    addPatternDef ("Kick_BoomBap", "Boom Bap Kick", Kicks,
                   { 1.0f, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0.88f, 0,   0, 0, 0, 0,
                     0.97f, 0, 0, 0,   0, 0, 0, 0.62f,   0, 0, 0.9f, 0,   0, 0, 0, 0,
                     1.0f, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0.86f, 0,   0, 0, 0, 0,
                     0.98f, 0, 0, 0,   0, 0, 0, 0.64f,   0, 0, 0.9f, 0,   0, 0, 0.55f, 0 },
                   "Boom bap kick on 1 and the and-of-3, with a lazy 'a' of 2 in bars 2 and 4",
                   {}, {}, -1);
    // Step 8 is zero in all four bars to keep beat 3 free. Pickups alternate between the '&' of 4
    // (bars 1 and 3) and the '&' of 2 (bar 2), and bar 4 uses both.
    addPatternDef ("Kick_HalfTime", "Half-Time Kick", Kicks,
                   { 1.0f, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0.55f, 0,
                     0.96f, 0, 0, 0,   0, 0, 0.7f, 0,   0, 0, 0, 0,   0, 0, 0, 0,
                     1.0f, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0.58f, 0,
                     0.97f, 0, 0, 0,   0, 0, 0.72f, 0,   0, 0, 0, 0,   0, 0, 0.6f, 0 },
                   "Half-time kick: beat 1 with light pickups, leaving beat 3 to the snare",
                   {}, {}, -1);
    // Steps 0, 3 and 10 are common to every bar. Bar 2 adds the 'e' of 4 at 0.6; bar 4 adds it at
    // 0.7 together with the '&' of 2.
    addPatternDef ("Kick_Syncopated", "Syncopated Kick", Kicks,
                   { 1.0f, 0, 0, 0.8f,   0, 0, 0, 0,   0, 0, 0.9f, 0,   0, 0, 0, 0,
                     0.97f, 0, 0, 0.78f,   0, 0, 0, 0,   0, 0, 0.88f, 0,   0, 0.6f, 0, 0,
                     1.0f, 0, 0, 0.82f,   0, 0, 0, 0,   0, 0, 0.9f, 0,   0, 0, 0, 0,
                     0.98f, 0, 0, 0.8f,   0, 0, 0.75f, 0,   0, 0, 0.9f, 0,   0, 0.7f, 0, 0 },
                   "Syncopated kick on 1, the 'a' of 1 and the and-of-3, busier in bars 2 and 4",
                   {}, {}, -1);
    // The margin between the two backbeats is at least 0.17 in each bar (0.97 against 0.8 in bar
    // 4), so the small variation does not blur which one leads.
    addPatternDef ("Snare_2Harder", "Backbeat (2 > 4)", Snares,
                   { 0, 0, 0, 0,   1.0f, 0, 0, 0,   0, 0, 0, 0,   0.78f, 0, 0, 0,
                     0, 0, 0, 0,   0.98f, 0, 0, 0,   0, 0, 0, 0,   0.8f, 0, 0, 0,
                     0, 0, 0, 0,   1.0f, 0, 0, 0,   0, 0, 0, 0,   0.76f, 0, 0, 0,
                     0, 0, 0, 0,   0.97f, 0, 0, 0,   0, 0, 0, 0,   0.8f, 0, 0, 0 },
                   "Backbeat with beat 2 played harder than beat 4",
                   {}, {}, -1);
    // The same numbers as Snare_2Harder with the values of beats 2 and 4 exchanged in each bar.
    addPatternDef ("Snare_4Harder", "Backbeat (4 > 2)", Snares,
                   { 0, 0, 0, 0,   0.78f, 0, 0, 0,   0, 0, 0, 0,   1.0f, 0, 0, 0,
                     0, 0, 0, 0,   0.8f, 0, 0, 0,   0, 0, 0, 0,   0.98f, 0, 0, 0,
                     0, 0, 0, 0,   0.76f, 0, 0, 0,   0, 0, 0, 0,   1.0f, 0, 0, 0,
                     0, 0, 0, 0,   0.8f, 0, 0, 0,   0, 0, 0, 0,   0.97f, 0, 0, 0 },
                   "Backbeat with beat 4 played harder than beat 2",
                   {}, {}, -1);
    // Two separate level bands: backbeats from 0.96 to 1.0, ghosts from 0.22 to 0.4. Bar 4 has six
    // ghosts, ending in a rise of 0.3, 0.35 and 0.4 on steps 13 to 15 that works as a small fill.
    addPatternDef ("Snare_GhostGroove", "Ghost Groove", Snares,
                   { 0, 0, 0, 0,   1.0f, 0, 0, 0.3f,   0, 0.25f, 0, 0,   0.98f, 0, 0.3f, 0,
                     0, 0, 0.22f, 0,   0.97f, 0, 0, 0.32f,   0, 0, 0.25f, 0,   1.0f, 0, 0, 0.28f,
                     0, 0, 0, 0,   1.0f, 0, 0, 0.3f,   0, 0.27f, 0, 0,   0.96f, 0, 0.32f, 0,
                     0, 0, 0, 0,   0.98f, 0, 0.25f, 0.3f,   0, 0.28f, 0, 0,   1.0f, 0.3f, 0.35f, 0.4f },
                   "Backbeats on 2 and 4 with soft ghost notes between, busiest in bar 4",
                   {}, {}, -1);
    // Accents stay within 0.96 to 1.0 and the other hits within 0.62 to 0.67, so the variation
    // never crosses the accent boundary.
    addPatternDef ("Hat_Offbeat_24Acc", "Offbeats (2+ & 4+ Accent)", Hats,
                   { 0, 0, 0.65f, 0,   0, 0, 1.0f, 0,   0, 0, 0.62f, 0,   0, 0, 0.98f, 0,
                     0, 0, 0.66f, 0,   0, 0, 0.97f, 0,   0, 0, 0.64f, 0,   0, 0, 1.0f, 0,
                     0, 0, 0.63f, 0,   0, 0, 1.0f, 0,   0, 0, 0.65f, 0,   0, 0, 0.96f, 0,
                     0, 0, 0.67f, 0,   0, 0, 0.98f, 0,   0, 0, 0.62f, 0,   0, 0, 1.0f, 0 },
                   "Offbeat hats accented on the and-of-2 and the and-of-4",
                   {}, {}, -1);
    // The accents gather in the first half of each bar, at steps 2 and 6, so the second half
    // answers more softly instead of alternating.
    addPatternDef ("Hat_Offbeat_12Acc", "Offbeats (1+ & 2+ Accent)", Hats,
                   { 0, 0, 1.0f, 0,   0, 0, 0.97f, 0,   0, 0, 0.64f, 0,   0, 0, 0.62f, 0,
                     0, 0, 0.98f, 0,   0, 0, 1.0f, 0,   0, 0, 0.62f, 0,   0, 0, 0.65f, 0,
                     0, 0, 1.0f, 0,   0, 0, 0.96f, 0,   0, 0, 0.66f, 0,   0, 0, 0.63f, 0,
                     0, 0, 0.97f, 0,   0, 0, 0.99f, 0,   0, 0, 0.63f, 0,   0, 0, 0.66f, 0 },
                   "Offbeat hats accented on the and-of-1 and the and-of-2",
                   {}, {}, -1);
    // Even, but not flat: beats lie in 0.71 to 0.75, the '&' in 0.68 to 0.72, the 'e' and 'a' in
    // 0.62 to 0.67. This slight order keeps the beat perceptible.
    addPatternDef ("Hat_Sixteenths", "Sixteenths", Hats,
                   { 0.74f, 0.64f, 0.7f, 0.63f,   0.72f, 0.65f, 0.69f, 0.62f,   0.75f, 0.63f, 0.7f, 0.64f,   0.73f, 0.62f, 0.68f, 0.65f,
                     0.73f, 0.63f, 0.69f, 0.64f,   0.74f, 0.62f, 0.7f, 0.63f,   0.72f, 0.65f, 0.71f, 0.62f,   0.74f, 0.64f, 0.69f, 0.66f,
                     0.75f, 0.62f, 0.7f, 0.65f,   0.71f, 0.64f, 0.69f, 0.63f,   0.74f, 0.63f, 0.72f, 0.62f,   0.73f, 0.65f, 0.7f, 0.64f,
                     0.72f, 0.64f, 0.71f, 0.62f,   0.75f, 0.63f, 0.68f, 0.65f,   0.73f, 0.62f, 0.7f, 0.64f,   0.74f, 0.66f, 0.71f, 0.67f },
                   "Even sixteenth hats with a light human variation across 4 bars",
                   {}, {}, -1);
    // The same hierarchy as Hat_Sixteenths with the bands pulled apart: 0.95 and up, 0.76 to 0.8,
    // and 0.51 to 0.58.
    addPatternDef ("Hat_Sixteenths_Acc", "Sixteenths (Accented)", Hats,
                   { 1.0f, 0.55f, 0.78f, 0.52f,   0.96f, 0.53f, 0.8f, 0.56f,   0.98f, 0.52f, 0.77f, 0.55f,   0.95f, 0.56f, 0.79f, 0.53f,
                     0.99f, 0.54f, 0.8f, 0.51f,   0.97f, 0.55f, 0.76f, 0.54f,   1.0f, 0.53f, 0.79f, 0.56f,   0.96f, 0.52f, 0.78f, 0.57f,
                     1.0f, 0.52f, 0.77f, 0.55f,   0.95f, 0.56f, 0.8f, 0.52f,   0.98f, 0.54f, 0.78f, 0.53f,   0.97f, 0.55f, 0.76f, 0.56f,
                     0.99f, 0.53f, 0.79f, 0.54f,   0.96f, 0.52f, 0.8f, 0.55f,   1.0f, 0.56f, 0.78f, 0.53f,   0.98f, 0.57f, 0.8f, 0.58f },
                   "Sixteenth hats: full on the beats, strong on the ands, soft on the 'e' and 'a'",
                   {}, {}, -1);
}

// These tables hold nothing but 0 and 1.0: they say which steps stay, not how loud an accent is.
// The group tag takes the argument position that the regional rhythms use for their region.
void VelocityPatterns::initRhythmicFilters()
{
    addPatternDef ("Filter_Eighths", "Eighth Notes", Basic,
                   { 1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,
                     1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,
                     1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,
                     1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0,   1.0f, 0, 1.0f, 0 },
                   "Binary on/off mask on every eighth note. Quickly carve any groove down to an eighth-note skeleton instead of hand-muting steps.",
                   {}, "Rhythmic Filters", -1);
    // Hits are the multiples of 3 from 0 to 63. Because 16 leaves a remainder of 1, the first hit
    // of the four bars lands on step 0, 2, 1 and 0. The table ends on a hit, so a repeat places
    // steps 63 and 0 side by side.
    addPatternDef ("Filter_DottedEighths", "Dotted Eighths", Basic,
                   { 1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,   0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,
                     0, 0, 1.0f, 0,   0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,
                     0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,   0, 1.0f, 0, 0,
                     1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,   0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f },
                   "Binary on/off mask spaced a dotted eighth apart (every 3 sixteenth-steps) -- the classic delay-throw/ostinato spacing that drifts across the bar line.",
                   {}, "Rhythmic Filters", -1);
    // The table needs 128 steps because a bar of thirty-seconds has 32, so each written row is
    // half a bar. The array spacing equals that of the dotted eighths, and the final argument
    // makes the difference: three sixteenths would last a dotted eighth, three thirty-seconds last
    // a dotted sixteenth. Table length and division must change together.
    addPatternDef ("Filter_DottedSixteenths", "Dotted Sixteenths", Basic,
                   { 1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,   0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,
                     0, 0, 1.0f, 0,   0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,
                     0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,   0, 1.0f, 0, 0,
                     1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,   0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,
                     0, 0, 1.0f, 0,   0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,
                     0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,   0, 1.0f, 0, 0,
                     1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0,   0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,
                     0, 0, 1.0f, 0,   0, 1.0f, 0, 0,   1.0f, 0, 0, 1.0f,   0, 0, 1.0f, 0 },
                   "Binary on/off mask spaced a dotted sixteenth apart (every 3 thirty-second-notes). Switches the grid to 1/32 resolution since a dotted 16th doesn't fit the standard 16th-note grid.",
                   {}, "Grid Change", Swingloom::ThirtySecondNotes);
}
