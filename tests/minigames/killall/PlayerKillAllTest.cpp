// The user's kill-all gamer in the loaded hall: its weapons and their buffs, the strikes at the clip's hit moment,
// the count of players left, and the one outcome of the round.
#include <gtest/gtest.h>

#include "foundation/ObjectPool.h"
#include "gameplay/weapons/Projectile.h"
#include "gameplay/weapons/WeaponGO.h"
#include "support/BusWatcher.h"
#include "support/CaseName.h"
#include "tests/minigames/killall/KillAllFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class PlayerKillAllTest : public killall_test::KillAllTest {
protected:
    // Stands the user in the open middle, the given bots held `ahead` metres in front of it (side by side), the rest
    // far off behind a second row.
    void Line(const std::vector<GamerKillAll*>& bots, float ahead) {
        Place(Vector3(0, 0, -4));
        float x = -7.5f;
        for (GamerKillAll* b : Bots())
            if (std::find(bots.begin(), bots.end(), b) == bots.end()) Hold(b, Vector3(x += 1.4f, 0, 11));
        for (size_t i = 0; i < bots.size(); ++i)
            Hold(bots[i], Vector3(0.6f * (i - (bots.size() - 1) * 0.5f), 0, -4 + ahead));
        Frames(3);
    }
    static int Deaths(const BusWatcher& bus) { return bus.Count(EventID::OnDeath); }
};

struct SwapCase {
    const char* name;
    std::vector<std::pair<EventID, bool>> buffs;  // starts and ends, in order
    WeaponType armed;
};

class WeaponSwap : public PlayerKillAllTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(WeaponSwap, TheBuffsArmTheUserAndTheirEndReturnsToMelee) {
    StartRound();
    for (auto [id, on] : GetParam().buffs) Buff(id, on);
    Frames(2);
    const WeaponType armed = GetParam().armed;
    EXPECT_EQ(user->CurrentWeapon(), armed);
    ASSERT_TRUE(user->weapon && user->weapon->weaponGO);
    WeaponGO* held = user->weapon->weaponGO.get();
    EXPECT_EQ(held->weaponType, armed);
    const WeaponId id = armed == WeaponType::Gun     ? WeaponId::Ak
                        : armed == WeaponType::Throw ? WeaponId::Hammer
                                                     : held->weaponId;
    EXPECT_EQ(held->weaponId, id);
    EXPECT_FLOAT_EQ(held->range, 9);
    EXPECT_EQ(held->targetTag, GameTags::Enemy);
    EXPECT_TRUE(held->transform->IsChildOf(user->characterGo->transform)) << "in the hand";
    EXPECT_EQ(user->attackMelee->activeSelf(), armed == WeaponType::Melee);
    EXPECT_EQ(user->attackGun->activeSelf(), armed == WeaponType::Gun);
    EXPECT_EQ(user->attackThrow->activeSelf(), armed == WeaponType::Throw);
    EXPECT_EQ(user->anim->GetBool(AnimationHashConstant::WeaponGunHash), armed == WeaponType::Gun);
    EXPECT_FLOAT_EQ(user->anim->GetLayerWeight(AnimationHashConstant::MeleeLayer), armed == WeaponType::Melee);
    EXPECT_FLOAT_EQ(user->anim->GetLayerWeight(AnimationHashConstant::ThrowLayer), armed == WeaponType::Throw);
}

using B = std::pair<EventID, bool>;
INSTANTIATE_TEST_SUITE_P(
    Buffs, WeaponSwap,
    ::testing::Values(
        SwapCase{"none", {}, WeaponType::Melee}, SwapCase{"gun", {B{EventID::OnUIKillGunBuff, true}}, WeaponType::Gun},
        SwapCase{"hammer", {B{EventID::OnUIKillThrowBuff, true}}, WeaponType::Throw},
        SwapCase{
            "gun ended", {B{EventID::OnUIKillGunBuff, true}, B{EventID::OnUIKillGunBuff, false}}, WeaponType::Melee},
        SwapCase{"speed ending under the gun",
                 {B{EventID::OnUIKillGunBuff, true}, B{EventID::OnUISpeedBuff, true}, B{EventID::OnUISpeedBuff, false}},
                 WeaponType::Gun},
        SwapCase{"gun ending under the hammer",
                 {B{EventID::OnUIKillThrowBuff, true}, B{EventID::OnUIKillGunBuff, true},
                  B{EventID::OnUIKillThrowBuff, false}},
                 WeaponType::Melee},
        SwapCase{"hammer after the gun",
                 {B{EventID::OnUIKillGunBuff, true}, B{EventID::OnUIKillThrowBuff, true}},
                 WeaponType::Throw}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

// One melee swing takes everyone in reach at the clip's hit moment; two deaths lower the count twice and the win is
// called once, on the death that leaves the user alone.
TEST_F(PlayerKillAllTest, OneSwingKillsBothBotsInReachAndTheLastDeathWinsOnce) {
    StartRound();
    KillUntil(2);
    ASSERT_EQ(GamerManager::TotalPlayer, 3);
    Line(Bots(), 0.9f);
    ASSERT_EQ(user->targets.size(), 2u);
    BusWatcher bus({EventID::OnDeath, EventID::OnAttack});
    Tap();
    Seconds(0.2f);
    EXPECT_EQ(bus.Count(EventID::OnAttack), 0) << "the blow waits for the swing's hit moment";
    ASSERT_TRUE(RunUntil([] { return GamerManager::TotalPlayer == 1; }, 1));
    EXPECT_EQ(Deaths(bus), 2);
    EXPECT_TRUE(user->isVictory);
    EXPECT_TRUE(user->targets.empty());
    EXPECT_EQ(Count(GameState::WaitComplete), 1);
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3.5f));
    EXPECT_EQ(Count(GameState::Complete), 1);
}

