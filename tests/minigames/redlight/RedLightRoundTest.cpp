#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GameStateManager.h"
#include "core/GameStatisticsManager.h"
#include "core/PiggyMoneys.h"
#include "engine/input/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/states/MotionAIFiniteState.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/GamerRedGreen.h"
#include "minigames/redlight/PlayerRedGreen.h"
#include "scenes/kit/FollowCamera.h"
#include "scenes/rounds/RedLightScene.h"
#include "support/BusWatcher.h"
#include "support/game/RedLightDriver.h"
#include "support/game/RoundFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

std::vector<std::any> Payloads(const BusWatcher& bus, EventID id) {
    std::vector<std::any> out;
    for (const auto& p : bus.posts)
        if (p.id == (int)id) out.push_back(p.payload);
    return out;
}

// Whole red-light rounds loaded directly (no splash, no menu). Headless, 1/60 s frames, the seeded random source,
// the stick driven through the input layer.
class RedLightRound : public testing_support::RoundTest {
protected:
    PlayerRedGreen* player = nullptr;
    BossController* boss = nullptr;

    // Loads the field at the low level (its 11 bots keep the rounds quick); `roundSeconds` shortens the round
    // before its Init.
    void StartRound(float roundSeconds = 60) {
        LoadRound(RedLightScene::SceneName, Quality::Low, [&] {
            boss = FindObjectOfType<BossController>();
            player = FindObjectOfType<PlayerRedGreen>();
            ASSERT_TRUE(boss && player);
            boss->totalTime = roundSeconds;
        });
        StartPlay();
    }
    testing_support::RedLightDriver driver;
    void Press() { driver.Press(); }
    void Release() { driver.Release(); }
    static bool Green() { return testing_support::RedLightDriver::Green(); }
    // Plays by the rules until `done` or `seconds` pass.
    bool RunOnGreen(const std::function<bool()>& done, float seconds) {
        return RunUntil(
            [&] {
                driver.Step();
                return done();
            },
            seconds);
    }
};

TEST_F(RedLightRound, RunningOnGreenAndStandingOnRedCrossesTheLineToAWin) {
    StartRound();
    EXPECT_EQ(GamerManager::TotalPlayer, 12) << "the crowd of the low level and the user";
    BusWatcher bus({EventID::OnDeadZone, EventID::OnDeath});
    ASSERT_TRUE(RunOnGreen([] { return Is(GameState::WaitComplete); }, 60));
    EXPECT_TRUE(player->isVictory);
    EXPECT_FALSE(player->isDead);
    EXPECT_GT(player->transform->position().z, RedLightScene::FinishZ);
    EXPECT_GE(boss->waveCount, 2) << "several green phases";
    for (auto& p : Payloads(bus, EventID::OnDeadZone))
        EXPECT_NE(std::any_cast<GameObject*>(p), player->gameObject) << "never caught";
    EXPECT_GT(bus.Count(EventID::OnDeath), 0) << "bots that walked into a red phase were shot";
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Complete); }, 3.5f));
}

TEST_F(RedLightRound, MovingInARedPhaseIsALossWithARevive) {
    StartRound();
    Press();  // and keep running
    BusWatcher bus({EventID::OnDeath});
    std::any over;
    GameStateManager::StateDelegate rec = [&](GameState s, GameState, const std::any& d) {
        if (s == GameState::GameOver) over = d;
    };
    GameStateManager::OnStateChanged += rec;
    ASSERT_TRUE(RunUntil([] { return Is(GameState::WaitGameOver); }, 20));
    EXPECT_TRUE(player->isDead);
    EXPECT_FALSE(Green()) << "caught after the light went red";
    EXPECT_LT(player->transform->position().z, RedLightScene::FinishZ);
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 3.5f));
    GameStateManager::OnStateChanged -= rec;
    ASSERT_TRUE(over.has_value());
    EXPECT_FALSE(std::any_cast<bool>(over)) << "early in the round: a revive is offered";
    int own = 0;
    for (auto& p : Payloads(bus, EventID::OnDeath))
        own += std::any_cast<std::shared_ptr<MessageAttack>>(p)->victim.get() == player->gameObject;
    EXPECT_EQ(own, 1);
}

