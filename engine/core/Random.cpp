/*
 * Holds the single generator state that the other draws advance through NextU64, so results depend
 * on the seed and on how many draws came before. The shape samplers retry until a point fits, so
 * they use a varying number of draws.
 */
#include "engine/core/Random.h"

#include <cstdio>

namespace engine {
namespace {
// xoshiro256** seeded through splitmix64: fast, good quality, identical on every machine.
struct State {
    uint64_t s[4];
    uint64_t seed = 0;
};
State g;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct Init {
    // Seeds at start-up, because this generator would return zeros forever from an all-zero state.
    Init() { Random::InitState(0x5EEDull); }
} init;
}  // namespace

void Random::InitState(uint64_t seed) {
    g.seed = seed;
    uint64_t x = seed;
    for (auto& v : g.s) v = SplitMix(x);
}
uint64_t Random::Seed() { return g.seed; }

uint64_t Random::NextU64() {
    uint64_t* s = g.s;
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int a, int b) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (b <= a) return a;
    // Widened first, since -2000000000 to 2000000000 spans more than an int holds. Range(3, 7) has
    // span 4, offsets 0 to 3, results 3 to 6.
    uint64_t span = (uint64_t)((int64_t)b - (int64_t)a);
    return (int)((int64_t)a + (int64_t)(NextU64() % span));
}
// Takes the top 24 bits and divides by the largest 24-bit value, so exactly 0 and exactly 1 can
// occur.
float Random::value() { return (float)((NextU64() >> 40) / (double)((1ull << 24) - 1)); }
float Random::Range(float a, float b) { return a + (b - a) * value(); }

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the corners of the square are rejected, which keeps the density even.
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}
Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}
Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 v = insideUnitSphere();
        // Vectors shorter than 0.01 are redrawn, as normalising them would divide by almost zero.
        if (v.sqrMagnitude() > 1e-4f) return v.normalized();
    }
}
Quaternion Random::rotation() {
    return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}
std::string Random::NewGuid() {
    uint64_t a = NextU64(), b = NextU64();
    char buf[40];
    // 32 hex digits and 4 dashes make 36 characters, which fit the buffer with the terminator.
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", (unsigned)(a >> 32), (unsigned)((a >> 16) & 0xFFFF),
                  (unsigned)(a & 0xFFFF), (unsigned)(b >> 48), (unsigned long long)(b & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace engine
