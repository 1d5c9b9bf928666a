#include "tools/sfxgen/Music.h"

// Sections: song buffer (circular mix, reverb, master) · instruments · tracks
namespace sfx {
namespace {

constexpr double M = kMusicRate;

template <class F>
Mono Gen(double seconds, F f) {
    Mono m(static_cast<size_t>(seconds * M + 0.5));
    // Every note's buffer ends with a short fade, so a tail that outlives its buffer never ends in a click.
    const double fade = std::fmin(0.25 * seconds, 0.1);
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = static_cast<double>(i) / M;
        m[i] = static_cast<float>(f(t) * Smooth((seconds - t) / fade));
    }
    return m;
}

// ---- song buffer ----------------------------------------------------------------------------------
// Notes are mixed modulo the loop length, so a note or tail that runs past the last bar sounds at the
// start: the end of the file flows into its beginning exactly as the music would continue.
class Song {
public:
    Song(double bpm, int bars) : beat_(60.0 / bpm), bars_(bars) {
        length_ = static_cast<size_t>(bars * 4 * beat_ * M + 0.5);
        for (Mono* m : {&l_, &r_, &sendL_, &sendR_}) m->assign(length_, 0.0f);
    }
    int Bars() const { return bars_; }
    double Beat() const { return beat_; }

    // `at` in beats from the start; pan -1 (left) .. 1 (right); `send` is the reverb amount.
    void Add(const Mono& m, double at, double gain, double pan = 0.0, double send = 0.2) {
        const double a = (pan + 1.0) * kPi / 4.0;
        const double gl = gain * std::cos(a) * 1.4142, gr = gain * std::sin(a) * 1.4142;
        size_t pos = static_cast<size_t>(std::fmax(0.0, at * beat_ * M)) % length_;
        for (float s : m) {
            l_[pos] += static_cast<float>(s * gl);
            r_[pos] += static_cast<float>(s * gr);
            sendL_[pos] += static_cast<float>(s * gl * send);
            sendR_[pos] += static_cast<float>(s * gr * send);
            if (++pos == length_) pos = 0;
        }
    }

