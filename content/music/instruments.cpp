#include "content/music/instruments.h"

#include <algorithm>
#include <cmath>

namespace music {
namespace {

// A silent buffer for a voice of `seconds`.
StereoBuffer voiceBuffer(float seconds) {
    return StereoBuffer(static_cast<size_t>(toSamples(seconds)) + 1);
}

// Seconds from the note's start at sample i.
float secondsAt(size_t i) {
    return static_cast<float>(i) / kSampleRate;
}

// Decay of e^(-t/tau) as a per-sample factor.
float decayFactor(float tau) {
    return std::exp(-1.0f / (tau * kSampleRate));
}

// Soft clipping that keeps small signals linear.
float saturate(float x, float drive) {
    return std::tanh(drive * x) / std::tanh(drive);
}

// Fades the last few milliseconds of a voice to zero, so a drum cut at its
// fixed length does not end with a click.
void fadeTail(StereoBuffer& voice) {
    const size_t length = std::min(voice.frames() / 4, static_cast<size_t>(toSamples(0.02)));
    for (size_t k = 0; k < length; ++k) {
        const size_t i = voice.frames() - 1 - k;
        const float gain = static_cast<float>(k) / static_cast<float>(length);
        voice.left[i] *= gain;
        voice.right[i] *= gain;
    }
}

// A sine falling from about 200 Hz to 46 Hz, with a filtered noise click.
StereoBuffer kick(const Note& note) {
    StereoBuffer out = voiceBuffer(0.6f);
    Sine body;
    Noise noise(note.seed);
    OnePole clickFilter;
    clickFilter.tune(2000.0f + 6000.0f * note.tone);
    const float sweepFactor = decayFactor(0.032f), ampFactor = decayFactor(0.30f), clickFactor = decayFactor(0.004f);
    float sweep = 1.0f, amp = 1.0f, click = 1.0f;
    for (size_t i = 0; i < out.frames(); ++i) {
        const float hz = 46.0f + 150.0f * sweep;
        const float attack = std::min(1.0f, static_cast<float>(i) / 40.0f);
        const float x = body.next(hz) * amp * attack + 0.35f * click * clickFilter.tick(noise.next());
        const float y = note.velocity * saturate(x, 1.8f);
        out.left[i] = y;
        out.right[i] = y;
        sweep *= sweepFactor;
        amp *= ampFactor;
        click *= clickFactor;
    }
    return out;
}

// A short 190 Hz tone under high-passed noise.
StereoBuffer snare(const Note& note) {
    StereoBuffer out = voiceBuffer(0.35f);
    Sine tone;
    Noise noise(note.seed);
    Svf filter;
    filter.tune(1800.0f + 2500.0f * note.tone, 0.1f);
    const float toneFactor = decayFactor(0.055f), noiseFactor = decayFactor(0.13f);
    float toneAmp = 0.55f, noiseAmp = 0.85f;
    for (size_t i = 0; i < out.frames(); ++i) {
        filter.tick(noise.next());
        const float y = note.velocity * (tone.next(190.0f - 20.0f * secondsAt(i)) * toneAmp + filter.high * noiseAmp);
        out.left[i] = y;
        out.right[i] = y;
        toneAmp *= toneFactor;
        noiseAmp *= noiseFactor;
    }
    return out;
}

// Three band-passed noise bursts 11 ms apart and a tail; each side its own noise.
StereoBuffer clap(const Note& note) {
    StereoBuffer out = voiceBuffer(0.4f);
    Noise noiseLeft(note.seed), noiseRight(note.seed * 7u + 3u);
    Svf filterLeft, filterRight;
    filterLeft.tune(1300.0f, 0.45f);
    filterRight.tune(1450.0f, 0.45f);
    const float burstTimes[] = {0.0f, 0.011f, 0.022f};
    for (size_t i = 0; i < out.frames(); ++i) {
        const float t = secondsAt(i);
        float amp = 0.0f;
        for (float start : burstTimes) {
            if (t >= start) {
                amp += std::exp(-(t - start) / 0.006f);
            }
        }
        if (t >= 0.033f) {
            amp += 0.8f * std::exp(-(t - 0.033f) / 0.14f);
        }
        filterLeft.tick(noiseLeft.next());
        filterRight.tick(noiseRight.next());
        out.left[i] = note.velocity * amp * filterLeft.band * 1.6f;
        out.right[i] = note.velocity * amp * filterRight.band * 1.6f;
    }
    return out;
}

// Six square waves at inharmonic ratios: the metallic core of hats and crashes.
struct MetalBank {
    Square oscillators[6];
    float next(float baseHz) {
        static constexpr float kRatios[6] = {1.0f, 1.483f, 1.932f, 2.546f, 2.630f, 3.897f};
        float sum = 0.0f;
        for (int i = 0; i < 6; ++i) {
            sum += oscillators[i].next(baseHz * kRatios[i]);
        }
        return sum / 6.0f;
    }
};

// Metal bank and noise through a high pass, decaying with time constant `decay`.
StereoBuffer hat(const Note& note, float decay, float seconds) {
    StereoBuffer out = voiceBuffer(seconds);
    MetalBank metal;
    Noise noise(note.seed);
    Svf filter;
    filter.tune(6500.0f + 2500.0f * note.tone, 0.2f);
    const float factor = decayFactor(decay);
    float amp = 1.0f;
    for (size_t i = 0; i < out.frames(); ++i) {
        filter.tick(0.6f * metal.next(410.0f) + 0.5f * noise.next());
        const float attack = std::min(1.0f, static_cast<float>(i) / 20.0f);
        const float y = note.velocity * amp * attack * filter.high;
        out.left[i] = y;
        out.right[i] = y;
        amp *= factor;
    }
    return out;
}

// A long, bright wash of metal and noise, different noise on each side.
StereoBuffer crash(const Note& note, float seconds) {
    StereoBuffer out = voiceBuffer(seconds);
    MetalBank metal;
    Noise noiseLeft(note.seed), noiseRight(note.seed * 5u + 11u);
    Svf filterLeft, filterRight;
    filterLeft.tune(3800.0f, 0.1f);
    filterRight.tune(4100.0f, 0.1f);
    const float factor = decayFactor(1.1f);
    float amp = 1.0f;
    for (size_t i = 0; i < out.frames(); ++i) {
        const float ring = 0.5f * metal.next(330.0f);
        filterLeft.tick(ring + noiseLeft.next());
        filterRight.tick(ring + noiseRight.next());
        const float attack = std::min(1.0f, static_cast<float>(i) / 60.0f);
        out.left[i] = note.velocity * amp * attack * filterLeft.high;
        out.right[i] = note.velocity * amp * attack * filterRight.high;
        amp *= factor;
    }
    return out;
}

// A crash of the note's length played backwards, peaking at its very end.
StereoBuffer reverseCrash(const Note& note) {
    StereoBuffer out = crash(note, note.lengthSeconds);
    fadeTail(out);  // becomes a fade-in once reversed
    std::reverse(out.left.begin(), out.left.end());
    std::reverse(out.right.begin(), out.right.end());
    return out;
}

// Noise through a band pass rising from 300 Hz to 9 kHz, growing louder.
StereoBuffer riser(const Note& note) {
    StereoBuffer out = voiceBuffer(note.lengthSeconds);
    Noise noiseLeft(note.seed), noiseRight(note.seed * 3u + 1u);
    Svf filterLeft, filterRight;
    const size_t frames = out.frames();
    for (size_t i = 0; i < frames; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(frames);
        if (i % 32 == 0) {
            const float hz = 300.0f * std::pow(30.0f, progress);
            filterLeft.tune(hz, 0.55f);
            filterRight.tune(hz * 1.06f, 0.55f);
        }
        filterLeft.tick(noiseLeft.next());
        filterRight.tick(noiseRight.next());
        const float amp = note.velocity * progress * progress;
        out.left[i] = amp * filterLeft.band;
        out.right[i] = amp * filterRight.band;
    }
    return out;
}

// A deep boom falling towards 36 Hz with low rumble, for section starts.
StereoBuffer impact(const Note& note) {
    StereoBuffer out = voiceBuffer(2.5f);
    Sine body;
    Noise noise(note.seed);
    OnePole rumble;
    rumble.tune(180.0f);
    const float ampFactor = decayFactor(0.8f), sweepFactor = decayFactor(0.25f);
    float amp = 1.0f, sweep = 1.0f;
    for (size_t i = 0; i < out.frames(); ++i) {
        const float attack = std::min(1.0f, static_cast<float>(i) / 80.0f);
        const float x = body.next(36.0f + 40.0f * sweep) * amp * attack + 0.6f * amp * rumble.tick(noise.next());
        const float y = note.velocity * saturate(x, 1.5f);
        out.left[i] = y;
        out.right[i] = y;
        amp *= ampFactor;
        sweep *= sweepFactor;
    }
    return out;
}

// Start phase in [0, 1) from a seed, so stacked oscillators do not start in step.
float phaseFromSeed(uint32_t seed) {
    Noise noise(seed);
    return 0.5f * (noise.next() + 1.0f);
}

// Detuned saws, one each side and one in the middle, through a slowly drifting low pass.
StereoBuffer pad(const Note& note) {
    const Adsr shape{0.7f, 1.5f, 0.8f, 1.4f};
    Envelope env(shape, toSamples(note.lengthSeconds));
    StereoBuffer out(static_cast<size_t>(env.totalSamples()));
    Saw left(phaseFromSeed(note.seed)), middle(phaseFromSeed(note.seed + 1)), right(phaseFromSeed(note.seed + 2));
    Sine drift(phaseFromSeed(note.seed + 3));
    Svf filterLeft, filterRight;
    const float hz = noteHz(note.pitch);
    const float cutoff = 220.0f * std::pow(2.0f, note.tone * 6.0f);
    for (size_t i = 0; i < out.frames(); ++i) {
        if (i % 32 == 0) {
            // A slow drift of the cutoff keeps long chords alive (the drift
            // oscillator steps once per 32 samples, hence its scaled rate).
            const float wobble = 1.0f + 0.25f * drift.next(0.15f * 32.0f);
            filterLeft.tune(cutoff * wobble, 0.15f);
            filterRight.tune(cutoff * wobble * 1.04f, 0.15f);
        }
        const float a = env.next() * note.velocity;
        const float centre = middle.next(hz);
        filterLeft.tick(left.next(hz * 0.9937f) + 0.6f * centre);
        filterRight.tick(right.next(hz * 1.0063f) + 0.6f * centre);
        out.left[i] = a * filterLeft.low;
        out.right[i] = a * filterRight.low;
    }
    return out;
}

// Saw and square through a low pass that opens on each note (more with accent), over a sine.
StereoBuffer bass(const Note& note) {
    const Adsr shape{0.004f, 0.25f, 0.75f, 0.06f};
    Envelope env(shape, toSamples(note.lengthSeconds));
    StereoBuffer out(static_cast<size_t>(env.totalSamples()));
    Saw saw(phaseFromSeed(note.seed));
    Square square;
    Sine sub;
    Svf filter;
    const float hz = noteHz(note.pitch);
    const float base = 90.0f * std::pow(2.0f, note.tone * 4.0f);
    const float resonance = 0.15f + 0.7f * note.tone * note.tone;
    const float sweepFactor = decayFactor(0.11f);
    float sweep = note.velocity;
    for (size_t i = 0; i < out.frames(); ++i) {
        if (i % 16 == 0) {
            filter.tune(base * (1.0f + 6.0f * sweep), resonance);
        }
        filter.tick(saw.next(hz) + 0.4f * square.next(hz));
        const float x = 0.65f * filter.low + 0.35f * sub.next(hz);
        const float y = env.next() * saturate(x, 1.4f) * (0.6f + 0.4f * note.velocity);
        out.left[i] = y;
        out.right[i] = y;
        sweep *= sweepFactor;
    }
    return out;
}

// A short saw and square note whose low pass closes quickly.
StereoBuffer pluck(const Note& note) {
    const Adsr shape{0.002f, 0.35f, 0.0f, 0.1f};
    Envelope env(shape, toSamples(std::max(note.lengthSeconds, 0.3f)));
    StereoBuffer out(static_cast<size_t>(env.totalSamples()));
    Saw saw(phaseFromSeed(note.seed));
    Square square;
    Svf filter;
    const float hz = noteHz(note.pitch);
    const float sweepFactor = decayFactor(0.12f);
    float sweep = 1.0f;
    for (size_t i = 0; i < out.frames(); ++i) {
        if (i % 16 == 0) {
            filter.tune(350.0f + 7000.0f * note.tone * sweep, 0.3f);
        }
        filter.tick(0.6f * saw.next(hz) + 0.4f * square.next(hz * 1.003f));
        const float y = note.velocity * env.next() * filter.low;
        out.left[i] = y;
        out.right[i] = y;
        sweep *= sweepFactor;
    }
    return out;
}

// Two saws spread left and right with a square an octave down, vibrato after 0.25 s.
StereoBuffer lead(const Note& note) {
    const Adsr shape{0.012f, 0.4f, 0.75f, 0.3f};
    Envelope env(shape, toSamples(note.lengthSeconds));
    StereoBuffer out(static_cast<size_t>(env.totalSamples()));
    Saw left(phaseFromSeed(note.seed)), right(phaseFromSeed(note.seed + 1));
    Square low;
    Sine vibrato;
    Svf filterLeft, filterRight;
    const float cutoff = 700.0f * std::pow(2.0f, note.tone * 4.0f);
    filterLeft.tune(cutoff, 0.2f);
    filterRight.tune(cutoff, 0.2f);
    for (size_t i = 0; i < out.frames(); ++i) {
        const float depth = 0.12f * std::min(1.0f, std::max(0.0f, secondsAt(i) - 0.25f) * 2.0f);
        const float hz = noteHz(note.pitch + depth * vibrato.next(5.5f));
        const float under = 0.3f * low.next(hz * 0.5f);
        filterLeft.tick(left.next(hz * 0.9965f) + under);
        filterRight.tick(right.next(hz * 1.0035f) + under);
        const float a = note.velocity * env.next();
        out.left[i] = a * filterLeft.low;
        out.right[i] = a * filterRight.low;
    }
    return out;
}

// Seven detuned saws alternating left and right, with one an octave down in the middle.
StereoBuffer supersaw(const Note& note) {
    const Adsr shape{0.006f, 0.35f, 0.8f, 0.22f};
    Envelope env(shape, toSamples(note.lengthSeconds));
    StereoBuffer out(static_cast<size_t>(env.totalSamples()));
    constexpr int kVoices = 7;
    const float detune[kVoices] = {-0.28f, -0.18f, -0.09f, 0.0f, 0.09f, 0.18f, 0.28f};
    Saw saws[kVoices];
    float ratios[kVoices];
    for (int v = 0; v < kVoices; ++v) {
        saws[v] = Saw(phaseFromSeed(note.seed + static_cast<uint32_t>(v)));
        ratios[v] = std::pow(2.0f, detune[v] / 12.0f);
    }
    Svf filterLeft, filterRight;
    const float cutoff = 1200.0f * std::pow(2.0f, note.tone * 3.5f);
    filterLeft.tune(cutoff, 0.1f);
    filterRight.tune(cutoff, 0.1f);
    const float hz = noteHz(note.pitch);
    for (size_t i = 0; i < out.frames(); ++i) {
        float left = 0.0f, right = 0.0f;
        for (int v = 0; v < kVoices; ++v) {
            const float s = saws[v].next(hz * ratios[v]);
            if (v % 2 == 0) {
                left += s;
            } else {
                right += s;
            }
        }
        const float centre = 0.5f * saws[3].next(hz * 0.5f);
        filterLeft.tick(0.3f * left + centre);
        filterRight.tick(0.4f * right + centre);
        const float a = note.velocity * env.next();
        out.left[i] = a * filterLeft.low;
        out.right[i] = a * filterRight.low;
    }
    return out;
}

// FM: a carrier modulated at 3.5 times its pitch with a falling index, plus an octave partial.
StereoBuffer bell(const Note& note) {
    const Adsr shape{0.002f, 2.2f, 0.0f, 0.8f};
    Envelope env(shape, toSamples(note.lengthSeconds + 1.2f));
    StereoBuffer out(static_cast<size_t>(env.totalSamples()));
    const float hz = noteHz(note.pitch);
    float carrier = 0.0f, modulator = 0.0f, body = 0.0f;
    const float indexFactor = decayFactor(0.5f);
    float index = 2.2f + 1.5f * note.tone;
    for (size_t i = 0; i < out.frames(); ++i) {
        const float mod = std::sin(2.0f * kPi * modulator);
        const float y = std::sin(2.0f * kPi * carrier + index * mod) + 0.35f * std::sin(2.0f * kPi * body);
        const float a = note.velocity * env.next() * 0.7f;
        out.left[i] = a * y;
        out.right[i] = a * y;
        carrier += hz / kSampleRate;
        modulator += 3.5f * hz / kSampleRate;
        body += 2.0f * hz / kSampleRate;
        carrier -= std::floor(carrier);
        modulator -= std::floor(modulator);
        body -= std::floor(body);
        index = 0.25f + (index - 0.25f) * indexFactor;
    }
    return out;
}

// A sine whose pitch slides up by 60 % at once: a bubble.
StereoBuffer blip(const Note& note) {
    StereoBuffer out = voiceBuffer(0.35f);
    Sine sine;
    const float hz = noteHz(note.pitch);
    const float riseFactor = decayFactor(0.03f), ampFactor = decayFactor(0.09f);
    float rise = 1.0f, amp = 1.0f;
    for (size_t i = 0; i < out.frames(); ++i) {
        const float attack = std::min(1.0f, static_cast<float>(i) / 100.0f);
        const float y = note.velocity * amp * attack * sine.next(hz * (1.6f - 0.6f * rise));
        out.left[i] = y;
        out.right[i] = y;
        rise *= riseFactor;
        amp *= ampFactor;
    }
    return out;
}

// The instrument's own rendering of the note.
StereoBuffer renderVoice(Instrument instrument, const Note& note) {
    switch (instrument) {
    case Instrument::Kick: return kick(note);
    case Instrument::Snare: return snare(note);
    case Instrument::Clap: return clap(note);
    case Instrument::ClosedHat: return hat(note, 0.035f, 0.15f);
    case Instrument::OpenHat: return hat(note, 0.22f, 0.6f);
    case Instrument::Crash: return crash(note, 3.5f);
    case Instrument::ReverseCrash: return reverseCrash(note);
    case Instrument::Riser: return riser(note);
    case Instrument::Impact: return impact(note);
    case Instrument::Pad: return pad(note);
    case Instrument::Bass: return bass(note);
    case Instrument::Pluck: return pluck(note);
    case Instrument::Lead: return lead(note);
    case Instrument::Supersaw: return supersaw(note);
    case Instrument::Bell: return bell(note);
    case Instrument::Blip: return blip(note);
    }
    return StereoBuffer();
}

}  // namespace

StereoBuffer renderNote(Instrument instrument, const Note& note) {
    StereoBuffer voice = renderVoice(instrument, note);
    if (instrument != Instrument::ReverseCrash) {
        fadeTail(voice);
    }
    return voice;
}

}  // namespace music
