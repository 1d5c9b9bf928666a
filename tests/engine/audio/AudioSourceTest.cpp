// AudioSource timing in every device mode, and what the loopback device actually mixes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A sine tone made in the test (mono, 8 kHz keeps it small).
std::unique_ptr<AudioClip> Tone(float seconds, const char* name = "tone", int frequency = 8000) {
    // The sample count is seconds times rate: 0.25 s at 8000 Hz gives 2000 samples.
    std::vector<int16_t> pcm((size_t)(seconds * frequency));
    // The peak of 12000 is well under the 16-bit limit of 32767, so the tone cannot clip by
    // itself.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (int16_t)(12000 * std::sin(i * 2 * 3.14159265 * 440 / frequency));
    return AudioClip::Create(name, 1, frequency, std::move(pcm));
}

// Runs every test below once per device mode, so timing must come out the same whether or not a
// device is doing the mixing. SetUp opens the device before any source exists.
class AudioModeTest : public testing_support::EngineTest, public ::testing::WithParamInterface<AudioMode> {
protected:
    void SetUp() override {
        // OpenAL Soft then uses its null output and needs no sound card. The last argument 0 keeps
        // a value already set in the environment, and the call must precede Open to have an
        // effect.
        setenv("ALSOFT_DRIVERS", "null", 0);
        EngineTest::SetUp();
        // Open returns the mode it really got, which may differ from the one asked for.
        mode = AudioSystem::Open(GetParam());
        go = GameObject::Create("speaker");
        src = go->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // Audio closes before the base fixture is torn down, the reverse of SetUp.
        AudioSystem::Close();
        EngineTest::TearDown();
    }
    AudioMode mode = AudioMode::Muted;
    GameObject* go = nullptr;
    AudioSource* src = nullptr;
};

TEST_P(AudioModeTest, TimeAdvancesAndTheClipEndsOnTime) {
    // A mode that fell back to another would pass the timing checks without testing its own
    // device, so it is caught here.
    ASSERT_EQ(mode, GetParam()) << "device of this mode did not open";
    auto clip = Tone(1.0f);
    src->SetClip(clip.get());
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Frames(30);
    EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
    // After 59 frames the clip is at 0.983 s and still sounds; two more make 1.017 s, past its
    // end, and time goes back to 0.
    Frames(29);
    EXPECT_TRUE(src->isPlaying());
    Frames(2);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
}

TEST_P(AudioModeTest, PitchChangesDuration) {
    auto clip = Tone(1.0f);
    src->SetClip(clip.get());
    src->pitch = 2.0f;
    src->Play();
    // At double pitch 29 frames cover 0.967 s of the clip and 31 cover 1.033 s, so it ends in half
    // the usual time.
    Frames(29);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 29 * 2 / 60.0f, 1e-3f);
    Frames(2);
    EXPECT_FALSE(src->isPlaying());
}

TEST_P(AudioModeTest, PauseHoldsTimeAndUnPauseContinues) {
    auto clip = Tone(1.0f);
    src->SetClip(clip.get());
    src->Play();
    Frames(12);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    // A whole second passes, enough to finish the clip if pausing did not hold it at 12 / 60 = 0.2
    // s.
    Frames(60);
    EXPECT_NEAR(src->time(), 0.2f, 1e-3f);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    Frames(6);
    EXPECT_NEAR(src->time(), 0.3f, 1e-3f);
    // Stop rewinds to 0, unlike Pause, which keeps the position.
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
}

TEST_P(AudioModeTest, PlayStartsFromASetTimeAndLoopWraps) {
    auto clip = Tone(1.0f);
    src->SetClip(clip.get());
    // Set before Play, which must start from this position and not rewind.
    src->SetTime(0.75f);
    src->loop = true;
    src->Play();
    Frames(30);  // 0.75 + 0.5 wraps to 0.25
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25f, 1e-3f);
    src->SetTime(5.0f);  // clamped into the clip
    EXPECT_LT(src->time(), 1.0f);
}

