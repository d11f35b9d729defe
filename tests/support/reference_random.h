// The show's pseudo-random generator written out again, apart from the one in
// core/, so that tests can tell which draw went where: state = state * 214013
// + 2531011 (mod 2^32), each value bits 16..30 of the new state.
#pragma once

#include <cstdint>

namespace testrandom {

class ReferenceRandom {
public:
    explicit ReferenceRandom(uint32_t seed = 1) : state_(seed) {}

    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

    // Passes over `count` values.
    void skip(int count) {
        for (int i = 0; i < count; ++i) {
            next();
        }
    }

private:
    uint32_t state_;
};

}  // namespace testrandom
