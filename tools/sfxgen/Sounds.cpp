/*
 * Synthesises the game's sound effects, UI jingles, crowd reactions and loops as mono sample
 * buffers, with no recorded input. The building blocks evaluate a function of time once per sample
 * and return a finished buffer; the public functions layer such buffers at chosen offsets with
 * MixInto, then may saturate the sum and add echo or reverb. That order matters, since later
 * stages act on everything mixed before them. No state outlives a call: oscillators, filters and
 * random generators are locals, seeded from constants or the argument, so a clip can be rendered
 * alone and in any order.
 */
#include "tools/sfxgen/Sounds.h"

#include "tools/sfxgen/Voice.h"

// Sections: building blocks · UI · clock and countdowns · crowd · weapons and bodies · mini-games
namespace sfx {
namespace {

// Short alias for the sample rate that the generators, filters and mixes below share. FoldLoop is
// the exception: it takes its rate as a parameter.
constexpr double R = kSoundRate;

// Rounds to the nearest sample instead of truncating, so a product that lands just under a whole
// number does not lose a sample. Seconds must not be negative, because the result is unsigned.
size_t Samples(double seconds) { return static_cast<size_t>(seconds * R + 0.5); }

// Calls f exactly once per sample in rising time order, which is what lets the callers' lambdas
// keep oscillator phase, filter memory and random state between calls. Time is recomputed from the
// index, so rounding errors do not add up over a long clip. The lambdas run to completion here, so
// they may capture locals by reference.
template <class F>
Mono Gen(double seconds, F f) {
    Mono m(Samples(seconds));
    for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<float>(f(static_cast<double>(i) / R));
    return m;
}

// Like Gen, for decaying parts whose buffer may end before the decay does: the last stretch fades to zero,
// so a short buffer never cuts a tail with a click.
template <class F>
Mono GenTail(double seconds, F f) {
    Mono m = Gen(seconds, f);
    // The fade takes a quarter of the clip but at most 80 ms: a 0.02 s tick fades over 5 ms, and
    // anything from 0.32 s up fades over the full 80 ms. Before that stretch the ratio below is
    // above 1, so the code counts on Smooth staying at 1 there.
    const double fade = std::fmin(0.25 * seconds, 0.08);
    for (size_t i = 0; i < m.size(); ++i)
        m[i] *= static_cast<float>(Smooth((seconds - static_cast<double>(i) / R) / fade));
    return m;
}

// ---- building blocks ------------------------------------------------------------------------------
struct Mode {
    // Frequency in Hz, relative level, and the decay time in seconds handed to Perc.
    double hz, amp, tau;
};

// Struck object: decaying sine partials, all starting at phase 0 so the clip starts at 0.
Mono Modal(const std::vector<Mode>& modes, double seconds, double attack = 0.0005) {
    // Each partial has a fixed frequency, so its phase can be computed straight from t. Sounds
    // whose pitch moves need a Phasor or Osc instead, because multiplying a changing frequency by
    // t would give the wrong pitch.
    return GenTail(seconds, [&](double t) {
        double s = 0.0;
        for (const Mode& m : modes) {
            // Drops partials close to or above half the sample rate, where they would fold back as
            // false lower tones. High notes therefore lose their top partials rather than turning
            // harsh.
            if (m.hz >= R * 0.45) continue;
            s += m.amp * std::sin(kTwoPi * m.hz * t) * Perc(t, attack, m.tau);
        }
        return s;
    });
}

// Glockenspiel-like bar: bright, clear pitch, for chimes and jingles.
Mono Bell(double hz, double seconds, double tau = 0.5) {
    // The partials are not whole multiples of the fundamental, which gives the metallic colour,
    // and the higher ones die sooner. With tau 0.5 the four decay times are 0.5, 0.2, 0.1 and 0.05
    // s, so the strike is bright and the ring nearly pure.
    return Modal(
        {{hz, 1.0, tau}, {hz * 2.76, 0.32, tau * 0.4}, {hz * 5.40, 0.14, tau * 0.2}, {hz * 8.93, 0.06, tau * 0.1}},
        seconds, 0.001);
}

// Soft marimba: fundamental with a fast-fading fourth partial (the mallet).
Mono Marimba(double hz, double seconds, double tau = 0.25) {
    return Modal({{hz, 1.0, tau}, {hz * 3.99, 0.35, tau * 0.15}, {hz * 9.9, 0.08, tau * 0.05}}, seconds, 0.002);
}

// Rounded electronic beep: a few harmonics under an ADSR.
Mono Beep(double hz, double seconds, double hold, double bright = 0.3) {
    Osc o;
    return GenTail(seconds, [&](double t) {
        // One phase drives all three harmonics, keeping them locked together. Only whole multiples
        // of p may be used, since those stay continuous when the phase wraps round.
        const double p = o.ph.Step(hz, R);
        const double s =
            std::sin(kTwoPi * p) + bright * std::sin(2 * kTwoPi * p) + bright * 0.4 * std::sin(3 * kTwoPi * p);
        // The release fills whatever remains after the hold, less 2 ms so it ends inside the
        // buffer: 0.3 s with a 0.14 s hold leaves 0.158 s. The 0.02 s floor covers a hold that
        // nearly fills the clip, and then GenTail's fade closes the end.
        return s * Adsr(t, 0.004, 0.08, 0.7, std::fmax(0.02, seconds - hold - 0.002), hold);
    });
}

// Brass-like note: saw through a low-pass whose cutoff follows the envelope ("wah" as it opens).
Mono Brass(double hz, double seconds, double hold, double cutoff, double vibrato = 0.0) {
    Osc a, b;
    Svf f;
    return GenTail(seconds, [&](double t) {
        // The same envelope sets both loudness and filter cutoff. With cutoff 2600 the filter sits
        // at 2150 Hz when the envelope is at its 0.75 sustain, and closes towards 200 Hz as the
        // note dies.
        const double env = Adsr(t, 0.03, 0.2, 0.75, std::fmax(0.05, seconds - hold - 0.005), hold);
        // Vibrato waits 0.15 s and then grows over 0.3 s, so short notes stay steady and only held
        // ones sing.
        const double vib = 1.0 + vibrato * std::sin(kTwoPi * 5.5 * t) * Smooth((t - 0.15) / 0.3);
        // The second saw is 0.4% sharp, which makes the pair beat slowly, about 1.8 times a second
        // at 440 Hz, and sounds thicker than one saw.
        const double s = 0.6 * a.Saw(hz * vib, R) + 0.4 * b.Saw(hz * vib * 1.004, R);
        return f.Lp(s, 200.0 + cutoff * env, 0.9, R) * env;
    });
}

// Filtered noise burst: band-pass at `hz`, percussive envelope.
Mono NoiseHit(uint64_t seed, double seconds, double hz, double q, double attack, double tau) {
    // The generator is local, so the seed alone fixes the noise. Layers that should not sound like
    // copies of each other need different seeds.
    Rng rng(seed);
    Svf f;
    return GenTail(seconds, [&](double t) { return f.Bp(rng.Noise(), hz, q, R) * Perc(t, attack, tau); });
}

// Pitch-dropping sine: kicks, thuds and booms.
Mono Thump(double fromHz, double toHz, double sweep, double tau, double seconds) {
    Phasor p;
    return GenTail(seconds, [&](double t) {
        // The pitch changes from sample to sample, so the Phasor adds up the phase. That keeps the
        // wave continuous through the drop.
        const double hz = ExpSweep(fromHz, toHz, t / sweep);
        return std::sin(kTwoPi * p.Step(hz, R)) * Perc(t, 0.002, tau);
    });
}

// Swept band-pass noise: the whoosh of anything moving fast through air.
Mono Whoosh(uint64_t seed, double seconds, double fromHz, double peakHz, double toHz, double peakAt, double q) {
    Rng rng(seed);
    Svf f;
    return GenTail(seconds, [&](double t) {
        // x is progress through the clip, and peakAt is the fraction where pitch and loudness both
        // peak. The two halves meet at peakHz with full envelope, so the switch makes no step. A
        // 0.35 s swing with peakAt 0.4 is loudest at 0.14 s.
        const double x = t / seconds;
        const double hz =
            x < peakAt ? ExpSweep(fromHz, peakHz, x / peakAt) : ExpSweep(peakHz, toHz, (x - peakAt) / (1 - peakAt));
        const double env = x < peakAt ? Smooth(x / peakAt) : Smooth((1 - x) / (1 - peakAt));
        return f.Bp(rng.Noise(), hz, q, R) * env;
    });
}

// Scatter of tiny bright impacts (shards, crumbs, debris), denser at the start.
void Scatter(Mono& dst, uint64_t seed, int count, double from, double spread, double loHz, double hiHz, double gain,
             double tauLo, double tauHi) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Squaring the uniform draw crowds the pieces towards the start: a draw of 0.5 lands a
        // quarter of the way through the spread, so about half the pieces fall in that first
        // quarter.
        const double at = from + spread * std::pow(rng.Uniform(), 2.0);
        // Sweeping by a random amount spreads the pitches evenly by ratio rather than by Hz, so
        // the low end of the range is not starved.
        const double hz = ExpSweep(loHz, hiHz, rng.Uniform());
        const double tau = rng.Range(tauLo, tauHi);
        // Later pieces are also quieter, down to 30% of the early level at the end of the spread.
        // The division means spread must not be zero.
        const double amp = gain * rng.Range(0.3, 1.0) * (1.0 - 0.7 * (at - from) / spread);
        // The buffer grows with the decay, seven times tau plus 10 ms, so small pieces stay cheap
        // to mix. At tau 0.03 that is 0.22 s.
        Mono piece = Modal(
            {{hz, 1.0, tau}, {hz * rng.Range(1.45, 1.7), 0.5, tau * 0.6}, {hz * rng.Range(2.2, 2.6), 0.25, tau * 0.4}},
            tau * 7 + 0.01, 0.0003);
        MixInto(dst, piece, at, R, amp);
    }
}