    // Reverb, DC removal and levels, all run over two laps so the filters are in their steady state at
    // the loop point; then a few milliseconds of silence at the seam, which lands on a downbeat.
    Stereo Finish(double room, double damping, double wet, double peakDb) {
        Reverb rl(M, room, damping, 0), rr(M, room, damping, 23);
        Stereo out{l_, r_};
        for (int lap = 0; lap < 2; ++lap)
            for (size_t i = 0; i < length_; ++i) {
                const double wl = rl.Run(sendL_[i]), wr = rr.Run(sendR_[i]);
                if (lap == 1) {
                    out.l[i] += static_cast<float>(wet * wl);
                    out.r[i] += static_cast<float>(wet * wr);
                }
            }
        for (Mono* ch : {&out.l, &out.r}) {
            Biquad hp;
            hp.HighPass(25.0, 0.707, M);
            Mono copy = *ch;
            for (float s : copy) hp.Run(s);
            for (float& s : *ch) s = static_cast<float>(hp.Run(s));
        }
        double peak = std::fmax(Peak(out.l), Peak(out.r));
        // Gentle saturation above -6 dBFS of the final level keeps the odd drum peak from ruling the level.
        const double pre = 1.0 / std::fmax(peak, 1e-9);
        for (Mono* ch : {&out.l, &out.r})
            for (float& s : *ch) s = static_cast<float>(SoftClip(s * pre * 1.3) / std::tanh(1.3));
        peak = std::fmax(Peak(out.l), Peak(out.r));
        const double gain = DbToGain(peakDb) / std::fmax(peak, 1e-9);
        const size_t seam = static_cast<size_t>(0.004 * M);
        for (Mono* ch : {&out.l, &out.r})
            for (size_t i = 0; i < length_; ++i) {
                const size_t d = std::min(i, length_ - 1 - i);
                const double w = d < seam ? Smooth(static_cast<double>(d) / seam) : 1.0;
                (*ch)[i] = static_cast<float>((*ch)[i] * gain * w);
            }
        return out;
    }

private:
    double beat_;
    int bars_;
    size_t length_ = 0;
    Mono l_, r_, sendL_, sendR_;
};

// ---- instruments ----------------------------------------------------------------------------------
Mono Kick(double punch = 1.0) {
    Phasor p;
    Rng rng(3);
    return Gen(0.45, [&](double t) {
        const double hz = ExpSweep(160, 46, t / 0.07);
        return std::sin(kTwoPi * p.Step(hz, M)) * Perc(t, 0.001, 0.16) +
               punch * 0.25 * rng.Noise() * Perc(t, 0.0002, 0.003);
    });
}

Mono Snare(uint64_t seed, double tau = 0.11) {
    Rng rng(seed);
    Svf hp;
    Phasor p;
    return Gen(0.35, [&](double t) {
        const double noise = hp.Hp(rng.Noise(), 1500, 0.7, M) * Perc(t, 0.0005, tau);
        const double body = std::sin(kTwoPi * p.Step(ExpSweep(240, 180, t / 0.05), M)) * Perc(t, 0.0005, 0.04);
        return 0.8 * noise + 0.6 * body;
    });
}

Mono Clap(uint64_t seed) {
    Rng rng(seed);
    Svf bp;
    return Gen(0.3, [&](double t) {
        // Several hands a few milliseconds apart, then the room.
        const double bursts =
            Perc(t, 0.0003, 0.004) + 0.8 * Perc(t - 0.008, 0.0003, 0.004) + 0.7 * Perc(t - 0.017, 0.0003, 0.06);
        return bp.Bp(rng.Noise(), 1400, 1.2, M) * bursts;
    });
}

Mono Hat(uint64_t seed, bool open) {
    Rng rng(seed);
    Svf hp;
    return Gen(open ? 0.35 : 0.08,
               [&](double t) { return hp.Hp(rng.Noise(), 7500, 0.9, M) * Perc(t, 0.0005, open ? 0.12 : 0.018); });
}

Mono Shaker(uint64_t seed) {
    Rng rng(seed);
    Svf bp;
    return Gen(0.1, [&](double t) { return bp.Bp(rng.Noise(), 6500, 1.5, M) * Perc(t, 0.008, 0.025); });
}

Mono Tom(double hz, double tau, uint64_t seed, double skin = 0.3) {
    Phasor p;
    Rng rng(seed);
    OnePole lp;
    return Gen(tau * 6, [&](double t) {
        const double f = hz * (1.0 + 0.6 * std::exp(-t / 0.02));
        return std::sin(kTwoPi * p.Step(f, M)) * Perc(t, 0.001, tau) +
               skin * lp.Lp(rng.Noise(), 1500, M) * Perc(t, 0.0005, 0.03);
    });
}

Mono Woodblock(double hz) {
    return Gen(0.15, [&](double t) {
        return std::sin(kTwoPi * hz * t) * Perc(t, 0.0005, 0.03) +
               0.3 * std::sin(kTwoPi * hz * 2.57 * t) * Perc(t, 0.0005, 0.012);
    });
}

Mono Bass(double hz, double seconds, double cutoff, double decay, double q = 1.2) {
    Osc a, b;
    Svf f;
    return Gen(seconds + 0.05, [&](double t) {
        const double env = Adsr(t, 0.004, decay, 0.55, 0.04, seconds);
        const double s = 0.6 * a.Saw(hz, M) + 0.5 * std::sin(kTwoPi * b.ph.Step(hz, M));
        return f.Lp(s, 80 + cutoff * Perc(t, 0.002, decay), q, M) * env;
    });
}

Mono Marimba(double hz, double tau = 0.3) {
    return Gen(tau * 5, [&](double t) {
        return std::sin(kTwoPi * hz * t) * Perc(t, 0.002, tau) +
               0.3 * std::sin(kTwoPi * hz * 3.99 * t) * Perc(t, 0.001, tau * 0.12);
    });
}

Mono Glock(double hz, double tau = 0.6) {
    return Gen(tau * 4, [&](double t) {
        return std::sin(kTwoPi * hz * t) * Perc(t, 0.001, tau) +
               0.3 * std::sin(kTwoPi * hz * 2.76 * t) * Perc(t, 0.001, tau * 0.3) +
               0.1 * std::sin(kTwoPi * hz * 5.4 * t) * Perc(t, 0.001, tau * 0.15);
    });
}

Mono Pluck(double hz, double tau, double cutoff) {
    Osc a;
    Svf f;
    return Gen(tau * 5, [&](double t) {
        return f.Lp(a.Saw(hz, M), 200 + cutoff * Perc(t, 0.001, tau * 0.5), 1.5, M) * Perc(t, 0.002, tau);
    });
}

// Three detuned saws per note under a slow filter: the harmonic bed.
Mono Pad(double hz, double seconds, double cutoff, double attack = 0.4) {
    Osc a, b, c;
    Svf f;
    return Gen(seconds + 0.6, [&](double t) {
        const double env = Adsr(t, attack, 0.5, 0.8, 0.6, seconds);
        const double s = a.Saw(hz * 0.996, M) + b.Saw(hz, M) + c.Saw(hz * 1.005, M);
        return f.Lp(s, cutoff * (0.6 + 0.4 * env), 0.7, M) * env / 3.0;
    });
}

// Short bowed-string hit for the driving offbeats.
Mono Stab(double hz, double seconds, double cutoff) {
    Osc a, b;
    Svf f;
    return Gen(seconds + 0.1, [&](double t) {
        const double env = Adsr(t, 0.006, 0.08, 0.4, 0.08, seconds);
        return f.Lp(a.Saw(hz, M) + b.Saw(hz * 1.007, M), 300 + cutoff * env, 1.0, M) * env * 0.5;
    });
}

// Whistled lead: near-sine with a little breath and a delayed vibrato.
Mono WhistleLead(double hz, double seconds, uint64_t seed) {
    Phasor p;
    Rng rng(seed);
    Svf air;
    return Gen(seconds + 0.15, [&](double t) {
        const double vib = 1.0 + 0.006 * std::sin(kTwoPi * 5.5 * t) * Smooth((t - 0.12) / 0.2);
        const double ph = p.Step(hz * vib, M);
        const double env = Adsr(t, 0.025, 0.2, 0.75, 0.12, seconds);
        return (std::sin(kTwoPi * ph) + 0.12 * std::sin(2 * kTwoPi * ph) + 0.2 * air.Bp(rng.Noise(), hz * 2, 3.0, M)) *
               env;
    });
}

Mono BrassLead(double hz, double seconds) {
    Osc a, b;
    Svf f;
    return Gen(seconds + 0.2, [&](double t) {
        const double env = Adsr(t, 0.04, 0.3, 0.7, 0.15, seconds);
        const double vib = 1.0 + 0.005 * std::sin(kTwoPi * 5.0 * t) * Smooth((t - 0.2) / 0.3);
        return f.Lp(0.6 * a.Saw(hz * vib, M) + 0.4 * b.Square(hz * vib * 1.003, M), 400 + 2200 * env, 0.9, M) * env;
    });
}

// Noise riser into a section change.
Mono Riser(uint64_t seed, double seconds) {
    Rng rng(seed);
    Svf bp;
    return Gen(seconds, [&](double t) {
        const double x = t / seconds;
        return bp.Bp(rng.Noise(), ExpSweep(400, 7000, x), 2.0, M) * x * x * Smooth((seconds - t) / 0.02);
    });
}

Mono Cymbal(uint64_t seed) {
    Rng rng(seed);
    Svf hp;
    return Gen(2.0, [&](double t) { return hp.Hp(rng.Noise(), 5000, 0.7, M) * Perc(t, 0.002, 0.6); });
}

double Hz(double midi) { return MidiToHz(midi); }

struct Chord {
    int root;   // MIDI of the root in the bass octave
    int third;  // 3 minor, 4 major
};

std::vector<int> Triad(const Chord& c, int octave) {
    const int r = c.root + 12 * octave;
    return {r, r + c.third, r + 7};
}

// ---- tracks ---------------------------------------------------------------------------------------
struct MelodyNote {
    double beat, len;
    int midi;
};

}  // namespace

