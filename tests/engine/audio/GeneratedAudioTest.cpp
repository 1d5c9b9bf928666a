// Checks the clips the build synthesised into the asset folder: every one the manifest lists is there,
// audible, click-free at its edges, within level, and the loops close on themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"

namespace {

struct Clip {
    std::string path;  // relative to the asset folder
    std::string kind;  // "sound" or "music"
    bool loops = false;
    double seconds = 0.0;
};

const std::string kAssets = ELIMINATION_ASSET_DIR;

std::vector<Clip> ReadManifest() {
    std::vector<Clip> clips;
    std::ifstream in(kAssets + "/manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Clip c;
        std::string loop, seconds;
        std::getline(fields, c.path, '\t');
        std::getline(fields, c.kind, '\t');
        std::getline(fields, loop, '\t');
        std::getline(fields, seconds, '\t');
        c.loops = loop == "loop";
        c.seconds = std::atof(seconds.c_str());
        clips.push_back(c);
    }
    return clips;
}

double Db(double linear) { return 20.0 * std::log10(std::fmax(linear, 1e-12)); }

class GeneratedAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        clips_ = ReadManifest();
        ASSERT_FALSE(clips_.empty()) << "no manifest in " << kAssets << " (the asset generator did not run)";
        for (const Clip& c : clips_) byPath_[c.path] = c;
    }
    std::vector<Clip> clips_;
    std::map<std::string, Clip> byPath_;
};

TEST_F(GeneratedAudioTest, ManifestHoldsEveryNameTheGamePlays) {
    const char* sounds[] = {"sfx_click",
                            "sfx_intro",
                            "pellun_intro",
                            "sfx_timer_0",
                            "sfx_timer_1",
                            "sfx_ten_to_one",
                            "sfx_three_to_one",
                            "sfx_type",
                            "sfx_gun_4_1",
                            "sfx_gun_4_2",
                            "sfx_gun_4_3",
                            "sfx_destrucion_glass_window",
                            "sfx_crowd_oohs_01",
                            "sfx_crowd_oohs_02",
                            "sfx_crowd_oohs_03",
                            "sfx_crowd_applause_01",
                            "sfx_crowd_applause_02",
                            "sfx_crowd_applause_03",
                            "sfx_score_loop",
                            "sfx_score_stop",
                            "sfx_unlock",
                            "sfx_bombexplode",
                            "sfx_green_light",
                            "sfx_red_light"};
    for (const char* name : sounds) EXPECT_TRUE(byPath_.count(std::string("Sounds/") + name + ".wav")) << name;
    for (const char* id : {"lobby", "round_1", "round_2", "round_3"})
        EXPECT_TRUE(byPath_.count(std::string("tracks/") + id + ".wav")) << id;
    EXPECT_TRUE(byPath_.at("Sounds/sfx_score_loop.wav").loops);
}

TEST_F(GeneratedAudioTest, EveryClipIsAudibleCleanAndLevelled) {
    for (const Clip& c : clips_) {
        SCOPED_TRACE(c.path);
        engine::PcmData pcm;
        std::string error;
        ASSERT_TRUE(engine::ReadWav(kAssets + "/" + c.path, pcm, &error)) << error;
        const bool music = c.kind == "music";
        // Effects are mono so the engine can place them in 3D; music is stereo at the lower rate.
        EXPECT_EQ(pcm.channels, music ? 2 : 1);
        EXPECT_EQ(pcm.frequency, music ? 22050 : 44100);
        EXPECT_NEAR(pcm.Seconds(), c.seconds, 0.001);

        double peak = 0.0, sum = 0.0, squares = 0.0;
        for (int16_t s : pcm.samples) {
            peak = std::fmax(peak, std::fabs(s / 32768.0));
            sum += s / 32768.0;
            squares += (s / 32768.0) * (s / 32768.0);
        }
        const double n = static_cast<double>(pcm.samples.size());
        EXPECT_GT(Db(std::sqrt(squares / n)), -45.0) << "near silent";
        EXPECT_LT(std::fabs(sum / n), 0.002) << "DC offset";
        if (music) {
            EXPECT_GT(Db(peak), -8.0);
            EXPECT_LT(Db(peak), -2.0);
        } else {
            EXPECT_GT(Db(peak), -16.0);
            EXPECT_LT(Db(peak), -0.9);
        }
        // Starts and ends at rest in every channel: no click when a clip starts or is cut at its end.
        for (int ch = 0; ch < pcm.channels; ++ch) {
            const size_t last = pcm.samples.size() - pcm.channels + ch;
            EXPECT_LE(std::abs(pcm.samples[ch]), 160) << "first sample, channel " << ch;
            EXPECT_LE(std::abs(pcm.samples[last]), 160) << "last sample, channel " << ch;
        }
    }
}

