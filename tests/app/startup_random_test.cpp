// The random values start-up leaves in the scenes' particle arrays. Nothing
// here seeds the program's generator: the whole start-up runs as the show
// runs it, and each array is compared with the sequence worked out by a
// generator of the test's own (state = state * 214013 + 2531011 mod 2^32,
// value = bits 16..30). The terrain, tunnel, blobs and tornado setups reseed
// with 1; the arena and greets setups go on from where the setup before them
// stopped, so a lost or added reseed, or a changed number of draws, shows.
#include "offline/offscreen.h"
#include "scenes/arena.h"
#include "scenes/blobs.h"
#include "scenes/greet_markers.h"
#include "scenes/shared_resources.h"
#include "scenes/tornado.h"
#include "scenes/tunnel.h"
#include "support/gl_context.h"
#include "support/reference_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// The show's generator, written out again: the values after seeding with 1.
using SeededSequence = testrandom::ReferenceRandom;

// Values are compared to a hundredth of a percent of their range: another
// position in the sequence is off by far more, a different rounding is not.
constexpr double kTolerance = 1e-4;

class StartUpRandomValues : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A fresh start-up: the values are those it leaves, whatever ran before.
        loaded = testgl::loadFreshShow();
    }
    void SetUp() override { ASSERT_TRUE(loaded) << "the show's data did not load"; }
    static bool loaded;
};
bool StartUpRandomValues::loaded = false;

// The landscape's cloud: one height in [0, 100] per terrain vertex, the
// first 4096 values. The tunnel's sparks: x, y, z per spark, 180 sparks,
// from the start of the sequence again.
TEST_F(StartUpRandomValues, TerrainCloudAndTunnelSparksEachStartFromSeedOne) {
    SeededSequence cloud;
    ASSERT_EQ(particleCloud.size(), 4096u);
    for (size_t i = 0; i < particleCloud.size(); ++i) {
        const double height = cloud.next() * (100.0 / 32767.0);
        ASSERT_NEAR(particleCloud[i].y, height, 100 * kTolerance) << "cloud point " << i;
    }

    SeededSequence sparks;
    const std::vector<Vec3>& offsets = tunnelSparkOffsets();
    ASSERT_EQ(offsets.size(), 180u);
    for (size_t m = 0; m < offsets.size(); ++m) {
        const double x = sparks.next() * std::cos(double(m)) * (12.0 / 32767.0);
        const double y = sparks.next() * std::sin(double(m)) * (12.0 / 32767.0);
        const double z = sparks.next() * (200.0 / 32767.0);
        ASSERT_NEAR(offsets[m].x, x, 12 * kTolerance) << "spark " << m;
        ASSERT_NEAR(offsets[m].y, y, 12 * kTolerance) << "spark " << m;
        ASSERT_NEAR(offsets[m].z, z, 200 * kTolerance) << "spark " << m;
    }
}

// The blobs' fog: x and y of all 1000 particles, then their 1000 speeds. The
// arena's 800 fog speeds are the next 800 values, unseeded.
TEST_F(StartUpRandomValues, BlobFogStartsFromSeedOneAndArenaSpeedsFollowIt) {
    SeededSequence sequence;
    const std::vector<FogParticle>& fog = blobFogParticles();
    ASSERT_EQ(fog.size(), 1000u);
    for (size_t j = 0; j < fog.size(); ++j) {
        const double x = sequence.next() * (100.0 / 32767.0) - 50.0;
        const double y = sequence.next() * (100.0 / 32767.0) - 50.0;
        ASSERT_NEAR(fog[j].origin.x, x, 100 * kTolerance) << "blob fog particle " << j;
        ASSERT_NEAR(fog[j].origin.y, y, 100 * kTolerance) << "blob fog particle " << j;
        ASSERT_EQ(fog[j].origin.z, 1000.0f - 2.0f * j) << "blob fog particle " << j;
    }
    for (size_t j = 0; j < fog.size(); ++j) {
        const double speed = sequence.next() * (100.0 / 32767.0) + 10.0;
        ASSERT_NEAR(fog[j].speed, speed, 100 * kTolerance) << "blob fog speed " << j;
    }

    const std::vector<float>& speeds = arenaFogParticles().speed;
    ASSERT_EQ(speeds.size(), 800u);
    for (size_t j = 0; j < speeds.size(); ++j) {
        const double speed = sequence.next() * (100.0 / 32767.0) + 10.0;
        // As tight as float speeds near 100 allow: an off-by-one rounding shows.
        ASSERT_NEAR(speeds[j], speed, 1e-4) << "arena fog speed " << j;
    }
}

// The tornado's flares: x then z of 100 flares from seed 1, at heights
// -100, -96, ... The greets' 100 sparkle rates in [1, 4] are the next 100.
TEST_F(StartUpRandomValues, TornadoFlaresStartFromSeedOneAndSparkleRatesFollowThem) {
    SeededSequence sequence;
    const std::vector<Vec3>& flares = tornadoFlarePositions();
    ASSERT_EQ(flares.size(), 100u);
    for (size_t j = 0; j < flares.size(); ++j) {
        const double x = sequence.next() * (400.0 / 32767.0) - 200.0;
        const double z = sequence.next() * (400.0 / 32767.0) - 200.0;
        ASSERT_NEAR(flares[j].x, x, 400 * kTolerance) << "flare " << j;
        ASSERT_EQ(flares[j].y, 4.0f * j - 100.0f) << "flare " << j;
        ASSERT_NEAR(flares[j].z, z, 400 * kTolerance) << "flare " << j;
    }

    const std::vector<float>& rates = sparkleRates();
    ASSERT_EQ(rates.size(), 100u);
    for (size_t j = 0; j < rates.size(); ++j) {
        const double rate = sequence.next() * (3.0 / 32767.0) + 1.0;
        ASSERT_NEAR(rates[j], rate, 1e-6) << "sparkle rate " << j;
    }
}

}  // namespace