void Scale(Mono& m, double g) {
    for (float& s : m) s = static_cast<float>(s * g);
}

// Drive multiplies the signal going into the clipper, and the division by tanh(drive) resets the
// level afterwards; at drive 2.0 the divisor is about 0.96. Drive must not be zero, as tanh(0) is
// 0.
void Saturate(Mono& m, double drive) {
    for (float& s : m) s = static_cast<float>(SoftClip(s * drive) / std::tanh(drive));
}

// Starts from an empty buffer and relies on MixInto to extend it, so the longest part sets the
// length. The parts are passed by pointer and must outlive the call, which is why callers name
// their layers first.
Mono Sum(std::initializer_list<std::pair<const Mono*, double>> parts) {
    Mono out;
    for (auto [m, g] : parts) MixInto(out, *m, 0.0, R, g);
    return out;
}

}  // namespace

// Turns a render that runs past its loop point into a clip that repeats without a seam. The extra
// length becomes the crossfade: 1.1 s folded to a 1.0 s loop blends over the first 0.1 s. Input no
// longer than the loop comes back as it was, with no blend.
Mono FoldLoop(const Mono& longer, double loopSeconds, double rate) {
    const size_t loop = static_cast<size_t>(loopSeconds * rate + 0.5);
    Mono out(longer.begin(), longer.begin() + static_cast<long>(std::min(loop, longer.size())));
    // Capped by both the loop and the surplus, so neither longer[loop + i] nor out[i] can run out
    // of range.
    const size_t overlap = longer.size() > loop ? std::min(loop, longer.size() - loop) : 0;
    // Equal-power crossfade: the part after the loop point fades out over the first `overlap` samples,
    // so sample loop-1 flows into sample 0 exactly as it did in the longer render.
    for (size_t i = 0; i < overlap; ++i) {
        // At i = 0 the sine is 0 and the cosine 1, so the output begins with the sample that
        // followed the loop's last one. Halfway, both weights are about 0.707; their squares add
        // to 1, which keeps unrelated noise at an even loudness through the blend.
        const double x = static_cast<double>(i) / overlap;
        out[i] = static_cast<float>(longer[i] * std::sin(0.5 * kPi * x) + longer[loop + i] * std::cos(0.5 * kPi * x));
    }
    return out;
}

// ---- UI -------------------------------------------------------------------------------------------
Mono Click(int) {
    // The 0.07 s tone sets the clip length; the tick supplies only the attack and is over within
    // 20 ms.
    Mono tone = Modal({{1900, 1.0, 0.012}, {3800, 0.3, 0.006}}, 0.07);
    Mono tick = NoiseHit(11, 0.02, 4200, 1.2, 0.0002, 0.003);
    return Sum({{&tone, 0.8}, {&tick, 1.4}});
}

Mono ButtonTap(int) {
    Phasor p;
    // The quick drop from 950 to 520 Hz over 50 ms is what makes a plain sine read as a soft pop.
    Mono pop = GenTail(0.12, [&](double t) {
        return std::sin(kTwoPi * p.Step(ExpSweep(950, 520, t / 0.05), R)) * Perc(t, 0.001, 0.03);
    });
    Mono tick = NoiseHit(12, 0.02, 3000, 1.0, 0.0002, 0.002);
    return Sum({{&pop, 1.0}, {&tick, 0.5}});
}

// a and b are MIDI note numbers, played 70 ms apart. The air layer follows the direction: going up
// it swells late, peaking at 0.176 s, and going down it peaks early, at 0.044 s, and darkens.
static Mono TwoNoteBlip(double a, double b, bool up) {
    Mono out = Silence(0.32, R);
    MixInto(out, Marimba(MidiToHz(a), 0.25, 0.08), 0.0, R, 0.8);
    MixInto(out, Marimba(MidiToHz(b), 0.25, 0.1), 0.07, R, 0.9);
    Mono air = up ? Whoosh(13, 0.22, 700, 3200, 3000, 0.8, 1.2) : Whoosh(14, 0.22, 3000, 3000, 700, 0.2, 1.2);
    MixInto(out, air, 0.0, R, 0.25);
    AddReverb(out, R, 0.15, 0.3, 0.4, 0.1);
    return out;
}

Mono PopupOpen(int) { return TwoNoteBlip(76, 83, true); }    // E5 then B5
Mono PopupClose(int) { return TwoNoteBlip(83, 76, false); }  // B5 then E5

Mono ToastNotice(int) {
    Mono out = Silence(0.8, R);
    MixInto(out, Bell(MidiToHz(79), 0.6, 0.25), 0.0, R, 0.7);   // G5
    MixInto(out, Bell(MidiToHz(84), 0.7, 0.35), 0.09, R, 0.8);  // C6
    AddReverb(out, R, 0.2, 0.4, 0.4, 0.2);
    return out;
}

Mono ToastError(int) {
    Mono out = Silence(0.45, R);
    for (int i = 0; i < 2; ++i) {
        // The oscillator and filter are made anew for each note, so both start from the same state
        // and no ringing carries over from the first note to the second.
        Osc o;
        Svf f;
        const double hz = i == 0 ? 233.1 : 196.0;  // B♭3 then G3
        Mono bonk = GenTail(
            0.16, [&](double t) { return f.Lp(o.Square(hz, R), 1400, 0.8, R) * Adsr(t, 0.004, 0.05, 0.6, 0.05, 0.1); });
        MixInto(out, bonk, i * 0.15, R);
    }
    return out;
}

Mono Type(int) {
    // Keystrokes of a typewriter at an uneven hand's pace, then the carriage bell.
    Mono out = Silence(1.3, R);
    Rng rng(21);
    double at = 0.0;
    for (int i = 0; i < 7; ++i) {
        Mono clack = NoiseHit(100 + i, 0.05, rng.Range(2200, 3200), 1.5, 0.0003, 0.007);
        Mono body = Modal({{rng.Range(280, 340), 1.0, 0.018}, {rng.Range(1100, 1300), 0.4, 0.01}}, 0.08);
        MixInto(out, clack, at, R, 1.0);
        MixInto(out, body, at + 0.001, R, 0.45);
        // Gaps of 65 to 110 ms are added one after another, so the unevenness accumulates like
        // real typing. After the loop, at already lies one gap past the last key, and the bell
        // therefore rings 115 to 160 ms after that key.
        at += rng.Range(0.065, 0.11);
    }
    MixInto(out, Bell(MidiToHz(96), 0.6, 0.3), at + 0.05, R, 0.5);  // C7 ding
    AddReverb(out, R, 0.12, 0.3, 0.5, 0.1);
    return out;
}

Mono ScoreLoop(int) {
    // One counting tick; both ends are silent, so it also loops as an even ratchet.
    Mono m = Modal({{2349, 1.0, 0.012}, {3520, 0.35, 0.008}, {4700, 0.15, 0.005}}, 0.09, 0.0008);
    FadeEdges(m, R, 0.0005, 0.03);
    return m;
}

Mono ScoreStop(int) {
    Mono out = Silence(1.0, R);
    MixInto(out, Bell(MidiToHz(84), 0.8, 0.35), 0.0, R, 0.8);  // C6
    MixInto(out, Bell(MidiToHz(91), 0.8, 0.35), 0.0, R, 0.6);  // G6
    MixInto(out, Bell(MidiToHz(96), 0.8, 0.3), 0.05, R, 0.4);  // C7
    AddReverb(out, R, 0.22, 0.5, 0.4, 0.3);
    return out;
}

Mono Unlock(int) {
    Mono out = Silence(1.2, R);
    // Latch: two small metallic clicks.
    MixInto(out, Modal({{2100, 1.0, 0.01}, {3400, 0.5, 0.006}}, 0.05), 0.0, R, 0.7);
    MixInto(out, NoiseHit(31, 0.03, 3500, 1.2, 0.0002, 0.004), 0.0, R, 0.8);
    MixInto(out, Modal({{1500, 1.0, 0.012}, {2700, 0.5, 0.008}}, 0.06), 0.07, R, 0.8);
    const double notes[] = {72, 76, 79, 84, 88};  // C major arpeggio up
    // The bells start once both latch clicks have sounded, at 0.16 s, then follow every 65 ms,
    // with the last at 0.42 s.
    for (int i = 0; i < 5; ++i) MixInto(out, Bell(MidiToHz(notes[i]), 0.8, 0.35), 0.16 + i * 0.065, R, 0.55);
    AddReverb(out, R, 0.3, 0.6, 0.35, 0.5);
    return out;
}

