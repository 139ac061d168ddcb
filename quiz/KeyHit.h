#pragma once

#include <cstdint>
#include <optional>

// The key the keyboard's hit test found: a key index from 0 (low C) to 12 (high C), or none.
struct KeyHit {
    std::optional<int> key;

    static KeyHit None() { return {}; }
    static KeyHit Key(int index) { return {index}; }
    bool IsNone() const { return !key.has_value(); }
    bool operator==(const KeyHit&) const = default;
};
