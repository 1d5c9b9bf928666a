// Whole bomb-arena rounds loaded directly (no splash, no menu): headless, 1/60 s frames, the seeded random source,
// the stick driven through the input layer.
#include <gtest/gtest.h>

#include <memory>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/buffs/BuffManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/bomb/BombGameplayManager.h"
#include "minigames/bomb/BombObject.h"
#include "minigames/bomb/BorderController.h"
#include "minigames/bomb/GamerBomb.h"
#include "minigames/bomb/MagicManager.h"
#include "minigames/bomb/PlayerBomb.h"
#include "scenes/rounds/BombScene.h"
#include "support/BusWatcher.h"
#include "support/game/BombDriver.h"
#include "support/game/RoundFixture.h"
#include "ui/UICountDownBase.h"

using namespace engine;
using namespace PlovisMiniGame;
using testing_support::BusWatcher;

namespace {

// Cases load the arena, look up its referee and its user, and then advance frames until a game
// state or a time limit is reached. LoadArena stops short of play, StartRound goes on into it, and
// Play wraps the frame loop so that the driver steers the user while a condition is awaited. The
// pointers are filled by the load, so a case must load before it touches user or referee. Deaths
// are read off the event bus; the players left, the outcome and the game state come from statics
// that the running round updates.
class BombRound : public testing_support::RoundTest {
protected:
    PlayerBomb* user = nullptr;
    BombGameplayManager* referee = nullptr;
    testing_support::BombDriver driver;

    // The callback writes roundSeconds into the clock's totalTime, which is how a case shortens
    // its round. ASSERT_TRUE returns from the lambda alone, so with no referee or user the test is
    // marked failed and the clock keeps its own time.
    void LoadArena(float roundSeconds = BombScene::RoundSeconds) {
        LoadRound(BombScene::SceneName, Quality::Low, [&] {
            referee = BombGameplayManager::instance.get();
            user = FindObjectOfType<PlayerBomb>();
            ASSERT_TRUE(referee && user);
            if (TimeCoundownBase* clock = FindObjectOfType<TimeCoundownBase>()) clock->totalTime = roundSeconds;
        });
    }
    void StartRound(float roundSeconds = BombScene::RoundSeconds) {
        LoadArena(roundSeconds);
        StartPlay();
    }
    // Plays (the driver steering, `each` once a frame) until `done` or `seconds` pass.
    bool Play(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {}) {
        // The steering and the per-frame hook sit inside the condition, so they run each time
        // RunUntil tests it, and before done is asked.
        return RunUntil(
            [&] {
                driver.Step(user);
                if (each) each();
                return done();
            },
            seconds);
    }
    // The user is not among the GamerBomb objects counted here, so the living total is AliveBots()
    // + 1 while the user lives and AliveBots() once it is dead.
    static int AliveBots() {
        int n = 0;
        for (GamerBomb* g : GameObject::FindObjectsOfType<GamerBomb>()) n += !g->isDead;
        return n;
    }
    // The event is posted only while the buff is inactive, so this can be called every frame and
    // still renews the shield just when it has run out. The event id is passed twice, as the event
    // and as its payload.
    static void BuyShieldWhenOut() {
        if (BuffManager::instance && !BuffManager::instance->IsActive(EventID::OnUIShieldBuff))
            EventDispatcherExtension::PostEvent(EventID::OnUIShieldBuff, EventID::OnUIShieldBuff);
    }
};

TEST_F(BombRound, NoBombFallsAndNobodyDiesUntilTheRoundIsInPlay) {
    LoadArena();
    BusWatcher bus({EventID::OnDeath});
    bool bombBeforePlay = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Returning first on the frame that reaches Play keeps the arena's rightful start out
            // of the check below. On earlier frames the flag only gathers, so a single bad frame
            // is enough to fail.
            if (Is(GameState::Play)) return true;
            bombBeforePlay |= !referee->bombs.empty() || referee->isStart;
            return false;
        },
        15));
    EXPECT_FALSE(bombBeforePlay) << "the arena starts with Play, not on a timer";
    EXPECT_EQ(bus.Count(EventID::OnDeath), 0);
    EXPECT_EQ(GamerManager::TotalPlayer, 12) << "the low level's crowd and the user";
    EXPECT_TRUE(referee->isStart);
    const float ring = referee->border->currentRadius;
    // The two waits straddle the first wave: 0.9 s is short of the one second, and 0.9 + 0.4 = 1.3
    // s is past it.
    Seconds(0.9f);
    EXPECT_TRUE(referee->bombs.empty()) << "the first wave comes a second into play";
    EXPECT_LT(referee->border->currentRadius, ring) << "the ring closes from the start of play";
    Seconds(0.4f);
    EXPECT_FALSE(referee->bombs.empty());
}

