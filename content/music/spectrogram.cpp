// Draws a spectrogram of the soundtrack for reviewing the arrangement:
//
//   draw_spectrogram MUSIC.mp3 OUT.png [FROM TO]
//
// Time runs left to right, the whole track (or FROM..TO seconds) in about
// 1500 columns; frequency runs up on a
// log scale from 30 Hz to 20 kHz. A strip on top shows the loudness of each
// column. White lines mark the scene changes, grey ticks every 10 s along the
// bottom, dim lines the 250 Hz and 2 kHz band edges.
#include "core/png_file.h"
#include "content/music/mp3_decoder.h"


#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// These repeat the section ends in song.cpp, in seconds, so moving a section means changing both.
constexpr double kSceneChanges[] = {43.0, 95.0, 129.0, 161.5, 228.5, 258.0, 358.5, 380.0};
constexpr int kColumns = 1524;
constexpr int kSpectrumRows = 480;
constexpr int kLoudnessRows = 80;
// Must be a power of two for fft(). At 44.1 kHz a window spans about 93 ms and a bin 10.8 Hz.
constexpr int kFftSize = 4096;
constexpr double kLowHz = 30.0, kHighHz = 20000.0;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    unsigned char r, g, b;
};

// In-place radix-2 FFT.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the elements in bit-reversed order: j counts up with its carry running down from the
    // top bit, so for n = 8 it goes 4, 2, 6, 1, 5, 3, 7. The test i < j swaps each pair once;
    // without it the second visit would undo the swap.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    // Joins neighbouring transforms of half the length, doubling until one covers the array; u and
    // v are read before either slot is overwritten, so no second array is needed.
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(length));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Dark blue through violet and orange to white, for 0..1.
Rgb heat(double x) {
    x = std::clamp(x, 0.0, 1.0);
    const double r = std::clamp(1.8 * x - 0.3, 0.0, 1.0);
    const double g = std::clamp(2.2 * x - 1.2, 0.0, 1.0);
    const double b = std::clamp(x < 0.5 ? 0.25 + 1.2 * x : 1.6 - 1.6 * x + 0.6 * std::max(0.0, x - 0.85) * 6.0, 0.0, 1.0);
    return {static_cast<unsigned char>(255 * r), static_cast<unsigned char>(255 * g), static_cast<unsigned char>(255 * b)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: draw_spectrogram MUSIC.mp3 OUT.png [FROM TO]\n");
        return 2;
    }
    music::DecodedAudio audio;
    std::string error;
    if (!music::decodeMp3(argv[1], audio, error)) {
        std::fprintf(stderr, "draw_spectrogram: %s\n", error.c_str());
        return 1;
    }
    const size_t frames = audio.frames();
    const double seconds = static_cast<double>(frames) / static_cast<double>(audio.rate);
    const double from = argc == 5 ? std::atof(argv[3]) : 0.0;
    const double to = argc == 5 ? std::atof(argv[4]) : seconds;
    // The negated form also refuses a NaN from atof; an empty track with no range given, 0 to 0,
    // ends here too.
    if (!(to > from)) {
        std::fprintf(stderr, "draw_spectrogram: FROM must be before TO\n");
        return 2;
    }
    const int width = kColumns;
    const double columnsPerSecond = width / (to - from);
    auto columnOf = [&](double t) { return static_cast<int>((t - from) * columnsPerSecond); };
    const int height = kLoudnessRows + kSpectrumRows;
    std::vector<Rgb> pixels(static_cast<size_t>(width) * height, Rgb{0, 0, 0});
    // No range check here: callers keep x and y inside the picture.
    auto put = [&](int x, int y, Rgb c) { pixels[static_cast<size_t>(y) * width + x] = c; };

    std::vector<double> window(kFftSize);
    for (int i = 0; i < kFftSize; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * i / (kFftSize - 1));
    }
    const double binHz = static_cast<double>(audio.rate) / kFftSize;
    for (int x = 0; x < width; ++x) {
        // A span of 381 s gives 4 columns a second, 11025 frames apart at 44.1 kHz, so a column
        // shows the 4096 frames round its centre, not its whole width.
        const long centre = static_cast<long>((from + (x + 0.5) / columnsPerSecond) * static_cast<double>(audio.rate));
        std::vector<std::complex<double>> spectrum(kFftSize);
        double power = 0.0;
        for (int i = 0; i < kFftSize; ++i) {
            const long frame = centre - kFftSize / 2 + i;
            double mono = 0.0;
            // Frames before the start or past the end count as silence, so windows at the edges
            // keep their full length.
            if (frame >= 0 && static_cast<size_t>(frame) < frames) {
                for (int c = 0; c < audio.channels; ++c) {
                    mono += audio.samples[static_cast<size_t>(frame) * audio.channels + c];
                }
                mono /= audio.channels;
            }
            // Taken before the window is applied, so its taper does not lower the loudness strip.
            power += mono * mono;
            spectrum[i] = mono * window[i];
        }
        fft(spectrum);
        for (int y = 0; y < kSpectrumRows; ++y) {
            const double fraction = static_cast<double>(kSpectrumRows - 1 - y) / (kSpectrumRows - 1);
            const double hz = kLowHz * std::pow(kHighHz / kLowHz, fraction);
            // The nearest bin, capped at half the FFT size: at a 32 kHz rate 20000 Hz would ask
            // for bin 2560, past the cap of 2048.
            const size_t bin = std::min(static_cast<size_t>(hz / binHz + 0.5), static_cast<size_t>(kFftSize / 2));
            // The Hann window sums to about half the FFT size and a real sine splits over two
            // mirrored bins, so dividing by a quarter brings a full-scale sine to about 1, which
            // is 0 dB.
            const double magnitude = std::abs(spectrum[bin]) / (kFftSize / 4);
            const double db = 20.0 * std::log10(std::max(magnitude, 1e-9));
            // -100 dB maps to 0 and -10 dB to 1; heat() clamps what lies outside.
            put(x, kLoudnessRows + y, heat((db + 100.0) / 90.0));
        }
        // Loudness strip: RMS of the column's window from -60 to 0 dBFS.
        const double rmsDb = 10.0 * std::log10(std::max(power / kFftSize, 1e-12));
        // At most 76 rows; -30 dB gives 38.
        const int bar = static_cast<int>(std::clamp((rmsDb + 60.0) / 60.0, 0.0, 1.0) * (kLoudnessRows - 4));
        for (int y = 0; y < bar; ++y) {
            put(x, kLoudnessRows - 2 - y, Rgb{90, 200, 120});
        }
    }
    for (const double hz : {250.0, 2000.0}) {
        const double fraction = std::log(hz / kLowHz) / std::log(kHighHz / kLowHz);
        // The inverse of the row-to-frequency mapping above: 250 Hz lands on row 402.
        const int y = kLoudnessRows + static_cast<int>((1.0 - fraction) * (kSpectrumRows - 1));
        for (int x = 0; x < width; x += 3) {
            put(x, y, Rgb{120, 120, 120});
        }
    }
    const int tickEvery = to - from > 60.0 ? 10 : 1;
    // Starting at the first whole second and stopping before the end keeps columnOf inside the
    // picture.
    for (int second = static_cast<int>(std::ceil(from)); second < to; ++second) {
        if (second % tickEvery == 0) {
            for (int y = height - (second % 10 == 0 ? 12 : 6); y < height; ++y) {
                put(columnOf(second), y, Rgb{180, 180, 180});
            }
        }
    }
    for (double change : kSceneChanges) {
        const int x = columnOf(change);
        // The test on x skips changes outside the chosen range.
        for (int y = 0; y < height && x >= 0 && x < width; ++y) {
            put(x, y, Rgb{255, 255, 255});
        }
    }
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (const Rgb& p : pixels) {
        rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
    // writePngRgb has already printed the reason.
    if (!writePngRgb(argv[2], width, height, rgb)) {
        return 1;
    }
    return 0;
}