TEST_F(RedLightRound, StandingStillUntilTheTimeOutIsAForcedLossWithoutContinue) {
    StartRound(8);
    std::any wait, over;
    GameStateManager::StateDelegate rec = [&](GameState s, GameState, const std::any& d) {
        if (s == GameState::WaitGameOver) wait = d;
        if (s == GameState::GameOver) over = d;
    };
    GameStateManager::OnStateChanged += rec;
    BusWatcher bus({EventID::OnTimeout, EventID::OnDeath});
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 20));
    GameStateManager::OnStateChanged -= rec;
    EXPECT_EQ(bus.Count(EventID::OnTimeout), 1);
    EXPECT_TRUE(boss->isTimeOut);
    ASSERT_TRUE(wait.has_value() && over.has_value());
    EXPECT_TRUE(std::any_cast<bool>(wait)) << "a forced death";
    EXPECT_TRUE(std::any_cast<bool>(over)) << "no continue after the time-out";
    // Everybody still on the field is shot at the time-out, each once.
    Seconds(3);
    int alive = 0;
    for (auto& g : GamerManager::gamerList)
        if (g) alive += !g->GetComponent<GamerRedGreen>()->isDead && !g->GetComponent<GamerRedGreen>()->isVictory;
    EXPECT_EQ(alive, 0);
    std::set<GameObject*> victims;
    for (auto& p : Payloads(bus, EventID::OnDeath))
        EXPECT_TRUE(victims.insert(std::any_cast<std::shared_ptr<MessageAttack>>(p)->victim.get()).second)
            << "a second OnDeath from a corpse";
}

TEST_F(RedLightRound, AReviveAfterALossLetsTheRoundGoOnToAWin) {
    StartRound();
    Press();
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 25));
    Release();
    const int wave = boss->waveCount;
    const Vector3 at = player->transform->position();
    GameStateManager::RebornContinue();
    EXPECT_TRUE(Is(GameState::Ready));
    EXPECT_FALSE(player->isDead);
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Play); }, 2));
    EXPECT_LT(Vector3::Distance(player->transform->position(), at), 0.5f) << "back where it fell";
    EXPECT_TRUE(player->isInvicible) << "the revive's invisibility";
    ASSERT_TRUE(RunOnGreen([] { return Is(GameState::WaitComplete); }, 60));
    EXPECT_TRUE(player->isVictory);
    EXPECT_GT(boss->waveCount, wave) << "the doll's schedule went on";
}

// The piggy bank over the field: its opening burst and a few bills for each death land on the field; running
// through them on green credits each bill's amount to the round's earnings, once.
TEST_F(RedLightRound, TheBanksBillsLandOnTheFieldAndRunningThroughThemPaysTheRound) {
    StartRound();
    PiggyMoneys* bank = PiggyMoneys::instance();
    ASSERT_NE(bank, nullptr);
    Transform* drop = bank->startPos;
    const Vector3 pile(drop->position().x, 0, drop->position().z);
    EXPECT_GT(drop->childCount(), 5) << "the opening burst has begun";
    EXPECT_EQ(GameStatisticsManager::cashEarn, 0);
    // Landed bills lie on the ground under the bank.
    int landed = 0;
    for (int i = 0; i < drop->childCount(); ++i) {
        const Vector3 b = drop->GetChild(i)->position();
        if (b.y > 0.1f) continue;
        ++landed;
        EXPECT_LT(Vector3::Distance(Vector3(b.x, 0, b.z), pile), 2.5f) << "strewn around the spot under it";
    }
    EXPECT_GT(landed, 0);

    // A slanted drag steers right of the straight run, towards the pile; the finger lifts on red.
    auto steer = [&](bool down) {
        std::string error;
        char s[96];
        const float t = Time::unscaledTime;
        if (down)
            std::snprintf(s, sizeof s, "%.3f down 270 300\n%.3f move %.0f 450\n", t, t + 0.02f,
                          270 + 150 * (pile.x - player->transform->position().x) /
                                    std::max(1.0f, pile.z - player->transform->position().z));
        else
            std::snprintf(s, sizeof s, "%.3f up 270 450\n", t);
        ASSERT_TRUE(Input::LoadScriptText(s, error)) << error;
    };
    bool down = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            const bool go = Green() && Is(GameState::Play) && player->transform->position().z < pile.z + 1;
            if (go != down) steer(down = go);
            return player->transform->position().z >= pile.z + 1;
        },
        40));
    if (down) steer(false);
    Seconds(1);
    EXPECT_FALSE(player->isDead);
    EXPECT_GT(GameStatisticsManager::cashEarn, 0) << "bills picked up on the way";
    EXPECT_EQ(GameStatisticsManager::cashEarn % 10, 0) << "10 a bill";
    int left = 0;
    for (int i = 0; i < drop->childCount(); ++i) left += drop->GetChild(i)->gameObject->activeSelf();
    EXPECT_LT(left * 10, GameStatisticsManager::cashEarn) << "most of the pile was taken";
}