Mono StarCollect(int) {
    Mono out = Silence(0.9, R);
    const double notes[] = {88, 95, 100};  // E6 B6 E7
    for (int i = 0; i < 3; ++i) MixInto(out, Bell(MidiToHz(notes[i]), 0.6, 0.25), i * 0.06, R, 0.6);
    // The glints start between 0.05 and 0.45 s, about half of them before 0.15 s, so they cluster
    // around the three notes.
    Scatter(out, 32, 14, 0.05, 0.4, 5000, 9000, 0.12, 0.01, 0.03);
    AddReverb(out, R, 0.3, 0.6, 0.3, 0.4);
    return out;
}

Mono CoinReward(int) {
    // A shower of coins landing in a pile: accelerating clinks over a bright tail.
    Mono out = Silence(1.6, R);
    Rng rng(41);
    double at = 0.0, gap = 0.12;
    const double scale[] = {84, 86, 88, 91, 93, 96};
    for (int i = 0; i < 14; ++i) {
        // The drawn index must stay within 0 to 5, the six entries of scale.
        const double hz = MidiToHz(scale[rng.Int(0, 6)]);
        Mono coin = Modal({{hz, 1.0, 0.12}, {hz * 2.41, 0.5, 0.06}, {hz * 3.9, 0.25, 0.03}, {hz * 5.6, 0.1, 0.02}}, 0.5,
                          0.0005);
        MixInto(out, coin, at, R, rng.Range(0.35, 0.6));
        at += gap * rng.Range(0.8, 1.2);
        // The gap shrinks by 15% per coin, from 0.12 s to 0.102 s and on, and reaches the 35 ms
        // floor after the eighth coin. Without the floor the last coins would merge into a buzz.
        // The random factor above shifts one onset but does not feed back into gap.
        gap = std::fmax(0.035, gap * 0.85);
    }
    MixInto(out, Bell(MidiToHz(96), 0.9, 0.4), at + 0.02, R, 0.6);
    AddReverb(out, R, 0.25, 0.5, 0.35, 0.3);
    return out;
}

Mono Intro(int) {
    // Launch jingle: a marimba run up an F major chord that opens into a bright held chord.
    Mono out = Silence(2.8, R);
    const double run[] = {65, 69, 72, 77, 81, 84};  // F4 A4 C5 F5 A5 C6
    for (int i = 0; i < 6; ++i) MixInto(out, Marimba(MidiToHz(run[i]), 0.6, 0.3), i * 0.09, R, 0.55);
    const double chord[] = {53, 60, 65, 69, 72};  // F3 C4 F4 A4 C5
    // 0.54 s is the slot a seventh run note would take (6 x 0.09), so the chord lands in rhythm.
    // Five voices at 0.16 add up to 0.8 at most from the gains, leaving room for the bells.
    for (double n : chord) MixInto(out, Brass(MidiToHz(n), 2.1, 1.3, 2600, 0.004), 0.54, R, 0.16);
    MixInto(out, Bell(MidiToHz(89), 1.5, 0.6), 0.54, R, 0.45);  // F6 sparkle on top
    MixInto(out, Bell(MidiToHz(96), 1.2, 0.5), 0.66, R, 0.25);  // C7
    AddReverb(out, R, 0.3, 0.7, 0.3, 0.6);
    return out;
}

Mono LoadingIntro(int) {
    // Stinger as a round loads: a rising rush into a low hit and a tense minor chord.
    Mono out = Silence(2.7, R);
    // With peakAt 0.97 the rush is loudest at about 0.73 s, right where the thump, noise and chord
    // come in at 0.72 s. Moving the hit means moving this peak as well.
    MixInto(out, Whoosh(51, 0.75, 250, 4500, 4500, 0.97, 1.3), 0.0, R, 0.6);
    MixInto(out, Thump(110, 38, 0.4, 0.35, 1.4), 0.72, R, 0.9);
    MixInto(out, NoiseHit(52, 0.4, 900, 0.7, 0.001, 0.06), 0.72, R, 0.5);
    const double chord[] = {38, 50, 53, 57, 62};  // D2 D3 F3 A3 D4
    for (double n : chord) MixInto(out, Brass(MidiToHz(n), 1.8, 0.9, 2000, 0.003), 0.72, R, 0.14);
    MixInto(out, Bell(MidiToHz(74), 1.4, 0.6), 0.72, R, 0.3);
    MixInto(out, Bell(MidiToHz(86), 1.2, 0.5), 0.72, R, 0.15);
    AddReverb(out, R, 0.35, 0.8, 0.35, 0.7);
    return out;
}

Mono WinJingle(int) {
    // Fanfare: three pickup notes into a held C major chord, a bell sparkle and a cymbal swell.
    Mono out = Silence(3.0, R);
    const double pick[] = {67, 72, 76};  // G4 C5 E5
    // The pickups are 0.12 s apart, which puts the chord at 0.36 s on the next step. Each lasts
    // 0.22 s, so it overlaps its successor and the line stays connected.
    for (int i = 0; i < 3; ++i) MixInto(out, Brass(MidiToHz(pick[i]), 0.22, 0.1, 3200), i * 0.12, R, 0.5);
    const double chord[] = {60, 67, 72, 76, 79};  // C4 G4 C5 E5 G5
    for (double n : chord) MixInto(out, Brass(MidiToHz(n), 1.6, 1.0, 3600, 0.005), 0.36, R, 0.22);
    MixInto(out, Brass(MidiToHz(84), 1.6, 1.0, 3600, 0.006), 0.36, R, 0.35);  // C6 lead on top
    const double sparkle[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) MixInto(out, Bell(MidiToHz(sparkle[i]), 0.9, 0.4), 0.36 + i * 0.05, R, 0.3);
    Rng rng(61);
    Svf hp;
    Mono cymbal = GenTail(2.4, [&](double t) { return hp.Hp(rng.Noise(), 6000, 0.7, R) * Perc(t, 0.02, 0.5); });
    MixInto(out, cymbal, 0.36, R, 0.15);
    AddReverb(out, R, 0.3, 0.7, 0.3, 0.6);
    return out;
}

Mono LoseJingle(int) {
    // Falling "wah wah wah waaah": the last note slides down and wobbles.
    Mono out = Silence(2.6, R);
    const double notes[] = {67, 66, 65};  // G4 F#4 F4
    // The 12 subtracted here lowers the listed notes by an octave, so they sound as 55, 54 and 53.
    // The last note starts at 52 and slides to 51, carrying on the same semitone descent.
    for (int i = 0; i < 3; ++i) MixInto(out, Brass(MidiToHz(notes[i] - 12), 0.38, 0.28, 1500), i * 0.4, R, 0.6);
    Osc a, b;
    Svf f;
    Mono last = GenTail(1.5, [&](double t) {
        const double hz = MidiToHz(52 - 1.0 * Smooth((t - 0.2) / 1.0)) *
                          (1.0 + 0.012 * std::sin(kTwoPi * 6.0 * t) * Smooth((t - 0.2) / 0.3));
        const double env = Adsr(t, 0.03, 0.3, 0.8, 0.35, 1.1);
        // The quarter-cycle offset starts this 3 Hz sweep at its lowest point, so the note opens
        // from a closed sound. With the envelope at 0.8 the cutoff swings between 716 and 1340 Hz.
        const double wah = 0.5 + 0.5 * std::sin(kTwoPi * 3.0 * t - kPi / 2);
        return f.Lp(0.6 * a.Saw(hz, R) + 0.4 * b.Saw(hz * 1.005, R), 300 + 1300 * env * (0.4 + 0.6 * wah), 1.2, R) *
               env;
    });
    MixInto(out, last, 1.2, R, 0.7);
    AddReverb(out, R, 0.2, 0.6, 0.4, 0.4);
    return out;
}

// ---- clock and countdowns -------------------------------------------------------------------------
Mono TimerTick(int odd) {
    // Tick on odd seconds, a lower tock on even ones: a pitched woodblock so the last ten seconds sing.
    const double hz = odd ? MidiToHz(81) : MidiToHz(76);  // A5 / E5
    Mono wood = Modal({{hz, 1.0, 0.045}, {hz * 2.57, 0.3, 0.02}, {hz * 4.1, 0.12, 0.01}}, 0.2, 0.0005);
    Mono knock = NoiseHit(odd ? 71 : 72, 0.02, 2800, 1.0, 0.0002, 0.002);
    return Sum({{&wood, 1.0}, {&knock, 0.6}});
}

Mono TenToOne(int) {
    // "Hurry": three quick urgent bell strokes over a swelling low tone, done before the ticks begin.
    Mono out = Silence(1.0, R);
    Osc o1, o2;
    Svf f;
    Mono swell = GenTail(0.9, [&](double t) {
        // Rises over 0.5 s and falls over the last 0.25 s. Notes 45 and 45.1 are about 0.6 Hz
        // apart, so within 0.9 s the two saws drift slowly against each other instead of audibly
        // pulsing.
        const double env = Smooth(t / 0.5) * Smooth((0.9 - t) / 0.25);
        return f.Lp(o1.Saw(MidiToHz(45), R) + o2.Saw(MidiToHz(45.1), R), 300 + 1800 * t, 1.5, R) * env;
    });
    MixInto(out, swell, 0.0, R, 0.25);
    for (int i = 0; i < 3; ++i) {
        MixInto(out, Bell(MidiToHz(88), 0.45, 0.15), i * 0.16, R, 0.6);   // E6
        MixInto(out, Bell(MidiToHz(81), 0.45, 0.15), i * 0.16, R, 0.35);  // A5
    }
    AddReverb(out, R, 0.2, 0.5, 0.4, 0.1);
    return out;
}