TEST_P(AudioModeTest, OneShotsOverlapAndEnd) {
    auto shortClip = Tone(0.25f, "short");
    auto longClip = Tone(0.5f, "long");
    // No clip is set on the source: one-shots bring their own and still make isPlaying true.
    src->PlayOneShot(shortClip.get());
    src->PlayOneShot(longClip.get(), 0.5f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);  // one-shots leave the main voice alone
    // 20 frames are 0.333 s, so the short clip is over and the long one is not; 32 frames are
    // 0.533 s, past both.
    Frames(20);
    EXPECT_TRUE(src->isPlaying());
    Frames(12);
    EXPECT_FALSE(src->isPlaying());
}

TEST_P(AudioModeTest, MuteAndTimeScaleDoNotStopTime) {
    auto clip = Tone(1.0f);
    src->SetClip(clip.get());
    src->mute = true;
    // Clips run on real time, so stopping game time must not hold them.
    Time::timeScale = 0;
    src->Play();
    Frames(30);
    EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
    // The listener's pause does hold them: another 30 frames leave the clip at 0.5 s.
    AudioListener::pause = true;
    Frames(30);
    // This flag is static and would outlive the test, so it is put back at once.
    AudioListener::pause = false;
    EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
}

TEST_P(AudioModeTest, ADestroyedClipOrObjectStopsQuietly) {
    auto clip = Tone(1.0f);
    src->SetClip(clip.get());
    src->Play();
    Frames(2);
    // The clip goes while it is playing. The source must notice within a frame, stop, and report a
    // null clip, not a dangling one.
    clip.reset();
    Frames(1);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->clip(), nullptr);

    auto other = Tone(1.0f);
    src->SetClip(other.get());
    src->Play();
    // The source does not own its clip, so destroying the object must leave the clip usable.
    Object::Destroy(go);
    Frames(2);
    EXPECT_TRUE(other->length() > 0);  // the clip outlives its source
}

TEST_P(AudioModeTest, PlayOnAwakeAndDisable) {
    auto clip = Tone(1.0f);
    GameObject* g = GameObject::Create("auto");
    // Inactive while it is put together, so that the clip is already there when activation starts
    // playback.
    g->SetActive(false);
    auto* s = g->AddComponent<AudioSource>();
    s->SetClip(clip.get());
    g->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    g->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    testing_support::LogCapture log;
    s->Play();  // a disabled source refuses, loudly
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("disabled AudioSource"));
}

// Volume and pitch are plain values: the tween engine fades them like any other.
TEST_P(AudioModeTest, TweensFadeVolumeAndBendPitch) {
    // Long enough to last: 0.85 s of test at a pitch of at most 2 uses no more than 1.7 s of it.
    auto clip = Tone(2.0f);
    src->SetClip(clip.get());
    src->Play();
    Tweens::To([this] { return src->volume; }, [this](float v) { src->volume = v; }, 0.0f, 0.5f);
    Tweens::To([this] { return src->pitch; }, [this](float p) { src->pitch = p; }, 2.0f, 0.5f);
    // 15 frames are 0.25 s, half of the fade, so volume should be somewhere in the middle.
    Frames(15);
    EXPECT_GT(src->volume, 0.2f);
    EXPECT_LT(src->volume, 0.8f);
    Seconds(0.5f);
    // Exact equality is meant: a finished tween lands on its target value.
    EXPECT_EQ(src->volume, 0.0f);
    EXPECT_EQ(src->pitch, 2.0f);
    float t = src->time();
    Frames(6);
    EXPECT_NEAR(src->time() - t, 0.2f, 1e-3f);  // at pitch 2, 0.1 s moves the clip on 0.2 s
    EXPECT_TRUE(src->isPlaying());              // silent is not stopped
}

INSTANTIATE_TEST_SUITE_P(Modes, AudioModeTest,
                         ::testing::Values(AudioMode::Muted, AudioMode::Default, AudioMode::Loopback),
                         [](const ::testing::TestParamInfo<AudioMode>& i) {
                             // The text becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return std::string(i.param == AudioMode::Muted     ? "Muted"
                                                : i.param == AudioMode::Default ? "NullDevice"
                                                                                : "Loopback");
                         });

