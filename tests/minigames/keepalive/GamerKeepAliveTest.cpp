// The keep-alive thrower's rules in the loaded round: its choice of a target, the throw at a target that left,
// the range growing by kills, the chase of the user when few are left, a wander point off the mesh, the fall, and a
// hit bot that plans nothing in place of its death.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/EventDispatcher.h"
#include "gameplay/weapons/WeaponGO.h"
#include "support/BusWatcher.h"
#include "support/CaseName.h"
#include "tests/minigames/keepalive/KeepAliveFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class Thrower : public keepalive_test::KeepAliveTest {
protected:
    GamerKeepAlive* bot = nullptr;
    GamerKeepAlive* other = nullptr;
    GamerKeepAlive* third = nullptr;

    // The round in play with every bot held off the deck but three: `bot` walks the deck, the other two stand
    // by to enter its range.
    void SetUpRound() {
        StartRound();
        HoldAll();
        auto bots = Bots();
        ASSERT_GE(bots.size(), 3u);
        bot = bots[0];
        other = bots[1];
        third = bots[2];
        bot->agent->SetEnabled(true);
        bot->agent->Warp(Vector3(0, 0, 1));
        bot->attackRange->SetActive(true);
        bot->rigid->SetKinematic(false);
        bot->fsm->Initialize(bot->motionState.get());
        Place(Vector3(0, 0, -4.5f));
    }
    // Runs until the bot's throw clip reports its release, or the time is up.
    bool RunToRelease(BusWatcher& fire, float seconds = 3) {
        return RunUntil([&] { return fire.Count(EventID::OnFire) > 0; }, seconds);
    }
    std::vector<std::shared_ptr<MessageAttack>> Fired(const BusWatcher& fire) const {
        std::vector<std::shared_ptr<MessageAttack>> out;
        for (const auto& p : fire.posts) {
            auto m = std::any_cast<std::shared_ptr<MessageAttack>>(p.payload);
            if (m->attacker.get() == bot->gameObject) out.push_back(m);
        }
        return out;
    }
};

TEST_F(Thrower, AGamerEnteringWhileItHasATargetIsIgnoredEvenIfTheFirstDrewNoThrow) {
    SetUpRound();
    bot->rateForAutoAttack = 0;  // the draw never throws
    Range(bot->gameObject, other->gameObject);
    EXPECT_EQ(bot->target.get(), other->gameObject);
    bot->rateForAutoAttack = 1;
    Range(bot->gameObject, third->gameObject);
    EXPECT_EQ(bot->target.get(), other->gameObject) << "still the first";
    EXPECT_NE(bot->CurrentState(), bot->attackState.get()) << "no throw at the second";
    // Another bot's sensor reports nothing to it.
    Range(third->gameObject, user->gameObject);
    EXPECT_EQ(bot->target.get(), other->gameObject);
    // Once the first has left, the next one to enter is taken, and thrown at.
    Range(bot->gameObject, other->gameObject, false);
    EXPECT_FALSE(bot->target);
    Range(bot->gameObject, third->gameObject);
    EXPECT_EQ(bot->target.get(), third->gameObject);
    EXPECT_EQ(bot->CurrentState(), bot->attackState.get());
}

