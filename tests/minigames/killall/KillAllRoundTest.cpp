// Whole kill-all rounds loaded directly (no splash, no menu): headless, 1/60 s frames, the seeded random source, the
// stick and the taps driven through the input layer.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/Camera.h"
#include "scenes/kit/FollowCamera.h"
#include "support/BusWatcher.h"
#include "support/game/KillAllDriver.h"
#include "tests/minigames/killall/KillAllFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class KillAllRound : public killall_test::KillAllTest {
protected:
    testing_support::KillAllDriver driver;

    // Hunts with the driver until `done` or `seconds` pass; the gun is bought again whenever it has run out.
    bool Hunt(const std::function<bool()>& done, float seconds, bool gun) {
        return RunUntil(
            [&] {
                if (gun && Is(GameState::Play) && !user->isGun)
                    EventDispatcherExtension::PostEvent(EventID::OnUIKillGunBuff, EventID::OnUIKillGunBuff);
                driver.Step(user);
                return done();
            },
            seconds);
    }
    static int LivingBots() { return (int)Bots().size(); }
};

TEST_F(KillAllRound, HuntingWithTheGunUntilNoneIsLeftIsAWin) {
    StartRound();
    EXPECT_EQ(GamerManager::TotalPlayer, 12) << "the crowd of the low level and the user";
    BusWatcher bus({EventID::OnDeath});
    ASSERT_TRUE(Hunt([] { return Is(GameState::WaitComplete); }, KillAllScene::RoundSeconds, true))
        << LivingBots() << " bots still alive";
    EXPECT_TRUE(user->isVictory);
    EXPECT_FALSE(user->isDead);
    EXPECT_EQ(GamerManager::TotalPlayer, 1);
    EXPECT_EQ(LivingBots(), 0);
    std::set<GameObject*> victims;
    for (auto& p : bus.posts)
        EXPECT_TRUE(victims.insert(std::any_cast<std::shared_ptr<MessageAttack>>(p.payload)->victim.get()).second)
            << "one OnDeath per bot";
    EXPECT_EQ(victims.size(), 11u);
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3.5f));
}

TEST_F(KillAllRound, TheClocksEndKillsTheUserAndOffersNoContinue) {
    StartRound(8);
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 15));
    EXPECT_TRUE(user->isDead);
    EXPECT_TRUE(user->isTimeOut);
    EXPECT_GT(LivingBots(), 0);
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 3.5f));
    ASSERT_TRUE(waitData.has_value() && overData.has_value());
    EXPECT_TRUE(std::any_cast<bool>(waitData)) << "a forced death";
    EXPECT_TRUE(std::any_cast<bool>(overData)) << "no continue after the time-out";
}

