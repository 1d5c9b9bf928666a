/*
 * Plays rounds in the test arena from the countdown to a win, a loss, a revive or a second round.
 * SetUp fixes the quality level and the stored layout, loads the scene and finds the player;
 * StartRound then runs the game to the Play state. The user is steered by touch scripts given to
 * Input, while hunterShare sets how the bots behave. Outcomes are read from the game state, the
 * bus counts and the referee's player count.
 */
#include <gtest/gtest.h>

#include "foundation/QualityManager.h"

#include "core/DataManager.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/NavigatorBaker.h"
#include "minigames/arena/ArenaReferee.h"
#include "minigames/arena/GamerArena.h"
#include "minigames/arena/PlayerArena.h"
#include "scenes/rounds/TestArena.h"
#include "support/game/QuietSound.h"
#include "tests/gameplay/GameplayFixture.h"
#include "ui/UICountDownBase.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// Whole rounds in the test arena, headless, on the fixed 1/60 s clock with the seeded random source.
class ArenaRound : public gameplay_test::GameplayTest {
protected:
    PlayerArena* player = nullptr;
    void SetUp() override {
        GameplayTest::SetUp();
        // The layout index is kept in the preferences from round to round. Deleting it before the
        // scene loads makes each test begin with layout 0.
        Preferences::DeleteKey("surfaceIndex");
        testing_support::AddQuietSoundManager("SoundManager");
        QualityManager::SetQuality(Quality::Low);  // 11 bots
        TestArena::Register(90);
        SceneManager::LoadScene(TestArena::SceneName, LoadSceneMode::Additive);
        player = FindObjectOfType<PlayerArena>();
        ASSERT_NE(player, nullptr);
        // Nothing is looked at: skip the (headless) draw collection and skinning of every figure.
        if (Camera* cam = Camera::main()) cam->SetEnabled(false);
    }
    // Quality and hunterShare are global and the tests change them, so they are put back here to
    // keep one test from changing the next.
    void TearDown() override {
        QualityManager::SetQuality(Quality::Unknown);
        GamerArena::hunterShare = 0.25f;
        GameplayTest::TearDown();
    }
    void StartRound() {
        GameStateManager::Init();
        ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 10));
    }
    // A finger held on the screen, dragged `dy` pixels up (world +z) and `dx` right, for `seconds`.
    void Hold(float dx, float dy, float seconds) {
        // The script starts 0.02 s ahead of the current time, so its first event is not already
        // past. The drag follows 0.05 s after the touch. Hold(0, 150, 9) goes down at (270, 300),
        // moves to (270, 450) and lifts after 9 s.
        const float t = Time::unscaledTime + 0.02f;
        char script[256];
        std::snprintf(script, sizeof script, "%.3f down 270 300\n%.3f move %.0f %.0f\n%.3f up %.0f %.0f\n", t,
                      t + 0.05f, 270 + dx, 300 + dy, t + seconds, 270 + dx, 300 + dy);
        std::string error;
        ASSERT_TRUE(Input::LoadScriptText(script, error)) << error;
    }
    // Counts the bots still alive; empty entries add nothing. The user is not in this number, so a
    // full round gives 11 here while TotalPlayer gives 12.
    int Alive() const {
        int n = 0;
        for (auto& g : GamerManager::gamerList) n += g && !g->GetComponent<BaseGamer>()->isDead;
        return n;
    }
};

TEST_F(ArenaRound, ToAWinUnderTheStickIntoTheSafeZone) {
    GamerArena::hunterShare = 0;
    // Watches before the round starts, because the ready events are posted on the way to Play.
    BusWatcher bus({EventID::OnGameReady});
    StartRound();
    EXPECT_EQ(GamerManager::TotalPlayer, 12);
    EXPECT_EQ(bus.Count(EventID::OnGameReady), 5);
    EXPECT_EQ(Preferences::GetInt("surfaceIndex", -1), 0) << "the first layout";
    ASSERT_TRUE(player->characterGo) << "the user wears a character";
    for (auto& g : GamerManager::gamerList) EXPECT_TRUE(g->GetComponent<BaseGamer>()->characterGo);
    Hold(0, 150, 9.0f);
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::WaitComplete; }, 10));
    EXPECT_TRUE(player->isVictory);
    EXPECT_FALSE(player->isDead);
    EXPECT_GT(player->transform->position().z, 8.0f);
}