Mono CountdownBeep(int) { return Beep(MidiToHz(81), 0.3, 0.14); }  // A5

Mono CountdownGo(int) {
    // An octave above the count, with a major chord under it: reads as "go".
    Mono out = Silence(0.9, R);
    MixInto(out, Beep(MidiToHz(93), 0.75, 0.4, 0.35), 0.0, R, 0.7);  // A6
    MixInto(out, Beep(MidiToHz(88), 0.75, 0.4, 0.2), 0.0, R, 0.35);  // E6
    MixInto(out, Beep(MidiToHz(85), 0.75, 0.4, 0.2), 0.0, R, 0.3);   // C#6
    MixInto(out, Bell(MidiToHz(93), 0.8, 0.35), 0.0, R, 0.3);
    return out;
}

// Built from the single-beep clips, so a change to CountdownBeep or CountdownGo also changes this
// one. The buffer runs 0.95 s past the third step, enough for the 0.9 s "go".
Mono ThreeToOne(int) {
    Mono out = Silence(3.0 * kCountStep + 0.95, R);
    for (int i = 0; i < 3; ++i) MixInto(out, CountdownBeep(0), i * kCountStep, R, 0.8);
    MixInto(out, CountdownGo(0), 3 * kCountStep, R, 1.0);
    AddReverb(out, R, 0.15, 0.4, 0.4, 0.0);
    return out;
}

Mono Whistle(int) {
    // Pea whistle: the pea chops the tone at ~30 Hz, which is what makes it trill.
    Rng rng(81);
    Phasor p;
    Svf air;
    const double len = 0.85;
    return GenTail(len, [&](double t) {
        // One 31 Hz wave moves both pitch and loudness: the pitch swings 3.5% either way, about 96
        // Hz, and the level between 0.6 and 1.0. The breath noise is filtered at the same moving
        // pitch, so it blends with the tone.
        const double trill = std::sin(kTwoPi * 31.0 * t);
        const double hz = 2750.0 * (1.0 + 0.035 * trill) * (1.0 + 0.02 * Smooth(t / 0.05));
        const double ph = p.Step(hz, R);
        const double tone = std::sin(kTwoPi * ph) + 0.15 * std::sin(2 * kTwoPi * ph);
        const double env = Adsr(t, 0.02, 0.1, 0.85, 0.12, len - 0.13) * (0.8 + 0.2 * trill);
        return (tone + 0.35 * air.Bp(rng.Noise(), hz, 4.0, R)) * env;
    });
}

// ---- crowd ----------------------------------------------------------------------------------------
Mono CrowdOohs(int variant) {
    // A room of people reacting at once: formant voices with their own pitch, onset and fall.
    Rng rng(900 + variant);
    // Variant 2 gets a longer clip and leans from "o" towards "a"; variant 3 is the falling
    // "ah-oh"; other values give the "u" to "o" reaction.
    const double len = variant == 2 ? 2.2 : 1.9;
    Mono out = Silence(len, R);
    const int voices = 22;
    for (int v = 0; v < voices; ++v) {
        const bool male = v % 2 == 0;
        const double base = male ? rng.Range(100, 150) : rng.Range(190, 270);
        const double onset = rng.Range(0.0, 0.14);
        // Even the latest starter, at 0.14 s, ends at least 0.1 s before the clip does, so no
        // voice is cut off. The shortest possible voice is 1.31 s.
        const double dur = len - onset - rng.Range(0.1, 0.45);
        const double rise = rng.Range(0.5, 1.5), fall = rng.Range(3.0, 5.5);
        const double vibHz = rng.Range(4.5, 6.0), scale = male ? 0.88 : 1.05;
        VoiceShape shape;
        // Captures by value, so the shape holds its own copy of this voice's random settings.
        shape.pitchHz = [=](double t) {
            const double x = t / dur;
            // Pitch offset in semitones. For variant 3 with fall 4.0 the voice climbs to +4 and
            // then drops 8, ending at -4, or about 0.79 of its base pitch. The other variants rise
            // by at most 1.5 before falling.
            double semis = variant == 3 ? 4.0 * Smooth(x / 0.15) - (fall + 4.0) * Smooth((x - 0.2) / 0.8)  // "ah-oh"
                                        : rise * Smooth(x / 0.25) - fall * Smooth((x - 0.25) / 0.75);      // "oooh"
            return base * std::pow(2.0, semis / 12.0) * (1.0 + 0.008 * std::sin(kTwoPi * vibHz * t));
        };
        shape.amplitude = [=](double t) { return Smooth(t / 0.12) * Smooth((dur - t) / (dur * 0.6)); };
        shape.formants = [=](double t) {
            const double x = t / dur;
            if (variant == 3)
                return Mix(VowelFormants(Vowel::A, scale), VowelFormants(Vowel::O, scale), Smooth((x - 0.15) / 0.3));
            if (variant == 2)
                return Mix(VowelFormants(Vowel::O, scale), VowelFormants(Vowel::A, scale), 0.3 * Smooth(x));
            return Mix(VowelFormants(Vowel::U, scale), VowelFormants(Vowel::O, scale), Smooth(x / 0.5));
        };
        shape.brightness = 1.3;
        shape.breath = 0.25;
        shape.maxHarmonicHz = 4000;
        Mono voice = RenderVoice(shape, dur, R, rng);
        MixInto(out, voice, onset, R, rng.Range(0.5, 1.0));
    }
    AddReverb(out, R, 0.35, 0.7, 0.45, 0.5);
    return out;
}

Mono CrowdApplause(int variant) {
    // Clappers at their own tempo and hand tone, swelling in and thinning out, with a few cheers.
    Rng rng(950 + variant);
    const double len = 3.0 + 0.3 * variant;
    Mono out = Silence(len, R);
    const int clappers = 34;
    for (int c = 0; c < clappers; ++c) {
        // Tone, tempo and sharpness are drawn once per clapper, so each keeps one recognisable
        // pair of hands; only the timing and decay of single claps vary.
        const double hz = rng.Range(900, 2600), rate = rng.Range(3.8, 6.2), q = rng.Range(1.0, 2.2);
        const double start = rng.Range(0.0, 0.35), stop = len - rng.Range(0.3, 1.4), amp = rng.Range(0.4, 1.0);
        // The 15% jitter applies to each gap, so clappers who start close together drift apart and
        // never lock into a beat.
        for (double at = start; at < stop; at += (1.0 / rate) * rng.Range(0.85, 1.15)) {
            const double fade = Smooth((at - start) / 0.3) * Smooth((stop - at) / 0.8);
            Mono clap = NoiseHit(rng.Next(), 0.05, hz, q, 0.0004, rng.Range(0.005, 0.011));
            MixInto(out, clap, at, R, amp * fade);
            // A quieter copy 2 to 5 ms later thickens the clap, as two palms do not meet in a
            // single instant.
            MixInto(out, clap, at + rng.Range(0.002, 0.005), R, 0.4 * amp * fade);
        }
    }
    // The variant also adds cheers: variant 1 gives five, variant 2 six.
    const int cheers = 4 + variant;
    for (int v = 0; v < cheers; ++v) {
        const bool male = v % 2 == 0;
        const double base = male ? rng.Range(150, 210) : rng.Range(300, 420);
        const double onset = rng.Range(0.1, 0.9), dur = rng.Range(0.6, 1.1), scale = male ? 0.9 : 1.1;
        VoiceShape shape;
        // The pitch leaps 5 semitones in the first 40% of the cheer and drops 3 in the second
        // half, ending 2 above where it began: 200 Hz goes to about 267 and settles near 224.
        shape.pitchHz = [=](double t) {
            return base *
                   std::pow(2.0, (5.0 * Smooth(t / (dur * 0.4)) - 3.0 * Smooth((t - dur * 0.5) / (dur * 0.5))) / 12.0);
        };
        shape.amplitude = [=](double t) { return Smooth(t / 0.06) * Smooth((dur - t) / (dur * 0.5)); };
        shape.formants = [=](double t) {
            return Mix(VowelFormants(Vowel::U, scale), VowelFormants(variant == 1 ? Vowel::E : Vowel::O, scale),
                       Smooth(t / (dur * 0.4)));
        };
        shape.brightness = 1.1;
        shape.breath = 0.3;
        shape.maxHarmonicHz = 5000;
        MixInto(out, RenderVoice(shape, dur, R, rng), onset, R, 0.25);
    }
    AddReverb(out, R, 0.3, 0.75, 0.4, 0.5);
    return out;
}

// ---- weapons and bodies ---------------------------------------------------------------------------
struct ShotTone {
    // The fields are filled by position in the tables below, so their order must not change
    // without editing those lists. In RifleShot, for instance, the first 1.3 is the crack level
    // and the second the length in seconds.
    uint64_t seed;
    double thumpHz, bodyTau, crack, echoDelay, echoWet, reverbWet, length, bodyCut;
};

