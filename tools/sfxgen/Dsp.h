#pragma once
// Small synthesis toolkit of the sound generator: random source, oscillators, envelopes, filters,
// delays and reverb, and the finishing steps (DC removal, edge fades, levels).
//
// Sections: Random · Oscillators · Envelopes · Filters · Delay and reverb · Buffers and finishing
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Mono = std::vector<float>;

// ---- Random ---------------------------------------------------------------------------------------
// xorshift64*: the same numbers on every machine and compiler, unlike the std distributions.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
        if (state_ == 0) state_ = 1;
        for (int i = 0; i < 4; ++i) Next();
    }
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    int Int(int a, int b) { return a + static_cast<int>(Uniform() * (b - a)); }  // [a, b)
    double Noise() { return 2.0 * Uniform() - 1.0; }                             // white, [-1, 1)
    bool Chance(double p) { return Uniform() < p; }

private:
    uint64_t state_;
};

// ---- Oscillators ----------------------------------------------------------------------------------
inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Correction that removes the step aliasing of naive saw and square waves.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A phase accumulator in cycles; call Step once per sample with the current frequency.
struct Phasor {
    double phase = 0.0;  // 0..1
    double Step(double hz, double rate) {
        const double p = phase;
        phase += hz / rate;
        phase -= std::floor(phase);
        return p;
    }
};

// Table sine (linear interpolation) for the additive voices, where std::sin dominates the cost.
inline double FastSin(double cycles) {
    constexpr int kSize = 4096;
    static const std::vector<float> table = [] {
        std::vector<float> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
        return t;
    }();
    double x = (cycles - std::floor(cycles)) * kSize;
    const int i = static_cast<int>(x);
    const double f = x - i;
    return table[i] + (table[i + 1] - table[i]) * f;
}

struct Osc {
    Phasor ph;
    double Sine(double hz, double rate) { return std::sin(kTwoPi * ph.Step(hz, rate)); }
    double Saw(double hz, double rate) {
        const double dt = hz / rate;
        const double p = ph.Step(hz, rate);
        return 2.0 * p - 1.0 - PolyBlep(p, dt);
    }
    double Square(double hz, double rate, double width = 0.5) {
        const double dt = hz / rate;
        const double p = ph.Step(hz, rate);
        double v = p < width ? 1.0 : -1.0;
        v += PolyBlep(p, dt);
        double q = p - width;
        if (q < 0.0) q += 1.0;
        v -= PolyBlep(q, dt);
        return v;
    }
    double Triangle(double hz, double rate) {
        const double p = ph.Step(hz, rate);
        return 4.0 * std::fabs(p - 0.5) - 1.0;
    }
};

// ---- Envelopes ------------------------------------------------------------------------------------
// Attack (linear), decay to sustain (exponential-ish), release at `gateOff` seconds. Times in seconds.
inline double Adsr(double t, double a, double d, double s, double r, double gateOff) {
    auto level = [&](double x) {
        if (x < 0.0) return 0.0;
        if (x < a) return x / a;
        const double k = (x - a) / d;
        return s + (1.0 - s) * std::exp(-4.0 * k);
    };
    if (t < 0.0) return 0.0;
    if (t < gateOff) return level(t);
    const double at = level(gateOff);
    const double x = (t - gateOff) / r;
    return x >= 1.0 ? 0.0 : at * (1.0 - x) * (1.0 - x);
}

// Fast linear attack into an exponential decay of time constant `tau` (seconds); the usual percussive shape.
inline double Perc(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Raised-cosine ramp: 0 at x<=0, 1 at x>=1.
inline double Smooth(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * x);
}

inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
// Exponential sweep from a to b (both > 0) as t goes 0..1: the ear hears pitch sweeps this way.
inline double ExpSweep(double a, double b, double t) { return a * std::pow(b / a, t < 0 ? 0 : (t > 1 ? 1 : t)); }

