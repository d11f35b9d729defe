/*
 * Works out the intro's views, angles, alphas and positions from show time and an index, with no
 * GL calls and nothing remembered between frames. buildCreditCloud turns a picture into home
 * positions once; per frame, creditCloudLook picks the phase, and its burstTime is the d that
 * burstPosition takes. Cloud and caption numbers index three-entry tables unchecked, so they must
 * be 0 to 2.
 */
#include "scenes/intro_math.h"

#include <algorithm>
#include <cmath>

namespace {

// Appear and burst windows of the three handle clouds: appear from kCloudStart,
// burst 3 s later, gone 3 s after that.
constexpr float kCloudStart[3] = {21.5f, 27.5f, 33.5f};
constexpr float kCloudPhase = 3.0f;

// Caption fades: in from kCaptionStart for 3 s, out for 1.5 s.
constexpr float kCaptionStart[3] = {20.5f, 26.5f, 32.5f};
constexpr float kCaptionFadeIn = 3.0f;
constexpr float kCaptionFadeOut = 1.5f;
constexpr float kCaptionX[3] = {1.6f, 1.5f, 1.25f};

}  // namespace

LookAt introCamera(float t) {
    const float s = std::sin(0.2f * t);
    // The tests run in rising order, so each needs only its upper end; t = 40.5 still orbits.
    if (t <= 40.5f) {
        return {{4.5f, std::cos(0.2f * t) + 2.0f, 10.0f * s},
                {2.0f * std::cos(0.05f * t) - 1.0f, 6.0f * std::sin(0.1f * t) - 1.0f, 0.0f}};
    }
    if (t <= 41.0f) {
        return {{5.0f, 8.0f, 2.0f}, {2.0f, -3.0f, 0.0f}};
    }
    if (t <= 41.1f) {
        return {{-5.0f, -2.0f, 10.0f * s}, {-1.0f, 1.0f, 0.0f}};
    }
    if (t <= 41.9f) {
        return {{-1.0f, 4.0f, -10.0f - 10.0f * s}, {-1.0f, -5.0f, 0.0f}};
    }
    if (t <= 42.0f) {
        return {{-10.0f, 4.0f, 10.0f - 10.0f * s}, {-1.0f, -1.0f, 0.0f}};
    }
    if (t <= 42.2f) {
        return {{10.0f, 1.0f, 8.0f - 10.0f * s}, {2.0f, -1.0f, 0.0f}};
    }
    if (t <= 42.3f) {
        return {{-1.0f, -10.0f, 8.0f + 10.0f * s}, {-1.0f, 2.0f, 0.0f}};
    }
    if (t <= 42.4f) {
        return {{-2.0f, -1.0f, 8.0f + 10.0f * s}, {-1.0f, -1.0f, 0.0f}};
    }
    return {{2.0f, -1.0f, 8.0f + 10.0f * s}, {-1.0f, -1.0f, 0.0f}};
}

float armSwayDegrees(float t, int j) {
    const float fj = static_cast<float>(j);
    // Each copy lags the one before by 0.05 radians, so copy 14 trails copy 1 by 0.65, about 2.2
    // s, which bends the arm.
    return std::sin(0.3f * t - 0.05f * fj) * (0.05f * fj + 120.0f);
}

float armCopyScale(int j) {
    // Falls from 0.01895 at j = 1 to 0.0053 at j = 14; it would turn negative from j = 20.
    return 0.02f - 0.00105f * static_cast<float>(j);
}

CreditCloud buildCreditCloud(const uint8_t* rgb, int width, int height) {
    CreditCloud cloud;
    const long byteCount = static_cast<long>(width) * height * 3;
    // Every second pixel in storage order: 2 pixels x 3 components per step.
    constexpr long kStep = 6;
    // Counting must use the same step and threshold as the second pass for the reserve to fit.
    long count = 0;
    for (long p = 0; p < byteCount; p += kStep) {
        count += rgb[p] > 128 ? 1 : 0;
    }
    cloud.home.reserve(static_cast<size_t>(count));
    for (long p = 0; p < byteCount; p += kStep) {
        if (rgb[p] <= 128) {
            continue;
        }
        // With width 4, p = 18 is pixel 6, so x = 2 and y = 1.
        const long i = p / 3;
        const long x = i % width;
        const long y = (i - x) / width;
        cloud.home.push_back({(static_cast<float>(x) - 0.5f * static_cast<float>(width)) * 0.015f,
                              (static_cast<float>(y) - 0.5f * static_cast<float>(height)) * 0.015f, 0.0f});
    }
    return cloud;
}

CloudLook creditCloudLook(int cloud, float t) {
    CloudLook look;
    const float appear = kCloudStart[cloud];
    const float burst = appear + kCloudPhase;
    const float gone = burst + kCloudPhase;
    if (t >= appear && t < burst) {
        look.visible = true;
        look.alpha = std::min(t - appear, 0.9f);
        look.halfSize = 0.11f;
    } else if (t >= burst && t < gone) {
        const float d = t - burst;
        look.visible = true;
        look.bursting = true;
        look.burstTime = d;
        // Starts at the 0.9 the gathering phase holds and reaches 0 at d = 2.25; after that it is
        // negative while visible stays true.
        look.alpha = 0.9f - 0.4f * d;
        look.halfSize = 0.11f + 0.03f * d;
    }
    return look;
}

Vec3 burstPosition(const Vec3& home, int k, float d) {
    // k * k is taken in 64 bits because an int would overflow from k = 46341.
    return {home.x + 0.5f * d * home.x * std::sin(static_cast<float>(k + 1)),
            home.y + 0.1f * d * std::sin(static_cast<float>(static_cast<int64_t>(k) * k + 1)), home.z};
}

bool captionAlpha(int caption, float t, float& alpha) {
    const float in = kCaptionStart[caption];
    const float out = in + kCaptionFadeIn;
    const float gone = out + kCaptionFadeOut;
    if (t >= in && t < out) {
        // Full after 2 s, then held for the window's last second.
        alpha = std::min(0.5f * (t - in), 1.0f);
        return true;
    }
    if (t >= out && t < gone) {
        // The slope 2/3 is 1 / kCaptionFadeOut, so alpha reaches 0 as the window closes.
        alpha = 1.0f - std::min((t - out) * 2.0f / 3.0f, 1.0f);
        return true;
    }
    return false;
}

Vec3 captionPosition(int caption) {
    return {kCaptionX[caption], -2.0f, -10.0f};
}

float risingSpriteY(float eyeY, float t) {
    // Eye height 30 at t = 20 gives 130, which wraps to 30 and is drawn at -20.
    return std::fmod(5.0f * t + eyeY, 100.0f) - 50.0f;
}
