// The soundtrack's instruments: synthesised drums, effects and tonal voices.
// Each renders one note into its own stereo buffer, which the arranger then
// places on the timeline.
#pragma once

#include "content/music/dsp.h"

#include <cstdint>

namespace music {

enum class Instrument {
    Kick,          // pitch-swept sine with a click
    Snare,         // tone plus high-passed noise
    Clap,          // three quick noise bursts and a tail
    ClosedHat,     // metallic square bank, short
    OpenHat,       // the same, ringing longer
    Crash,         // bright noise wash, long
    ReverseCrash,  // a crash played backwards: swells into the next beat
    Riser,         // noise through a rising band pass
    Impact,        // a deep falling boom
    Pad,           // three detuned saws through a soft low pass
    Bass,          // saw and square through a resonant low pass, over a sine
    Pluck,         // short filtered saw for arpeggios
    Lead,          // two detuned saws with delayed vibrato
    Supersaw,      // seven detuned saws, wide
    Bell,          // two-operator FM bell
    Blip,          // rising sine bubble
};

// One note as the instruments see it.
struct Note {
    float lengthSeconds;  // how long it is held (riser and reverse crash: their span)
    float pitch;          // MIDI note number (drums ignore it)
    float velocity;       // 0..1
    float tone;           // 0..1: brightness, filter opening, resonance
    uint32_t seed;        // noise and start phases
};

// The rendered note, starting at its note-on; its length includes the tail.
StereoBuffer renderNote(Instrument instrument, const Note& note);

}  // namespace music
