/*
 * Generates and shapes sound one sample at a time: oscillators and noise make raw waves, filters
 * and an envelope shape them, and a delay and a reverb add echoes. Each next, tick or process call
 * also moves its object's state on by one sample, so calls must follow sample order and separate
 * signals need separate objects. The two effects output echoes alone, leaving the dry signal to
 * the caller.
 */
#include "content/music/dsp.h"

#include <algorithm>
#include <cmath>

namespace music {

float noteHz(float midiNote) {
    return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f);
}

int64_t toSamples(double seconds) {
    return static_cast<int64_t>(std::llround(seconds * kSampleRate));
}

float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

namespace {

// The polyBLEP residual that rounds off a step at phase 0 of a wave whose
// phase advances by `step` per sample.
float polyBlep(float phase, float step) {
    // Rises from -1 to 0 in the first step after the jump; the branch below rises from 0 to 1 in
    // the last step before it. Subtracted from a saw, this makes both sides of the jump meet at 0.
    if (phase < step) {
        const float t = phase / step;
        return t + t - t * t - 1.0f;
    }
    if (phase > 1.0f - step) {
        const float t = (phase - 1.0f) / step;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Advances a phase in [0, 1) by `step`.
float advance(float phase, float step) {
    phase += step;
    // One subtraction is enough only while the step is at most 1, so frequencies must not exceed
    // the sample rate.
    return phase >= 1.0f ? phase - 1.0f : phase;
}

}  // namespace

float Saw::next(float hz) {
    const float step = hz / kSampleRate;
    const float value = 2.0f * phase_ - 1.0f - polyBlep(phase_, step);
    phase_ = advance(phase_, step);
    return value;
}

float Square::next(float hz) {
    const float step = hz / kSampleRate;
    float value = phase_ < 0.5f ? 1.0f : -1.0f;
    value += polyBlep(phase_, step);
    // The falling edge sits at phase 0.5; shifting by half a cycle brings it to 0, where polyBlep
    // expects the jump.
    const float half = phase_ >= 0.5f ? phase_ - 0.5f : phase_ + 0.5f;
    value -= polyBlep(half, step);
    phase_ = advance(phase_, step);
    return value;
}

float Sine::next(float hz) {
    const float value = std::sin(2.0f * kPi * phase_);
    phase_ = advance(phase_, hz / kSampleRate);
    return value;
}

void Svf::tune(float cutoffHz, float resonance) {
    // tan grows without bound towards half the sample rate, so the cutoff stops at 0.45 of it.
    const float cutoff = std::clamp(cutoffHz, 10.0f, 0.45f * kSampleRate);
    g_ = std::tan(kPi * cutoff / kSampleRate);
    // Resonance 0 gives a damping of 2 and the cap of 0.98 gives 0.04; with no damping the filter
    // would ring without dying away.
    k_ = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.98f);
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

void Svf::tick(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    low = v2;
    band = v1;
    high = x - k_ * v1 - v2;
}

void OnePole::tune(float cutoffHz) {
    coefficient_ = 1.0f - std::exp(-2.0f * kPi * cutoffHz / kSampleRate);
}

float OnePole::tick(float x) {
    state_ += coefficient_ * (x - state_);
    return state_;
}

namespace {

// Per-sample factor that shrinks a value by 80 dB over `seconds`.
float fallFactor(float seconds) {
    return std::exp(std::log(1e-4f) / std::max(seconds * kSampleRate, 1.0f));
}

}  // namespace

Envelope::Envelope(const Adsr& shape, int64_t heldSamples)
    : shape_(shape),
      held_(heldSamples),
      attackStep_(1.0f / std::max(shape.attack * kSampleRate, 1.0f)),
      decayFactor_(fallFactor(shape.decay)),
      releaseFactor_(fallFactor(shape.release)) {}

float Envelope::next() {
    // Release is tested first, so a note let go during its attack falls from the level it had
    // reached.
    if (position_ >= held_) {
        level_ *= releaseFactor_;
    } else if (position_ * attackStep_ < 1.0f) {
        level_ = static_cast<float>(position_) * attackStep_;
    } else {
        level_ = shape_.sustain + (level_ - shape_.sustain) * decayFactor_;
    }
    ++position_;
    return level_;
}

int64_t Envelope::totalSamples() const {
    return held_ + static_cast<int64_t>(shape_.release * kSampleRate) + 1;
}

PingPongDelay::PingPongDelay(int64_t delaySamples, float feedback, float dampingHz)
    : left_(static_cast<size_t>(delaySamples), 0.0f),
      right_(static_cast<size_t>(delaySamples), 0.0f),
      feedback_(feedback) {
    dampLeft_.tune(dampingHz);
    dampRight_.tune(dampingHz);
}

void PingPongDelay::process(float inLeft, float inRight, float& outLeft, float& outRight) {
    // Reading before writing at the same position makes the delay exactly one line long. An input
    // is heard on the left after one length, on the right after two and on the left again after
    // three, damped and scaled by the feedback at each crossing.
    outLeft = left_[position_];
    outRight = right_[position_];
    // The input enters on the left; each line feeds the other side.
    left_[position_] = 0.5f * (inLeft + inRight) + feedback_ * dampRight_.tick(outRight);
    right_[position_] = feedback_ * dampLeft_.tick(outLeft);
    if (++position_ == left_.size()) {
        position_ = 0;
    }
}

namespace {

// Comb and all-pass lengths in samples at 44.1 kHz; mutually prime-ish so
// their echoes do not pile up on one period.
constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[] = {556, 441, 341, 225};
// Right-hand lines are this much longer, 1139 against 1116 for the first comb, so the two sides'
// echoes fall at different times.
constexpr int kStereoSpread = 23;
// Kept small because eight combs add up and each builds on its own feedback: at 0.86, a steady 1
// on both inputs gives 0.03 * 8 / 0.14, about 1.7.
constexpr float kReverbInputGain = 0.015f;

}  // namespace

Reverb::Reverb(float roomSize, float damping) : feedback_(roomSize), damping_(damping) {
    for (int length : kCombLengths) {
        combsLeft_.push_back(Comb{std::vector<float>(static_cast<size_t>(length), 0.0f)});
        combsRight_.push_back(Comb{std::vector<float>(static_cast<size_t>(length + kStereoSpread), 0.0f)});
    }
    for (int length : kAllPassLengths) {
        passesLeft_.push_back(AllPass{std::vector<float>(static_cast<size_t>(length), 0.0f)});
        passesRight_.push_back(AllPass{std::vector<float>(static_cast<size_t>(length + kStereoSpread), 0.0f)});
    }
}

// One comb: the delayed signal, fed back through a one-pole damping filter.
float Reverb::combStep(Comb& comb, float input) const {
    const float out = comb.line[comb.position];
    // The filter passes a steady level unchanged, so a feedback below 1 is what makes the tail die
    // away.
    comb.store = out * (1.0f - damping_) + comb.store * damping_;
    comb.line[comb.position] = input + comb.store * feedback_;
    if (++comb.position == comb.line.size()) {
        comb.position = 0;
    }
    return out;
}

// One Schroeder all-pass: smears the echoes without colouring them.
float Reverb::allPassStep(AllPass& pass, float input) {
    const float delayed = pass.line[pass.position];
    pass.line[pass.position] = input + delayed * 0.5f;
    if (++pass.position == pass.line.size()) {
        pass.position = 0;
    }
    // A lone 1 comes out as -1 at once, then as 1 and 0.5 after one and two line lengths.
    return delayed - input;
}

void Reverb::process(float inLeft, float inRight, float& outLeft, float& outRight) {
    const float input = (inLeft + inRight) * kReverbInputGain;
    float left = 0.0f, right = 0.0f;
    for (size_t i = 0; i < combsLeft_.size(); ++i) {
        left += combStep(combsLeft_[i], input);
        right += combStep(combsRight_[i], input);
    }
    for (size_t i = 0; i < passesLeft_.size(); ++i) {
        left = allPassStep(passesLeft_[i], left);
        right = allPassStep(passesRight_[i], right);
    }
    outLeft = left;
    outRight = right;
}

}  // namespace music
