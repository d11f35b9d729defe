#include "content/music/arranger.h"

#include "content/music/instruments.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <thread>

namespace music {
namespace {

// Where a part's notes go: its instrument, gain, place in the stereo field
// and how much it feeds the delay and the reverb.
struct Routing {
    Instrument instrument;
    bool ducked;  // pushed down by the kick
    float gain;
    float pan;  // -1 left .. 1 right
    float delaySend;
    float reverbSend;
};

// The routing of each part of the band.
Routing routingOf(Part part) {
    switch (part) {
    case Part::Kick: return {Instrument::Kick, false, 0.45f, 0.0f, 0.0f, 0.02f};
    case Part::Snare: return {Instrument::Snare, false, 0.34f, 0.05f, 0.0f, 0.20f};
    case Part::Clap: return {Instrument::Clap, false, 0.30f, -0.05f, 0.05f, 0.25f};
    case Part::ClosedHat: return {Instrument::ClosedHat, false, 0.22f, 0.3f, 0.0f, 0.05f};
    case Part::OpenHat: return {Instrument::OpenHat, false, 0.14f, -0.25f, 0.0f, 0.10f};
    case Part::Crash: return {Instrument::Crash, false, 0.22f, 0.0f, 0.0f, 0.25f};
    case Part::ReverseCrash: return {Instrument::ReverseCrash, false, 0.25f, 0.0f, 0.0f, 0.30f};
    case Part::Riser: return {Instrument::Riser, false, 0.30f, 0.0f, 0.10f, 0.30f};
    case Part::Impact: return {Instrument::Impact, false, 0.40f, 0.0f, 0.0f, 0.35f};
    case Part::Pad: return {Instrument::Pad, true, 0.10f, 0.0f, 0.0f, 0.45f};
    case Part::Bass: return {Instrument::Bass, true, 0.22f, 0.0f, 0.0f, 0.0f};
    case Part::Arp: return {Instrument::Pluck, true, 0.16f, -0.35f, 0.40f, 0.25f};
    case Part::Lead: return {Instrument::Lead, true, 0.26f, 0.1f, 0.30f, 0.30f};
    case Part::Supersaw: return {Instrument::Supersaw, true, 0.20f, 0.0f, 0.20f, 0.30f};
    case Part::Bell: return {Instrument::Bell, true, 0.20f, 0.2f, 0.35f, 0.45f};
    case Part::Blip: return {Instrument::Blip, true, 0.18f, -0.2f, 0.45f, 0.40f};
    }
    return {Instrument::Kick, false, 0.0f, 0.0f, 0.0f, 0.0f};
}

// One note placed on the timeline, with the layer whose level it follows.
struct Event {
    Part part;
    double time;
    Note note;
    const Layer* layer;
    double layerStart, layerEnd;
    float duckDepth;
};

// A section's chords: each with the bar it starts on; the list repeats.
struct ChordSpan {
    const Chord* chord;
    double startBar;
};

struct ChordChart {
    std::vector<ChordSpan> spans;
    double bars = 0.0;

