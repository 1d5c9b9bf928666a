/*
 * Synthesises a vowel-like tone by summing sine harmonics of a pitch, each weighted by three
 * formant resonances. RenderVoice asks the shape's callbacks for pitch, vowel and loudness, turns
 * the vowel into target amplitudes through Response once per block, and glides toward them sample
 * by sample. VowelFormants and Mix build the Formants such a callback can return.
 */
#include "tools/sfxgen/Voice.h"

namespace sfx {

Formants VowelFormants(Vowel v, double scale) {
    Formants f{};
    switch (v) {
        case Vowel::A:
            f = {{850, 1220, 2810}, {110, 130, 200}, {1.0, 0.55, 0.25}};
            break;
        case Vowel::E:
            f = {{600, 2060, 2840}, {90, 140, 200}, {1.0, 0.45, 0.3}};
            break;
        case Vowel::I:
            f = {{310, 2790, 3310}, {70, 160, 220}, {1.0, 0.3, 0.25}};
            break;
        case Vowel::O:
            f = {{590, 920, 2710}, {90, 110, 200}, {1.0, 0.6, 0.12}};
            break;
        case Vowel::U:
            f = {{370, 950, 2670}, {80, 110, 200}, {1.0, 0.35, 0.08}};
            break;
    }
    for (int i = 0; i < 3; ++i) {
        // Gains stay unscaled: with scale 1.15 the first A resonance moves from 850 to 977.5 Hz
        // but keeps its gain of 1.0.
        f.f[i] *= scale;
        f.bw[i] *= scale;
    }
    return f;
}

Formants Mix(const Formants& a, const Formants& b, double t) {
    Formants r{};
    for (int i = 0; i < 3; ++i) {
        r.f[i] = Lerp(a.f[i], b.f[i], t);
        r.bw[i] = Lerp(a.bw[i], b.bw[i], t);
        r.g[i] = Lerp(a.g[i], b.g[i], t);
    }
    return r;
}

namespace {

double Response(const Formants& fm, double hz) {
    double r = 0.015;
    for (int i = 0; i < 3; ++i) {
        // x is the distance in half bandwidths: a resonance adds its full gain at the centre and
        // half of it at x = 1, which is 55 Hz off A's 850 Hz peak.
        const double x = (hz - fm.f[i]) / (0.5 * fm.bw[i]);
        r += fm.g[i] / (1.0 + x * x);
    }
    return r;
}

}  // namespace

Mono RenderVoice(const VoiceShape& shape, double seconds, double rate, Rng& rng) {
    constexpr int kBlock = 32;
    constexpr int kMaxHarmonics = 64;
    const size_t n = static_cast<size_t>(seconds * rate);
    Mono out(n, 0.0f);
    double phase = 0.0;
    double amps[kMaxHarmonics] = {};
    double target[kMaxHarmonics] = {};
    int count = 0;
    Svf breathFilter;
    double breathHz = 1000.0, level = 0.0, levelTarget = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f0 = shape.pitchHz(t);
        if (i % kBlock == 0) {
            const Formants fm = shape.formants(t);
            // At 200 Hz the default limit gives 8000 / 200 = 40 harmonics; the 20 Hz floor keeps a
            // zero pitch from dividing by zero.
            count = std::min(kMaxHarmonics, static_cast<int>(shape.maxHarmonicHz / std::fmax(f0, 20.0)));
            for (int k = 1; k <= kMaxHarmonics; ++k)
                target[k - 1] = k <= count ? std::pow(k, -shape.brightness) * Response(fm, k * f0) : 0.0;
            breathHz = fm.f[1];
            levelTarget = shape.amplitude(t);
        }
        // Glide amplitudes toward the block's targets so vowel changes never step.
        level += (levelTarget - level) * 0.01;
        double s = 0.0;
        for (int k = 0; k < count; ++k) {
            amps[k] += (target[k] - amps[k]) * 0.01;
            s += amps[k] * FastSin(phase * (k + 1));
        }
        phase += f0 / rate;
        // phase counts cycles, so dropping whole ones leaves every harmonic unchanged: each
        // multiplies it by an integer.
        phase -= std::floor(phase);
        // Noise is drawn only for a breathy shape, so a voice without breath leaves the shared rng
        // sequence untouched.
        if (shape.breath > 0.0) s += shape.breath * breathFilter.Bp(rng.Noise(), breathHz, 1.5, rate);
        out[i] = static_cast<float>(s * level);
    }
    return out;
}

}  // namespace sfx
