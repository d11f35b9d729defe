// The soundtrack as data: 120 beats per minute, one section per scene of the
// show, each starting exactly at its scene's change, and in each section the
// layers that play: which part, its pattern, from which bar to which, and how
// its level and tone move meanwhile.
#pragma once

#include <string>
#include <vector>

namespace music {

constexpr double kSecondsPerBeat = 0.5;  // 120 BPM
constexpr double kSecondsPerBar = 4 * kSecondsPerBeat;
constexpr double kSecondsPerStep = kSecondsPerBeat / 4;  // a sixteenth

// The parts of the band. How each part reads its pattern:
//  drums (Kick .. Crash): sixteenth steps, 'x' a hit, 'o' a soft hit, '.' rest;
//  Bass: sixteenths, 'x' the chord's root, 'o' its octave, '5' its fifth,
//        capitals accented, '-' holds the note on, '.' rest;
//  Arp, Blip: sixteenths, a digit picks a tone of the chord (5..9 an octave up);
//  Lead, Supersaw, Bell: eighth notes named "A4", "C#5", '-' holds, '.' rest;
//  Pad: the chords themselves (no pattern);
//  Riser, ReverseCrash: one sweep over the layer's span; Impact: one hit at its start.
enum class Part {
    Kick, Snare, Clap, ClosedHat, OpenHat, Crash,
    ReverseCrash, Riser, Impact,
    Pad, Bass, Arp, Lead, Supersaw, Bell, Blip,
};

struct Layer {
    Part part;
    std::string pattern;
    float fromBar, toBar;      // bars from the section's start; 2 s per bar
    float levelFrom, levelTo;  // gain, moving linearly over the span
    float toneFrom, toneTo;    // brightness 0..1, moving the same way
    int transpose = 0;         // semitones
};

struct Section {
    const char* name;
    double startSeconds, endSeconds;
    std::string chords;  // "Am:2 F:2 ..." chord names with their bars; repeats
    float duckDepth;     // how far each kick pushes the tonal parts down, 0..1
    std::vector<Layer> layers;
};

// A chord: the bass root and five tones for the pads and arpeggios.
struct Chord {
    const char* name;
    int root;
    int tones[5];
};

struct Song {
    std::vector<Section> sections;
    double lengthSeconds;     // the whole file
    double fadeInSeconds;     // from silence at 0
    double fadeOutFrom;       // the last fade starts here ...
    double silenceFrom;       // ... and is silent from here to the end
};

const Song& soundtrack();

// The chord of that name; throws std::out_of_range for an unknown name.
const Chord& chordNamed(const std::string& name);

}  // namespace music