TEST_F(BombRound, StayingByTheCentreUnderTheShieldWinsTheRound) {
    StartRound();
    driver.GoTo(Vector3(0, 0, 0));
    BusWatcher bus({EventID::OnDeath});
    ASSERT_TRUE(Play([] { return Is(GameState::WaitComplete); }, 62, BuyShieldWhenOut));
    EXPECT_TRUE(RoundOutcome::Won());
    EXPECT_FALSE(user->isDead);
    EXPECT_NE(user->state(), PlayerState::Death);
    EXPECT_LT(Vector3(user->transform->position().x, 0, user->transform->position().z).magnitude(), 1.5f);
    EXPECT_GT(bus.Count(EventID::OnDeath), 0) << "bombs and the ring thinned the crowd";
    EXPECT_EQ(GamerManager::TotalPlayer, AliveBots() + 1);
    EXPECT_FALSE(referee->isStart) << "the arena stops with the win";
    EXPECT_FALSE(user->warningGo->activeSelf()) << "no marker in the victory's close-up";
    GameObject* cam = GameObject::FindWithTag(GameTags::MainCamera);
    ASSERT_NE(cam, nullptr);
    Vector3 toCamera = cam->transform->position() - user->transform->position();
    // The camera's height is dropped so that only the heading counts. The dot product of two unit
    // vectors is the cosine of the angle between them, and 0.95 allows about 18 degrees.
    toCamera.y = 0;
    EXPECT_GT(Vector3::Dot(user->transform->forward(), toCamera.normalized()), 0.95f) << "it cheers to the camera";
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3.5f));
}

TEST_F(BombRound, RunningOutOfTheRingIsShotAndLostWithAReviveOffered) {
    StartRound();
    driver.GoTo(Vector3(0, 0, -30));  // straight out past the ring
    std::any wait, over;
    GameStateManager::StateDelegate rec = [&](GameState s, GameState, const std::any& d) {
        if (s == GameState::WaitGameOver) wait = d;
        if (s == GameState::GameOver) over = d;
    };
    GameStateManager::OnStateChanged += rec;
    BusWatcher bus({EventID::OnDeath});
    ASSERT_TRUE(Play([] { return Is(GameState::WaitGameOver); }, 30));
    EXPECT_EQ(user->state(), PlayerState::Death);
    EXPECT_TRUE(BombGameplayManager::IsOutBorder(user->transform->position()));
    std::shared_ptr<MessageAttack> mine;
    // The bus holds the bots' deaths too, so the user's own is picked out by its victim. A death
    // by the ring names the victim as its own attacker, which tells it from a bot's or a bomb's.
    for (auto& p : bus.posts) {
        auto m = std::any_cast<std::shared_ptr<MessageAttack>>(p.payload);
        if (m->victim.get() == user->gameObject) mine = m;
    }
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->attacker.get(), user->gameObject) << "the ring's death";
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 3.5f));
    // The delegate refers to the locals wait and over, so it must leave the static event before
    // they go out of scope.
    GameStateManager::OnStateChanged -= rec;
    ASSERT_TRUE(wait.has_value() && over.has_value());
    EXPECT_FALSE(std::any_cast<bool>(wait));
    EXPECT_FALSE(std::any_cast<bool>(over)) << "a revive is offered";
}

TEST_F(BombRound, AReviveCountsTheUserAgainAndTheRoundGoesOnFromWhereTheRingAllows) {
    StartRound();
    driver.GoTo(Vector3(0, 0, -30));
    ASSERT_TRUE(user->warningGo && user->warningGo->activeSelf()) << "the user's marker shows in play";
    ASSERT_TRUE(Play(IsState(GameState::GameOver), 30));
    // The driver's goal still lies past the ring at z = -30, and the later Play call would steer
    // the revived user out there again.
    driver.Stop();
    EXPECT_FALSE(user->warningGo->activeSelf()) << "a death hides the marker";
    const int left = GamerManager::TotalPlayer;
    EXPECT_EQ(left, AliveBots()) << "the user's death counted itself off";
    // Taken at the moment of the loss, to show later that the revive neither resets nor widens the
    // ring.
    const float ring = referee->border->currentRadius;
    GameStateManager::RebornContinue();
    EXPECT_EQ(GamerManager::TotalPlayer, left + 1) << "the revived user counts again";
    EXPECT_EQ(UICountDownBase::instance()->txtPlayer->text(), UICountDownBase::PlayerLeftText(left + 1));
    EXPECT_TRUE(Is(GameState::Ready));
    EXPECT_FALSE(user->isDead);
    EXPECT_EQ(user->state(), PlayerState::Reborn);
    EXPECT_TRUE(user->isInvicible);
    EXPECT_FALSE(BombGameplayManager::IsOutBorder(user->transform->position())) << "back inside the ring";
    EXPECT_TRUE(referee->isStart) << "the arena goes on at once";
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), 2));
    EXPECT_TRUE(user->warningGo->activeSelf()) << "the revived user is marked again";
    // The revive's own 3 s are over, the invisibility it asked for is not: it protects to its end.
    Seconds(2);
    ASSERT_TRUE(BuffManager::instance->IsActive(EventID::OnUIInviBuff));
    EXPECT_TRUE(user->isInvicible);
    ASSERT_TRUE(RunUntil([] { return !BuffManager::instance->IsActive(EventID::OnUIInviBuff); }, 3));
    EXPECT_FALSE(user->isInvicible);
    EXPECT_LT(referee->border->currentRadius, ring) << "the ring shrinks on from where it was";
    // From here on the count is the living: no "last one standing" while a bot still stands.
    bool wrong = false;
    Play([] { return RoundOutcome::Decided(); }, 60,
         [&] {
             BuyShieldWhenOut();
             // The count is compared on every frame of the rest of the round, because a miscount
             // could right itself before the end.
             wrong |= GamerManager::TotalPlayer != AliveBots() + (user->isDead ? 0 : 1);
         });
    EXPECT_FALSE(wrong);
    // The round may end either way here. A win on the clock can leave bots standing, so only a win
    // before time ran out has to mean that none is left.
    if (RoundOutcome::Won() && !TimeCoundownBase::IsRunOut()) {
        EXPECT_EQ(AliveBots(), 0) << "won as the last one standing";
    }
}