// The throw goes at a target that left the range just before the release, once; then the bot wanders on.
TEST_F(Thrower, ATargetThatLeftBeforeTheReleaseIsStillThrownAtOnce) {
    SetUpRound();
    bot->rateForAutoAttack = 1;
    bot->rateForMoveAfterAttack = 0;
    Range(bot->gameObject, other->gameObject);
    ASSERT_EQ(bot->CurrentState(), bot->attackState.get());
    Range(bot->gameObject, other->gameObject, false);
    EXPECT_FALSE(bot->target);
    EXPECT_EQ(bot->lastTarget.get(), other->gameObject);
    BusWatcher fire({EventID::OnFire});
    ASSERT_TRUE(RunToRelease(fire)) << "the clip's release";
    auto shots = Fired(fire);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->victim.get(), other->gameObject);
    EXPECT_EQ(shots[0]->source.get(), bot->weapon->weaponGO->gameObject) << "its own weapon launches";
    EXPECT_FALSE(bot->lastTarget) << "thrown at once";
    ASSERT_TRUE(RunUntil([&] { return bot->CurrentState() != bot->attackState.get(); }, 3)) << "the clip ends";
    EXPECT_EQ(Fired(fire).size(), 1u);
    EXPECT_TRUE(dynamic_cast<TimerFiniteState*>(bot->CurrentState())) << "a stand before the next walk";
}

// The user's invisibility: the bot takes it as its target but does not throw.
TEST_F(Thrower, NoThrowAtTheInvisibleUser) {
    SetUpRound();
    bot->rateForAutoAttack = 1;
    Buff(EventID::OnUIInviBuff, true);
    ASSERT_TRUE(PlayerKeepAlive::IsInvi());
    Range(bot->gameObject, user->gameObject);
    EXPECT_EQ(bot->target.get(), user->gameObject);
    EXPECT_NE(bot->CurrentState(), bot->attackState.get());
    Buff(EventID::OnUIInviBuff, false);
    Range(bot->gameObject, user->gameObject, false);
    Range(bot->gameObject, user->gameObject);
    EXPECT_EQ(bot->CurrentState(), bot->attackState.get()) << "seen again, and entering again";
}

// After k kills the range is 3 + 0.5 k, weapon and ring alike; a new round's Play starts again at 3.
TEST_F(Thrower, TheRangeGrowsHalfAMetrePerKillAndANewRoundResetsIt) {
    SetUpRound();
    EXPECT_FLOAT_EQ(bot->weapon->Range(), 3.0f);
    other->BaseGamer::Die(bot->gameObject, 0, true);
    EXPECT_EQ(bot->level, 1);
    EXPECT_FLOAT_EQ(bot->weapon->Range(), 3.5f);
    EXPECT_FLOAT_EQ(bot->attackRange->transform->localScale().x, 3.5f);
    third->BaseGamer::Die(bot->gameObject, 0, true);
    EXPECT_FLOAT_EQ(bot->weapon->Range(), 4.0f);
    EXPECT_FLOAT_EQ(bot->attackRange->transform->localScale().z, 4.0f);
    // A kill by someone else, or its own death by another's hand, is not its kill.
    Bots()[3]->BaseGamer::Die(user->gameObject, 0, true);
    EXPECT_EQ(bot->level, 2);
    GameStateManager::Pause();
    GameStateManager::Play(false);
    EXPECT_EQ(bot->level, 0);
    EXPECT_FLOAT_EQ(bot->weapon->Range(), 3.0f);
    EXPECT_FLOAT_EQ(bot->attackRange->transform->localScale().y, 3.0f);
}

struct ChaseCase {
    const char* name;
    int left;
    bool chases;
};

class ThrowerChase : public Thrower, public ::testing::WithParamInterface<ChaseCase> {};

