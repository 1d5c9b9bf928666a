/*
 * Tests how the user's gamer wins, loses and is revived in the tile-choosing game. The fixture
 * builds the user, a floor and a referee with three tiles, and logs each game state change with
 * its data; the tests then post deaths, attacks and clock reports and read the log and the user's
 * flags. The number of players left is static state shared with the game, so StartRound sets it
 * and TearDown puts it back. Waits of 2.9 s and then 0.2 s bracket the 3 s between an outcome and
 * its result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/rightchoice/PlayerRightChoice.h"
#include "minigames/rightchoice/RCPlaneManager.h"
#include "scenes/content/GameplayContent.h"
#include "support/CaseName.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// The user's gamer on a floor, a referee with three bare tiles, and the round display's part in a death: every
// OnDeath lowers the players left before the user's gamer (a Late listener) hears it.
class RightChoiceUser : public gameplay_test::GameplayTest {
protected:
    PlayerRightChoice* user = nullptr;
    RCPlaneManager* referee = nullptr;
    std::vector<RCPlaneController*> tiles;
    std::vector<std::pair<GameState, std::any>> states;
    // Kept as a member so that TearDown can remove the same delegate. It captures this, so it must
    // not stay registered after the fixture is gone.
    GameStateManager::StateDelegate recorder = [this](GameState s, GameState, const std::any& d) {
        states.emplace_back(s, d);
    };
    EventCallback lower = [](const std::any&) { GamerManager::TotalPlayer -= 1; };

    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* ground = GameObject::Create("Ground");
        ground->transform->SetPosition(Vector3(0, -0.5f, 0));
        // The floor ends 6 units from the middle, so the cases that put the user at z 9 have
        // nothing beneath it.
        ground->transform->SetLocalScale(Vector3(12, 1, 12));
        ground->AddComponent<BoxCollider>();
        GameObject* go = GameObject::Create("RCPlaneManager");
        for (int i = 0; i < 3; ++i) {
            GameObject* t = GameObject::Create("Tile");
            t->transform->SetPosition(Vector3(i * 3.4f - 3.4f, 0, 3.4f));
            tiles.push_back(t->AddComponent<RCPlaneController>());
        }
        {
            // The inner block closes the referee's scope before the user is built in a scope of
            // its own.
            ConstructionScope scope(go);
            referee = go->AddComponent<RCPlaneManager>();
            for (auto* t : tiles) referee->planes.emplace_back(t);
        }
        GameObject* u = GameObject::Create("PlayerRightChoice");
        u->tag = GameTags::Player;
        u->transform->SetPosition(Vector3(0, 0, -2));
        ConstructionScope scope(u);
        Rigidbody* body = GameplayContent::AddGamerBody(u, 0.3f);
        user = u->AddComponent<PlayerRightChoice>();
        user->rigid = body;
        EventDispatcherExtension::RegisterListener(EventID::OnDeath, lower);
        GameStateManager::OnStateChanged += recorder;
    }
    // Both listeners go before the base teardown, and the static player count is reset so that a
    // lowered value does not reach the next test.
    void TearDown() override {
        GameStateManager::OnStateChanged -= recorder;
        EventDispatcherExtension::RemoveListener(EventID::OnDeath, lower);
        GamerManager::TotalPlayer = 64;
        GameplayTest::TearDown();
    }
    void StartRound(int players) {
        Frames(1);
        GameStateManager::Init();
        // Set after Init, so that nothing Init does to the count can replace the case's number.
        GamerManager::TotalPlayer = players;
        GameStateManager::Ready(false);
        GameStateManager::Play(false);
    }
    // Announces a death without killing anything. The listener from SetUp takes one off the count,
    // so a round started with 2 players is at 1 when the user hears of it.
    static void Death(GameObject* victim) {
        auto msg = std::make_shared<MessageAttack>();
        msg->victim = victim;
        EventDispatcherExtension::PostEvent(EventID::OnDeath, msg);
    }
    static void Attack(GameObject* victim, bool forced, float delay = 0.25f) {
        auto msg = std::make_shared<MessageAttack>();
        msg->victim = victim;
        msg->delayToDeath = delay;
        msg->forceDeath = forced;
        EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
    }
    // The data of the last change to `s`; empty (no value) when it never came.
    std::any Data(GameState s) const {
        // Runs backwards, and testing before the decrement keeps the unsigned index from wrapping,
        // also on an empty log. An empty result can also mean that the change carried no data, so
        // callers that care check Count first.
        for (size_t i = states.size(); i-- > 0;)
            if (states[i].first == s) return states[i].second;
        return std::any();
    }
    // Counts since SetUp, not since the last StartRound.
    int Count(GameState s) const {
        int n = 0;
        for (auto& e : states) n += e.first == s;
        return n;
    }
};

struct SurvivorCase {
    const char* name;
    int left;            // gamers alive, the user included, before the bot's death
    const char* before;  // what happened to the user first: "", "dead", "hit", "falling"
    bool wins;
};

class LastSurvivor : public RightChoiceUser, public ::testing::WithParamInterface<SurvivorCase> {};

TEST_P(LastSurvivor, ABotsDeathWinsOnlyForALivingUserLeftAlone) {
    const SurvivorCase& c = GetParam();
    StartRound(c.left);
    // Made a string so that == compares the text and not the pointers.
    const std::string before = c.before;
    if (before == "dead") user->Die(nullptr);
    // With a delay of 1 s and no frame before the bot's death, the user is hit but not yet dead
    // when the count drops.
    if (before == "hit") Attack(user->gameObject, false, 1.0f);
    if (before == "falling") {
        // Starting beyond the floor's edge and already below its top, the user has nothing to land
        // on and must reach its fall state within a second.
        user->transform->SetPosition(Vector3(0, -0.8f, 9));
        ASSERT_TRUE(RunUntil([&] { return user->CurrentState() == user->fallState.get(); }, 1));
    }
    // Taken before the bot's death, so the difference below belongs to that death alone.
    const int completes = Count(GameState::WaitComplete);
    Death(GameObject::Create("Bot"));
    EXPECT_EQ(user->isVictory, c.wins);
    EXPECT_EQ(Count(GameState::WaitComplete) - completes, c.wins ? 1 : 0);
    if (c.wins) {
        EXPECT_EQ(user->CurrentState(), user->victoryState.get());
        Seconds(2.9f);
        EXPECT_EQ(Count(GameState::Complete), 0);
        Seconds(0.2f);
        EXPECT_EQ(Count(GameState::Complete), 1) << "Complete 3 s after the win";
    }
}

// Two players less one leaves the user alone and wins; three less one leaves two and does not. The
// last three rows also start from two, so what happened to the user beforehand is what has to
// prevent the win.
INSTANTIATE_TEST_SUITE_P(RightChoiceUser, LastSurvivor,
                         ::testing::Values(SurvivorCase{"TwoLeftTheOtherDies", 2, "", true},
                                           SurvivorCase{"ThreeLeftOneDies", 3, "", false},
                                           SurvivorCase{"TheUserDiedFirst", 2, "dead", false},
                                           SurvivorCase{"TheUserIsHitAndDying", 2, "hit", false},
                                           SurvivorCase{"TheUserIsFallingOffTheField", 2, "falling", false}),
                         testing_support::NameBy(&SurvivorCase::name));

TEST_F(RightChoiceUser, TheClockWinsWithBotsAliveOnceAndADeathBeforeItOffersARevive) {
    // Ten players and no deaths, so a win here can come from the clock alone and not from being
    // the last one left.
    StartRound(10);
    TimeCoundownBase::OnTimeCoundownChanged(1, 60, 0.98f);
    EXPECT_FALSE(user->isVictory);
    TimeCoundownBase::OnTimeCoundownChanged(0, 60, 1);
    TimeCoundownBase::OnTimeCoundownChanged(0, 60, 1);  // the clock reports every frame once out
    EXPECT_TRUE(user->isVictory);
    EXPECT_TRUE(user->isTimeOut);
    EXPECT_EQ(Count(GameState::WaitComplete), 1);
}

struct LossCase {
    const char* name;
    bool fall;      // off the field instead of an attack
    bool forced;    // the attack's flag
    // Left empty where the change is expected to carry no data, as for a fall.
    std::any wait;  // WaitGameOver's data
};

class Loss : public RightChoiceUser, public ::testing::WithParamInterface<LossCase> {};

TEST_P(Loss, EndsWithWaitGameOverAndThreeSecondsLaterGameOverWithARevive) {
    const LossCase& c = GetParam();
    StartRound(10);
    if (c.fall)
        user->transform->SetPosition(Vector3(0, -0.8f, 9));
    else
        Attack(user->gameObject, c.forced);
    ASSERT_TRUE(RunUntil([&] { return Count(GameState::WaitGameOver) == 1; }, 3));
    const std::any wait = Data(GameState::WaitGameOver);
    // Presence is compared first because any_cast throws on an empty value.
    EXPECT_EQ(wait.has_value(), c.wait.has_value());
    if (c.wait.has_value()) {
        EXPECT_EQ(std::any_cast<bool>(wait), std::any_cast<bool>(c.wait));
    }
    // A fall loses the round without marking the user dead; an attack does mark it.
    EXPECT_EQ(user->isDead, !c.fall);
    Seconds(2.9f);
    EXPECT_EQ(Count(GameState::GameOver), 0);
    Seconds(0.2f);
    ASSERT_EQ(Count(GameState::GameOver), 1);
    // This flag is separate from the one in WaitGameOver: a forced shot gives true there and still
    // false here, because the clock has not run out.
    EXPECT_FALSE(std::any_cast<bool>(Data(GameState::GameOver))) << "before the clock's end: a revive";
    TimeCoundownBase::OnTimeCoundownChanged(0, 60, 1);
    EXPECT_FALSE(user->isVictory) << "the loss stands";
}

INSTANTIATE_TEST_SUITE_P(RightChoiceUser, Loss,
                         ::testing::Values(LossCase{"ADeadlyTile", false, false, std::any(false)},
                                           LossCase{"AForcedShot", false, true, std::any(true)},
                                           LossCase{"AFallOffTheField", true, false, std::any()}),
                         testing_support::NameBy(&LossCase::name));

TEST_F(RightChoiceUser, TheShieldStopsAnAttackButNotAForcedOne) {
    StartRound(10);
    EventDispatcherExtension::PostEvent(EventID::OnBuffActive,
                                        std::make_shared<MessageBuff>(MessageBuff{EventID::OnUIShieldBuff}));
    ASSERT_TRUE(user->isShieldUp);
    Attack(user->gameObject, false);
    // Twice the attack's delay of 0.25 s, so an attack that got through would have killed by now.
    Seconds(0.5f);
    EXPECT_FALSE(user->isDead);
    Attack(user->gameObject, true);
    Seconds(0.5f);
    EXPECT_TRUE(user->isDead);
}

TEST_F(RightChoiceUser, ARevivePutsTheUserOnTheFirstSafeTileOrWhereItStoodWithoutOne) {
    // Both passes share one fixture and one log. Data returns the latest entry, so the second pass
    // reads its own Ready and not the first one's.
    for (bool withSafe : {true, false}) {
        SCOPED_TRACE(withSafe);
        StartRound(10);
        referee->validPlanes.clear();
        // Tile 2 comes first on purpose: a revive that went by tile number instead of list order
        // would land on tile 0 and fail.
        if (withSafe) referee->validPlanes = {tiles[2], tiles[0]};
        user->transform->SetPosition(Vector3(4, 0, -4));
        user->Die(nullptr);
        Seconds(3.2f);
        ASSERT_EQ(GameStateManager::CurrentState(), GameState::GameOver);
        // Created after the death and anew in each pass, so it counts the reborn event of this
        // revive alone.
        BusWatcher bus({EventID::OnReborn});
        GameStateManager::RebornContinue();
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready);
        EXPECT_TRUE(std::any_cast<bool>(Data(GameState::Ready))) << "a revive's Ready";
        // Without a safe tile the user returns to the spot SetUp gave it, not to (4, 0, -4), where
        // it was moved just before dying with no frame in between.
        const Vector3 at = withSafe ? tiles[2]->transform->position() : Vector3(0, 0, -2);
        EXPECT_LT(Vector3::Distance(user->transform->position(), at), 0.01f);
        EXPECT_FALSE(user->isDead);
        EXPECT_FALSE(user->isInvicible) << "no invisibility with this revive";
        ASSERT_EQ(bus.Count(EventID::OnReborn), 1);
        EXPECT_EQ(bus.Last<GameObject*>(EventID::OnReborn), user->gameObject);
        GameStateManager::Play(true);
        TimeCoundownBase::OnTimeCoundownChanged(0, 60, 1);
        EXPECT_TRUE(user->isVictory) << "the revived user waits out the clock";
        // Lets the 3 s after the win run out before Idle, so that no pending result falls into the
        // next pass.
        Seconds(3.2f);
        GameStateManager::Idle();
    }
}

}  // namespace
