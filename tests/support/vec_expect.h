// GoogleTest check of a Vec3 against expected components.
#pragma once

#include "core/shared.h"

#include <gtest/gtest.h>

#include <string>

namespace testvec {

// Each component of `actual` within `tolerance` of (x, y, z); `what` names the
// vector in the failure message.
inline void expectNear(const Vec3& actual, float x, float y, float z, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, x, tolerance) << what << " (x)";
    EXPECT_NEAR(actual.y, y, tolerance) << what << " (y)";
    EXPECT_NEAR(actual.z, z, tolerance) << what << " (z)";
}

}  // namespace testvec
