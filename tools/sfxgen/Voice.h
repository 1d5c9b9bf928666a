#pragma once
// Additive formant voice: a glottal-like harmonic series shaped by three vowel resonances. Used for the
// doll's chant and the crowd. Amplitudes are recomputed at a control rate, pitch every sample.
#include <functional>

#include "tools/sfxgen/Dsp.h"

namespace sfx {

struct Formants {
    double f[3];   // centre frequencies, Hz
    double bw[3];  // bandwidths, Hz
    double g[3];   // relative gains
};

enum class Vowel { A, E, I, O, U };

// Adult female values; `scale` shifts them (0.85 adult male, 1.15 child).
Formants VowelFormants(Vowel v, double scale = 1.0);
Formants Mix(const Formants& a, const Formants& b, double t);

struct VoiceShape {
    std::function<double(double)> pitchHz;     // f0 at time t (seconds)
    std::function<double(double)> amplitude;   // 0..1 at time t
    std::function<Formants(double)> formants;  // vowel at time t
    double brightness = 1.0;                   // source roll-off exponent (1 = 1/k, higher = darker)
    double breath = 0.0;                       // aspiration noise level, 0..1
    double maxHarmonicHz = 8000.0;             // harmonics above this are dropped
};

// Renders `seconds` of the voice at `rate`; `rng` feeds the breath noise.
Mono RenderVoice(const VoiceShape& shape, double seconds, double rate, Rng& rng);

}  // namespace sfx