// The loopback device renders exactly what the sources say: sound while playing, silence when muted or over.
class LoopbackTest : public testing_support::EngineTest {
protected:
    static constexpr int kSilence = 32;  // about -60 dB
    void SetUp() override {
        EngineTest::SetUp();
        // The mix runs at 8000 Hz, the same rate as the tones. Later calls depend on this device,
        // so a failure to open ends the test.
        ASSERT_EQ(AudioSystem::Open(AudioMode::Loopback, 8000), AudioMode::Loopback);
    }
    void TearDown() override {
        AudioSystem::Close();
        EngineTest::TearDown();
    }
    // Peak of the next n frames of the mix (the device dithers, and a gain change ramps: silence is a small peak).
    int Peak(int frames) {
        // The output is interleaved stereo, two values per frame, and the peak is taken over both
        // channels.
        std::vector<int16_t> buf(frames * 2);
        EXPECT_TRUE(AudioSystem::RenderLoopback(buf.data(), frames));
        int peak = 0;
        for (int16_t v : buf) peak = std::max(peak, std::abs((int)v));
        return peak;
    }
};

TEST_F(LoopbackTest, MixFollowsPlayMuteVolumeAndStop) {
    auto clip = Tone(1.0f);
    auto* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
    EXPECT_LE(Peak(400), kSilence);
    src->SetClip(clip.get());
    src->Play();
    // 800 frames at 8000 Hz are 0.1 s, or 44 full waves of the 440 Hz tone, so the peak is sure to
    // be in the window.
    int loud = Peak(800);
    EXPECT_GT(loud, 2000);
    src->volume = 0.25f;
    // A frame passes after each change to let the source hand the new value to the device before
    // more is rendered.
    Frames(1);
    Peak(200);  // the gain change ramps in
    int quiet = Peak(800);
    // A quarter of the volume should give about a quarter of the peak; half is a loose bound that
    // still proves the change.
    EXPECT_LT(quiet, loud * 0.5);
    EXPECT_GT(quiet, 0);
    src->mute = true;
    Frames(1);
    // Rendered and thrown away, so the fade to silence is not measured. By the end of the next
    // window 3400 frames are used, 0.425 s of a 1 s clip, so silence comes from muting and not
    // from the clip running out.
    Peak(800);
    EXPECT_LE(Peak(800), kSilence);
    // Mute is lifted first, so that only Stop can explain the silence.
    src->mute = false;
    src->Stop();
    Frames(1);
    EXPECT_LE(Peak(800), kSilence);
}

class AudioListenerTest : public testing_support::EngineTest {};

TEST_F(AudioListenerTest, OneListenerIsUsedAndASecondIsReported) {
    EXPECT_EQ(AudioListener::Current(), nullptr);
    auto* first = GameObject::Create("camera")->AddComponent<AudioListener>();
    // Capture starts after the first listener, so the warning can only come from the second.
    testing_support::LogCapture log;
    auto* second = GameObject::Create("other camera")->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::Current(), first);
    EXPECT_TRUE(log.Contains("more than one AudioListener"));
    // Disabling the one in use hands over to the other enabled listener.
    first->SetEnabled(false);
    EXPECT_EQ(AudioListener::Current(), second);
    Object::Destroy(second->gameObject);
    // The destroyed object is gone once a frame has passed.
    Frames(1);
    EXPECT_EQ(AudioListener::Current(), nullptr);
}

TEST(AudioClipTest, CreateDescribesAndRejects) {
    // The buffer holds both channels: 22050 * 2 * 3 values are 66150 samples per channel, and at
    // 22050 Hz that lasts 3 s.
    auto clip = AudioClip::Create("s", 2, 22050, std::vector<int16_t>(22050 * 2 * 3));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 22050 * 3);
    EXPECT_FLOAT_EQ(clip->length(), 3.0f);
    struct Bad {
        int channels, frequency;
        size_t count;
    };
    // Each case breaks one rule: no channels, three channels (with a count that divides evenly, so
    // only the channel number is at fault), a zero rate, and 11 values that cannot fill stereo
    // pairs.
    for (Bad b : {Bad{0, 8000, 10}, Bad{3, 8000, 9}, Bad{1, 0, 10}, Bad{2, 8000, 11}})
        EXPECT_FALSE(AudioClip::Create("bad", b.channels, b.frequency, std::vector<int16_t>(b.count)))
            << b.channels << " " << b.frequency << " " << b.count;
}

}  // namespace