// ---- Filters --------------------------------------------------------------------------------------
struct OnePole {
    double z = 0.0;
    double Lp(double x, double hz, double rate) {
        const double a = 1.0 - std::exp(-kTwoPi * hz / rate);
        z += a * (x - z);
        return z;
    }
    double Hp(double x, double hz, double rate) { return x - Lp(x, hz, rate); }
};

// Topology-preserving state-variable filter: stays stable while its cutoff is swept every sample.
struct Svf {
    double ic1 = 0.0, ic2 = 0.0;
    double lp = 0.0, bp = 0.0, hp = 0.0;
    void Process(double x, double hz, double q, double rate) {
        hz = std::fmin(hz, rate * 0.45);
        const double g = std::tan(kPi * hz / rate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
    double Lp(double x, double hz, double q, double rate) {
        Process(x, hz, q, rate);
        return lp;
    }
    double Bp(double x, double hz, double q, double rate) {
        Process(x, hz, q, rate);
        return bp;
    }
    double Hp(double x, double hz, double q, double rate) {
        Process(x, hz, q, rate);
        return hp;
    }
};

// RBJ cookbook biquad with fixed coefficients (set once, run many samples).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(double nb0, double nb1, double nb2, double a0, double na1, double na2) {
        b0 = nb0 / a0;
        b1 = nb1 / a0;
        b2 = nb2 / a0;
        a1 = na1 / a0;
        a2 = na2 / a0;
    }
    void LowPass(double hz, double q, double rate) {
        const double w = kTwoPi * hz / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
        Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
    }
    void HighPass(double hz, double q, double rate) {
        const double w = kTwoPi * hz / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
        Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
    }
    void BandPass(double hz, double q, double rate) {  // 0 dB peak
        const double w = kTwoPi * hz / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
        Set(al, 0, -al, 1 + al, -2 * c, 1 - al);
    }
    void Peak(double hz, double q, double db, double rate) {
        const double A = std::pow(10.0, db / 40.0), w = kTwoPi * hz / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
        Set(1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A);
    }
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// ---- Delay and reverb -----------------------------------------------------------------------------
// Schroeder/Moorer reverb: parallel damped combs into series all-passes. `spread` offsets the delay
// lengths so two instances make a decorrelated stereo pair.
class Reverb {
public:
    Reverb(double rate, double roomSize, double damping, int spread = 0) {
        static const int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int kAll[4] = {556, 441, 341, 225};
        const double scale = rate / 44100.0;
        for (int i = 0; i < 8; ++i) combs_[i].buf.assign(static_cast<size_t>((kComb[i] + spread) * scale), 0.0f);
        for (int i = 0; i < 4; ++i) alls_[i].buf.assign(static_cast<size_t>((kAll[i] + spread) * scale), 0.0f);
        feedback_ = 0.7 + 0.28 * roomSize;
        damp_ = damping;
    }
    double Run(double x) {
        double out = 0.0;
        for (Comb& c : combs_) {
            const double y = c.buf[c.pos];
            c.store = y * (1.0 - damp_) + c.store * damp_;
            c.buf[c.pos] = static_cast<float>(x * 0.015 + c.store * feedback_);
            if (++c.pos >= c.buf.size()) c.pos = 0;
            out += y;
        }
        for (All& a : alls_) {
            const double b = a.buf[a.pos];
            a.buf[a.pos] = static_cast<float>(out + b * 0.5);
            if (++a.pos >= a.buf.size()) a.pos = 0;
            out = b - out;
        }
        return out;
    }

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        double store = 0.0;
    };
    struct All {
        std::vector<float> buf;
        size_t pos = 0;
    };
    Comb combs_[8];
    All alls_[4];
    double feedback_ = 0.8, damp_ = 0.3;
};