TEST_F(BombRound, ABombFallingAfterTheWinCannotTurnItIntoALoss) {
    // An 8 s clock brings the win by time within the 10 s that Play is given.
    StartRound(8);
    ASSERT_TRUE(Play([] { return Is(GameState::WaitComplete); }, 10, BuyShieldWhenOut));
    ASSERT_FALSE(user->isDead);
    // A bomb on the user's head just after the clock ran out, and nothing protecting it.
    user->isShieldUp = user->isInvicible = false;
    BombObject* bomb = MagicManager::DropBombs(user->transform->position(), 3, {});
    ASSERT_TRUE(bomb && bomb->hasGround);
    // The bomb may be destroyed once it has gone off, which would leave the raw pointer dangling.
    // The Ref tests false then, and the wait takes that as exploded too.
    Ref<BombObject> ref = bomb;
    ASSERT_TRUE(RunUntil([&] { return !ref || ref->isExplosion; }, 3));
    Seconds(1);
    EXPECT_FALSE(user->isDead);
    EXPECT_TRUE(RoundOutcome::Won());
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3));
}

// A character bought mid-round dresses the user anew and it plays on; a fallen user changes clothes only, it is
// not stood up in play by the new model.
TEST_F(BombRound, ANewCharacterRedressesTheUserAndLeavesAFallenOneDown) {
    StartRound();
    CharactersAsset* chars = DataManager::CharactersAsset();
    // Index 1 is worn while alive and index 2 after death, so the list needs at least three
    // entries.
    ASSERT_TRUE(chars && chars->list.size() >= 3);
    for (int i : {1, 2}) chars->list[i]->isUnlocked = true;
    const GameObject* before = user->characterGo.get();
    chars->SetCurrent(chars->list[1]);
    EXPECT_NE(user->characterGo.get(), before);
    EXPECT_EQ(user->state(), PlayerState::Idle);
    EXPECT_FALSE(user->isDead);

    user->isShieldUp = user->isInvicible = false;
    user->TakeExplosion(nullptr);
    ASSERT_TRUE(user->isDead);
    // Read after the death has been counted, so that any further change must come from the new
    // clothes.
    const int left = GamerManager::TotalPlayer;
    before = user->characterGo.get();
    chars->SetCurrent(chars->list[2]);
    EXPECT_NE(user->characterGo.get(), before) << "new clothes";
    EXPECT_TRUE(user->isDead);
    EXPECT_EQ(user->state(), PlayerState::Death);
    EXPECT_EQ(GamerManager::TotalPlayer, left);
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 1)) << "the loss stands";
}

// The golden state: after 20 s of play (the user walks to the centre and stands there), every gamer's place and
// fate, the players left, the ring and the bombs in flight match the values recorded when the round was last
// changed on purpose. Record a new value only for a change meant to alter how a round plays.
TEST_F(BombRound, GoldenStateAfterTwentySecondsOfPlay) {
    StartRound();
    driver.GoTo(Vector3(0, 0, 0));
    // The condition never holds, so the full 20 s are played.
    Play([] { return false; }, 20);
    uint64_t h = GamersHash();
    // Each Mix folds one more value into the running hash. A mismatch therefore shows that
    // something differs, but not whether it was a gamer, the count, the ring or the bombs.
    h = Mix(h, GamerManager::TotalPlayer);
    h = Mix(h, referee->border->currentRadius);
    h = Mix(h, (double)referee->bombs.size());
    EXPECT_EQ(h, 13769614145630475752ull) << "the round plays differently from the same seed and input";
}

}  // namespace
