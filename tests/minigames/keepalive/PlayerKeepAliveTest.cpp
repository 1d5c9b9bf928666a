// The user's thrower in the loaded round: the cone a target must enter in, the throw along the facing or at the
// first target, the development level-up, the shield against the dead plane, a change of character, and one
// outcome per round (a winner on the dead plane, a blow pending at the clock's end, a loss against a later last kill).
#include <gtest/gtest.h>

#include <cmath>

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "gameplay/buffs/BuffManager.h"
#include "gameplay/weapons/WeaponGO.h"
#include "support/BusWatcher.h"
#include "support/CaseName.h"
#include "tests/minigames/keepalive/KeepAliveFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class UserThrower : public keepalive_test::KeepAliveTest {
protected:
    // The round in play, every bot held off the deck, the user standing in the middle facing +z.
    void SetUpRound() {
        StartRound();
        HoldAll();
        Place(Vector3(0, 0, 0));
    }
    // Stands `bot` at `metres` from the user, `degrees` off its facing (positive: to its right).
    void StandOff(GamerKeepAlive* bot, float degrees, float metres = 1.5f) {
        const float a = degrees * Mathf::Deg2Rad;
        Hold(bot, user->transform->position() + Vector3(std::sin(a), 0, std::cos(a)) * metres);
    }
    bool IsTarget(GameObject* go) const {
        for (const auto& t : user->targets)
            if (t.get() == go) return true;
        return false;
    }
    void KillAllBots(GameObject* by) {
        for (auto* b : Bots()) b->BaseGamer::Die(by, 0, true);
    }
};

struct ConeCase {
    const char* name;
    float degrees;
    bool target;
};

class UserCone : public UserThrower, public ::testing::WithParamInterface<ConeCase> {};

// A gamer entering the range becomes a target only within fieldOfView (10) degrees of the facing.
TEST_P(UserCone, AGamerEnteringTheRange) {
    SetUpRound();
    GamerKeepAlive* bot = Bots()[0];
    StandOff(bot, GetParam().degrees);
    Range(user->gameObject, bot->gameObject);
    EXPECT_EQ(IsTarget(bot->gameObject), GetParam().target);
    // Reported again while inside: still one entry.
    Range(user->gameObject, bot->gameObject);
    EXPECT_LE(user->targets.size(), 1u);
    Range(user->gameObject, bot->gameObject, false);
    EXPECT_FALSE(IsTarget(bot->gameObject)) << "gone when it leaves";
}

INSTANTIATE_TEST_SUITE_P(Angles, UserCone,
                         ::testing::Values(ConeCase{"ahead", 0, true}, ConeCase{"ten to the right", 10, true},
                                           ConeCase{"ten to the left", -10, true},
                                           ConeCase{"eleven to the right", 11, false},
                                           ConeCase{"eleven to the left", -11, false}, ConeCase{"beside", 90, false},
                                           ConeCase{"behind", 180, false}),
                         testing_support::NameBy(&ConeCase::name));

// A tap throws the hammer: at the first target, turning to it, or straight along the facing without one; it flies
// the range and hits the first body in its way.
TEST_F(UserThrower, ATapThrowsTheHammerAtTheFirstTargetOrAlongTheFacing) {
    SetUpRound();
    auto bots = Bots();
    BusWatcher bus({EventID::OnFire, EventID::OnAttack});
    Tap();
    ASSERT_TRUE(RunUntil([&] { return bus.Count(EventID::OnFire) == 1; }, 2)) << "the clip's release";
    auto fire = bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnFire);
    EXPECT_FALSE(fire->victim) << "no target: straight ahead";
    EXPECT_EQ(fire->attacker.get(), user->gameObject);
    EXPECT_EQ(user->weapon->weaponGO->weaponId, WeaponId::Hammer);
    EXPECT_EQ(fire->source.get(), user->weapon->weaponGO->gameObject);
    ASSERT_TRUE(RunUntil([&] { return user->CurrentState() == user->motionState.get(); }, 2)) << "the clip ends";

    // A bot entering 8 degrees to the right becomes the target: the next throw turns to it and fells it.
    StandOff(bots[0], 8, 1.6f);
    Range(user->gameObject, bots[0]->gameObject);
    Tap();
    ASSERT_TRUE(RunUntil([&] { return bots[0]->isDead; }, 3));
    auto hit = bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnAttack);
    EXPECT_EQ(hit->victim.get(), bots[0]->gameObject);
    EXPECT_EQ(hit->attacker.get(), user->gameObject);
    Vector3 facing = user->transform->forward();
    EXPECT_NEAR(Vector3::Angle(Vector3(facing.x, 0, facing.z),
                               Vector3(std::sin(8 * Mathf::Deg2Rad), 0, std::cos(8 * Mathf::Deg2Rad))),
                0, 1.0f)
        << "turned to it";
    EXPECT_FALSE(IsTarget(bots[0]->gameObject)) << "the dead are no targets";
}

