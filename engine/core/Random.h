#pragma once
// The one seeded random source of the game, so a test can replay a round exactly.
#include <cstdint>
#include <string>

#include "engine/math/Math.h"

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t Seed();

    static int Range(int minInclusive, int maxExclusive);  // max excluded; answers min when max <= min
    static float Range(float minInclusive, float maxInclusive);  // either end may come back
    static float value();  // 0..1, both ends included
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
    // A fresh random 128-bit id as text (for "random order by sorting on a new id per element").
    static std::string NewGuid();
    static uint64_t NextU64();
};

}  // namespace engine