static Mono Shot(const ShotTone& s) {
    Rng rng(s.seed);
    Svf crackF, bodyF;
    Mono out = GenTail(s.length, [&](double t) {
        // Two noise layers share one generator and draw in a fixed order: a bright crack gone
        // within milliseconds, and a body whose low-pass falls from bodyCut towards 350 Hz.
        // Swapping the two statements changes every shot's sound.
        const double crack = crackF.Hp(rng.Noise(), 1200, 0.7, R) * Perc(t, 0.0002, 0.006) * s.crack;
        const double body =
            bodyF.Lp(rng.Noise(), ExpSweep(s.bodyCut, 350, t / 0.2), 0.8, R) * Perc(t, 0.0008, s.bodyTau);
        return crack + body;
    });
    MixInto(out, Thump(s.thumpHz, 45, 0.09, 0.06, 0.4), 0.0, R, 0.9);
    // Clipping comes after the thump so the layers fuse into one hit, and before echo and reverb
    // so the reflections are not distorted along with it.
    Saturate(out, 1.6);
    AddEcho(out, R, s.echoDelay, 0.3, s.echoWet, 0.1);
    AddReverb(out, R, s.reverbWet, 0.75, 0.4, 0.5);
    return out;
}

Mono GuardGun(int v) {
    const ShotTone tones[] = {{201, 160, 0.05, 1.0, 0.11, 0.3, 0.3, 0.9, 7000},
                              {202, 145, 0.06, 0.9, 0.13, 0.28, 0.32, 0.9, 6000},
                              {203, 175, 0.045, 1.1, 0.1, 0.32, 0.28, 0.9, 7500}};
    // Maps variants 1, 2 and 3 to entries 0, 1 and 2, and larger values wrap round. v must not be
    // below -2, since a negative remainder would index before the table.
    return Shot(tones[(v + 2) % 3]);
}

Mono RifleShot(int) { return Shot({211, 130, 0.07, 1.3, 0.17, 0.35, 0.35, 1.3, 8000}); }
Mono PistolShot(int) { return Shot({212, 220, 0.03, 0.9, 0.08, 0.15, 0.18, 0.5, 6500}); }

Mono MeleeSwing(int) { return Whoosh(221, 0.35, 500, 2400, 800, 0.4, 2.0); }

Mono MeleeHit(int) {
    Mono thud = Thump(130, 55, 0.06, 0.06, 0.3);
    Mono smack = NoiseHit(222, 0.1, 1300, 0.8, 0.0003, 0.012);
    Rng rng(223);
    OnePole lp;
    Mono body = GenTail(0.1, [&](double t) { return lp.Lp(rng.Noise(), 2200, R) * Perc(t, 0.0005, 0.02); });
    // The layers are summed first and clipped together, so thud, smack and body squash each other
    // into one blow.
    Mono out = Sum({{&thud, 1.0}, {&smack, 0.9}, {&body, 1.2}});
    Saturate(out, 1.5);
    return out;
}

Mono ThrowWhoosh(int) {
    Mono out = Whoosh(231, 0.55, 350, 1800, 600, 0.45, 2.5);
    // A spinning object also whistles and flutters past.
    Phasor p;
    // Pitch falls across the whole clip while loudness peaks at 45% of it, the same point as the
    // whoosh, so the two layers pass together. The 14 Hz term moves the level between 0.2 and 1.0.
    Mono spin = GenTail(0.55, [&](double t) {
        const double x = t / 0.55;
        return std::sin(kTwoPi * p.Step(ExpSweep(950, 600, x), R)) * Smooth(x / 0.45) * Smooth((1 - x) / 0.55) *
               (0.6 + 0.4 * std::sin(kTwoPi * 14 * t));
    });
    MixInto(out, spin, 0.0, R, 0.12);
    return out;
}

Mono BulletImpact(int) {
    Mono out = NoiseHit(241, 0.12, 1600, 0.9, 0.0003, 0.015);
    MixInto(out, Thump(220, 80, 0.04, 0.03, 0.15), 0.0, R, 0.7);
    Rng rng(242);
    // Six small chips land 20 to 140 ms after the hit, at no more than 0.3 of its gain.
    for (int i = 0; i < 6; ++i)
        MixInto(out, NoiseHit(rng.Next(), 0.02, rng.Range(1500, 4000), 1.5, 0.0002, 0.002), rng.Range(0.02, 0.14), R,
                rng.Range(0.1, 0.3));
    Saturate(out, 1.3);
    AddReverb(out, R, 0.1, 0.4, 0.5, 0.1);
    return out;
}

Mono ShieldHit(int) {
    // Energy shield: an FM ping whose index falls, over a soft thump.
    Phasor c, m;
    Mono ping = GenTail(0.55, [&](double t) {
        // The modulation depth sets the brightness: 5 at the start, about 1.8 after 50 ms and 0.25
        // after 150 ms, so the ping begins clangorous and ends as a near-pure tone.
        const double index = 5.0 * std::exp(-t / 0.05);
        const double hz = 880.0 * (1.0 - 0.05 * Smooth(t / 0.3));
        // The modulator follows the carrier at 1.41 times its pitch. Since that is not a whole
        // ratio, the side tones are inharmonic and sound metallic, and tying it to hz keeps that
        // colour while the pitch sags by 5%.
        const double mod = std::sin(kTwoPi * m.Step(hz * 1.41, R));
        return std::sin(kTwoPi * c.Step(hz, R) + index * mod) * Perc(t, 0.001, 0.13);
    });
    Mono out = Sum({{&ping, 0.8}});
    MixInto(out, Thump(180, 70, 0.05, 0.04, 0.2), 0.0, R, 0.5);
    MixInto(out, NoiseHit(251, 0.05, 5000, 1.0, 0.0002, 0.005), 0.0, R, 0.4);
    AddReverb(out, R, 0.2, 0.5, 0.3, 0.2);
    return out;
}

Mono BodyFall(int) {
    Mono out = Silence(0.8, R);
    Rng rng(261);
    // Shares rng by reference, so the second impact continues the noise stream and does not repeat
    // the first. The filter is fresh for each impact.
    auto impact = [&](double at, double gain) {
        MixInto(out, Thump(95, 45, 0.08, 0.08, 0.35), at, R, gain);
        OnePole lp;
        Mono dull = GenTail(0.12, [&](double t) { return lp.Lp(rng.Noise(), 900, R) * Perc(t, 0.001, 0.03); });
        MixInto(out, dull, at, R, gain * 1.5);
    };
    impact(0.0, 1.0);
    impact(0.15, 0.45);
    MixInto(out, NoiseHit(262, 0.25, 2200, 0.8, 0.01, 0.06), 0.01, R, 0.15);  // clothes
    Saturate(out, 1.3);
    AddReverb(out, R, 0.12, 0.4, 0.5, 0.2);
    return out;
}

Mono Footstep(int v) {
    // The variant seeds the generator, giving each footstep its own noise, thump pitch and scuff
    // timing from the same recipe.
    Rng rng(270 + v);
    OnePole lp;
    Mono heel =
        GenTail(0.08, [&](double t) { return lp.Lp(rng.Noise(), rng.Range(600, 800), R) * Perc(t, 0.001, 0.015); });
    Mono out = Sum({{&heel, 2.0}});
    MixInto(out, Thump(rng.Range(85, 105), 60, 0.03, 0.02, 0.1), 0.0, R, 0.5);
    MixInto(out, NoiseHit(rng.Next(), 0.05, rng.Range(2000, 3000), 1.0, 0.002, 0.012), rng.Range(0.025, 0.04), R, 0.2);
    // The layers end at different times, so this pads with silence to give every variant the same
    // 0.18 s length.
    out.resize(Samples(0.18), 0.0f);
    return out;
}

Mono Jump(int) {
    Phasor p;
    Mono out = GenTail(0.3, [&](double t) {
        // Hold plus release comes to 0.29 s, just inside the 0.3 s buffer, while the pitch rise is
        // already done at 0.16 s.
        return (0.7 * std::sin(kTwoPi * p.Step(ExpSweep(280, 760, t / 0.16), R))) *
               Adsr(t, 0.005, 0.08, 0.5, 0.14, 0.15);
    });
    MixInto(out, Whoosh(281, 0.22, 600, 2500, 1500, 0.3, 1.5), 0.0, R, 0.4);
    return out;
}

Mono Land(int) {
    Rng rng(291);
    OnePole lp;
    Mono out = GenTail(0.12, [&](double t) { return lp.Lp(rng.Noise(), 1000, R) * Perc(t, 0.001, 0.025); });
    // Lifts only the filtered noise; done after the mix, it would raise the thump too.
    Scale(out, 1.8);
    MixInto(out, Thump(110, 50, 0.05, 0.05, 0.25), 0.0, R, 0.8);
    return out;
}

Mono CoinPickup(int) {
    // The classic two-note pickup: B5 then a ringing E6, with a pulse wave's bite softened.
    Osc o;
    Svf f;
    Mono out = GenTail(0.45, [&](double t) {
        // One oscillator plays both notes, so its phase carries across the change at 65 ms. The
        // envelope restarts there: the first note is held flat, the second rings out. The bell
        // below enters at the same moment, an octave above the second note.
        const double hz = t < 0.065 ? MidiToHz(83) : MidiToHz(88);
        const double env = t < 0.065 ? Smooth(t / 0.003) : Perc(t - 0.065, 0.001, 0.11);
        return f.Lp(o.Square(hz, R, 0.3), 5000, 0.7, R) * env;
    });
    MixInto(out, Bell(MidiToHz(100), 0.3, 0.08), 0.065, R, 0.2);
    return out;
}