TEST_F(GeneratedAudioTest, LoopsCloseOnThemselves) {
    int loops = 0;
    for (const Clip& c : clips_) {
        if (!c.loops) continue;
        ++loops;
        SCOPED_TRACE(c.path);
        engine::PcmData pcm;
        ASSERT_TRUE(engine::ReadWav(kAssets + "/" + c.path, pcm));
        const int ch = pcm.channels;
        const int frames = pcm.Frames();
        ASSERT_GT(frames, 4);
        for (int k = 0; k < ch; ++k) {
            auto at = [&](int frame) { return static_cast<int>(pcm.samples[static_cast<size_t>(frame) * ch + k]); };
            // Across the seam the signal moves like it does between any two neighbouring samples.
            EXPECT_LE(std::abs(at(frames - 1) - at(0)), 160);
            const int slopeEnd = at(frames - 1) - at(frames - 2), slopeStart = at(1) - at(0);
            EXPECT_LE(std::abs(slopeEnd - slopeStart), 160);
        }
        if (c.kind == "music") {
            // A whole number of bars at the track's tempo: 105, 126, 140 or 150 BPM.
            bool whole = false;
            for (double bpm : {105.0, 126.0, 140.0, 150.0}) {
                const double bars = c.seconds * bpm / 240.0;
                whole = whole || std::fabs(bars - std::round(bars)) < 0.001;
            }
            EXPECT_TRUE(whole) << c.seconds << " s is not a whole number of bars";
            EXPECT_GE(c.seconds, 30.0);
            EXPECT_LE(c.seconds, 60.0);
        }
    }
    EXPECT_GE(loops, 5);  // the four tracks and the score tick at least
}

TEST_F(GeneratedAudioTest, ClipsWhoseTimingTheGameReliesOnHaveTheirLengths) {
    // The doll fits the chant to a phase by pitch 4.5 / length, and the red sound by pitch 2 × its length.
    EXPECT_NEAR(byPath_.at("Sounds/sfx_green_light.wav").seconds, 4.5, 0.001);
    EXPECT_NEAR(byPath_.at("Sounds/sfx_red_light.wav").seconds, 0.5, 0.001);
    // The 3-2-1 count starts once and must hold its start chord on the fourth second.
    EXPECT_GT(byPath_.at("Sounds/sfx_three_to_one.wav").seconds, 3.2);
    EXPECT_LT(byPath_.at("Sounds/sfx_three_to_one.wav").seconds, 4.5);
    // The 11-second sting ends before the 10-second tick.
    EXPECT_LE(byPath_.at("Sounds/sfx_ten_to_one.wav").seconds, 1.0 + 0.11);
    for (const char* tick : {"Sounds/sfx_timer_0.wav", "Sounds/sfx_timer_1.wav"})
        EXPECT_LT(byPath_.at(tick).seconds, 0.5) << tick;
}

TEST_F(GeneratedAudioTest, CountdownBeepsSitOnTheSeconds) {
    // Loudness rises at 0, 1, 2 and 3 s, where the ready count posts its numbers.
    engine::PcmData pcm;
    ASSERT_TRUE(engine::ReadWav(kAssets + "/Sounds/sfx_three_to_one.wav", pcm));
    auto rms = [&](double from, double to) {
        const size_t a = static_cast<size_t>(from * pcm.frequency), b = static_cast<size_t>(to * pcm.frequency);
        double s = 0.0;
        for (size_t i = a; i < b && i < pcm.samples.size(); ++i)
            s += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
        return std::sqrt(s / static_cast<double>(b - a));
    };
    for (int second = 0; second < 4; ++second) {
        SCOPED_TRACE(second);
        const double on = rms(second + 0.01, second + 0.1);
        const double quiet = rms(second + 0.6, second + 0.95);
        EXPECT_GT(on, 8.0 * quiet);
    }
}

}  // namespace