Stereo LobbyTrack(int) {
    // F major, 105 BPM, 20 bars: marimba, pizzicato-like bass, shaker groove and a whistled tune.
    Song s(105, 20);
    const Chord prog[8] = {{41, 4}, {36, 4}, {38, 3}, {34, 4},
                           {41, 4}, {36, 4}, {34, 4}, {36, 4}};  // F C Dm Bb F C Bb C
    // Eight bars of tune (beat in bar, length, note), played in the two full sections.
    const std::vector<std::vector<MelodyNote>> tune = {
        {{0, 1, 81}, {1, 0.5, 84}, {1.5, 0.5, 81}, {2, 1, 79}, {3, 1, 77}},
        {{0, 1.5, 79}, {1.5, 0.5, 76}, {2, 1, 79}, {3, 1, 84}},
        {{0, 1, 81}, {1, 0.5, 77}, {1.5, 0.5, 81}, {2, 1, 86}, {3, 1, 84}},
        {{0, 2, 82}, {2, 0.5, 81}, {2.5, 0.5, 79}, {3, 1, 77}},
        {{0, 1, 81}, {1, 0.5, 84}, {1.5, 0.5, 81}, {2, 1, 79}, {3, 1, 77}},
        {{0, 1.5, 79}, {1.5, 0.5, 81}, {2, 1, 82}, {3, 1, 79}},
        {{0, 1, 77}, {1, 0.5, 79}, {1.5, 0.5, 81}, {2, 1, 82}, {3, 1, 81}},
        {{0, 3, 79}, {3, 0.5, 76}, {3.5, 0.5, 74}},
    };
    Rng rng(1001);
    for (int bar = 0; bar < s.Bars(); ++bar) {
        const double b0 = bar * 4.0;
        const Chord& c = prog[bar % 8];
        const bool intro = bar < 4, breakdown = bar >= 12 && bar < 16;
        const bool melody = (bar >= 4 && bar < 12) || bar >= 16;
        // Drums: kick 1 and 3 (and the "and" of 4 now and then), clap 2 and 4, shaker sixteenths.
        if (!breakdown) {
            s.Add(Kick(0.6), b0, 0.75, 0, 0.02);
            s.Add(Kick(0.6), b0 + 2, 0.7, 0, 0.02);
            if (bar % 2 == 1) s.Add(Kick(0.6), b0 + 3.5, 0.45, 0, 0.02);
            if (!intro) {
                s.Add(Clap(rng.Next()), b0 + 1, 0.35, 0.1, 0.3);
                s.Add(Clap(rng.Next()), b0 + 3, 0.35, 0.1, 0.3);
            }
        }
        for (int k = 0; k < 16; ++k) {
            const double accent = k % 4 == 2 ? 1.0 : (k % 2 == 0 ? 0.5 : 0.7);
            s.Add(Shaker(rng.Next()), b0 + k * 0.25, 0.17 * accent * (breakdown ? 0.6 : 1.0), 0.4, 0.1);
        }
        if (!intro && !breakdown)
            for (int k = 0; k < 4; ++k) s.Add(Hat(rng.Next(), false), b0 + k + 0.5, 0.15, -0.3, 0.1);
        // Bass bounce: root, fifth, octave.
        if (!breakdown) {
            const double pat[][3] = {{0, 0.45, 0}, {1.5, 0.3, 7}, {2, 0.45, 12}, {3, 0.3, 7}, {3.5, 0.3, 0}};
            for (auto& p : pat)
                s.Add(Bass(Hz(c.root + p[2]), p[1] * s.Beat(), 900, 0.12, 0.9), b0 + p[0], 0.5, 0, 0.05);
        }
        // Marimba arpeggio in eighths.
        const std::vector<int> tri = Triad(c, 3);
        const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int k = 0; k < 8; ++k) {
            int n = tri[order[k]] + (k >= 4 ? 12 : 0) - (c.root > 38 ? 12 : 0);
            s.Add(Marimba(Hz(n), 0.22), b0 + k * 0.5, 0.3 * (k % 2 == 0 ? 1.0 : 0.75), k % 2 ? 0.35 : -0.35, 0.25);
        }
        // Pad on the chord, softer outside the breakdown.
        for (int n : Triad(c, 2)) s.Add(Pad(Hz(n), 4 * s.Beat() - 0.1, 1800, 0.3), b0, breakdown ? 0.22 : 0.12, 0, 0.5);
        if (melody)
            for (const MelodyNote& n : tune[bar % 8])
                s.Add(WhistleLead(Hz(n.midi), n.len * s.Beat() * 0.92, rng.Next()), b0 + n.beat, 0.32, -0.1, 0.35);
        if (breakdown)
            for (const MelodyNote& n : tune[bar % 8]) s.Add(Glock(Hz(n.midi + 12), 0.5), b0 + n.beat, 0.18, 0.2, 0.4);
    }
    return s.Finish(0.7, 0.4, 0.9, -6.0);
}

