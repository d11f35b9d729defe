// Versions of the state the layer's shaders read as uniforms. Every change
// takes a new number from one counter that never goes back, so a version
// copied along with its value (by the attribute and matrix stacks) still
// names that value: a program uploads a group of uniforms only when the
// version it holds differs from the state's, and no setter can forget to
// say that it changed something, since the only way to change the value is
// through edit().
#pragma once

#include <cstdint>

namespace fixedgl {

using Version = uint64_t;

// A version never handed out before (never 0: 0 means "nothing uploaded").
Version nextVersion();

template <typename T>
class Versioned {
public:
    Versioned() = default;
    explicit Versioned(const T& value) : value_(value) {}

    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }
    Version version() const { return version_; }

    // The value to change, marked changed.
    T& edit() {
        version_ = nextVersion();
        return value_;
    }

private:
    T value_{};
    Version version_ = nextVersion();
};

}  // namespace fixedgl