// Runs `in` through a reverb and mixes wet into dry; the buffer grows by `tail` seconds for the decay.
inline void AddReverb(Mono& in, double rate, double wet, double room, double damping, double tail) {
    in.resize(in.size() + static_cast<size_t>(tail * rate), 0.0f);
    Reverb rv(rate, room, damping);
    for (float& s : in) s = static_cast<float>(s + wet * rv.Run(s));
}

// Feedback echo with a low-pass in the loop, so repeats darken like a real room.
inline void AddEcho(Mono& in, double rate, double delaySeconds, double feedback, double wet, double tail) {
    in.resize(in.size() + static_cast<size_t>(tail * rate), 0.0f);
    std::vector<float> line(static_cast<size_t>(delaySeconds * rate) + 1, 0.0f);
    size_t pos = 0;
    OnePole lp;
    for (float& s : in) {
        const double d = line[pos];
        line[pos] = static_cast<float>(s + lp.Lp(d, 3500.0, rate) * feedback);
        if (++pos >= line.size()) pos = 0;
        s = static_cast<float>(s + wet * d);
    }
}

// ---- Buffers and finishing ------------------------------------------------------------------------
inline Mono Silence(double seconds, double rate) { return Mono(static_cast<size_t>(seconds * rate + 0.5), 0.0f); }

// Mixes `src` into `dst` starting at `at` seconds, growing `dst` when needed.
inline void MixInto(Mono& dst, const Mono& src, double at, double rate, double gain = 1.0) {
    const size_t start = static_cast<size_t>(std::fmax(0.0, at) * rate);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += static_cast<float>(src[i] * gain);
}

inline double Peak(const Mono& m) {
    double p = 0.0;
    for (float s : m) p = std::fmax(p, std::fabs(s));
    return p;
}

// RMS of the loudest window: a short-term loudness that treats a click and a drone fairly.
inline double LoudestRms(const Mono& m, double rate, double window = 0.1) {
    const size_t n = std::max<size_t>(1, static_cast<size_t>(window * rate));
    if (m.size() <= n) {
        double sum = 0.0;
        for (float s : m) sum += static_cast<double>(s) * s;
        return m.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(n));
    }
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < m.size(); ++i) {
        sum += static_cast<double>(m[i]) * m[i];
        if (i >= n) sum -= static_cast<double>(m[i - n]) * m[i - n];
        if (i + 1 >= n) best = std::fmax(best, sum);
    }
    return std::sqrt(std::fmax(0.0, best) / static_cast<double>(n));
}

// Second-order high-pass at `hz` removes DC and sub-sonic drift without touching the body of a sound.
inline void RemoveDc(Mono& m, double rate, double hz = 20.0) {
    Biquad hp;
    hp.HighPass(hz, 0.707, rate);
    for (float& s : m) s = static_cast<float>(hp.Run(s));
}

inline void FadeEdges(Mono& m, double rate, double fadeIn, double fadeOut) {
    const size_t nIn = std::min(m.size(), static_cast<size_t>(fadeIn * rate));
    const size_t nOut = std::min(m.size(), static_cast<size_t>(fadeOut * rate));
    for (size_t i = 0; i < nIn; ++i) m[i] *= static_cast<float>(Smooth(static_cast<double>(i) / nIn));
    for (size_t i = 0; i < nOut; ++i) m[m.size() - 1 - i] *= static_cast<float>(Smooth(static_cast<double>(i) / nOut));
}

// Drops the trailing part that stays below `thresholdDb` under the peak (reverb tails that went silent).
inline void TrimTail(Mono& m, double rate, double thresholdDb = -70.0, double keep = 0.02) {
    const double limit = Peak(m) * DbToGain(thresholdDb);
    size_t end = m.size();
    while (end > 0 && std::fabs(m[end - 1]) < limit) --end;
    end = std::min(m.size(), end + static_cast<size_t>(keep * rate));
    m.resize(std::max<size_t>(end, 1));
}

// Smooth saturation for a bit of warmth and to tame the odd transient.
inline double SoftClip(double x) { return std::tanh(x); }

}  // namespace sfx