Stereo RoundTrack1(int) {
    // A minor, 126 BPM, 24 bars: driving eighths, four-on-the-floor, offbeat string stabs, a pulsing ostinato.
    Song s(126, 24);
    const Chord prog[4] = {{33, 3}, {29, 4}, {31, 4}, {28, 4}};  // Am F G E
    const int ostinato[8] = {0, 3, 7, 12, 10, 7, 3, 7};          // over the chord root, in semitones
    Rng rng(2001);
    const std::vector<MelodyNote> lead = {{0, 1.5, 76}, {1.5, 0.5, 77}, {2, 2, 76},   {4, 1, 72},
                                          {5, 1, 74},   {6, 2, 76},     {8, 1.5, 79}, {9.5, 0.5, 77},
                                          {10, 2, 76},  {12, 1, 74},    {13, 1, 72},  {14, 2, 71}};
    for (int bar = 0; bar < s.Bars(); ++bar) {
        const double b0 = bar * 4.0;
        const Chord& c = prog[bar % 4];
        const bool intro = bar < 4, breakdown = bar >= 12 && bar < 16, last = bar == s.Bars() - 1;
        if (!breakdown && !intro)
            for (int k = 0; k < 4; ++k) s.Add(Kick(), b0 + k, 0.7, 0, 0.02);
        if (!breakdown && !intro) {
            s.Add(Snare(rng.Next()), b0 + 1, 0.45, 0.05, 0.25);
            s.Add(Snare(rng.Next()), b0 + 3, 0.45, 0.05, 0.25);
        }
        if (last)
            for (int k = 0; k < 8; ++k) s.Add(Snare(rng.Next(), 0.06), b0 + 2 + k * 0.25, 0.15 + 0.04 * k, 0.05, 0.2);
        for (int k = 0; k < 16; ++k)
            s.Add(Hat(rng.Next(), k % 4 == 2 && !breakdown), b0 + k * 0.25, (k % 2 ? 0.09 : 0.14), 0.3, 0.08);
        // Eighth-note bass with an octave kick on the offbeats.
        if (!breakdown)
            for (int k = 0; k < 8; ++k)
                s.Add(Bass(Hz(c.root + (k % 2 ? 12 : 0)), 0.42 * s.Beat(), 1300, 0.09), b0 + k * 0.5, 0.45, 0, 0.03);
        else
            s.Add(Bass(Hz(c.root), 3.8 * s.Beat(), 500, 0.8), b0, 0.45, 0, 0.05);
        // Ostinato in sixteenths over the chord.
        for (int k = 0; k < 16; ++k) {
            const int n = c.root + 36 + (c.third == 4 && ostinato[k % 8] == 3 ? 4 : ostinato[k % 8]);
            s.Add(Pluck(Hz(n), 0.12, 2500), b0 + k * 0.25, 0.22 * (k % 4 == 0 ? 1.0 : 0.7), k % 2 ? 0.45 : -0.45, 0.3);
        }
        // Offbeat string stabs in the full sections.
        if (!intro && !breakdown)
            for (int k = 0; k < 4; ++k)
                for (int n : Triad(c, 3)) s.Add(Stab(Hz(n), 0.18 * s.Beat(), 2400), b0 + k + 0.5, 0.12, 0, 0.3);
        for (int n : Triad(c, 2))
            s.Add(Pad(Hz(n), 4 * s.Beat() - 0.1, breakdown ? 2400 : 1400, 0.2), b0, breakdown ? 0.2 : 0.1, 0, 0.5);
        if (bar >= 16 && bar < 24)
            for (const MelodyNote& n : lead)
                if (n.beat >= (bar % 4) * 4 && n.beat < (bar % 4) * 4 + 4)
                    s.Add(BrassLead(Hz(n.midi), n.len * s.Beat() * 0.9), b0 + n.beat - (bar % 4) * 4, 0.27, -0.15,
                          0.35);
        if (bar == 15) s.Add(Riser(rng.Next(), 4 * s.Beat()), b0, 0.35, 0, 0.3);
        if (bar == 16 || bar == 4) s.Add(Cymbal(rng.Next()), b0, 0.2, 0.2, 0.3);
    }
    return s.Finish(0.6, 0.45, 0.7, -6.0);
}