// Quick taps: a tap during the wind-up lets the swing land instead of starting it over.
TEST_F(PlayerKillAllTest, QuickTapsStillLandTheSwing) {
    StartRound();
    GamerKillAll* bot = Bots().front();
    Line({bot}, 0.9f);
    ASSERT_TRUE(RunUntil(
        [&] {
            Tap();
            Frames(5);  // about twelve taps a second
            return bot->isDead;
        },
        1.0f));
}

// The gun shoots only the first bot that came in range; the hammer leaves the hand, flies along the facing and
// takes the bot in its way, and comes back to the hand when the clip ends.
TEST_F(PlayerKillAllTest, TheGunShootsTheFirstInRangeAndTheHammerFliesAlongTheFacing) {
    StartRound();
    auto bots = Bots();
    Buff(EventID::OnUIKillGunBuff, true);
    Line({bots[0], bots[1]}, 3);
    ASSERT_GE(user->targets.size(), 2u);
    GameObject* first = user->targets.front().get();
    BusWatcher bus({EventID::OnDeath, EventID::OnFire});
    Tap();
    Seconds(0.6f);
    ASSERT_EQ(Deaths(bus), 1);
    EXPECT_EQ(bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnDeath)->victim.get(), first);
    EXPECT_EQ(bus.Count(EventID::OnFire), 0) << "the gun posts its hit itself";

    Buff(EventID::OnUIKillThrowBuff, true);
    GamerKillAll* prey = bots[2];
    Line({prey}, 4);  // straight ahead
    WeaponGO* hammer = user->weapon->weaponGO.get();
    ASSERT_EQ(hammer->weaponId, WeaponId::Hammer);
    Tap();
    ASSERT_TRUE(RunUntil([&] { return bus.Count(EventID::OnFire) == 1; }, 1));
    auto fire = bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnFire);
    EXPECT_EQ(fire->source.get(), hammer->gameObject);
    EXPECT_EQ(fire->attacker.get(), user->gameObject);
    EXPECT_FALSE(hammer->model->activeSelf()) << "out of the hand";
    EXPECT_EQ(ObjectPool::CountSpawned(hammer->projectile->gameObject), 1);
    ASSERT_TRUE(RunUntil([&] { return prey->isDead; }, 1.5f)) << "4 m at 6 m/s";
    EXPECT_EQ(Deaths(bus), 2);
    ASSERT_TRUE(RunUntil([&] { return hammer->model->activeSelf(); }, 1)) << "back in the hand at the clip's end";
}

TEST_F(PlayerKillAllTest, TheClockAtZeroOnAWinnerOnlyMarksTheTimeOut) {
    StartRound();
    KillUntil(0);
    ASSERT_TRUE(user->isVictory);
    BusWatcher bus({EventID::OnAttack});
    TimeCoundownBase::OnTimeCoundownChanged.Invoke(0, 90, 1);
    EXPECT_TRUE(user->isTimeOut);
    EXPECT_EQ(bus.Count(EventID::OnAttack), 0);
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3.5f));
    EXPECT_FALSE(user->isDead);
}

// One outcome: the last kill while the clock's blow is on its way is a win and the blow never lands; a loss is not
// undone by a later last kill.
TEST_F(PlayerKillAllTest, AWinStandsAgainstTheTimeOutsPendingDeath) {
    StartRound();
    KillUntil(1);
    TimeCoundownBase::OnTimeCoundownChanged.Invoke(0, 90, 1);
    ASSERT_TRUE(user->isTimeOut);
    EXPECT_TRUE(user->lookTargetGo->activeSelf()) << "its death is on the way";
    Strike(Bots().front()->gameObject);
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitComplete), 0.4f)) << "the last death comes before the clock's blow";
    Seconds(1.5f);
    EXPECT_FALSE(user->isDead);
    EXPECT_EQ(Count(GameState::WaitGameOver), 0);
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 2));
}

TEST_F(PlayerKillAllTest, ALossStandsAgainstALaterLastKill) {
    StartRound();
    KillUntil(1);
    auto blow = std::make_shared<MessageAttack>();
    blow->victim = user->gameObject;
    EventDispatcherExtension::PostEvent(EventID::OnAttack, blow);
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 0.5f));
    Strike(Bots().front()->gameObject);
    Frames(3);
    EXPECT_EQ(GamerManager::TotalPlayer, 1) << "the count still tells the truth";
    EXPECT_FALSE(user->isVictory);
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 3.5f));
    EXPECT_EQ(Count(GameState::WaitComplete), 0);
    ASSERT_TRUE(waitData.has_value() && overData.has_value());
    EXPECT_FALSE(std::any_cast<bool>(waitData));
    EXPECT_FALSE(std::any_cast<bool>(overData)) << "a revive is offered";
}

// Tapping while falling neither attacks nor restarts the fall: the loss comes 2 s after the fall began.
TEST_F(PlayerKillAllTest, TapsWhileFallingDoNotPutOffTheFallsLoss) {
    StartRound();
    Place(Vector3(-KillAllScene::PitX, 0.2f, KillAllScene::PitZ));
    ASSERT_TRUE(RunUntil([&] { return user->CurrentState() == user->fallState.get(); }, 2));
    const float fell = Time::unscaledTime;
    ASSERT_TRUE(RunUntil(
        [&] {
            Tap();
            return Is(GameState::WaitGameOver);
        },
        3));
    EXPECT_NEAR(Time::unscaledTime - fell, 2.0f, 0.1f);
    EXPECT_FALSE(user->isDead);
    EXPECT_FALSE(waitData.has_value()) << "a fall carries no death";
}

}  // namespace