// At the end of a walk: with three or fewer gamers left it chases the user; with four it wanders.
TEST_P(ThrowerChase, AtTheEndOfAWalk) {
    SetUpRound();
    Place(Vector3(0, 0, -0.8f));
    GamerManager::TotalPlayer = GetParam().left;
    bot->fsm->Initialize(bot->motionState.get());  // a walk that has arrived
    if (!GetParam().chases) {
        EXPECT_EQ(bot->CurrentState(), bot->idleState.get());
        return;
    }
    ASSERT_EQ(bot->CurrentState(), bot->motionFollowState.get());
    EXPECT_EQ(bot->motionFollowState->target.get(), user);
    EXPECT_GE(bot->motionFollowState->totalTime, bot->followTimeMin);
    EXPECT_LE(bot->motionFollowState->totalTime, bot->followTimeMax);
    // It runs up to the user (whom it cannot get within half a metre of: the bodies keep apart) until the chase's
    // time is up, then wanders on.
    bot->attackRange->SetActive(false);
    const float chase = bot->motionFollowState->totalTime;
    float closest = 100, ran = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            const Vector3 d = user->transform->position() - bot->transform->position();
            closest = std::min(closest, Vector3(d.x, 0, d.z).magnitude());
            ran += Time::deltaTime;
            return bot->CurrentState() != bot->motionFollowState.get();
        },
        6));
    EXPECT_LT(closest, 1.0f) << "caught up with the user";
    EXPECT_NEAR(ran, chase, 0.1f);
    EXPECT_EQ(bot->CurrentState(), bot->idleState.get());
}

INSTANTIATE_TEST_SUITE_P(Left, ThrowerChase,
                         ::testing::Values(ChaseCase{"FourLeftWander", 4, false}, ChaseCase{"ThreeLeftChase", 3, true},
                                           ChaseCase{"TwoLeftChase", 2, true}),
                         testing_support::NameBy(&ChaseCase::name));

// A wander point with no mesh within 3 m: the bot stands for a second, then tries another point.
TEST_F(Thrower, AWanderPointOffTheMeshLeavesItStandingASecondBeforeAnotherTry) {
    SetUpRound();
    bot->minX = bot->maxX = 40;                    // over the sea
    bot->fsm->Initialize(bot->motionState.get());  // a walk that has arrived: the next point is drawn
    FiniteState* standing = bot->CurrentState();
    EXPECT_EQ(standing, bot->motionState.get());
    EXPECT_TRUE(bot->agent->isStopped());
    Seconds(0.9f);
    EXPECT_EQ(bot->CurrentState(), standing) << "still standing";
    bot->minX = -4.5f;
    bot->maxX = 4.5f;
    Seconds(0.2f);
    EXPECT_EQ(bot->CurrentState(), bot->idleState.get()) << "the retry found a point";
}

// Below -0.5 it enters its fall once and stays in it, until the dead plane under the deck takes it.
TEST_F(Thrower, ABotThatDropsOffTheDeckFallsOnceAndTheDeadPlaneEndsIt) {
    SetUpRound();
    BusWatcher enter({EventID::OnFSMStateEnter});
    BusWatcher death({EventID::OnDeath});
    bot->agent->SetEnabled(false);
    bot->rigid->SetKinematic(false);
    bot->transform->SetPosition(Vector3(KeepAliveScene::DeckHalf + 1.5f, 0, 0));
    bot->rigid->SetPosition(bot->transform->position());
    ASSERT_TRUE(RunUntil([&] { return bot->isDead; }, 5)) << "the dead plane";
    int falls = 0;
    for (const auto& p : enter.posts) falls += std::any_cast<FiniteState*>(p.payload) == bot->fallState.get();
    EXPECT_EQ(falls, 1);
    ASSERT_EQ(death.Count(EventID::OnDeath), 1);
    EXPECT_EQ(death.Last<std::shared_ptr<MessageAttack>>(EventID::OnDeath)->victim.get(), bot->gameObject);
    EXPECT_FALSE(bot->attackRange->activeSelf()) << "a dead bot's range is gone";
}

// A bot hit by a slow blow (its states cleared) plans no walk and no retry that would take the place of its death.
TEST_F(Thrower, AHitBotPlansNothingInPlaceOfItsDeath) {
    SetUpRound();
    Strike(bot->gameObject, other->gameObject, false, 0.5f);
    bot->minX = bot->maxX = 40;
    bot->MoveToRandom();
    bot->MoveLeftOrRight();
    ASSERT_TRUE(RunUntil([&] { return bot->isDead; }, 1));
    EXPECT_EQ(bot->CurrentState(), nullptr);
}

}  // namespace
