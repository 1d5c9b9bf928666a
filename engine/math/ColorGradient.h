#pragma once
// ColorGradient: colours at points of 0..1, blended linearly between them (an editor's colour gradient).
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct GradientColorKey {
    Color color;
    float time = 0;  // 0..1
};

struct ColorGradient {
    std::vector<GradientColorKey> colorKeys;  // in any order; sorted when evaluated

    ColorGradient() = default;
    ColorGradient(std::vector<GradientColorKey> keys) : colorKeys(std::move(keys)) {}

    // The colour at t (clamped to 0..1); the nearest key outside the keys' span; white without keys.
    Color Evaluate(float t) const {
        if (colorKeys.empty()) return Color::white();
        if (!(t >= 0)) t = 0;  // NaN too
        if (t > 1) t = 1;
        const GradientColorKey* lo = nullptr;
        const GradientColorKey* hi = nullptr;
        for (const GradientColorKey& k : colorKeys) {
            if (k.time <= t && (!lo || k.time >= lo->time)) lo = &k;
            if (k.time >= t && (!hi || k.time < hi->time)) hi = &k;
        }
        if (!lo) return hi->color;
        if (!hi) return lo->color;
        if (hi->time <= lo->time) return lo->color;
        return Color::Lerp(lo->color, hi->color, (t - lo->time) / (hi->time - lo->time));
    }
};

}  // namespace engine
