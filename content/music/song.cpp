#include "content/music/song.h"

#include <stdexcept>

namespace music {
namespace {

// Voicings in A minor: roots low in the bass, tones around middle C.
const Chord kChords[] = {
    {"Am", 33, {57, 60, 64, 67, 71}},  // A minor 9
    {"F", 41, {53, 57, 60, 64, 67}},   // F major 9
    {"C", 36, {55, 60, 64, 67, 71}},   // C major 7
    {"G", 31, {55, 59, 62, 67, 69}},   // G add 9
    {"E", 40, {56, 59, 64, 68, 71}},   // E major
    {"Em", 40, {55, 59, 64, 67, 71}},  // E minor 7
    {"Dm", 38, {53, 57, 62, 65, 69}},  // D minor
};

// A crash (or any one-shot) every `bars` bars.
std::string everyBars(int bars) {
    return "x" + std::string(static_cast<size_t>(bars * 16 - 1), '.');
}

// ---- drums, one bar of sixteenths ----
const char* const kFourToTheFloor = "x...x...x...x...";
const char* const kHalfTimeKick = "x.........x.....";
const char* const kBackbeat = "....x.......x...";
const char* const kHalfTimeSnare = "........x.......";
const char* const kGhostSnare = "....x..o....x.oo";
const char* const kOffbeatHats = "..x...x...x...x.";
const char* const kSixteenthHats = "ooxoooxoooxoooxo";
const char* const kEighthRoll = "x.x.x.x.x.x.x.x.";
const char* const kSixteenthRoll = "xxxxxxxxxxxxxxxx";

// ---- bass, sixteenths ----
const char* const kDrone = "x-------------------------------";  // two bars
const char* const kOffbeatBass = "..x...x...x...x.";
const char* const kArenaBass = "..x.o.x...x.o.x.";
const char* const kAcidBass = "XxoxXxo.xXoxXxox";
const char* const kRollingBass = "XxxoXxxoXxxoXxxo";
const char* const kGreetsBass = "x---..x-x---..o-";

// ---- arpeggios ----
const char* const kSlowArp = "0.1.2.4.3.2.1.2.";
const char* const kTerrainArp = "0124212401242124";
const char* const kStabs = "0..0..0.2..2..4.";
const char* const kTornadoArp = "0241524102415241";
const char* const kBubbles = "4..7..2...9.5.....6...3..8....1.";

// ---- melodies, eighth notes, one bar per group ----

// The main theme over Am F C G, two bars per chord.
const char* const kTheme =
    "E5 - - - C5 - D5 - | D5 - E5 - - - A4 - | C5 - - - A4 - C5 - | F5 - E5 - - - C5 - |"
    "G5 - - - E5 - D5 - | E5 - G5 - - - C5 - | B4 - - - D5 - G5 - | B4 - A4 - G4 - B4 - |"
    "E5 - - - C5 - D5 - | D5 - E5 - - - A5 - | A5 - G5 - F5 - E5 - | F5 - - - E5 - C5 - |"
    "E5 - - - G5 - C6 - | B5 - G5 - - - E5 - | D5 - - - B4 - D5 - | E5 - - - - - - . |";

// The greetings melody over F G Em Am Dm G C E, two bars per chord.
const char* const kGreetsMelody =
    "A4 - C5 - F5 - - E5 | - - C5 - A4 - - - | B4 - D5 - G5 - - F5 | - - D5 - B4 - - - |"
    "G4 - B4 - E5 - - D5 | E5 - G5 - B5 - - - | A5 - - - G5 - E5 - | C5 - - - - - . . |"
    "F5 - - - E5 - D5 - | A4 - - - D5 - F5 - | G5 - - - F5 - D5 - | B4 - - - D5 - G5 - |"
    "E5 - - - D5 - C5 - | G4 - - - C5 - E5 - | B4 - - - G#4 - B4 - | E5 - - - - - . . |";

// Long notes above the greetings melody.
const char* const kGreetsCounter =
    "C6 - - - - - - - | A5 - - - - - - - | B5 - - - - - - - | D6 - - - - - - - |"
    "B5 - - - - - - - | G5 - - - - - - - | A5 - - - - - - - | E5 - - - - - - - |"
    "F5 - - - - - - - | A5 - - - - - - - | G5 - - - - - - - | B5 - - - - - - - |"
    "C6 - - - - - - - | G5 - - - - - - - | G#5 - - - - - - - | B5 - - - - - - - |";

// Sparse bell notes of the opening, over Am and F.
const char* const kOpeningBells =
    "E5 - - - - - - - | . . . . B4 - - - | C5 - - - - - - - | . . . . G5 - - - |"
    "A4 - - - - - - - | . . . . E5 - - - | D5 - - - - - - - | . . . . B4 - - - |";

// The theme's first phrase, slowly, to close the show.
const char* const kClosingBells =
    "E5 - - - C5 - D5 - | D5 - E5 - - - A4 - | C5 - - - A4 - C5 - | F5 - E5 - - - C5 - |"
    "E5 - - - - - - - | . . . . . . . . | A4 - - - - - - - | . . . . . . . . |";

Song buildSoundtrack() {
    Song song;
    song.lengthSeconds = 381.5;
    song.fadeInSeconds = 3.0;
    song.fadeOutFrom = 367.0;
    song.silenceFrom = 379.5;

    // Each section ends with its scene; the last bar before a change into a
    // beat drops kick and bass, so the new section lands as a drop.
    song.sections = {
        // Ambient: pads open from near silence, bells, a slow arpeggio and a
        // sub drone; a riser and a reversed crash swell into the first flash.
        {"opening", 0.0, 43.0, "Am:4 F:4 C:4 G:4 Am:2 F:2 G:2", 0.0f,
         {
             {Part::Pad, "", 0, 21.5f, 0.2f, 1.0f, 0.1f, 0.7f},
             {Part::Bell, kOpeningBells, 2, 20, 0.5f, 0.9f, 0.2f, 0.6f},
             {Part::Arp, kSlowArp, 8, 21.5f, 0.25f, 0.8f, 0.15f, 0.6f, 12},
             {Part::Bass, kDrone, 4, 20.5f, 0.0f, 0.8f, 0.05f, 0.15f},
             {Part::Riser, "", 15.5f, 21.5f, 0.0f, 1.0f, 0.5f, 0.5f},
             {Part::ReverseCrash, "", 19.5f, 21.5f, 1.0f, 1.0f, 0.5f, 0.5f},
         }},
        // The beat enters: four-to-the-floor, offbeat bass, hats, claps, a
        // plucked arpeggio and a first, quiet hint of the theme.
        {"landscape", 43.0, 95.0, "Am:2 F:2 C:2 G:2", 0.5f,
         {
             {Part::Impact, "", 0, 1, 1.0f, 1.0f, 0.5f, 0.5f},
             {Part::Crash, everyBars(8), 0, 24, 1.0f, 1.0f, 0.5f, 0.5f},
             {Part::Kick, kFourToTheFloor, 0, 25, 1.0f, 1.0f, 0.4f, 0.4f},
             {Part::Bass, kOffbeatBass, 0, 25, 1.0f, 1.0f, 0.3f, 0.5f},
             {Part::Pad, "", 0, 26, 0.8f, 0.8f, 0.45f, 0.6f},
             {Part::ClosedHat, kOffbeatHats, 4, 25, 0.8f, 1.0f, 0.4f, 0.6f},
             {Part::ClosedHat, kSixteenthHats, 12, 25, 0.5f, 0.7f, 0.5f, 0.7f},
             {Part::Clap, kBackbeat, 8, 25, 1.0f, 1.0f, 0.5f, 0.5f},
             {Part::Arp, kTerrainArp, 8, 26, 0.6f, 0.9f, 0.3f, 0.7f, 12},
             {Part::Lead, kTheme, 16, 24, 0.6f, 0.7f, 0.25f, 0.35f},
             {Part::Snare, kEighthRoll, 24, 25, 0.3f, 0.6f, 0.5f, 0.5f},
             {Part::Snare, kSixteenthRoll, 25, 26, 0.6f, 1.0f, 0.5f, 0.8f},
             {Part::Riser, "", 22, 26, 0.0f, 1.0f, 0.5f, 0.5f},
         }},
        // Driving: a resonant sixteenth bass whose filter opens across the
        // section, open hats, a crash every four bars, Am G F E.
        {"tunnel", 95.0, 129.0, "Am:1 G:1 F:1 E:1", 0.6f,
         {
             {Part::Impact, "", 0, 1, 1.0f, 1.0f, 0.5f, 0.5f},
             {Part::Crash, everyBars(4), 0, 16, 1.0f, 1.0f, 0.5f, 0.5f},
             {Part::Kick, kFourToTheFloor, 0, 17, 1.0f, 1.0f, 0.6f, 0.6f},
             {Part::Bass, kAcidBass, 0, 17, 1.0f, 1.0f, 0.35f, 0.95f},
             {Part::Clap, kBackbeat, 0, 17, 1.0f, 1.0f, 0.6f, 0.6f},
             {Part::OpenHat, kOffbeatHats, 0, 17, 0.8f, 1.0f, 0.6f, 0.6f},
             {Part::ClosedHat, kSixteenthHats, 4, 17, 0.6f, 0.8f, 0.6f, 0.8f},
             {Part::Pad, "", 0, 17, 0.5f, 0.6f, 0.4f, 0.6f},
             {Part::Arp, kStabs, 8, 17, 0.7f, 0.9f, 0.5f, 0.9f, 12},
             {Part::Snare, kSixteenthRoll, 16, 17, 0.5f, 1.0f, 0.6f, 0.9f},
             {Part::Riser, "", 13, 17, 0.0f, 1.0f, 0.5f, 0.5f},
         }},
        // Breakdown: no beat, pads, bubbling blips and the theme on bells;
        // the kick and a snare roll come back to build into the arena.
        {"blobs", 129.0, 161.5, "Am:2 F:2 C:2 G:2", 0.4f,
         {
             {Part::Crash, everyBars(32), 0, 1, 0.8f, 0.8f, 0.5f, 0.5f},
             {Part::Pad, "", 0, 16.25f, 1.4f, 1.1f, 0.3f, 0.55f},
             {Part::Blip, kBubbles, 0, 12, 1.0f, 1.2f, 0.5f, 0.5f, 12},
             {Part::Bell, kTheme, 2, 10, 1.0f, 1.1f, 0.3f, 0.5f},
             {Part::Bass, kDrone, 4, 15.25f, 0.6f, 0.8f, 0.05f, 0.3f},
             {Part::Arp, kTerrainArp, 8, 16, 0.3f, 0.8f, 0.2f, 0.7f, 12},
             {Part::Kick, kFourToTheFloor, 12, 15.25f, 0.3f, 0.8f, 0.4f, 0.4f},
             {Part::Snare, kEighthRoll, 12, 14, 0.3f, 0.6f, 0.5f, 0.5f},
             {Part::Snare, kSixteenthRoll, 14, 16.25f, 0.5f, 0.8f, 0.5f, 0.9f},
             {Part::Riser, "", 12, 16.25f, 0.0f, 0.8f, 0.5f, 0.5f},
         }},
        // The main theme on the lead over the full groove; the second time
        // round doubled by bells an octave up, with the arpeggio.
        {"arena", 161.5, 228.5, "Am:2 F:2 C:2 G:2", 0.55f,
         {
             {Part::Impact, "", 0, 1, 1.0f, 1.0f, 0.5f, 0.5f},
             {Part::Crash, everyBars(8), 0, 32, 1.0f, 1.0f, 0.5f, 0.5f},
             {Part::Kick, kFourToTheFloor, 0, 32.5f, 1.0f, 1.0f, 0.5f, 0.5f},
             {Part::Bass, kArenaBass, 0, 32.5f, 1.0f, 1.0f, 0.5f, 0.6f},
             {Part::Clap, kBackbeat, 0, 32.5f, 1.0f, 1.0f, 0.5f, 0.5f},
             {Part::ClosedHat, kOffbeatHats, 0, 32.5f, 1.0f, 1.0f, 0.6f, 0.6f},
             {Part::ClosedHat, kSixteenthHats, 16, 32.5f, 0.6f, 0.7f, 0.6f, 0.7f},
             {Part::OpenHat, kOffbeatHats, 8, 16, 0.6f, 0.6f, 0.5f, 0.5f},
             {Part::OpenHat, kOffbeatHats, 24, 32.5f, 0.7f, 0.7f, 0.5f, 0.5f},
             {Part::Pad, "", 0, 33.5f, 0.8f, 0.8f, 0.55f, 0.6f},
             {Part::Lead, kTheme, 0, 32, 1.0f, 1.0f, 0.55f, 0.7f},
             {Part::Bell, kTheme, 16, 32, 0.5f, 0.5f, 0.5f, 0.5f, 12},
             {Part::Arp, kTerrainArp, 16, 33.5f, 0.6f, 0.8f, 0.5f, 0.8f, 12},
             {Part::Snare, kSixteenthRoll, 31.5f, 33.5f, 0.4f, 1.0f, 0.5f, 0.9f},
             {Part::Riser, "", 29.5f, 33.5f, 0.0f, 1.0f, 0.5f, 0.5f},
         }},
        // The most intense: rolling bass, sixteenth hats, a crash every two
        // bars, the theme on a wide supersaw, two arpeggios, claps on every beat.
        {"tornado", 228.5, 258.0, "Am:2 F:2 C:2 G:2", 0.65f,
         {
             {Part::Impact, "", 0, 1, 1.0f, 1.0f, 0.5f, 0.5f},
             {Part::Crash, everyBars(2), 0, 14.75f, 0.9f, 0.9f, 0.5f, 0.5f},
             {Part::Kick, kFourToTheFloor, 0, 14.75f, 1.0f, 1.0f, 0.7f, 0.7f},
             {Part::Bass, kRollingBass, 0, 14.75f, 1.0f, 1.0f, 0.7f, 0.85f},
             {Part::Clap, kBackbeat, 0, 14.75f, 1.0f, 1.0f, 0.7f, 0.7f},
             {Part::Snare, kGhostSnare, 0, 13.75f, 0.6f, 0.6f, 0.7f, 0.7f},
             {Part::ClosedHat, kSixteenthHats, 0, 14.75f, 0.9f, 0.9f, 0.8f, 0.8f},
             {Part::OpenHat, kOffbeatHats, 0, 14.75f, 0.9f, 0.9f, 0.7f, 0.7f},
             {Part::Pad, "", 0, 14.75f, 0.7f, 0.7f, 0.75f, 0.8f},
             {Part::Supersaw, kTheme, 0, 14.75f, 1.0f, 1.0f, 0.8f, 1.0f},
             {Part::Arp, kTornadoArp, 0, 14.75f, 0.8f, 0.8f, 0.8f, 0.9f, 12},
             {Part::Arp, kTornadoArp, 4, 14.75f, 0.4f, 0.6f, 0.9f, 1.0f, 24},
             {Part::Clap, kFourToTheFloor, 8, 13.75f, 0.6f, 0.8f, 0.8f, 0.8f},
             {Part::Riser, "", 10.75f, 14.75f, 0.0f, 0.8f, 0.5f, 0.5f},
             {Part::Snare, kSixteenthRoll, 13.75f, 14.75f, 0.6f, 1.0f, 0.8f, 1.0f},
         }},
        // Long and melodic, in the relative major's colours: bells alone, then
        // a half-time groove, the melody on the lead, a counter line above.
        {"greetings", 258.0, 358.5, "F:2 G:2 Em:2 Am:2 Dm:2 G:2 C:2 E:2", 0.35f,
         {
             {Part::Pad, "", 0, 4, 1.3f, 1.3f, 0.4f, 0.45f},
             {Part::Pad, "", 4, 50.25f, 0.9f, 0.9f, 0.45f, 0.6f},
             {Part::Bell, kGreetsMelody, 0, 16, 1.2f, 0.9f, 0.3f, 0.5f},
             {Part::Kick, kHalfTimeKick, 4, 50.25f, 0.9f, 0.9f, 0.4f, 0.4f},
             {Part::Snare, kHalfTimeSnare, 4, 50.25f, 0.8f, 0.8f, 0.4f, 0.4f},
             {Part::Bass, kGreetsBass, 4, 50.25f, 0.9f, 0.9f, 0.35f, 0.45f},
             {Part::ClosedHat, kOffbeatHats, 8, 50.25f, 0.6f, 0.7f, 0.4f, 0.5f},
             {Part::ClosedHat, kSixteenthHats, 24, 48, 0.4f, 0.5f, 0.5f, 0.5f},
             {Part::Lead, kGreetsMelody, 16, 48, 0.8f, 0.9f, 0.4f, 0.55f},
             {Part::Bell, kGreetsMelody, 16, 32, 0.35f, 0.35f, 0.4f, 0.4f, 12},
             {Part::Arp, kTerrainArp, 16, 48, 0.5f, 0.7f, 0.3f, 0.6f, 12},
             {Part::Bell, kGreetsCounter, 32, 48, 0.5f, 0.6f, 0.4f, 0.5f},
             {Part::Crash, everyBars(16), 16, 48, 0.7f, 0.7f, 0.5f, 0.5f},
             {Part::Bell, kOpeningBells, 48, 50.25f, 0.7f, 0.7f, 0.3f, 0.3f},
         }},
        // Outro: pads, the theme's first phrase on bells, a soft drone, all
        // fading to silence by 379.5 s.
        {"closing", 358.5, 380.0, "Am:2 F:2 C:2 Am:5", 0.0f,
         {
             {Part::Pad, "", 0, 10.75f, 1.0f, 1.0f, 0.5f, 0.2f},
             {Part::Bell, kClosingBells, 0, 8, 0.8f, 0.7f, 0.3f, 0.2f},
             {Part::Arp, kSlowArp, 0, 6, 0.5f, 0.1f, 0.4f, 0.2f, 12},
             {Part::Bass, kDrone, 1, 10.75f, 0.5f, 0.3f, 0.05f, 0.05f},
         }},
    };
    return song;
}

}  // namespace

const Song& soundtrack() {
    static const Song song = buildSoundtrack();
    return song;
}

const Chord& chordNamed(const std::string& name) {
    for (const Chord& chord : kChords) {
        if (name == chord.name) {
            return chord;
        }
    }
    throw std::out_of_range("unknown chord " + name);
}

}  // namespace music
