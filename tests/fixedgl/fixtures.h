// The table of small scenes, one per piece of fixed-function state the
// fixedgl layer emulates or passes through, drawn with the show's own calls.
#pragma once

#include <vector>

constexpr int kFixtureSize = 128;

struct Fixture {
    const char* name;
    // Draws the scene; withState false leaves the fixture's state out.
    void (*draw)(bool withState);
};

const std::vector<Fixture>& fixtures();
const Fixture* findFixture(const char* name);

// The frame every fixture starts from: cleared to dark grey, a perspective
// camera five units back, depth testing on.
void prepareFixtureFrame();