    // The chord sounding at `bar` of the section.
    const Chord& at(double bar) const {
        const double within = std::fmod(bar, bars);
        const Chord* current = spans.front().chord;
        for (const ChordSpan& span : spans) {
            if (span.startBar <= within + 1e-9) {
                current = span.chord;
            }
        }
        return *current;
    }
};

// Reads "Am:2 F:2 ..." into chords with their starting bars.
ChordChart parseChords(const std::string& text) {
    ChordChart chart;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const size_t colon = item.find(':');
        const double bars = std::stod(item.substr(colon + 1));
        chart.spans.push_back({&chordNamed(item.substr(0, colon)), chart.bars});
        chart.bars += bars;
    }
    return chart;
}

// A pattern without the spaces and bar lines that make it readable.
std::string compactSteps(const std::string& pattern) {
    std::string steps;
    for (char c : pattern) {
        if (c != ' ' && c != '|') {
            steps += c;
        }
    }
    return steps;
}

// A melody's eighth-note tokens: note names, "-" and ".".
std::vector<std::string> melodyTokens(const std::string& pattern) {
    std::string spaced = pattern;
    std::replace(spaced.begin(), spaced.end(), '|', ' ');
    std::vector<std::string> tokens;
    std::istringstream in(spaced);
    std::string token;
    while (in >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

// MIDI number of a note name such as "A4", "C#5" or "Bb3".
int midiNote(const std::string& name) {
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int note = kSemitones[std::toupper(name[0]) - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++note;
        ++i;
    } else if (name[i] == 'b') {
        --note;
        ++i;
    }
    return note + 12 * (std::stoi(name.substr(i)) + 1);
}

// A noise seed that differs for every part and note time.
uint32_t seedFor(Part part, double time) {
    return static_cast<uint32_t>(toSamples(time)) * 2654435761u ^ (static_cast<uint32_t>(part) * 97u + 13u);
}

// Builds the events of one layer of a section.
class LayerReader {
public:
    LayerReader(const Section& section, const Layer& layer, const ChordChart& chords, std::vector<Event>& out)
        : section_(section), layer_(layer), chords_(chords), out_(out) {
        start_ = section.startSeconds + layer.fromBar * kSecondsPerBar;
        end_ = std::min(section.endSeconds, section.startSeconds + layer.toBar * kSecondsPerBar);
    }

    // Adds the layer's notes, read as its part reads patterns.
    void read() {
        switch (layer_.part) {
        case Part::Kick:
        case Part::Snare:
        case Part::Clap:
        case Part::ClosedHat:
        case Part::OpenHat:
        case Part::Crash: readDrums(); break;
        case Part::Bass: readSteps(&LayerReader::bassPitch, 0.8); break;
        case Part::Arp: readSteps(&LayerReader::chordTone, 0.7); break;
        case Part::Blip: readSteps(&LayerReader::chordTone, 0.7); break;
        case Part::Lead:
        case Part::Supersaw:
        case Part::Bell: readMelody(); break;
        case Part::Pad: readChords(); break;
        case Part::Riser:
        case Part::ReverseCrash: add(start_, end_ - start_, 60.0f, 1.0f); break;
        case Part::Impact: add(start_, 1.0, 60.0f, 1.0f); break;
        }
    }

private:
    using PitchRule = float (LayerReader::*)(char symbol, double bar) const;

    // Bars since the section's start.
    double barAt(double time) const { return (time - section_.startSeconds) / kSecondsPerBar; }

    // Adds one note, its tone following the layer's ramp.
    void add(double time, double length, float pitch, float velocity) {
        const float progress = static_cast<float>((time - start_) / std::max(end_ - start_, 1e-6));
        const float tone = layer_.toneFrom + (layer_.toneTo - layer_.toneFrom) * progress;
        const Note note{static_cast<float>(length), pitch + static_cast<float>(layer_.transpose), velocity, tone,
                        seedFor(layer_.part, time)};
        out_.push_back({layer_.part, time, note, &layer_, start_, end_, section_.duckDepth});
    }

    // The steps of a grid of `stepSeconds` that fall inside the layer, counted
    // from the section's start so a pattern keeps its place in the bar.
    template <typename Visit>
    void forEachStep(double stepSeconds, size_t patternLength, Visit visit) {
        if (patternLength == 0) {
            return;
        }
        const int64_t first = static_cast<int64_t>(std::ceil((start_ - section_.startSeconds) / stepSeconds - 1e-9));
        for (int64_t step = first;; ++step) {
            const double time = section_.startSeconds + static_cast<double>(step) * stepSeconds;
            if (time >= end_ - 1e-9) {
                break;
            }
            visit(time, static_cast<size_t>(step) % patternLength);
        }
    }

    // Drum hits on sixteenths.
    void readDrums() {
        const std::string steps = compactSteps(layer_.pattern);
        forEachStep(kSecondsPerStep, steps.size(), [&](double time, size_t index) {
            if (steps[index] == 'x' || steps[index] == 'o') {
                add(time, kSecondsPerStep, 60.0f, steps[index] == 'x' ? 1.0f : 0.55f);
            }
        });
    }

    // Number of steps a note starting at `index` lasts: itself and its holds.
    template <typename Sequence, typename IsHold>
    static size_t heldSteps(const Sequence& steps, size_t index, IsHold isHold) {
        size_t length = 1;
        while (length < steps.size() && isHold(steps[(index + length) % steps.size()])) {
            ++length;
        }
        return length;
    }

    // The bass note a symbol names over the chord at `bar`.
    float bassPitch(char symbol, double bar) const {
        const int root = chords_.at(bar).root;
        switch (std::tolower(symbol)) {
        case 'o': return static_cast<float>(root + 12);
        case '5': return static_cast<float>(root + 7);
        default: return static_cast<float>(root);
        }
    }

    // The chord tone a digit picks, 5..9 an octave up.
    float chordTone(char symbol, double bar) const {
        const int digit = symbol - '0';
        const Chord& chord = chords_.at(bar);
        return static_cast<float>(chord.tones[digit % 5] + 12 * (digit / 5));
    }

    // Notes on sixteenths, their pitch by `pitchOf`; short notes last `gate` of a step.
    void readSteps(PitchRule pitchOf, double gate) {
        const std::string steps = compactSteps(layer_.pattern);
        forEachStep(kSecondsPerStep, steps.size(), [&](double time, size_t index) {
            const char symbol = steps[index];
            if (symbol == '.' || symbol == '-') {
                return;
            }
            const size_t held = heldSteps(steps, index, [](char c) { return c == '-'; });
            const double length = static_cast<double>(held) * kSecondsPerStep * (held > 1 ? 1.0 : gate);
            const bool accent = std::isupper(static_cast<unsigned char>(symbol)) != 0;
            add(time, length, (this->*pitchOf)(symbol, barAt(time) + 1e-6), accent ? 1.0f : 0.6f);
        });
    }

    // Named notes on eighths.
    void readMelody() {
        const std::vector<std::string> tokens = melodyTokens(layer_.pattern);
        constexpr double kEighth = kSecondsPerBeat / 2;
        forEachStep(kEighth, tokens.size(), [&](double time, size_t index) {
            const std::string& token = tokens[index];
            if (token == "." || token == "-") {
                return;
            }
            const size_t held = heldSteps(tokens, index, [](const std::string& t) { return t == "-"; });
            add(time, static_cast<double>(held) * kEighth * 0.95, static_cast<float>(midiNote(token)), 0.85f);
        });
    }

    // One pad chord per chord change (or layer start), held to the next one.
    void readChords() {
        double time = start_;
        while (time < end_ - 1e-9) {
            const double bar = barAt(time) + 1e-6;
            const double within = std::fmod(bar, chords_.bars);
            double nextBar = chords_.bars;
            for (const ChordSpan& span : chords_.spans) {
                if (span.startBar > within) {
                    nextBar = span.startBar;
                    break;
                }
            }
            const double next = std::min(end_, time + (nextBar - within) * kSecondsPerBar + 1e-6);
            for (int tone : chords_.at(bar).tones) {
                add(time, next - time, static_cast<float>(tone), 0.8f);
            }
            time = next;
        }
    }

    const Section& section_;
    const Layer& layer_;
    const ChordChart& chords_;
    std::vector<Event>& out_;
    double start_ = 0.0, end_ = 0.0;
};

// Every note of every layer of every section.
std::vector<Event> collectEvents(const Song& song) {
    std::vector<Event> events;
    for (const Section& section : song.sections) {
        const ChordChart chords = parseChords(section.chords);
        for (const Layer& layer : section.layers) {
            LayerReader(section, layer, chords, events).read();
        }
    }
    return events;
}

// Gain of the tonal parts over time: each kick pushes them down by its
// section's depth and lets them come back over about a beat.
std::vector<float> duckingCurve(const std::vector<Event>& events, size_t frames) {
    std::vector<float> gain(frames, 1.0f);
    const int64_t attack = toSamples(0.005), length = toSamples(0.45);
    const float recovery = std::exp(-1.0f / (0.11f * kSampleRate));
    for (const Event& event : events) {
        if (event.part != Part::Kick || event.duckDepth <= 0.0f) {
            continue;
        }
        const int64_t start = toSamples(event.time);
        float amount = event.duckDepth * event.note.velocity;
        for (int64_t j = 0; j < length && start + j < static_cast<int64_t>(frames); ++j) {
            const float ramp = j < attack ? static_cast<float>(j) / static_cast<float>(attack) : 1.0f;
            const size_t i = static_cast<size_t>(start + j);
            gain[i] = std::min(gain[i], 1.0f - amount * ramp);
            if (j >= attack) {
                amount *= recovery;
            }
        }
    }
    return gain;
}

struct Buses {
    StereoBuffer mix;
    std::vector<float> delaySend, reverbSend;
    explicit Buses(size_t frames) : mix(frames), delaySend(frames, 0.0f), reverbSend(frames, 0.0f) {}
};

// Renders one event and adds it to the buses.
void placeEvent(const Event& event, const std::vector<float>& ducking, Buses& buses) {
    const Routing routing = routingOf(event.part);
    const StereoBuffer voice = renderNote(routing.instrument, event.note);
    const float angle = (routing.pan + 1.0f) * kPi / 4.0f;
    const float panLeft = std::cos(angle) * std::sqrt(2.0f), panRight = std::sin(angle) * std::sqrt(2.0f);
    const Layer& layer = *event.layer;
    const double span = std::max(event.layerEnd - event.layerStart, 1e-6);
    const int64_t start = toSamples(event.time);
    const size_t frames = buses.mix.frames();
    for (size_t j = 0; j < voice.frames(); ++j) {
        const size_t i = static_cast<size_t>(start) + j;
        if (i >= frames) {
            break;
        }
        const double seconds = static_cast<double>(i) / kSampleRate;
        const float progress = static_cast<float>(std::clamp((seconds - event.layerStart) / span, 0.0, 1.0));
        float gain = routing.gain * (layer.levelFrom + (layer.levelTo - layer.levelFrom) * progress);
        if (routing.ducked) {
            gain *= ducking[i];
        }
        const float left = voice.left[j] * gain * panLeft, right = voice.right[j] * gain * panRight;
        buses.mix.left[i] += left;
        buses.mix.right[i] += right;
        const float mono = 0.5f * (left + right);
        buses.delaySend[i] += mono * routing.delaySend;
        buses.reverbSend[i] += mono * routing.reverbSend;
    }
}

// Renders every event onto the buses on two threads. Each thread always gets
// the same events and its own buses, and the buses are summed in one order,
// so the result does not depend on timing.
Buses placeEvents(const std::vector<Event>& events, const std::vector<float>& ducking, size_t frames) {
    Buses first(frames), second(frames);
    std::thread helper([&] {
        for (size_t i = 1; i < events.size(); i += 2) {
            placeEvent(events[i], ducking, second);
        }
    });
    for (size_t i = 0; i < events.size(); i += 2) {
        placeEvent(events[i], ducking, first);
    }
    helper.join();
    for (size_t i = 0; i < frames; ++i) {
        first.mix.left[i] += second.mix.left[i];
        first.mix.right[i] += second.mix.right[i];
        first.delaySend[i] += second.delaySend[i];
        first.reverbSend[i] += second.reverbSend[i];
    }
    return first;
}

// Adds the delay's echoes and the reverb's hall to the mix; the echoes feed
// the hall too.
void addEffects(Buses& buses, const std::vector<float>& ducking) {
    PingPongDelay delay(toSamples(0.375), 0.38f, 3500.0f);  // a dotted eighth
    Reverb hall(0.86f, 0.35f);
    for (size_t i = 0; i < buses.mix.frames(); ++i) {
        float echoLeft, echoRight, hallLeft, hallRight;
        delay.process(buses.delaySend[i], buses.delaySend[i], echoLeft, echoRight);
        const float hallInput = buses.reverbSend[i] + 0.2f * (echoLeft + echoRight);
        hall.process(hallInput, hallInput, hallLeft, hallRight);
        const float duck = 0.5f + 0.5f * ducking[i];
        buses.mix.left[i] += 0.55f * echoLeft * duck + 0.9f * hallLeft * duck;
        buses.mix.right[i] += 0.55f * echoRight * duck + 0.9f * hallRight * duck;
    }
}

// Raised-cosine fade in from silence at the start, out to silence at the end.
void applyFades(const Song& song, StereoBuffer& audio) {
    const size_t fadeInEnd = static_cast<size_t>(toSamples(song.fadeInSeconds));
    const size_t fadeOutStart = static_cast<size_t>(toSamples(song.fadeOutFrom));
    const size_t silent = static_cast<size_t>(toSamples(song.silenceFrom));
    for (size_t i = 0; i < audio.frames(); ++i) {
        float gain = 1.0f;
        if (i < fadeInEnd) {
            gain = 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fadeInEnd));
        } else if (i >= silent) {
            gain = 0.0f;
        } else if (i >= fadeOutStart) {
            const float progress = static_cast<float>(i - fadeOutStart) / static_cast<float>(silent - fadeOutStart);
            gain = 0.5f + 0.5f * std::cos(kPi * progress);
        }
        audio.left[i] *= gain;
        audio.right[i] *= gain;
    }
}

// A biquad section (direct form I) for the loudness weighting.
struct Biquad {
    float b0, b1, b2, a1, a2;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Filters one sample.
    float tick(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Weighting close to the ear's for loudness: low end cut below about 60 Hz,
// highs lifted 4 dB above about 1.5 kHz.
std::vector<Biquad> loudnessWeighting() {
    const float w = 2.0f * kPi * 1500.0f / kSampleRate;
    const float a = std::pow(10.0f, 4.0f / 40.0f);
    const float alpha = std::sin(w) / 2.0f * std::sqrt(2.0f);
    const float c = std::cos(w), s = 2.0f * std::sqrt(a) * alpha;
    const float shelfA0 = (a + 1) - (a - 1) * c + s;
    const Biquad shelf{a * ((a + 1) + (a - 1) * c + s) / shelfA0, -2 * a * ((a - 1) + (a + 1) * c) / shelfA0,
                       a * ((a + 1) + (a - 1) * c - s) / shelfA0, 2 * ((a - 1) - (a + 1) * c) / shelfA0,
                       ((a + 1) - (a - 1) * c - s) / shelfA0};
    const float wh = 2.0f * kPi * 60.0f / kSampleRate;
    const float alphaH = std::sin(wh) / (2.0f * 0.5f), ch = std::cos(wh), a0 = 1 + alphaH;
    const Biquad highPass{(1 + ch) / 2 / a0, -(1 + ch) / a0, (1 + ch) / 2 / a0, -2 * ch / a0, (1 - alphaH) / a0};
    return {shelf, highPass};
}

// Weighted mean square of each 100 ms block.
std::vector<double> weightedBlockPower(const StereoBuffer& audio, size_t blockFrames) {
    std::vector<Biquad> left = loudnessWeighting(), right = loudnessWeighting();
    std::vector<double> blocks;
    double sum = 0.0;
    for (size_t i = 0; i < audio.frames(); ++i) {
        float l = audio.left[i], r = audio.right[i];
        for (size_t k = 0; k < left.size(); ++k) {
            l = left[k].tick(l);
            r = right[k].tick(r);
        }
        sum += static_cast<double>(l) * l + static_cast<double>(r) * r;
        if ((i + 1) % blockFrames == 0) {
            blocks.push_back(sum / static_cast<double>(2 * blockFrames));
            sum = 0.0;
        }
    }
    return blocks;
}

float toDb(double power) {
    return static_cast<float>(10.0 * std::log10(std::max(power, 1e-20)));
}

// Matches every section's loudest six seconds to one target, so the track
// keeps a steady loudness while the opening may still swell and the close
// fade; the gain moves over 30 ms at each section's start.
std::vector<SectionLevel> matchLoudness(const Song& song, StereoBuffer& audio) {
    constexpr float kTargetDb = -17.0f;
    constexpr size_t kBlockFrames = kSampleRate / 10;
    constexpr size_t kWindowBlocks = 60;
    const std::vector<double> blocks = weightedBlockPower(audio, kBlockFrames);
    std::vector<SectionLevel> levels;
    std::vector<float> trims;
    for (const Section& section : song.sections) {
        const size_t first = static_cast<size_t>(section.startSeconds * 10.0);
        const size_t last = std::min(blocks.size(), static_cast<size_t>(section.endSeconds * 10.0));
        double loudest = 0.0;
        for (size_t b = first; b + kWindowBlocks <= last; b += 5) {
            double sum = 0.0;
            for (size_t k = b; k < b + kWindowBlocks; ++k) {
                sum += blocks[k];
            }
            loudest = std::max(loudest, sum / kWindowBlocks);
        }
        const float loudnessDb = toDb(loudest);
        const float trimDb = std::clamp(kTargetDb - loudnessDb, -12.0f, 12.0f);
        levels.push_back({section.name, loudnessDb, trimDb});
        trims.push_back(std::pow(10.0f, trimDb / 20.0f));
    }
    const int64_t ramp = toSamples(0.03);
    for (size_t s = 0; s < song.sections.size(); ++s) {
        const int64_t begin = toSamples(song.sections[s].startSeconds);
        const int64_t end = s + 1 < song.sections.size() ? toSamples(song.sections[s + 1].startSeconds)
                                                         : static_cast<int64_t>(audio.frames());
        const float before = s > 0 ? trims[s - 1] : trims[s];
        for (int64_t i = begin; i < end && i < static_cast<int64_t>(audio.frames()); ++i) {
            const float progress = std::min(1.0f, static_cast<float>(i - begin) / static_cast<float>(ramp));
            const float gain = before + (trims[s] - before) * progress;
            audio.left[static_cast<size_t>(i)] *= gain;
            audio.right[static_cast<size_t>(i)] *= gain;
        }
    }
    return levels;
}

// Holds every peak below `ceiling`: the gain needed at each sample, reached
// 2 ms ahead of the peak along a straight ramp, released over about 80 ms.
// Returns the largest reduction in dB.
float limitPeaks(StereoBuffer& audio, float ceiling) {
    const size_t frames = audio.frames();
    std::vector<float> gain(frames);
    for (size_t i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(audio.left[i]), std::fabs(audio.right[i]));
        gain[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    const float attackStep = 1.0f / static_cast<float>(toSamples(0.002));
    for (size_t i = frames - 1; i-- > 0;) {
        gain[i] = std::min(gain[i], gain[i + 1] + attackStep);
    }
    const float release = 1.0f - std::exp(-1.0f / (0.08f * kSampleRate));
    float smooth = 1.0f, lowest = 1.0f;
    for (size_t i = 0; i < frames; ++i) {
        smooth = std::min(gain[i], smooth + (1.0f - smooth) * release);
        audio.left[i] *= smooth;
        audio.right[i] *= smooth;
        lowest = std::min(lowest, smooth);
    }
    return -toDb(static_cast<double>(lowest) * lowest);
}

}  // namespace

Rendering renderSong(const Song& song) {
    const size_t frames = static_cast<size_t>(toSamples(song.lengthSeconds));
    const std::vector<Event> events = collectEvents(song);
    const std::vector<float> ducking = duckingCurve(events, frames);
    Buses buses = placeEvents(events, ducking, frames);
    addEffects(buses, ducking);

    Rendering result;
    result.audio = std::move(buses.mix);
    result.sections = matchLoudness(song, result.audio);
    result.limiterMaxReductionDb = limitPeaks(result.audio, 0.84f);
    applyFades(song, result.audio);
    return result;
}

}  // namespace music
