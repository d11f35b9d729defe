// The generated soundtrack, decoded: its format and length, no clipping,
// silence at the end, a change of character at every scene change, a steady
// loudness, and the same bytes from every run of the generator.
// Built only with the generated content (VELMORROW_BUILD_CONTENT).
#ifdef VELMORROW_HAVE_SOUNDTRACK

#include "content/music/mp3_decoder.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr long kRate = 44100;
// The scene changes of the show's timeline, in seconds.
constexpr double kSceneChanges[] = {43.0, 95.0, 129.0, 161.5, 228.5, 258.0, 358.5};

// The soundtrack of the show directory, decoded once per test program.
const music::DecodedAudio& soundtrack() {
    static const music::DecodedAudio audio = [] {
        music::DecodedAudio decoded;
        std::string error;
        if (!music::decodeMp3(std::string(VELMORROW_SHOW_DIR) + "/music.mp3", decoded, error)) {
            ADD_FAILURE() << error;
        }
        return decoded;
    }();
    return audio;
}

// Mean square of both channels over [from, to) seconds.
double power(const music::DecodedAudio& audio, double from, double to) {
    const size_t first = static_cast<size_t>(from * kRate), last = std::min(audio.frames(), size_t(to * kRate));
    double sum = 0.0;
    for (size_t i = first * 2; i < last * 2; ++i) {
        sum += static_cast<double>(audio.samples[i]) * audio.samples[i];
    }
    return last > first ? sum / static_cast<double>(2 * (last - first)) : 0.0;
}

double decibels(double meanSquare) {
    return 10.0 * std::log10(std::max(meanSquare, 1e-12));
}

// In-place radix-2 FFT.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / static_cast<double>(length));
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

// Energy in dB of the low (< 250 Hz), middle (250 Hz .. 2 kHz) and high
// (> 2 kHz) bands over [from, to) seconds, from Hann-windowed 2048-point
// spectra of the mono mix, half overlapping.
struct Bands {
    double low, middle, high;
};

Bands bandEnergies(const music::DecodedAudio& audio, double from, double to) {
    constexpr size_t kSize = 2048;
    double low = 0, middle = 0, high = 0;
    for (size_t start = static_cast<size_t>(from * kRate); start + kSize <= static_cast<size_t>(to * kRate);
         start += kSize / 2) {
        std::vector<std::complex<double>> spectrum(kSize);
        for (size_t i = 0; i < kSize; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / (kSize - 1));
            const size_t frame = start + i;
            spectrum[i] = hann * 0.5 * (audio.samples[2 * frame] + audio.samples[2 * frame + 1]);
        }
        fft(spectrum);
        for (size_t bin = 1; bin < kSize / 2; ++bin) {
            const double hz = static_cast<double>(bin) * kRate / kSize;
            const double energy = std::norm(spectrum[bin]);
            (hz < 250.0 ? low : hz < 2000.0 ? middle : high) += energy;
        }
    }
    return {decibels(low), decibels(middle), decibels(high)};
}

TEST(Soundtrack, IsStereoAt44100HzAnd192KbitsAndLongEnough) {
    const music::DecodedAudio& audio = soundtrack();
    EXPECT_EQ(audio.rate, kRate);
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.bitrateKbps, 192);
    EXPECT_GE(audio.frames(), static_cast<size_t>(381 * kRate));
}

TEST(Soundtrack, NeverReachesFullScale) {
    const music::DecodedAudio& audio = soundtrack();
    ASSERT_FALSE(audio.samples.empty());
    float peak = 0.0f;
    for (float s : audio.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(peak, 32767.0f / 32768.0f);
    EXPECT_GT(peak, 0.25f) << "the track is nearly silent";
}

TEST(Soundtrack, IsSilentFrom380Seconds) {
    const music::DecodedAudio& audio = soundtrack();
    ASSERT_GE(audio.frames(), static_cast<size_t>(381 * kRate));
    float loudest = 0.0f;
    for (size_t i = 380 * kRate * 2; i < audio.samples.size(); ++i) {
        loudest = std::max(loudest, std::fabs(audio.samples[i]));
    }
    EXPECT_LT(loudest, 1.0f / 32768.0f) << "louder than one 16-bit step after 380 s";
    // ... while the closing section itself is still audible before its fade.
    EXPECT_GT(decibels(power(audio, 360.0, 365.0)), -40.0);
}

// Around each change the music turns: some band rises or falls clearly
// between the 1.5 s before and the 1.5 s after it.
TEST(Soundtrack, ChangesCharacterAtEverySceneChange) {
    constexpr double kWindow = 1.5, kClearChangeDb = 4.0;
    const music::DecodedAudio& audio = soundtrack();
    ASSERT_GE(audio.frames(), static_cast<size_t>(381 * kRate));
    for (double change : kSceneChanges) {
        const Bands before = bandEnergies(audio, change - kWindow, change);
        const Bands after = bandEnergies(audio, change, change + kWindow);
        const double largest = std::max({std::fabs(after.low - before.low), std::fabs(after.middle - before.middle),
                                         std::fabs(after.high - before.high)});
        EXPECT_GE(largest, kClearChangeDb)
            << "at " << change << " s: low " << before.low << " -> " << after.low << ", middle " << before.middle
            << " -> " << after.middle << ", high " << before.high << " -> " << after.high;
    }
}

// The sections between the opening's swell and the closing fade stay within
// a few dB of each other: their loudest 4 s (RMS) are compared.
TEST(Soundtrack, KeepsASteadyLoudnessFromSectionToSection) {
    constexpr double kBounds[] = {43.0, 95.0, 129.0, 161.5, 228.5, 258.0, 358.5};
    constexpr double kAllowedSpreadDb = 6.0;
    const music::DecodedAudio& audio = soundtrack();
    ASSERT_GE(audio.frames(), static_cast<size_t>(381 * kRate));
    std::vector<double> loudest;
    for (size_t s = 0; s + 1 < std::size(kBounds); ++s) {
        double best = -200.0;
        for (double t = kBounds[s]; t + 4.0 <= kBounds[s + 1]; t += 1.0) {
            best = std::max(best, decibels(power(audio, t, t + 4.0)));
        }
        loudest.push_back(best);
    }
    const auto [quietest, loudestSection] = std::minmax_element(loudest.begin(), loudest.end());
    EXPECT_LE(*loudestSection - *quietest, kAllowedSpreadDb)
        << "quietest section " << (quietest - loudest.begin()) << ", loudest " << (loudestSection - loudest.begin());
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The build wrote the show's music.mp3 with the same generator; a second run
// must write the same bytes.
TEST(SoundtrackGenerator, TwoRunsWriteTheSameBytes) {
    const testfiles::ScratchDir dir("velmorrow-music");
    ASSERT_FALSE(dir.path().empty());
    const fs::path again = dir.path() / "again.mp3";
    const std::string command = std::string("\"") + VELMORROW_MUSIC_GENERATOR + "\" \"" + again.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string built = fileBytes(fs::path(VELMORROW_SHOW_DIR) / "music.mp3"), b = fileBytes(again);
    ASSERT_GT(built.size(), 1000000u) << "the build's music.mp3";
    EXPECT_TRUE(built == b) << "the second run differs from the build's";
}

}  // namespace

#endif  // VELMORROW_HAVE_SOUNDTRACK