Mono BuffActivate(int) {
    Mono out = Silence(1.0, R);
    const double notes[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i) {
        Osc o;
        Svf f;
        const double hz = MidiToHz(notes[i]);
        Mono n =
            GenTail(0.25, [&](double t) { return f.Lp(o.Square(hz, R, 0.4), 3500, 1.0, R) * Perc(t, 0.003, 0.06); });
        MixInto(out, n, i * 0.055, R, 0.35);
    }
    Osc s1, s2;
    Svf f;
    Mono sweep = GenTail(0.7, [&](double t) {
        // The two saws differ by 0.12 semitone, about 1.8 Hz at this pitch, for a slow shimmer.
        // The resonant filter opens from 300 to 6000 Hz over 0.5 s, which carries the sense of
        // powering up.
        return f.Lp(s1.Saw(MidiToHz(60), R) + s2.Saw(MidiToHz(60.12), R), ExpSweep(300, 6000, t / 0.5), 3.0, R) *
               Smooth(t / 0.05) * Smooth((0.7 - t) / 0.35);
    });
    MixInto(out, sweep, 0.0, R, 0.2);
    Scatter(out, 301, 12, 0.2, 0.5, 5000, 9000, 0.1, 0.01, 0.03);
    AddReverb(out, R, 0.3, 0.6, 0.3, 0.4);
    return out;
}

Mono Reborn(int) {
    // A slow bright swell: a rising chord and a glittering run.
    Mono out = Silence(1.6, R);
    const double chord[] = {60, 64, 67, 72};
    for (double n : chord) {
        Osc a, b;
        Svf f;
        const double hz = MidiToHz(n);
        // Half a second of fade at each end makes the chord bloom instead of strike. The bell run
        // spans 0.35 to 0.71 s, the stretch where the pad reaches and holds full level.
        Mono pad = GenTail(1.3, [&](double t) {
            return f.Lp(a.Saw(hz, R) + b.Saw(hz * 1.006, R), 600 + 2500 * Smooth(t / 0.8), 0.8, R) * Smooth(t / 0.5) *
                   Smooth((1.3 - t) / 0.5);
        });
        MixInto(out, pad, 0.0, R, 0.1);
    }
    const double run[] = {79, 84, 88, 91, 96};
    for (int i = 0; i < 5; ++i) MixInto(out, Bell(MidiToHz(run[i]), 0.6, 0.3), 0.35 + i * 0.09, R, 0.35);
    AddReverb(out, R, 0.35, 0.8, 0.3, 0.5);
    return out;
}

Mono LaserLock(int) {
    Mono out = Silence(0.45, R);
    Phasor p;
    Mono rise = GenTail(0.2, [&](double t) {
        return std::sin(kTwoPi * p.Step(ExpSweep(900, 2200, t / 0.2), R)) * Smooth(t / 0.02) * Smooth((0.2 - t) / 0.04);
    });
    MixInto(out, rise, 0.0, R, 0.4);
    // The beeps start as the sweep ends, on the 2200 Hz it has just reached, so they sound like
    // the sweep locking on.
    MixInto(out, Beep(2200, 0.07, 0.04, 0.1), 0.2, R, 0.6);
    MixInto(out, Beep(2200, 0.07, 0.04, 0.1), 0.32, R, 0.6);
    return out;
}

// ---- mini-games -----------------------------------------------------------------------------------
Mono GreenLight(int) {
    // The doll's children's chant: a sung "la la" tune in the nursery-taunt shape (sol sol mi la sol mi),
    // pitched low so it still sounds like a child's voice when the game speeds it up two or three times.
    struct Note {
        double beat, len, midi;
        Vowel vowel;
    };
    // Beats scale with the clip length, but the glide, joint and fade times below are in plain
    // seconds. Shortening the clip a lot would make them eat into the half-beat notes.
    const double beat = kGreenLightSeconds / 9.0;  // nine beats fill the clip
    const Note tune[] = {
        {0.0, 0.5, 62, Vowel::A}, {0.5, 0.5, 62, Vowel::A}, {1.0, 1.0, 59, Vowel::I},  // D D B
        {2.0, 0.5, 64, Vowel::A}, {2.5, 0.5, 62, Vowel::O}, {3.0, 1.0, 59, Vowel::E},  // E D B
        {4.0, 0.5, 57, Vowel::A}, {4.5, 0.5, 59, Vowel::I}, {5.0, 0.5, 62, Vowel::A},  // A B D
        {5.5, 0.5, 64, Vowel::O}, {6.0, 0.5, 62, Vowel::A}, {6.5, 0.5, 59, Vowel::E},  // E D B
        {7.0, 1.6, 55, Vowel::A},                                                      // G (held)
    };
    const int count = static_cast<int>(sizeof(tune) / sizeof(tune[0]));
    // Returns the last note whose start has passed: beat 2.7 gives index 4, the note at 2.5. The
    // table must stay sorted by beat. Times past the end stay on the last note.
    auto noteAt = [&](double t) {
        int i = 0;
        while (i + 1 < count && t >= tune[i + 1].beat * beat) ++i;
        return i;
    };
    // The last note ends at beat 8.6, which leaves 0.4 beat of rest before the clip finishes.
    const double end = (tune[count - 1].beat + tune[count - 1].len) * beat;
    VoiceShape shape;
    // These shape functions capture locals by reference, so shape must not leave this function.
    // They depend on t alone, which lets the whistle below call them again and get the same tune.
    shape.pitchHz = [&](double t) {
        const int i = noteAt(t);
        const double since = t - tune[i].beat * beat;
        // Each note slides from the one before over 50 ms. The first has no predecessor and uses
        // its own pitch, so it starts in tune.
        const double prev = i > 0 ? tune[i - 1].midi : tune[i].midi;
        const double glide = Smooth(since / 0.05);
        const double vib = 0.25 * std::sin(kTwoPi * 5.6 * t) * Smooth((since - 0.12) / 0.2);
        return MidiToHz(Lerp(prev, tune[i].midi, glide) + vib);
    };
    // Each syllable ("la") is marked by a short dip and a closed "u"-like vowel centred on the note change,
    // symmetric around it so nothing steps.
    auto joint = [&](double t) {
        double w = 0.0;
        // Reaches 1 on a note change and fades to 0 within 40 ms on either side. Taking the
        // maximum keeps the value at 1 or less even if two changes were close. The loop starts at
        // 1 so the opening note has no dip.
        for (int j = 1; j < count; ++j) w = std::fmax(w, 1.0 - Smooth(std::fabs(t - tune[j].beat * beat) / 0.04));
        return w;
    };
    shape.amplitude = [&](double t) {
        const int i = noteAt(t);
        const double since = t - tune[i].beat * beat;
        // Truncation counts 2.5 as beat 2, so both halves of an even beat get the accent, a brief
        // lift from 0.85 towards 1.0.
        const bool strong = static_cast<int>(tune[i].beat) % 2 == 0;
        const double accent =
            0.85 + (strong ? 0.15 * Smooth(since / 0.04) * (1.0 - Smooth((since - 0.04) / 0.25)) : 0.0);
        return (1.0 - 0.5 * joint(t)) * accent * Smooth(t / 0.03) * Smooth((end - t) / 0.35);
    };
    shape.formants = [&](double t) {
        const Formants vowel = VowelFormants(tune[noteAt(t)].vowel, 1.15);
        return Mix(vowel, VowelFormants(Vowel::U, 1.15), joint(t));
    };
    shape.brightness = 1.1;
    shape.breath = 0.04;
    shape.maxHarmonicHz = 7000;
    Rng rng(401);
    Mono voice = RenderVoice(shape, kGreenLightSeconds, R, rng);
    // A soft whistle an octave up doubles the tune so it stays readable over the round's noise.
    Mono out = voice;
    Phasor wp;
    // Plain Gen is enough here, because shape.amplitude already fades to zero at the end of the
    // tune.
    Mono whistle = Gen(kGreenLightSeconds, [&](double t) {
        const double hz = shape.pitchHz(t) * 2.0;
        return std::sin(kTwoPi * wp.Step(hz, R)) * shape.amplitude(t);
    });
    MixInto(out, whistle, 0.0, R, 0.08);
    AddReverb(out, R, 0.18, 0.5, 0.4, 0.0);
    // Played up to three times faster, so nothing above ~7 kHz may be left to fold back as aliasing.
    Biquad lp1, lp2;
    // Two filters in series cut twice as steeply as one. They run after the reverb so its tail is
    // limited too. At triple speed 6500 Hz plays at 19.5 kHz.
    lp1.LowPass(6500, 0.707, R);
    lp2.LowPass(6500, 0.707, R);
    for (float& v : out) v = static_cast<float>(lp2.Run(lp1.Run(v)));
    return out;
}