TEST_F(UserThrower, NoThrowWhileFallingOrOutsidePlay) {
    SetUpRound();
    BusWatcher bus({EventID::OnFire});
    user->fsm->ChangeState(user->fallState.get());
    Tap();
    EXPECT_EQ(user->CurrentState(), user->fallState.get());
    GameStateManager::Pause();
    user->fsm->ChangeState(user->motionState.get());
    Tap();
    EXPECT_EQ(user->CurrentState(), user->motionState.get());
    Frames(60);
    EXPECT_EQ(bus.Count(EventID::OnFire), 0);
}

// "=" raises the level in debug mode only: three presses give range 2 + 3 x 0.5 and a ring of that scale; the
// next Ready sets both back to 2.
TEST_F(UserThrower, TheLevelUpKeyWorksInDebugModeOnlyAndReadyResetsIt) {
    SetUpRound();
    auto press = [&](int times) {
        std::string script;
        for (int i = 0; i < times; ++i)
            script += std::to_string(Time::unscaledTime + 0.05f + i * 0.1f) + " key Equals\n";
        std::string error;
        ASSERT_TRUE(Input::LoadScriptText(script, error)) << error;
        Seconds(0.1f * times + 0.1f);
    };
    DebugMode::SetIsDebugMode(false);
    press(3);
    EXPECT_EQ(user->level, 0) << "a player's keyboard changes nothing";
    DebugMode::SetIsDebugMode(true);
    press(3);
    DebugMode::SetIsDebugMode(false);
    EXPECT_EQ(user->level, 3);
    EXPECT_FLOAT_EQ(user->weapon->Range(), 3.5f);
    EXPECT_FLOAT_EQ(user->attackRange->transform->localScale().x, 3.5f);
    GameStateManager::Ready(true);
    EXPECT_EQ(user->level, 0);
    EXPECT_FLOAT_EQ(user->weapon->Range(), 2.0f);
    EXPECT_FLOAT_EQ(user->attackRange->transform->localScale().x, 2.0f);
}

struct ShieldCase {
    const char* name;
    bool shield;
    bool forced;
    bool deadPlane;
    bool dies;
};

class UserShield : public UserThrower, public ::testing::WithParamInterface<ShieldCase> {};

// With the shield a bot's hammer does nothing; a forced blow and the dead plane get through it.
TEST_P(UserShield, ABlowOrTheDeadPlane) {
    SetUpRound();
    const ShieldCase& c = GetParam();
    if (c.shield) Buff(EventID::OnUIShieldBuff, true);
    if (c.deadPlane)
        Place(Vector3(KeepAliveScene::DeckHalf + 1, 0, 0));  // off the edge
    else
        Strike(user->gameObject, Bots()[0]->gameObject, c.forced);
    RunUntil([&] { return user->isDead; }, 4);
    EXPECT_EQ(user->isDead, c.dies);
    EXPECT_EQ(Is(GameState::WaitGameOver) || Is(GameState::GameOver), c.dies);
}

INSTANTIATE_TEST_SUITE_P(Blows, UserShield,
                         ::testing::Values(ShieldCase{"hammer", false, false, false, true},
                                           ShieldCase{"hammer on the shield", true, false, false, false},
                                           ShieldCase{"forced blow on the shield", true, true, false, true},
                                           ShieldCase{"dead plane through the shield", true, false, true, true}),
                         testing_support::NameBy(&ShieldCase::name));

