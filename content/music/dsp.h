// Building blocks of the soundtrack's synthesiser: noise, band-limited
// oscillators, filters, envelopes, delay and reverb. Everything is plain
// single-precision arithmetic in a fixed order, so a render is the same
// bytes on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace music {

constexpr int kSampleRate = 44100;
constexpr float kPi = 3.14159265358979f;

// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
float noteHz(float midiNote);

// Seconds to a sample count, rounded to the nearest sample.
int64_t toSamples(double seconds);

// Two channels of samples of one length.
struct StereoBuffer {
    std::vector<float> left, right;
    explicit StereoBuffer(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
};

// White noise in [-1, 1) from a xorshift generator with a fixed seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float next();

private:
    uint32_t state_;
};

// Sawtooth with polyBLEP corrections, so high notes do not alias.
class Saw {
public:
    explicit Saw(float startPhase = 0.0f) : phase_(startPhase) {}
    float next(float hz);

private:
    float phase_;
};

// Square wave with polyBLEP corrections.
class Square {
public:
    float next(float hz);

private:
    float phase_ = 0.0f;
};

// Sine oscillator with a phase accumulator.
class Sine {
public:
    explicit Sine(float startPhase = 0.0f) : phase_(startPhase) {}
    float next(float hz);

private:
    float phase_;
};

// Trapezoidal state-variable filter: low, band and high pass from one state.
class Svf {
public:
    // Cutoff in Hz (clamped below Nyquist); resonance 0 (none) to about 0.95.
    void tune(float cutoffHz, float resonance);
    // Filters one sample; the three outputs are then in low/band/high.
    void tick(float x);
    float low = 0.0f, band = 0.0f, high = 0.0f;

private:
    float g_ = 0.1f, k_ = 1.4f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

// One-pole low pass, for smoothing and gentle damping.
class OnePole {
public:
    void tune(float cutoffHz);
    float tick(float x);

private:
    float coefficient_ = 0.5f, state_ = 0.0f;
};

// Attack, decay, sustain, release: times in seconds, sustain 0..1.
struct Adsr {
    float attack, decay, sustain, release;
};

// An envelope for a note held a known number of samples: linear attack,
// exponential decay to the sustain level, exponential release.
class Envelope {
public:
    Envelope(const Adsr& shape, int64_t heldSamples);
    float next();
    // Samples from note start until the release has fallen below -80 dB.
    int64_t totalSamples() const;

private:
    Adsr shape_;
    int64_t held_, position_ = 0;
    float level_ = 0.0f, attackStep_, decayFactor_, releaseFactor_;
};

// Stereo delay whose echoes bounce between left and right, each echo a
// little darker than the one before.
class PingPongDelay {
public:
    PingPongDelay(int64_t delaySamples, float feedback, float dampingHz);
    void process(float inLeft, float inRight, float& outLeft, float& outRight);

private:
    std::vector<float> left_, right_;
    size_t position_ = 0;
    float feedback_;
    OnePole dampLeft_, dampRight_;
};

// A stereo hall: parallel damped comb filters into series all-passes per
// side, the right side's lines slightly longer for width.
class Reverb {
public:
    Reverb(float roomSize, float damping);
    void process(float inLeft, float inRight, float& outLeft, float& outRight);

private:
    struct Comb {
        std::vector<float> line;
        size_t position = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        size_t position = 0;
    };
    float combStep(Comb& comb, float input) const;
    static float allPassStep(AllPass& pass, float input);

    std::vector<Comb> combsLeft_, combsRight_;
    std::vector<AllPass> passesLeft_, passesRight_;
    float feedback_, damping_;
};

}  // namespace music