Mono RedLight(int) {
    // A fast rising scan chirp into a hard two-tone alarm beep.
    Mono out = Silence(kRedLightSeconds, R);
    Phasor p;
    Mono scan = GenTail(0.12, [&](double t) {
        return std::sin(kTwoPi * p.Step(ExpSweep(600, 2400, t / 0.12), R)) * Smooth(t / 0.01) *
               Smooth((0.12 - t) / 0.02);
    });
    MixInto(out, scan, 0.0, R, 0.45);
    Osc a, b;
    Svf f;
    Mono alarm = GenTail(0.36, [&](double t) {
        const double hz = t < 0.17 ? 1760.0 : 1318.5;  // A6 then E6
        const double s = 0.6 * a.Square(hz, R) + 0.4 * std::sin(kTwoPi * b.ph.Step(hz * 2, R));
        // Closes over the 8 ms before the pitch change and reopens over the 8 ms after it, so the
        // jump from one tone to the other happens in silence and does not click.
        const double gate = Smooth(t / 0.004) * (t < 0.17 ? Smooth((0.17 - t) / 0.008) : Smooth((t - 0.17) / 0.008));
        return f.Lp(s, 6000, 0.7, R) * gate * Adsr(t, 0.002, 0.2, 0.8, 0.06, 0.3);
    });
    MixInto(out, alarm, 0.12, R, 0.6);
    // Pins the clip to exactly kRedLightSeconds, whatever the layers add up to. Anything longer is
    // cut without a fade, so new layers should end before that.
    out.resize(Samples(kRedLightSeconds));
    return out;
}

Mono TileSafe(int) {
    // A tile lights up safe: a bright marimba pair (a rising fifth) with a glint on top.
    Mono out = Silence(0.45, R);
    MixInto(out, Marimba(MidiToHz(81), 0.3, 0.12), 0.0, R, 0.7);
    MixInto(out, Marimba(MidiToHz(88), 0.4, 0.16), 0.045, R, 0.8);
    MixInto(out, Bell(MidiToHz(100), 0.25, 0.05), 0.045, R, 0.15);
    AddReverb(out, R, 0.15, 0.35, 0.4, 0.1);
    return out;
}

Mono TileWrong(int) {
    // A tile lights up wrong: a short low buzzer, two detuned pulses through a closing filter.
    Osc a, b;
    Svf f;
    return GenTail(0.3, [&](double t) {
        // The pitch sags 6%, from 98 to about 92 Hz, while the filter closes over the same 0.25 s;
        // both falls together signal "wrong".
        const double hz = 98.0 * (1.0 - 0.06 * Smooth(t / 0.25));
        const double s = 0.55 * a.Square(hz, R, 0.35) + 0.45 * b.Square(hz * 1.012, R, 0.5);
        return f.Lp(s, ExpSweep(2600, 700, t / 0.25), 1.2, R) * Adsr(t, 0.004, 0.05, 0.8, 0.06, 0.2);
    });
}

Mono TileArm(int) {
    // A wrong tile turns deadly: an electric zap (a falling saw under crackling noise) and a metal snap.
    Mono out = Silence(0.5, R);
    Osc o;
    Svf f;
    Mono zap = GenTail(0.32, [&](double t) {
        const double hz = ExpSweep(1400, 160, t / 0.3);
        // Multiplying 57 Hz by 13 Hz gives an uneven flutter between 0.2 and 1.0 with parts at 44
        // and 70 Hz, rougher than a single tremolo. The band-pass below tracks twice the falling
        // pitch, so the zap keeps its edge all the way down.
        const double crackle = 0.6 + 0.4 * std::sin(kTwoPi * 57.0 * t) * std::sin(kTwoPi * 13.0 * t);
        return f.Bp(o.Saw(hz, R), hz * 2.0, 1.5, R) * crackle * Perc(t, 0.002, 0.11);
    });
    MixInto(out, zap, 0.0, R, 0.7);
    MixInto(out, NoiseHit(611, 0.25, 4200, 0.9, 0.0005, 0.05), 0.0, R, 0.5);
    Scatter(out, 612, 14, 0.0, 0.22, 2500, 7000, 0.25, 0.004, 0.012);
    MixInto(out, Modal({{620, 1.0, 0.06}, {1710, 0.5, 0.04}, {2930, 0.3, 0.02}}, 0.2, 0.0005), 0.01, R, 0.35);
    AddReverb(out, R, 0.15, 0.4, 0.3, 0.1);
    return out;
}

Mono GlassWindow(int) {
    Mono out = Silence(2.0, R);
    Rng rng(501);
    Svf hp;
    Mono crash = GenTail(0.6, [&](double t) { return hp.Hp(rng.Noise(), 2500, 0.7, R) * Perc(t, 0.0005, 0.06); });
    MixInto(out, crash, 0.0, R, 0.8);
    MixInto(out, Thump(140, 60, 0.05, 0.05, 0.25), 0.0, R, 0.5);
    // About half of the 70 shards sound in the first 0.3 s; the second, sparser scatter begins at
    // 0.25 s and carries the tail.
    Scatter(out, 502, 70, 0.003, 1.2, 2500, 8000, 0.35, 0.02, 0.1);
    Scatter(out, 503, 20, 0.25, 1.4, 3000, 7000, 0.15, 0.01, 0.05);  // pieces landing
    AddReverb(out, R, 0.25, 0.6, 0.3, 0.3);
    return out;
}

Mono GlassStep(int) {
    Mono out = Silence(0.5, R);
    Rng rng(511);
    OnePole lp;
    Mono thud = GenTail(0.08, [&](double t) { return lp.Lp(rng.Noise(), 700, R) * Perc(t, 0.001, 0.015); });
    MixInto(out, thud, 0.0, R, 1.5);
    MixInto(out, Modal({{1830, 1.0, 0.12}, {2950, 0.6, 0.09}, {4310, 0.4, 0.06}, {6120, 0.2, 0.04}}, 0.5, 0.0008), 0.0,
            R, 0.35);
    AddReverb(out, R, 0.15, 0.4, 0.3, 0.15);
    return out;
}

Mono NeedleScratch(int) {
    // Scraping sugar: a hissy bed broken into grains by stick-slip, folded into a seamless loop.
    const double loop = 1.0, overlap = 0.1;
    Rng rng(521);
    Svf bed;
    // Uses Gen, not GenTail: an end fade would be folded into the start of the loop and heard as a
    // dip on each repeat.
    Mono m = Gen(loop + overlap,
                 [&](double t) { return bed.Bp(rng.Noise(), 3800, 1.8, R) * (0.35 + 0.1 * std::sin(kTwoPi * 3 * t)); });
    for (double at = 0.0; at < loop + overlap - 0.03; at += rng.Range(0.012, 0.035))
        MixInto(m, NoiseHit(rng.Next(), 0.02, rng.Range(2500, 5500), 2.0, 0.0003, rng.Range(0.001, 0.003)), at, R,
                rng.Range(0.3, 1.0));
    // Restores the exact length, so FoldLoop sees a surplus of 0.1 s and no more.
    m.resize(Samples(loop + overlap));
    Svf soft;
    // The filter runs before the fold. Its start-up then sits where the fold weights the opening
    // near zero; filtering the finished loop would put a step at the seam.
    for (float& v : m) v = static_cast<float>(soft.Lp(v, 7500, 0.707, R));
    return FoldLoop(m, loop, R);
}

Mono NeedleCrack(int) {
    Mono out = Silence(0.35, R);
    Rng rng(531);
    for (int i = 0; i < 4; ++i)
        MixInto(out, NoiseHit(rng.Next(), 0.03, rng.Range(2500, 6000), 0.8, 0.0002, rng.Range(0.0015, 0.004)),
                rng.Range(0.0, 0.06), R, rng.Range(0.5, 1.0));
    MixInto(out, Modal({{3200, 1.0, 0.03}, {4750, 0.6, 0.02}}, 0.2, 0.0003), 0.0, R, 0.3);
    return out;
}

Mono CandyBreak(int) {
    Mono out = Silence(1.0, R);
    MixInto(out, NoiseHit(541, 0.2, 1800, 0.6, 0.0003, 0.02), 0.0, R, 1.0);
    MixInto(out, NoiseHit(542, 0.2, 850, 1.2, 0.0005, 0.03), 0.002, R, 0.7);
    Rng rng(543);
    for (int i = 0; i < 26; ++i) {
        // The exponent bunches crumbs near the break: a draw of 0.5 lands at about 0.2 s. The
        // latest possible is 0.63 s, so the gain factor 1 - at stays positive.
        const double at = 0.03 + 0.6 * std::pow(rng.Uniform(), 1.8);
        MixInto(out, NoiseHit(rng.Next(), 0.03, rng.Range(2000, 6000), 1.2, 0.0002, rng.Range(0.001, 0.004)), at, R,
                rng.Range(0.15, 0.5) * (1.0 - at));
    }
    Scatter(out, 544, 10, 0.02, 0.5, 3000, 6000, 0.1, 0.01, 0.03);
    AddReverb(out, R, 0.1, 0.4, 0.4, 0.1);
    return out;
}

Mono CandyCut(int) {
    Phasor p;
    Mono pop = GenTail(0.2, [&](double t) {
        return std::sin(kTwoPi * p.Step(ExpSweep(650, 320, t / 0.06), R)) * Perc(t, 0.001, 0.035);
    });
    MixInto(pop, NoiseHit(551, 0.03, 3500, 1.0, 0.0002, 0.003), 0.0, R, 0.7);
    return pop;
}