// A change of character during the round: a new model, the hammer in its hand, and the invisibility buff.
TEST_F(UserThrower, AChangeOfCharacterGivesANewModelAndStartsTheInvisibility) {
    SetUpRound();
    GameObject* before = user->characterGo.get();
    auto* chars = DataManager::CharactersAsset();
    ASSERT_TRUE(chars);
    std::shared_ptr<CharacterData> next;
    for (auto& c : chars->list)
        if (c && c != chars->Current() && c->modelPrefab && c->modelPrefab != chars->Current()->modelPrefab) next = c;
    ASSERT_TRUE(next);
    next->isUnlocked = true;
    chars->SetCurrent(next);
    Frames(2);
    EXPECT_NE(user->characterGo.get(), before);
    EXPECT_TRUE(user->characterGo);
    EXPECT_TRUE(PlayerKeepAlive::IsInvi()) << "the invisibility buff runs";
    EXPECT_TRUE(BuffManager::instance->IsActive(EventID::OnUIInviBuff));
    ASSERT_TRUE(user->weapon->weaponGO);
    EXPECT_TRUE(user->weapon->weaponGO->transform->IsChildOf(user->characterGo->transform)) << "in the new hand";
    EXPECT_EQ(user->CurrentState(), user->motionState.get());
}

// The last bot dying while the user lives is a win with time left; a victorious user on the dead plane stays the
// winner.
TEST_F(UserThrower, TheLastKillWinsAndAWinnerOnTheDeadPlaneStaysTheWinner) {
    SetUpRound();
    KillAllBots(user->gameObject);
    EXPECT_EQ(GamerManager::TotalPlayer, 1);
    EXPECT_TRUE(user->isVictory);
    EXPECT_TRUE(Is(GameState::WaitComplete));
    Place(Vector3(KeepAliveScene::DeckHalf + 1, -5, 0));
    user->rigid->SetKinematic(false);
    Seconds(1);
    EXPECT_FALSE(user->isDead);
    EXPECT_EQ(Count(GameState::WaitGameOver), 0);
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3.5f));
    EXPECT_EQ(Count(GameState::WaitComplete), 1);
}

// A blow that reached the user before the clock ran out stands: the loss comes once, with no continue, and no win.
TEST_F(UserThrower, ABlowPendingWhenTheClockEndsIsDecidedOnceAsALoss) {
    SetUpRound();
    clock->elapsed = clock->totalTime - 0.05f;
    Strike(user->gameObject, Bots()[0]->gameObject, false, 0.5f);
    ASSERT_TRUE(RunUntil([] { return TimeCoundownBase::IsRunOut(); }, 1));
    EXPECT_FALSE(user->isVictory);
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 4));
    EXPECT_TRUE(user->isDead);
    EXPECT_EQ(Count(GameState::WaitComplete), 0);
    EXPECT_EQ(Count(GameState::WaitGameOver), 1);
    EXPECT_TRUE(std::any_cast<bool>(Data(GameState::GameOver))) << "after the clock: no continue";
    Seconds(1);
    EXPECT_EQ(Count(GameState::GameOver), 1);
}

// A loss stands against a later last kill: hit (its death on the way) or falling, the user wins nothing when the
// last bot dies.
TEST_F(UserThrower, ALossStandsAgainstALaterLastKill) {
    SetUpRound();
    Strike(user->gameObject, Bots()[0]->gameObject, false, 0.3f);
    KillAllBots(nullptr);
    EXPECT_FALSE(user->isVictory);
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 1));
    EXPECT_FALSE(std::any_cast<bool>(Data(GameState::WaitGameOver))) << "not forced";
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 3.5f));
    EXPECT_EQ(Count(GameState::WaitComplete), 0);
    EXPECT_FALSE(std::any_cast<bool>(Data(GameState::GameOver))) << "a revive is offered";
}

TEST_F(UserThrower, AFallingUserWinsNothingAtTheLastKill) {
    SetUpRound();
    user->fsm->ChangeState(user->fallState.get());
    KillAllBots(nullptr);
    EXPECT_FALSE(user->isVictory);
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 2.5f)) << "the fall's loss";
    EXPECT_FALSE(Data(GameState::WaitGameOver).has_value()) << "a fall carries no data";
    EXPECT_EQ(Count(GameState::WaitComplete), 0);
}

}  // namespace