// A fall into a pit loses the round; the revive puts the user back at its start with the melee weapon, and the bots
// killed before stay dead: never counted, hit or flown from again, and the count of players left goes on from where
// it was to a win.
TEST_F(KillAllRound, AReviveAfterAFallKeepsTheCorpsesDeadAndTheRoundGoesOnToAWin) {
    StartRound();
    driver.reach = 4;
    ASSERT_TRUE(Hunt([] { return GamerManager::TotalPlayer <= 9; }, 40, true)) << "three kills first";
    driver.Lift(false);
    std::vector<GamerKillAll*> dead;
    for (auto* b : Bots(false))
        if (b->isDead) dead.push_back(b);
    ASSERT_EQ(dead.size(), 3u);
    const int left = GamerManager::TotalPlayer;

    // Into the west pit.
    RunUntil([] { return false; }, 0.5f);
    ASSERT_TRUE(RunUntil(
        [&] {
            Vector3 d = Vector3(-KillAllScene::PitX, 0, KillAllScene::PitZ) - user->transform->position();
            d.y = 0;
            if (Is(GameState::Play)) driver.Steer(d.normalized());
            return Is(GameState::WaitGameOver);
        },
        20));
    driver.Lift(false);
    EXPECT_FALSE(user->isDead) << "a fall posts no death";
    EXPECT_LT(user->transform->position().y, -0.5f);
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 3.5f));
    ASSERT_TRUE(overData.has_value());
    EXPECT_FALSE(std::any_cast<bool>(overData)) << "a revive is offered";

    BusWatcher bus({EventID::OnDeath, EventID::OnFleeIn});
    GameStateManager::RebornContinue();
    EXPECT_TRUE(Is(GameState::Ready));
    EXPECT_TRUE(user->isMelee);
    EXPECT_TRUE(user->targets.empty());
    EXPECT_LT(Vector3::Distance(user->transform->position(), KillAllScene::UserStart()), 0.05f);
    for (auto* b : dead) {
        EXPECT_TRUE(b->isDead) << "the revive is the user's only";
        EXPECT_EQ(b->gameObject->layer, GameLayers::DeadBody);
    }
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), 2));
    EXPECT_EQ(GamerManager::TotalPlayer, left) << "a revive raises nothing";
    // Shoot the corpses point-blank: nothing happens to them or to the count.
    for (auto* b : dead) {
        auto shot = std::make_shared<MessageAttack>();
        shot->attacker = user->gameObject;
        shot->victim = b->gameObject;
        EventDispatcherExtension::PostEvent(EventID::OnAttack, shot);
    }
    Seconds(0.5f);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 0);
    EXPECT_EQ(GamerManager::TotalPlayer, left);

    ASSERT_TRUE(Hunt([] { return Is(GameState::WaitComplete); }, 60, true)) << LivingBots() << " bots alive";
    EXPECT_TRUE(user->isVictory);
    std::set<GameObject*> victims;
    for (auto& p : bus.posts) {
        if (p.id == (int)EventID::OnFleeIn) {
            for (auto* b : dead)
                EXPECT_NE(std::any_cast<std::shared_ptr<MessageFlee>>(p.payload)->self.get(), b->gameObject);
        }
        if (p.id != (int)EventID::OnDeath) continue;
        GameObject* v = std::any_cast<std::shared_ptr<MessageAttack>>(p.payload)->victim.get();
        EXPECT_TRUE(victims.insert(v).second);
        for (auto* b : dead) EXPECT_NE(v, b->gameObject) << "a corpse died again";
    }
    EXPECT_EQ((int)victims.size(), left - 1);
}

// The hall is wider than the view: wherever the hunter runs, even along a side wall, the camera keeps it in the
// middle of the picture, its ring around its feet.
TEST_F(KillAllRound, TheCameraKeepsTheHunterInTheMiddleOfThePictureByTheWalls) {
    StartRound();
    FollowCamera* follow = FindObjectOfType<FollowCamera>();
    Camera* cam = follow ? follow->GetComponent<Camera>() : nullptr;  // switched off here, still placed
    ASSERT_TRUE(cam && follow);
    Transform* ring = user->transform->Find("YouRing");
    ASSERT_NE(ring, nullptr);
    for (float x : {-11.0f, 11.0f}) {
        Place(Vector3(x, 0, -10));
        Seconds(2);
        const Vector3 v = cam->WorldToViewportPoint(user->transform->position() + Vector3(0, 1, 0));
        EXPECT_NEAR(v.x, 0.5f, 0.06f) << "by the wall at x " << x;
        EXPECT_GT(v.y, 0.2f);
        EXPECT_LT(v.y, 0.8f);
        EXPECT_TRUE(ring->gameObject->activeInHierarchy());
    }
}

// The golden state: after 20 s of hunting from the seeded start (melee only), every gamer's place and fate and the
// count match the values recorded when the round was last changed on purpose. Record a new value only for a change
// meant to alter how a round plays.
TEST_F(KillAllRound, GoldenStateAfterTwentySecondsOfPlay) {
    StartRound();
    driver.reach = 1.2f;
    Hunt([] { return false; }, 20, false);
    const uint64_t h = Mix(GamersHash(), GamerManager::TotalPlayer);
    EXPECT_EQ(h, 15405244808361496214ull) << "the round plays differently from the same seed and input";
}

}  // namespace