TEST_F(ArenaRound, ToALossWhenHuntersCatchAStillUserAndBackOnARevive) {
    GamerArena::hunterShare = 1;
    StartRound();
    BusWatcher bus({EventID::OnDeath});
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::WaitGameOver; }, 20));
    EXPECT_TRUE(player->isDead);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
    ASSERT_TRUE(player->characterGo);
    RagdollController* ragdoll = player->characterGo->GetComponent<RagdollController>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->IsRagdoll()) << "the user falls as a ragdoll";
    // The two steps enclose the wait before the round is given up: still waiting after 2.9 s, over
    // after 3.1 s.
    Seconds(2.9f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
    Seconds(0.2f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::GameOver);

    GamerArena::hunterShare = 0;
    // Read before the revive, when the dead user has already been taken off the count.
    const int left = GamerManager::TotalPlayer;
    GameStateManager::RebornContinue();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready);
    EXPECT_EQ(GamerManager::TotalPlayer, left + 1) << "the revived user counts again";
    EXPECT_FALSE(ragdoll->IsRagdoll());
    EXPECT_FALSE(player->isDead);
    EXPECT_FLOAT_EQ(player->rigid->drag, 0.0f) << "movement back after the revive";
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 2));
}

TEST_F(ArenaRound, TapsShootTheNearestBotsAndTheCountFalls) {
    GamerArena::hunterShare = 0;
    StartRound();
    BusWatcher bus({EventID::OnDeath, EventID::OnFire, EventID::OnAttack});
    // Taps twice a second, at most 12 times, and stops at the first death. The test does not
    // depend on which tap hits.
    for (int i = 0; i < 12 && bus.Count(EventID::OnDeath) == 0; ++i) {
        const float t = Time::unscaledTime + 0.02f;
        char script[128];
        std::snprintf(script, sizeof script, "%.3f down 300 500\n%.3f up 300 500\n", t, t + 0.05f);
        std::string error;
        ASSERT_TRUE(Input::LoadScriptText(script, error)) << error;
        Seconds(0.5f);
    }
    // Gives bullets still in flight time to land, so the counts compared below have settled.
    Seconds(1.0f);
    EXPECT_GT(bus.Count(EventID::OnFire), 0);
    EXPECT_GT(bus.Count(EventID::OnAttack), 0) << "a bullet hit";
    ASSERT_GT(bus.Count(EventID::OnDeath), 0);
    // With one death, TotalPlayer must be 11 and Alive 10: the user is still in the first number
    // and never in the second.
    EXPECT_EQ(GamerManager::TotalPlayer, 12 - bus.Count(EventID::OnDeath));
    EXPECT_EQ(Alive(), 11 - bus.Count(EventID::OnDeath));
    ASSERT_NE(UICountDownBase::instance(), nullptr);
    EXPECT_EQ(UICountDownBase::instance()->txtPlayer->text(), UICountDownBase::PlayerLeftText(GamerManager::TotalPlayer))
        << "the display shows the referee's count";
}

TEST_F(ArenaRound, TheGuardTurnsAndShootsTheUserInTheRuleZone) {
    GamerArena::hunterShare = 0;
    StartRound();
    SoliderController* guard = FindObjectOfType<SoliderController>();
    ASSERT_NE(guard, nullptr);
    // The way to the zone is 5 units right and 8 up, a ratio of 0.625, and a drag of 94 by 150
    // pixels has nearly the same slope.
    Hold(94, 150, 2.4f);  // from (3, -9) towards the red zone at (8, -1)
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::WaitGameOver; }, 8));
    EXPECT_TRUE(player->isDead);
    const Vector3 towards = player->transform->position() - guard->transform->position();
    // The height is left out because the guard turns without tilting. A dot product above 0.9
    // means that it faces the user to within about 26 degrees.
    EXPECT_GT(Vector3::Dot(guard->transform->forward(), Vector3(towards.x, 0, towards.z).normalized()), 0.9f);
}

TEST_F(ArenaRound, TheNextRoundUsesTheOtherLayout) {
    StartRound();
    EXPECT_EQ(NavigatorBaker::instance->surfaceIndex, 0);
    GameStateManager::Idle();
    SceneManager::UnloadSceneAsync(TestArena::SceneName);
    // The unload is asynchronous, so some frames pass before a scene of the same name is loaded
    // again.
    Frames(5);
    SceneManager::LoadScene(TestArena::SceneName, LoadSceneMode::Additive);
    // The new scene brings its own camera, which has to be switched off again as in SetUp.
    if (Camera* cam = Camera::main()) cam->SetEnabled(false);
    StartRound();
    EXPECT_EQ(NavigatorBaker::instance->surfaceIndex, 1);
}

}  // namespace