static Mono MarbleClick(uint64_t seed, double pitch) {
    Rng rng(seed);
    // pitch scales all three partials together, so the click keeps its glassy character at any
    // size of marble. The noise tick stays at 6000 Hz.
    Mono m = Modal({{3300 * pitch, 1.0, 0.012}, {5900 * pitch, 0.5, 0.008}, {8300 * pitch, 0.25, 0.005}}, 0.12, 0.0002);
    MixInto(m, NoiseHit(rng.Next(), 0.01, 6000, 1.0, 0.0001, 0.0008), 0.0, R, 0.8);
    return m;
}

Mono MarbleLaunch(int) {
    Mono out = NoiseHit(561, 0.05, 2500, 1.0, 0.0002, 0.004);
    MixInto(out, Whoosh(562, 0.22, 600, 2200, 900, 0.3, 2.0), 0.01, R, 0.5);
    MixInto(out, Thump(200, 90, 0.03, 0.02, 0.1), 0.0, R, 0.4);
    return out;
}

Mono MarbleHit(int) {
    Mono out = MarbleClick(571, 1.0);
    // A second click, 7% higher and 0.4 ms later, is too close to hear as separate but makes the
    // impact sound like two marbles.
    MixInto(out, MarbleClick(572, 1.07), 0.0004, R, 0.6);
    out.resize(Samples(0.25), 0.0f);
    return out;
}

Mono MarbleRoll(int) {
    // Rolling on a hard board: a low rumble plus a fine grit of tiny contacts, seamless as a loop.
    const double loop = 1.5, overlap = 0.15;
    Rng rng(581);
    OnePole lp1, lp2;
    Mono m = Gen(loop + overlap, [&](double t) {
        // Two passes at 350 Hz leave little of the noise but the rumble, and the factor of 3
        // brings its level back up. The 7.3 Hz sway does not fit the 1.5 s loop a whole number of
        // times, so the crossfade has to hide the difference.
        return lp2.Lp(lp1.Lp(rng.Noise(), 350, R), 350, R) * 3.0 * (0.8 + 0.2 * std::sin(kTwoPi * 7.3 * t));
    });
    for (double at = 0.0; at < loop + overlap - 0.02; at += rng.Range(0.02, 0.05))
        MixInto(m, NoiseHit(rng.Next(), 0.015, rng.Range(1200, 2400), 2.0, 0.0003, 0.002), at, R, rng.Range(0.05, 0.2));
    m.resize(Samples(loop + overlap));
    return FoldLoop(m, loop, R);
}

Mono MarbleHole(int) {
    Mono out = Silence(0.7, R);
    double at = 0.0, gap = 0.13, gain = 1.0;
    for (int i = 0; i < 5; ++i) {
        // A marble settling: clicks at 0, 0.13, 0.21, 0.27 and 0.31 s, each at 0.6 of the previous
        // level and slightly lower in pitch.
        MixInto(out, MarbleClick(590 + i, 1.0 - 0.03 * i), at, R, gain);
        at += gap;
        gap *= 0.65;
        gain *= 0.6;
    }
    MixInto(out, Modal({{440, 1.0, 0.08}, {1020, 0.4, 0.04}}, 0.4, 0.002), 0.0, R, 0.5);  // hollow cup
    AddReverb(out, R, 0.12, 0.3, 0.4, 0.1);
    return out;
}

static Mono Creak(uint64_t seed, double seconds, double loHz, double hiHz, double res) {
    // Stick-slip: a jittery pulse train (its rate rising and falling) ringing a resonant band.
    // The pulses are rounded off first: the wood sings at its resonances, not as a row of clicks.
    Rng rng(seed);
    Svf r1, r2, r3, out;
    OnePole soften;
    double next = 0.0;
    return GenTail(seconds, [&](double t) {
        const double x = t / seconds;
        double pulse = 0.0;
        // Emits a one-sample pulse whenever its time has come, starting at t = 0; between pulses
        // the input is zero and only the filters ring.
        if (t >= next) {
            pulse = rng.Range(0.6, 1.0);
            // The rate starts at loHz, peaks at hiHz midway and returns. For RopeCreak the middle
            // gap is about 9 ms, with 15% jitter. loHz must be above zero, as the next line
            // divides by the rate.
            const double rate = loHz + (hiHz - loHz) * std::sin(kPi * x);
            next = t + (1.0 / rate) * rng.Range(0.85, 1.15);
        }
        const double p = soften.Lp(pulse, 2500, R);
        const double s = r1.Bp(p, res, 9.0, R) + 0.6 * r2.Bp(p, res * 2.1, 7.0, R) + 0.3 * r3.Bp(p, res * 3.3, 6.0, R);
        return out.Lp(s, 4500, 0.707, R) * Smooth(x / 0.1) * Smooth((1 - x) / 0.25);
    });
}

Mono RopeCreak(int) {
    Mono out = Creak(601, 0.9, 35, 110, 650);
    AddReverb(out, R, 0.15, 0.4, 0.4, 0.15);
    return out;
}

Mono RopePull(int) {
    Mono out = Silence(0.75, R);
    MixInto(out, Thump(120, 60, 0.05, 0.05, 0.25), 0.0, R, 0.6);
    // The creak starts 30 ms after the thump, so the grab is heard before the rope takes the
    // strain.
    MixInto(out, Creak(611, 0.45, 60, 140, 520), 0.03, R, 1.0);
    Rng rng(612);
    OnePole lp;
    Mono heave =
        GenTail(0.5, [&](double t) { return lp.Lp(rng.Noise(), 900, R) * Smooth(t / 0.08) * Smooth((0.5 - t) / 0.3); });
    MixInto(out, heave, 0.0, R, 0.5);
    AddReverb(out, R, 0.1, 0.4, 0.4, 0.1);
    return out;
}

Mono TugMeterStop(int) {
    Mono out = Modal({{1500, 1.0, 0.012}, {2600, 0.5, 0.008}}, 0.06);
    // The bell enters 5 ms after the latch click, so the click supplies the attack.
    MixInto(out, Bell(MidiToHz(88), 0.4, 0.15), 0.005, R, 0.6);
    return out;
}

Mono BombExplode(int) {
    Rng rng(701);
    Svf roarF;
    Mono out = GenTail(2.2, [&](double t) {
        const double crack = rng.Noise() * Perc(t, 0.0005, 0.015);
        const double roar = roarF.Lp(rng.Noise(), ExpSweep(5000, 140, t / 1.6), 0.7, R) * Perc(t, 0.004, 0.45);
        return 0.7 * crack + 1.2 * roar;
    });
    MixInto(out, Thump(90, 28, 0.6, 0.35, 1.6), 0.0, R, 1.1);
    // Debris has its own generator, so changing the length of the roar, which draws twice per
    // sample, does not reshuffle the pieces.
    Rng deb(702);
    for (int i = 0; i < 60; ++i) {
        const double at = 0.08 + 1.4 * std::pow(deb.Uniform(), 1.6);
        MixInto(out, NoiseHit(deb.Next(), 0.03, deb.Range(700, 3500), 1.2, 0.0003, deb.Range(0.002, 0.006)), at, R,
                deb.Range(0.1, 0.35) * (1.0 - at / 1.6));
    }
    Saturate(out, 2.0);
    AddReverb(out, R, 0.25, 0.85, 0.5, 0.6);
    return out;
}

Mono BombWarning(int) {
    Mono out = Silence(0.32, R);
    MixInto(out, Beep(1250, 0.1, 0.06, 0.6), 0.0, R, 0.8);
    MixInto(out, Beep(1250, 0.1, 0.06, 0.6), 0.16, R, 0.8);
    return out;
}

Mono BombFall(int) {
    Phasor p;
    const double len = 1.2;
    return GenTail(len, [&](double t) {
        const double x = t / len;
        const double hz = ExpSweep(1900, 650, x) * (1.0 + 0.006 * std::sin(kTwoPi * 6 * t));
        // The level climbs from 0.3 to 1.0 as the pitch falls, so the bomb seems to approach, and
        // the last 0.1 s closes it off.
        return std::sin(kTwoPi * p.Step(hz, R)) * (0.3 + 0.7 * x) * Smooth(t / 0.15) * Smooth((len - t) / 0.1);
    });
}

Mono CellCrumble(int) {
    Rng rng(721);
    OnePole lp1, lp2;
    Mono out = GenTail(1.0, [&](double t) {
        return lp2.Lp(lp1.Lp(rng.Noise(), 250, R), 250, R) * 4.0 * Smooth(t / 0.05) * Smooth((1.0 - t) / 0.6);
    });
    for (int i = 0; i < 16; ++i) {
        // The chunks draw from the generator that the rumble has already advanced, so changing the
        // rumble's length also moves them. A draw of 0.5 lands at about 0.32 s.
        const double at = 0.8 * std::pow(rng.Uniform(), 1.3);
        MixInto(out, NoiseHit(rng.Next(), 0.08, rng.Range(300, 1100), 1.0, 0.001, rng.Range(0.008, 0.02)), at, R,
                rng.Range(0.3, 0.8));
    }
    MixInto(out, Thump(80, 40, 0.2, 0.12, 0.5), 0.0, R, 0.7);
    AddReverb(out, R, 0.15, 0.5, 0.5, 0.2);
    return out;
}

}  // namespace sfx
