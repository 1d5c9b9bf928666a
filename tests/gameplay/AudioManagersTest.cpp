/*
 * Drives the sound and music managers through real components and checks players, volumes,
 * callbacks and log lines as frames pass. Sounds play on temporary child objects of their manager
 * and come from a shared clip cache, while music has one AudioSource whose volume is faded and
 * whose track is swapped. Both managers are called through static functions and keep static state
 * that outlives a test, so each fixture clears it before building its manager. Each also obeys a
 * settings toggle that stores its state in the preferences.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Resources.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Widgets.h"
#include "gameplay/audio/MusicManager.h"
#include "gameplay/audio/SoundManager.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

// A settings switch as the settings panel has it: a toggle that keeps its state under its name.
UIToggle* SettingsToggle(const std::string& name) {
    // The saved state has to go before the toggle wakes: with autoSaveLoad on, an "off" left by an
    // earlier test would be read back and the manager would start muted.
    Preferences::DeleteKey(name);
    GameObject* go = GameObject::Create(name);
    go->AddComponent<Toggle>();
    ConstructionScope scope(go);
    auto* t = go->AddComponent<UIToggle>();
    t->autoSaveLoad = true;
    return t;
}

// Counts living players of one clip by their exact object name. Destroyed children are skipped
// because they can still be listed under the manager.
int TempPlayers(SoundManager* m, const std::string& clip) {
    int n = 0;
    for (Transform* t : m->transform->children())
        if (!t->gameObject->IsDestroyed() && t->gameObject->name == "TempAudio - " + clip) ++n;
    return n;
}

class Sounds : public gameplay_test::GameplayTest {
protected:
    SoundManager* manager = nullptr;
    UIToggle* toggle = nullptr;
    void SetUp() override {
        GameplayTest::SetUp();
        SoundManager::allSounds.clear();  // run-long: earlier tests filled it
        GameObject* go = GameObject::Create("SoundManager");
        toggle = SettingsToggle("SoundToggle");
        ConstructionScope scope(go);
        manager = go->AddComponent<SoundManager>();
        // Without a preload the cache holds only what the test itself played, which the checks on
        // allSounds rely on.
        manager->loadAllSoundsAtStart = false;
        manager->soundIntro = "";
        manager->soundToggle = toggle;
    }
};

TEST_F(Sounds, TwoPlaysInOneFrameOverlapOnTwoTemporaryPlayersRemovedAfterTheClip) {
    Frames(1);
    SoundManager::Play("sfx_click");
    SoundManager::Play("sfx_click");
    EXPECT_EQ(TempPlayers(manager, "sfx_click"), 2);
    // at() throws when the key is missing, so this also proves that playing cached the clip under
    // its plain name.
    AudioClip* clip = SoundManager::allSounds.at("sfx_click");
    for (Transform* t : manager->transform->children()) EXPECT_FLOAT_EQ(t->GetComponent<AudioSource>()->volume, 0.65f);
    // The extra 0.1 s gives the removal a few frames after the clip's end.
    Seconds(clip->length() + 0.1f);
    EXPECT_EQ(TempPlayers(manager, "sfx_click"), 0);
}

TEST_F(Sounds, SoundOffPlaysAndLoadsNothingAndTheToggleClicksOnlyWhenTurnedOn) {
    Frames(1);
    toggle->SetIsOn(false);
    SoundManager::Play("sfx_timer_0");
    EXPECT_EQ(TempPlayers(manager, "sfx_timer_0"), 0);
    EXPECT_EQ(SoundManager::allSounds.count("sfx_timer_0"), 0u) << "nothing loaded while off";
    EXPECT_EQ(manager->transform->childCount(), 0) << "switching off is silent";
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Preferences::GetInt("SoundToggle", -1), 0) << "the switch keeps its state under its name";
    toggle->SetIsOn(true);
    // Play does nothing while sound is off, as checked above, so the click can only appear if the
    // manager already reads the setting as on while the toggle is still reporting its change.
    EXPECT_EQ(TempPlayers(manager, "sfx_click"), 1);
    EXPECT_TRUE(toggle->toggle->isOn()) << "reading the setting while it changes must not flip it back";
    EXPECT_EQ(Preferences::GetInt("SoundToggle", -1), 1);
}

TEST_F(Sounds, UnknownNameWarnsAndCachesNothing) {
    Frames(1);
    testing_support::LogCapture log;
    SoundManager::Play("sfx_no_such_sound");
    EXPECT_TRUE(log.Contains("[SoundManager]  There is no sound file with the name [sfx_no_such_sound]"));
    EXPECT_EQ(SoundManager::allSounds.count("sfx_no_such_sound"), 0u);
    EXPECT_EQ(manager->transform->childCount(), 0);
}

TEST_F(Sounds, WithoutManagerNothingPlaysAndDefaultsRead) {
    Object::DestroyImmediate(manager->gameObject);
    EXPECT_FLOAT_EQ(SoundManager::Volume(), 0.65f);
    EXPECT_TRUE(SoundManager::IsOn());
    // lastPlayed is static and may hold entries from earlier tests. It is emptied first so that
    // anything found afterwards comes from this one call.
    SoundManager::lastPlayed.clear();
    SoundManager::Play("sfx_click");
    EXPECT_TRUE(SoundManager::lastPlayed.empty());
}

TEST_F(Sounds, PreloadOfAFolderFillsTheSharedCache) {
    SoundManager::LoadAllSounds("Sounds");
    EXPECT_GT(SoundManager::allSounds.size(), 10u);
    testing_support::LogCapture log;
    // A wrong folder ends in a log line, not an exception.
    SoundManager::LoadAllSounds("NoFolder");
    EXPECT_TRUE(log.Contains("[LoadAllSounds] NoFolder is not correct!?"));
}

class Music : public gameplay_test::GameplayTest {
protected:
    MusicManager* manager = nullptr;
    AudioSource* player = nullptr;
    UIToggle* toggle = nullptr;
    void SetUp() override {
        GameplayTest::SetUp();
        MusicManager::SetAudioClip(nullptr);  // static: earlier tests left their track
        GameObject* go = GameObject::Create("MusicManager");
        toggle = SettingsToggle("MusicToggle");
        ConstructionScope scope(go);
        player = go->AddComponent<AudioSource>();
        player->playOnAwake = false;
        manager = go->AddComponent<MusicManager>();
        manager->musicToggle = toggle;
        manager->defaultClip = Resources::Load<AudioClip>("tracks/lobby");
    }
    void TearDown() override {
        MusicManager::SetAudioClip(nullptr);
        GameplayTest::TearDown();
    }
};

TEST_F(Music, PlayStartsSilentConfirmsThenFadesInAndASecondPlayDoesNothing) {
    // The load in SetUp may give null, and the rest of the test would then say nothing about
    // playing.
    ASSERT_NE(manager->defaultClip, nullptr);
    Frames(1);
    int calls = 0;
    bool result = false;
    MusicManager::Init(nullptr, manager->defaultClip);
    MusicManager::Play([&](bool ok) { ++calls, result = ok; }, 0, true, 0.5f);
    EXPECT_FLOAT_EQ(player->volume, 0.0f);
    int second = 0;
    MusicManager::Play([&](bool) { ++second; });
    // The result comes some frames after Play, never inside it, so the volume of 0 checked above
    // is the state between the request and its confirmation.
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 3.4f));
    EXPECT_TRUE(result);
    Seconds(0.6f);
    EXPECT_NEAR(player->volume, 0.75f, 1e-4f);
    EXPECT_EQ(second, 0) << "a play while playing never calls back";
    EXPECT_EQ(calls, 1);
}

TEST_F(Music, MusicOffStartsSilentStillConfirmsAndTurningOnFadesIn) {
    Frames(1);
    toggle->SetIsOn(false);
    bool result = false;
    MusicManager::Init([&](bool ok) { result = ok; }, manager->defaultClip, true);
    ASSERT_TRUE(RunUntil([&] { return result; }, 3.4f));
    Seconds(1.0f);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FLOAT_EQ(player->volume, 0.0f);
    toggle->SetIsOn(true);
    // The two waits straddle the 0.75 s fade: after 0.4 s the volume is on its way, after 0.8 s it
    // has settled at 0.75.
    Seconds(0.4f);
    EXPECT_GT(player->volume, 0.1f);
    EXPECT_LT(player->volume, 0.75f);
    Seconds(0.4f);
    EXPECT_NEAR(player->volume, 0.75f, 1e-4f) << "fades in over 0.75 s";
}

TEST_F(Music, StopSlidesVolumeAndPitchTogetherThenStops) {
    Frames(1);
    MusicManager::PlayDefault();
    Seconds(1.5f);
    ASSERT_NEAR(player->volume, 0.75f, 1e-4f);
    bool stopped = false;
    MusicManager::Stop([&] { stopped = true; }, true, 1.5f);
    Seconds(0.75f);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_LT(player->volume, 0.75f);
    EXPECT_FLOAT_EQ(player->pitch, player->volume) << "the pitch follows the volume";
    // Together with the wait above this makes 1.55 s, just past the 1.5 s fade, so the stop and
    // its callback are due.
    Seconds(0.8f);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(Music, StopAtOnceWithZeroFadeOrSilentPlayer) {
    Frames(1);
    MusicManager::Init(nullptr, manager->defaultClip, true);  // volume 0 until confirmed
    bool stopped = false;
    // A fade of 1.5 s is asked for, but a player at volume 0 has nothing to fade, so the stop and
    // the callback both happen inside this call, with no frame run.
    MusicManager::Stop([&] { stopped = true; }, true, 1.5f);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(Music, SameNamedTrackIsNotRestartedAndAnotherFadesTheOldOut) {
    Frames(1);
    MusicManager::Init(nullptr, manager->defaultClip, true);
    Seconds(2.0f);
    const float t = player->time();
    std::vector<std::string> changes;
    MusicManager::OnClipChanged += [&](const std::string& n) { changes.push_back(n); };
    bool same = false;
    // No frame runs between reading t and the check below, so a restart would show as a time
    // before t. The callback is answered inside the call, since the track is already playing.
    MusicManager::Init([&](bool ok) { same = ok; }, manager->defaultClip, true);
    EXPECT_TRUE(same);
    EXPECT_GE(player->time(), t) << "not restarted";
    AudioClip* round = Resources::Load<AudioClip>("tracks/round_1");
    bool switched = false;
    MusicManager::Init([&](bool ok) { switched = ok; }, round, true);
    // Init returns while the old clip is still set. The new one takes its place during the frames
    // run below, and only then is the callback made.
    EXPECT_EQ(player->clip(), manager->defaultClip) << "the old track fades out first";
    ASSERT_TRUE(RunUntil([&] { return switched; }, 5));
    EXPECT_EQ(player->clip(), round);
    // The handler was added before the repeated lobby request, so a single entry also shows that
    // asking for the same track announces no change.
    EXPECT_EQ(changes, std::vector<std::string>{"round_1"});
    MusicManager::OnClipChanged.Clear();
}

TEST_F(Music, UnPauseWithMusicOffResumesSilently) {
    Frames(1);
    MusicManager::PlayDefault();
    Seconds(1.5f);
    MusicManager::Pause();
    EXPECT_FALSE(player->isPlaying());
    toggle->SetIsOn(false);
    Seconds(0.6f);
    MusicManager::UnPause(1.0f);
    // Waits longer than the 1 s passed to UnPause, so a volume of 0 is the final level and not the
    // start of a fade.
    Seconds(1.2f);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FLOAT_EQ(player->volume, 0.0f);
}

TEST_F(Music, WithoutManagerStaticsAreNeutral) {
    Object::DestroyImmediate(manager->gameObject);
    EXPECT_EQ(MusicManager::AudioSourceReal(), nullptr);
    // This is the neutral 1, not the 0.75 the music tests above reach with a manager.
    EXPECT_FLOAT_EQ(MusicManager::MaxVolume(), 1.0f);
    EXPECT_TRUE(MusicManager::IsOn());
    bool called = false;
    // Without a manager the callback is dropped, whereas stopping a silent player calls it at
    // once. Code that waits for this callback has to reckon with both.
    MusicManager::Stop([&] { called = true; });
    EXPECT_FALSE(called);
}

}  // namespace
