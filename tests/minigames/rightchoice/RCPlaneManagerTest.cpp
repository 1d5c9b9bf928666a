/*
 * Runs the right-choice referee through whole waves with no gamers present and checks its
 * timetable, its safe tiles, when tiles are revealed and armed, and which guard turns to a death.
 * The fixture builds the scene by hand, and the tests push it along with Init, Ready and Play, in
 * that order. They then run frames until the referee's current state has the wanted type, and read
 * the result from the tiles, from the static list of safe planes or from the event bus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/SoliderController.h"
#include "minigames/redlight/GreenLightFiniteState.h"
#include "minigames/redlight/RedLightFiniteState.h"
#include "minigames/rightchoice/RCPlaneManager.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// The referee alone over nine bare tiles (a face, a safe marker and a deadly area each) and two guards without
// animators (a guard's `target` tells whom it turned to).
class Referee : public gameplay_test::GameplayTest {
protected:
    RCPlaneManager* referee = nullptr;
    std::vector<RCPlaneController*> tiles;
    std::vector<SoliderController*> guards;

    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* go = GameObject::Create("RCPlaneManager");
        for (int i = 0; i < 9; ++i) {
            GameObject* t = GameObject::Create("Tile");
            // The remainder gives the column and the integer division the row, 3.4 apart: tile 5
            // stands at x 6.8, z 3.4.
            t->transform->SetPosition(Vector3((float)(i % 3), 0, (float)(i / 3)) * 3.4f);
            GameObject* safe = GameObject::Create("Safe", t->transform);
            GameObject* dead = GameObject::Create("Dead", t->transform);
            // Both markers start switched off, so an active one later can only come from a reveal
            // or an arming.
            safe->SetActive(false);
            dead->SetActive(false);
            RCPlaneController* tile = t->AddComponent<RCPlaneController>();
            tile->safeGo = safe;
            tile->deadGo = dead;
            tiles.push_back(tile);
        }
        for (int i = 0; i < 2; ++i) guards.push_back(GameObject::Create("Guard")->AddComponent<SoliderController>());
        // The scope lasts until SetUp returns, so the tile and guard lists are filled while it is
        // still open.
        ConstructionScope scope(go);
        referee = go->AddComponent<RCPlaneManager>();
        for (auto* t : tiles) referee->planes.emplace_back(t);
        for (auto* g : guards) referee->soliders.emplace_back(g);
    }
    template <class T>
    bool UntilPhase(float seconds = 20) {
        // A referee with no current state casts to null and simply counts as not there yet, so the
        // wait ends in false at the time limit.
        return RunUntil([&] { return dynamic_cast<T*>(referee->CurrentState()) != nullptr; }, seconds);
    }
    // A round started and run 1 s into its first red phase (the arming under way).
    bool IntoTheFirstArming() {
        GameStateManager::Init();
        GameStateManager::Ready(false);
        GameStateManager::Play(false);
        if (!UntilPhase<RedLightFiniteState>()) return false;
        // The first red phase lasts at least 2.25 s, so one second in it is still running.
        Seconds(1);
        return true;
    }
    // Copies the looks in tile order, so a snapshot taken earlier can be compared with a later
    // one.
    std::vector<RCPlaneType> Looks() const {
        std::vector<RCPlaneType> v;
        for (auto* t : tiles) v.push_back(t->planeType());
        return v;
    }
    int Armed() const {
        return (int)std::count_if(tiles.begin(), tiles.end(), [](auto* t) { return t->deadGo->activeSelf(); });
    }
    // Collects the safe tiles as a set, so two draws compare by which tiles they hold; the copy
    // stays as it was when the referee draws again.
    std::set<RCPlaneController*> Safe() const {
        std::set<RCPlaneController*> s;
        for (auto& p : RCPlaneManager::ValidPlanes()) s.insert(p.get());
        return s;
    }
    // Posts the death straight on the bus, so no gamer has to die for the guards to react.
    static void Death(GameObject* victim) {
        auto msg = std::make_shared<MessageAttack>();
        msg->victim = victim;
        EventDispatcherExtension::PostEvent(EventID::OnDeath, msg);
    }
};

TEST_F(Referee, ScheduleCoversFiveMinutesInWavesOfReadyGreenAndRedWithALongerFirstWave) {
    BusWatcher bus({EventID::OnInit});
    GameStateManager::Init();
    EXPECT_EQ(bus.Count(EventID::OnInit), 1);
    const std::vector<float>& t = referee->scheduleTimes;
    // Three entries make a wave, and the indexing below relies on that.
    ASSERT_EQ(t.size() % 3, 0u);
    ASSERT_EQ(referee->schedules.size(), t.size());
    float total = 0;
    for (float v : t) total += v;
    EXPECT_GE(total, 300.0f);
    // Without its last wave the timetable falls short of 300 s, so the wave that crosses the bound
    // is also the last.
    EXPECT_LT(total - (t[t.size() - 3] + t[t.size() - 2] + t[t.size() - 1]), 300.0f) << "no wave past the bound";
    for (size_t i = 0; i < t.size(); i += 3) {
        EXPECT_FLOAT_EQ(t[i], 2.0f) << "the ready pause, the first one included";
        // Green drawn with i + 1 entries before it, red with i + 2.
        const float g = std::max(2 - 0.25f * (i + 1), 1.0f), r = std::max(2 - 0.25f * (i + 2), 1.0f);
        // The factor loses 0.25 with each entry already listed and stops at 1. In wave 0 green has
        // 1.75, so 2.625 to 5.25 s, and red 1.5, so 2.25 to 4.5 s. In wave 1, i is 3 and both are
        // at the floor, so from there on each lasts 1.5 to 3 s.
        EXPECT_GE(t[i + 1], 1.5f * g - 1e-4f);
        EXPECT_LE(t[i + 1], 3.0f * g + 1e-4f);
        EXPECT_GE(t[i + 2], 1.5f * r - 1e-4f);
        EXPECT_LE(t[i + 2], 3.0f * r + 1e-4f);
        // typeid accepts exactly this class, where a dynamic_cast would also let a derived phase
        // pass.
        EXPECT_EQ(typeid(*referee->schedules[i]), typeid(TimerFiniteState));
        EXPECT_NE(dynamic_cast<GreenLightFiniteState*>(referee->schedules[i + 1].get()), nullptr);
        EXPECT_NE(dynamic_cast<RedLightFiniteState*>(referee->schedules[i + 2].get()), nullptr);
    }
    EXPECT_GE(t[1], 1.5f * 1.75f - 1e-4f) << "the first green is 1.75 x";
    EXPECT_GE(t[2], 1.5f * 1.5f - 1e-4f) << "the first red is 1.5 x";
}

// Waves of 4, 3, 2, 1 and then 1 safe tile, each drawn afresh after the red phase, every tile normal and harmless
// until the next reveal.
TEST_F(Referee, SafeSetsShrinkFromFourToOneAndAreDrawnAfreshAfterEveryRedPhase) {
    GameStateManager::Init();
    GameStateManager::Ready(false);
    GameStateManager::Play(false);
    const int expected[] = {4, 3, 2, 1, 1, 1};
    std::vector<std::set<RCPlaneController*>> sets;
    for (int wave = 0; wave < 6; ++wave) {
        ASSERT_TRUE(UntilPhase<GreenLightFiniteState>()) << wave;
        EXPECT_EQ((int)RCPlaneManager::ValidPlanes().size(), expected[wave]) << wave;
        sets.push_back(Safe());
        ASSERT_TRUE(UntilPhase<RedLightFiniteState>()) << wave;
        // A plain timer after the red phase is the next ready pause, the moment at which the tiles
        // must be back to normal.
        ASSERT_TRUE(RunUntil([&] { return typeid(*referee->CurrentState()) == typeid(TimerFiniteState); }, 10));
        EXPECT_EQ(Looks(), std::vector<RCPlaneType>(9, RCPlaneType::Normal)) << "between waves all look normal";
        EXPECT_EQ(Armed(), 0) << "and nothing kills";
    }
    // Two one-tile draws may well agree by chance, so the check fails only if all three are the
    // same tile.
    EXPECT_FALSE(sets[3] == sets[4] && sets[4] == sets[5]) << "each one-tile wave draws its tile afresh";
    // The safe tiles come in field order.
    const auto& v = RCPlaneManager::ValidPlanes();
    for (size_t i = 1; i < v.size(); ++i)
        EXPECT_LT(std::find(tiles.begin(), tiles.end(), v[i - 1].get()),
                  std::find(tiles.begin(), tiles.end(), v[i].get()));
}

TEST_F(Referee, GreenRevealsOneTileATenthApartThenTellsTheBotsAndRedArmsTheWrongOnes) {
    GameStateManager::Init();
    GameStateManager::Ready(false);
    BusWatcher bus({EventID::OnChoiceResult});
    GameStateManager::Play(false);
    EXPECT_EQ(Looks(), std::vector<RCPlaneType>(9, RCPlaneType::Normal)) << "the first ready pause";
    ASSERT_TRUE(UntilPhase<GreenLightFiniteState>(3));
    const std::set<RCPlaneController*> safe = Safe();
    ASSERT_EQ(safe.size(), 4u);
    // -1 means not seen yet; the polling below writes each entry once, on the first frame the
    // change shows.
    std::vector<float> revealedAt(9, -1), armedAt(9, -1);
    const float green = Time::unscaledTime;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (int i = 0; i < 9; ++i)
                if (revealedAt[i] < 0 && tiles[i]->planeType() != RCPlaneType::Normal)
                    revealedAt[i] = Time::unscaledTime - green;
            return bus.Count(EventID::OnChoiceResult) > 0;
        },
        2));
    const float told = Time::unscaledTime - green;
    EXPECT_NEAR(told, 0.9f, 0.05f) << "the bots hear after the ninth tile's wait";
    // The tolerance is half the step between tiles, so a tile revealed out of turn fails. The last
    // one shows at 0.8 s, and its own wait brings the message to 0.9 s.
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(revealedAt[i], 0.1f * i, 0.05f) << i;
        EXPECT_EQ(tiles[i]->planeType(), safe.count(tiles[i]) ? RCPlaneType::Correct : RCPlaneType::Wrong) << i;
        EXPECT_EQ(tiles[i]->safeGo->activeSelf(), safe.count(tiles[i]) == 1) << i;
    }
    EXPECT_EQ(Armed(), 0) << "revealed, not yet deadly";
    EXPECT_EQ(referee->wrongPlanes.size(), 5u);
    EXPECT_EQ(bus.Count(EventID::OnChoiceResult), 1);

    // Green lasts at most 5.25 s and about 0.9 s of it is gone, so 5 s is enough to reach red.
    ASSERT_TRUE(UntilPhase<RedLightFiniteState>(5));
    const float red = Time::unscaledTime;
    // Runs for a full second whatever is armed, past the last tile's turn at 0.8 s, so a safe tile
    // armed by mistake would be caught.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (int i = 0; i < 9; ++i)
                if (armedAt[i] < 0 && tiles[i]->deadGo->activeSelf()) armedAt[i] = Time::unscaledTime - red;
            return Time::unscaledTime - red > 1.0f;
        },
        2));
    for (int i = 0; i < 9; ++i) {
        if (safe.count(tiles[i])) {
            EXPECT_LT(armedAt[i], 0) << "a safe tile is never armed: " << i;
            EXPECT_TRUE(tiles[i]->safeGo->activeSelf()) << i;
        } else {
            // A safe tile still uses up its tenth of a second: wrong tile 5 is armed at 0.5 s
            // however many tiles before it are safe.
            EXPECT_NEAR(armedAt[i], 0.1f * i, 0.05f) << i;
        }
    }
}

TEST_F(Referee, AResumedPlayLeavesTheTilesAndTheWavesAlone) {
    ASSERT_TRUE(IntoTheFirstArming());
    const auto looks = Looks();
    const auto safe = Safe();
    const int armed = Armed();
    FiniteState* phase = referee->CurrentState();
    GameStateManager::Pause();
    GameStateManager::Play(true);
    // No frame runs between the pause and these checks, so any difference would come from the
    // state calls themselves. The phase is compared by address, which a restarted timetable would
    // not match.
    EXPECT_EQ(Looks(), looks);
    EXPECT_EQ(Safe(), safe);
    EXPECT_EQ(Armed(), armed);
    EXPECT_EQ(referee->CurrentState(), phase);
}

TEST_F(Referee, ADecidedRoundStopsTheWavesForGoodAndARevivesPlayDoesNotRestartThem) {
    ASSERT_TRUE(IntoTheFirstArming());
    const auto looks = Looks();
    const int armed = Armed();
    GameStateManager::WaitGameOver(false);
    EXPECT_EQ(referee->CurrentState(), nullptr);
    BusWatcher bus({EventID::OnChoiceResult});
    GameStateManager::RebornContinue();
    GameStateManager::Ready(true);
    GameStateManager::Play(true);
    // Longer than the longest possible first wave, 2 + 5.25 + 4.5 = 11.75 s, so waves that had
    // restarted would have posted a choice result by now.
    Seconds(15);
    EXPECT_EQ(referee->CurrentState(), nullptr);
    EXPECT_EQ(bus.Count(EventID::OnChoiceResult), 0);
    EXPECT_EQ(Looks(), looks) << "the tiles keep their last looks";
    EXPECT_EQ(Armed(), armed) << "and their armed areas";
}

TEST_F(Referee, EveryDeathTurnsOneRandomGuardToTheBodyAndNoGuardIsNoFault) {
    GameStateManager::Init();
    std::vector<GameObject*> bodies;
    int aimed[2] = {0, 0};
    // Each death has a new body, so a guard still facing an earlier one is not counted as turned.
    for (int i = 0; i < 20; ++i) {
        GameObject* body = GameObject::Create("Body");
        bodies.push_back(body);
        Death(body);
        int turned = 0;
        for (int g = 0; g < 2; ++g)
            if (guards[g]->target.get() == body) ++turned, ++aimed[g];
        EXPECT_EQ(turned, 1) << i;
    }
    EXPECT_GT(aimed[0], 0);
    EXPECT_GT(aimed[1], 0) << "either guard may fire";
    // The payload has the right type but is a null pointer, so the cast succeeds and the handler
    // has to cope with the null itself.
    EventDispatcherExtension::PostEvent(EventID::OnDeath, std::shared_ptr<MessageAttack>());  // no payload
    Death(nullptr);                                                                           // no victim

    referee->soliders.clear();
    EXPECT_NO_THROW(Death(GameObject::Create("Unseen")));
    referee->soliders.emplace_back(nullptr);  // a guard gone with its scene
    EXPECT_NO_THROW(Death(GameObject::Create("Unseen")));
    // A payload of another type is not swallowed: the failed cast travels out through PostEvent to
    // the poster.
    EXPECT_THROW(EventDispatcherExtension::PostEvent(EventID::OnDeath, 5), std::bad_any_cast);
}

}  // namespace