// Same seed, same input, same round: the state after 20 s of play (every gamer's place and fate, the doll's
// wave) is the same in a second run from a fresh start.
TEST_F(RedLightRound, ARoundReplaysExactlyFromTheSameSeed) {
    auto play = [this] {
        StartRound();
        RunOnGreen([] { return false; }, 20);
        uint64_t h = GamersHash();
        h = Mix(h, boss->waveCount);
        h = Mix(h, GamerManager::TotalPlayer);
        return h;
    };
    const uint64_t first = play();
    TearDown();
    SetUp();
    driver = testing_support::RedLightDriver();
    EXPECT_EQ(play(), first);
}

// A win on a green light holds the round with the crowd mid-walk: the walkers ease into their idle look instead
// of running on the spot through the seconds before the result.
TEST_F(RedLightRound, AWinOnGreenLeavesTheWalkersStandingIdle) {
    StartRound();
    ASSERT_TRUE(RunOnGreen([] { return Is(GameState::WaitComplete); }, 60));
    Release();
    std::vector<GamerRedGreen*> walking;
    for (auto& g : GamerManager::gamerList) {
        auto* bot = g ? g->GetComponent<GamerRedGreen>() : nullptr;
        if (bot && !bot->isDead && !bot->isVictory && bot->anim && dynamic_cast<MotionAIFiniteState*>(bot->CurrentState()))
            walking.push_back(bot);
    }
    if (walking.empty()) GTEST_SKIP() << "nobody was walking at the win";
    Seconds(1);
    for (GamerRedGreen* bot : walking)
        EXPECT_LT(bot->anim->GetFloat(AnimationHashConstant::SpeedHash), 0.05f) << bot->gameObject->name;
}

// While the round is held (the user's death, the result's revive offer) the walkers stand in their idle look
// rather than running on the spot, and the ones still walking pick their stride up again after the revive.
TEST_F(RedLightRound, TheCrowdSettlesIdleWhileTheRoundIsHeldAndWalksOnAfterARevive) {
    StartRound();
    Press();  // caught on the first red light
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 25));
    Release();
    Seconds(1);
    int standing = 0;
    for (auto& g : GamerManager::gamerList) {
        auto* bot = g ? g->GetComponent<GamerRedGreen>() : nullptr;
        if (!bot || bot->isDead || bot->isVictory || !bot->anim) continue;
        EXPECT_LT(bot->anim->GetFloat(AnimationHashConstant::SpeedHash), 0.05f) << g->name;
        ++standing;
    }
    EXPECT_GT(standing, 0);
    GameStateManager::RebornContinue();
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Play); }, 3));
    bool striding = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (auto& g : GamerManager::gamerList) {
                auto* bot = g ? g->GetComponent<GamerRedGreen>() : nullptr;
                if (bot && bot->anim && dynamic_cast<MotionAIFiniteState*>(bot->CurrentState()))
                    striding = striding || bot->anim->GetFloat(AnimationHashConstant::SpeedHash) > 0.4f;
            }
            return striding;
        },
        15))
        << "walkers walk again";
}

// Leading the crowd, the player still sees part of it: the camera pulls back and up to keep the front runners in
// view, and the doll stays in the picture.
TEST_F(RedLightRound, TheCameraKeepsTheCrowdInViewWhileThePlayerLeads) {
    StartRound();
    FollowCamera* follow = FindObjectOfType<FollowCamera>();
    Camera* cam = follow ? follow->GetComponent<Camera>() : nullptr;  // switched off here, still placed
    ASSERT_TRUE(cam && follow);
    RunOnGreen([] { return false; }, 22);
    ASSERT_GT(follow->CrowdGap(), 2.0f) << "the player leads by then";
    auto inView = [cam](Vector3 p) {
        const Vector3 v = cam->WorldToViewportPoint(p);
        return v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
    };
    int seen = 0;
    for (auto& g : GamerManager::gamerList)
        if (g && !g->GetComponent<BaseGamer>()->isVictory) seen += inView(g->transform->position() + Vector3(0, 1, 0));
    EXPECT_GT(seen, 0) << "some of the crowd is on screen";
    EXPECT_TRUE(inView(player->transform->position() + Vector3(0, 1, 0)));
    EXPECT_TRUE(inView(boss->transform->position() + Vector3(0, 2, 0))) << "and the doll";
}

// The golden state: after 20 s of careful play from the seeded start, every gamer's place and fate and the doll's
// wave match the values recorded when the round was last changed on purpose. A change to the rules, the field,
// the crowd or the order in which the scene is built shows here first; record the new value only for a change
// meant to alter how a round plays.
TEST_F(RedLightRound, GoldenStateAfterTwentySecondsOfPlay) {
    StartRound();
    RunOnGreen([] { return false; }, 20);
    const uint64_t h = Mix(Mix(GamersHash(), boss->waveCount), GamerManager::TotalPlayer);
    EXPECT_EQ(h, 10678190835474685372ull) << "the round plays differently from the same seed and input";
}

}  // namespace