Stereo RoundTrack2(int) {
    // D minor, 140 BPM, 28 bars: pumping sixteenth bass, a ticking clock, dark pads and a rising arpeggio.
    Song s(140, 28);
    const Chord prog[4] = {{38, 3}, {34, 4}, {31, 3}, {33, 4}};  // Dm Bb Gm A
    const std::vector<std::vector<MelodyNote>> hook = {
        {{0, 1, 69}, {1, 0.5, 74}, {1.5, 0.5, 76}, {2, 1, 77}, {3, 0.5, 76}, {3.5, 0.5, 74}},
        {{0, 1.5, 77}, {1.5, 0.5, 79}, {2, 1, 77}, {3, 1, 74}},
        {{0, 1, 70}, {1, 0.5, 74}, {1.5, 0.5, 79}, {2, 1.5, 77}, {3.5, 0.5, 74}},
        {{0, 1, 73}, {1, 1, 76}, {2, 2, 81}},  // C# leads back to D
    };
    Rng rng(3001);
    for (int bar = 0; bar < s.Bars(); ++bar) {
        const double b0 = bar * 4.0;
        const Chord& c = prog[bar % 4];
        const int section = bar / 4;  // 7 sections of 4 bars
        const bool sparse = section == 0 || section == 4;
        if (!sparse)
            for (int k = 0; k < 4; ++k) s.Add(Kick(), b0 + k, 0.7, 0, 0.02);
        else
            s.Add(Kick(), b0, 0.7, 0, 0.02);
        if (!sparse) {
            s.Add(Clap(rng.Next()), b0 + 1, 0.4, -0.05, 0.3);
            s.Add(Clap(rng.Next()), b0 + 3, 0.4, -0.05, 0.3);
        }
        // The clock: tick-tock woodblock on every eighth.
        for (int k = 0; k < 8; ++k) s.Add(Woodblock(k % 2 ? 1320 : 990), b0 + k * 0.5, 0.12, 0.5, 0.15);
        // Bass in sixteenths, ducked after each beat like a pump.
        for (int k = 0; k < 16; ++k) {
            const double duck = k % 4 == 0 ? 0.5 : 1.0;
            const int n = c.root + (k % 8 == 6 ? 12 : 0);
            s.Add(Bass(Hz(n), 0.2 * s.Beat(), sparse ? 600 : 1100, 0.05, 1.5), b0 + k * 0.25, 0.4 * duck, 0, 0.02);
        }
        if (!sparse)
            for (int k = 0; k < 8; ++k) s.Add(Hat(rng.Next(), k % 2 == 1), b0 + k * 0.5 + 0.25, 0.1, -0.35, 0.1);
        // Arpeggio that climbs through the chord, an octave higher in the later sections.
        const std::vector<int> tri = Triad(c, 3 + (section >= 5 ? 1 : 0));
        for (int k = 0; k < 16; ++k) {
            const int n = tri[k % 3] + 12 * ((k / 3) % 2);
            if (section >= 1) s.Add(Pluck(Hz(n), 0.1, 3000), b0 + k * 0.25, 0.17, (k % 2 ? 0.5 : -0.5), 0.35);
        }
        for (int n : Triad(c, 2)) s.Add(Pad(Hz(n), 4 * s.Beat() - 0.1, 1100, 0.5), b0, 0.13, 0, 0.5);
        // The hook over the four chords, in the middle and in the closing section.
        if (section == 2 || section == 3 || section == 6)
            for (const MelodyNote& n : hook[bar % 4])
                s.Add(BrassLead(Hz(n.midi), n.len * s.Beat() * 0.85), b0 + n.beat, 0.26, -0.2, 0.35);
        // A sustained minor-second tension line on top after the breakdown.
        if (section == 5) {
            const int top = c.root + 36 + (bar % 2 ? 1 : 0) + 12;
            s.Add(BrassLead(Hz(top), 3.6 * s.Beat()), b0, 0.12, 0.2, 0.4);
        }
        if (bar % 4 == 3 && section != 6) s.Add(Riser(rng.Next(), 2 * s.Beat()), b0 + 2, 0.2, 0, 0.3);
        if (bar == 27)
            for (int k = 0; k < 4; ++k)
                s.Add(Tom(110 - 15 * k, 0.12, rng.Next()), b0 + 2 + k * 0.5, 0.45, -0.4 + 0.25 * k, 0.2);
        if (bar % 8 == 0) s.Add(Cymbal(rng.Next()), b0, 0.15, 0.2, 0.3);
    }
    return s.Finish(0.6, 0.45, 0.7, -6.0);
}

