/*
 * Stateless scalar maths that the vector, quaternion and colour code builds on. The angle
 * functions rest on DeltaAngle, which rests on Repeat, so a change to Repeat's range reaches them
 * all. Those work in degrees, but the trigonometric wrappers take and return radians.
 */
#pragma once
// Scalar helpers with the engine's conventions (angles in degrees).
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // a + b held at the ends of the integer type instead of wrapping (counters and money read from a save).
    template <class T>
    static T SaturatingAdd(T a, T b) {
        static_assert(std::is_integral_v<T>);
        T r;
        // Overflow needs both operands on the same side of zero, so the sign of b alone tells
        // which end was passed: the int maximum plus 1 stays at the maximum.
        if (!__builtin_add_overflow(a, b, &r)) return r;
        return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }

    static float Abs(float v) { return std::fabs(v); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }  // 0 counts as positive
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // Needs lo <= hi. NaN fails both comparisons and comes back unchanged.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends would divide by zero, so they give 0. Ends may run downwards: from 10 to 0, v =
    // 2.5 gives 0.75.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Pow(float a, float b) { return std::pow(a, b); }
    static float Sin(float r) { return std::sin(r); }
    static float Cos(float r) { return std::cos(r); }
    static float Tan(float r) { return std::tan(r); }
    static float Asin(float v) { return std::asin(v); }
    static float Acos(float v) { return std::acos(v); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }
    static float Round(float v) { return std::nearbyint(v); }  // banker's rounding, like the original engine
    static int FloorToInt(float v) { return (int)std::floor(v); }
    static int CeilToInt(float v) { return (int)std::ceil(v); }
    static int RoundToInt(float v) { return (int)std::nearbyint(v); }
    // floor, unlike fmod, brings negative t up into range: Repeat(-1, 3) is -1 + 3 = 2. Rounding
    // can leave a result equal to length, so callers must allow for both ends; length must not be
    // 0.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        // With length 3, t = 4 gives 3 - |4 - 3| = 2, already on the way back.
        return length - std::fabs(t - length);
    }
    static bool Approximately(float a, float b) {
        // The tolerance grows with the values above magnitude 8 and is a fixed 8e-6 below it, so
        // that numbers near zero can still match.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
    }
    // Difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        // From 350 to 10 the raw -340 repeats to 20; from 10 to 350 it is 340, which becomes -20.
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float d = DeltaAngle(current, target);
        if (-maxDelta < d && d < maxDelta) return target;
        // Aims at current + d, the equivalent of target nearest to current, so 350 moves towards
        // 10 by way of 355 and the result may pass 360.
        return MoveTowards(current, current + d, maxDelta);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // Critically damped spring towards target; velocity is carried between calls.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = Infinity);
};

}  // namespace engine