Stereo RoundTrack3(int) {
    // E phrygian, 150 BPM, 32 bars: war drums, a marching snare, a low drone and brass hits.
    Song s(150, 32);
    const int roots[4] = {28, 29, 28, 26};  // E F E D
    Rng rng(4001);
    const std::vector<MelodyNote> riff = {{0, 0.5, 64}, {0.5, 0.5, 65}, {1, 1, 64},
                                          {2, 0.5, 67}, {2.5, 0.5, 65}, {3, 1, 64}};
    for (int bar = 0; bar < s.Bars(); ++bar) {
        const double b0 = bar * 4.0;
        const int root = roots[bar % 4];
        const int section = bar / 8;
        // Taiko pattern: big drum on 1, the "and" of 2 and 3, answered by a higher drum.
        s.Add(Tom(62, 0.35, rng.Next(), 0.5), b0, 0.75, -0.1, 0.3);
        s.Add(Tom(62, 0.3, rng.Next(), 0.5), b0 + 1.5, 0.6, -0.1, 0.3);
        s.Add(Tom(62, 0.35, rng.Next(), 0.5), b0 + 2, 0.7, -0.1, 0.3);
        s.Add(Tom(98, 0.18, rng.Next()), b0 + 3, 0.5, 0.3, 0.3);
        s.Add(Tom(98, 0.18, rng.Next()), b0 + 3.5, 0.45, 0.35, 0.3);
        if (section >= 1) {
            s.Add(Kick(), b0, 0.6, 0, 0.02);
            s.Add(Kick(), b0 + 2, 0.6, 0, 0.02);
        }
        // Marching snare: sixteenths with accents, ghost notes soft.
        if (section != 0)
            for (int k = 0; k < 16; ++k) {
                const bool accent = k == 4 || k == 12;
                s.Add(Snare(rng.Next(), accent ? 0.1 : 0.05), b0 + k * 0.25, accent ? 0.4 : 0.08 + 0.05 * (k % 2 == 0),
                      0.15, 0.2);
            }
        for (int k = 0; k < 8; ++k) s.Add(Hat(rng.Next(), false), b0 + k * 0.5, 0.08, -0.4, 0.1);
        // Drone: root and fifth, held per bar.
        s.Add(Pad(Hz(root + 12), 4 * s.Beat() - 0.05, 700, 0.1), b0, 0.22, -0.2, 0.3);
        s.Add(Pad(Hz(root + 19), 4 * s.Beat() - 0.05, 700, 0.1), b0, 0.15, 0.2, 0.3);
        for (int k = 0; k < 8; ++k) s.Add(Bass(Hz(root + 12), 0.4 * s.Beat(), 700, 0.1), b0 + k * 0.5, 0.35, 0, 0.02);
        // The riff on a plucked voice, transposed with the bass; brass takes it in the third section.
        for (const MelodyNote& n : riff) {
            const int note = n.midi + (root - 28);
            if (section >= 1) s.Add(Pluck(Hz(note), 0.2, 2200), b0 + n.beat, 0.3, 0.3, 0.3);
            if (section == 2 || section == 3)
                s.Add(BrassLead(Hz(note - 12), n.len * s.Beat() * 0.85), b0 + n.beat, 0.2, -0.25, 0.35);
        }
        // Brass hits on the last beat of each four-bar phrase.
        if (bar % 4 == 3)
            for (int n : {root + 24, root + 27, root + 31})
                s.Add(Stab(Hz(n), 0.5 * s.Beat(), 2800), b0 + 3.5, 0.12, 0, 0.4);
        if (bar % 8 == 7) s.Add(Riser(rng.Next(), 4 * s.Beat()), b0, 0.25, 0, 0.3);
        if (bar % 8 == 0) s.Add(Cymbal(rng.Next()), b0, 0.18, 0.2, 0.3);
    }
    return s.Finish(0.65, 0.45, 0.7, -6.0);
}

}  // namespace sfx
