/*
 * Covers the opening of a round and the turn order within it. Entering Init makes the gamer
 * manager spawn bots under itself, hand out numbers and move the state to Ready; a count-in then
 * leads to Play. The turn manager, tested with a fixture of its own, steps through the team slots
 * during Play and announces each start and end on the event bus. Player total, gamer list and
 * quality are static, so tests set the values they depend on.
 */
#include <gtest/gtest.h>

#include "foundation/QualityManager.h"

#include <algorithm>

#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/IBot.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "gameplay/round/TurnBaseManager.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// Stands in for a real bot: it notes the model it was given without building one, and keeps its
// team number for the tests to read.
class TestBot : public BaseGamer, public IBot {
public:
    const Prefab* model = nullptr;
    bool equipped = false;
    void InitModel(const Prefab* m, std::shared_ptr<Material>) override {
        model = m;
        equipped = true;
    }
    void SetTeam(int team) override { teamIndex = team; }
};

const Prefab& BotPrefab() {
    static Prefab p{"TestBot", [] {
                        GameObject* go = GameObject::Create("Bot");
                        Rigidbody* b = go->AddComponent<Rigidbody>();
                        // No floor is made in these tests, so with gravity the bots would drop
                        // away from their spawn points.
                        b->useGravity = false;
                        TestBot* bot = go->AddComponent<TestBot>();
                        bot->rigid = b;
                        return go;
                    }};
    return p;
}

class RoundManager : public gameplay_test::GameplayTest {
protected:
    GamerManager* manager = nullptr;
    void SetUp() override {
        GameplayTest::SetUp();
        // The total is static and other tests change it, so it gets a known value before the
        // manager is created.
        GamerManager::TotalPlayer = 64;
        GameObject* go = GameObject::Create("GamerManager");
        GameObject* bot = Instantiate(BotPrefab());
        // The template stays inactive and outside the manager's children, so Bots() does not count
        // it.
        bot->SetActive(false);
        ConstructionScope scope(go);
        manager = go->AddComponent<GamerManager>();
        manager->gamerPrefab = bot;
    }
    void TearDown() override {
        // Quality outlives a test, so it is put back for the next one.
        QualityManager::SetQuality(Quality::Unknown);
        GameplayTest::TearDown();
    }
    std::vector<TestBot*> Bots() const {
        std::vector<TestBot*> out;
        for (Transform* t : manager->transform->children())
            if (TestBot* b = t->GetComponent<TestBot>()) out.push_back(b);
        return out;
    }
    // An ASSERT returns only from this helper: if Ready is not reached within 3.4 s the failure is
    // recorded, but the calling test carries on.
    void Spawn() {
        GameStateManager::Init();
        ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Ready; }, 3.4f));
    }
};

TEST_F(RoundManager, BotCountFollowsTheSceneUpTo48AndTheQualityAbove) {
    struct Case {
        // Thirty players give 30 bots even at quality 0. For 64 the count is 11 x (quality + 1),
        // as in 4 x 11 = 44 at quality 3, and -1 is treated like 0.
        int playerCount, quality, bots;
    } cases[] = {{30, 0, 30}, {64, 3, 44}, {64, 2, 33}, {64, 1, 22}, {64, 0, 11}, {64, -1, 11}};
    for (const Case& c : cases) {
        manager->playerCount = c.playerCount;
        QualityManager::SetQuality((Quality)c.quality);
        // Bots of the previous case would be counted again, and the state goes back to Idle so
        // that Spawn starts a round from there.
        for (TestBot* b : Bots()) Object::DestroyImmediate(b->gameObject);
        GameStateManager::Idle();
        const float start = Time::time;
        Spawn();
        EXPECT_EQ(manager->playerInit, c.bots) << c.playerCount << " at quality " << c.quality;
        EXPECT_EQ((int)Bots().size(), c.bots);
        // The user is the extra one.
        EXPECT_EQ(GamerManager::TotalPlayer, c.bots + 1);
        EXPECT_LE(Time::time - start, 1.2f) << "spawned within about a second";
        for (TestBot* b : Bots()) {
            EXPECT_TRUE(b->equipped);
            Vector3 p = b->transform->position();
            EXPECT_LE(std::abs(p.x), 8.0f);
            EXPECT_LE(std::abs(p.z), 4.0f);
        }
    }
}

TEST_F(RoundManager, BotsAreNumberedByDepthAndTheUsersNumberIsLeftOut) {
    manager->playerCount = 10;
    Spawn();
    std::vector<TestBot*> bots = Bots();
    // Sorted by falling z, so the bot with the largest z must have number 0, the next one 1, and
    // so on.
    std::sort(bots.begin(), bots.end(),
              [](TestBot* a, TestBot* b) { return a->transform->position().z > b->transform->position().z; });
    for (int k = 0; k < (int)bots.size(); ++k) EXPECT_EQ(bots[k]->teamIndex, k);
    const int user = GamerManager::GetRandomIndex(true);
    EXPECT_GE(user, 3);
    EXPECT_LE(user, 5);
    std::vector<int> drawn;
    for (int i = 0; i < 10; ++i) drawn.push_back(GamerManager::GetRandomIndex(false));
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), user), 0);
    // std::unique only finds neighbouring duplicates, so the numbers are sorted first.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end()) << "no two bots share a number";
    testing_support::LogCapture log;
    // Once the numbers have run out the answer is 0 as well, with a log entry. A caller therefore
    // cannot tell from a 0 alone whether it got a number of its own.
    EXPECT_EQ(GamerManager::GetRandomIndex(false), 0) << "the 11th and last number";
    EXPECT_EQ(GamerManager::GetRandomIndex(false), 0);
    EXPECT_TRUE(log.Contains("[GamerManager]"));
}

TEST_F(RoundManager, NoBotsMeansReadyAtOnceAndFixedPointsComeFirst) {
    manager->playerCount = 0;
    Spawn();
    EXPECT_EQ(GamerManager::TotalPlayer, 1);
    EXPECT_TRUE(Bots().empty());

    GameStateManager::Idle();
    manager->playerCount = 10;
    for (int i = 0; i < 5; ++i) {
        GameObject* p = GameObject::Create("Spot");
        // Spawn points otherwise lie within 8 units of the centre in x, so an x of 100 or more
        // marks a bot placed on a fixed point. With ten bots and five points, five must be left
        // over.
        p->transform->SetPosition(Vector3(100.0f + i, 0, 0));
        manager->gamersPos.emplace_back(p->transform);
    }
    Spawn();
    int onSpots = 0;
    for (TestBot* b : Bots()) onSpots += b->transform->position().x >= 100.0f;
    EXPECT_EQ(onSpots, 5);
}

TEST_F(RoundManager, PlayDuringSpawningStopsItWithoutReady) {
    manager->playerCount = 40;
    GameStateManager::Init();
    // Five frames begin the spawning without finishing it. The 120 frames after Play are about 2
    // s, longer than a full spawn takes, so a late Ready would show up.
    Frames(5);
    GameStateManager::Play(false);
    Frames(120);
    EXPECT_LT((int)Bots().size(), 40);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
}

TEST_F(RoundManager, CountInPostsASecondApartThenPlayAndAReviveWaitsRealTime) {
    manager->playerCount = 0;
    BusWatcher bus({EventID::OnGameReady});
    std::vector<std::pair<int, float>> seen;
    // Stores the game time with each value. The callback captures locals by reference, so it has
    // to be removed before the test returns, and through this same object.
    EventCallback record([&](const std::any& v) { seen.emplace_back(std::any_cast<int>(v), Time::time); });
    EventDispatcherExtension::RegisterListener(EventID::OnGameReady, record);
    Spawn();
    const float start = Time::time;
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 6.7f));
    ASSERT_EQ(seen.size(), 5u);
    const int values[] = {-1, 3, 2, 1, 0};
    // The -1 and the 3 both come at the moment of Ready; each later value follows one second after
    // the last.
    const float at[] = {0, 0, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i].first, values[i]);
        EXPECT_NEAR(seen[i].second - start, at[i], 0.05f);
    }
    EXPECT_FALSE(std::any_cast<bool>(GameStateManager::stateChangedData));
    EventDispatcherExtension::RemoveListener(EventID::OnGameReady, record);

    GameStateManager::WaitGameOver();
    // Game time stands still, so only a wait measured in real time can end. The checks at 1.4 s
    // and 1.6 s put its length between the two. The scale is static and is set back at the end.
    Time::timeScale = 0;
    GameStateManager::Ready(true);
    Seconds(1.4f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready);
    Seconds(0.2f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_TRUE(std::any_cast<bool>(GameStateManager::stateChangedData));
    EXPECT_EQ(bus.Count(EventID::OnGameReady), 5) << "no count-in on a revive";
    Time::timeScale = 1;
}

TEST_F(RoundManager, DeadBotsLeaveTheListAndTheCountIsNeverLoweredByTheManager) {
    manager->playerCount = 3;
    Spawn();
    ASSERT_EQ(GamerManager::gamerList.size(), 3u);
    TestBot* victim = Bots()[1];
    victim->Die(nullptr);
    // A death shortens the list from 3 to 2, while the total stays at 4, three bots and the user.
    // Code that needs the number still alive must not take it from the manager.
    EXPECT_EQ(GamerManager::gamerList.size(), 2u);
    EXPECT_EQ(GamerManager::TotalPlayer, 4);
}

class Turns : public gameplay_test::GameplayTest {
protected:
    TurnBaseManager* turns = nullptr;
    std::vector<int> started;
    EventCallback onStart = [this](const std::any& v) { started.push_back(std::any_cast<int>(v)); };
    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* go = GameObject::Create("Turns");
        ConstructionScope scope(go);
        turns = go->AddComponent<TurnBaseManager>();
        // A turn of 1 s and a pause of 0.5 s make a new turn start every 1.5 s, which the timings
        // below build on.
        turns->turnInterval = 1;
        turns->turnDelay = 0.5f;
        EventDispatcherExtension::RegisterListener(EventID::OnTurnStart, onStart);
    }
    void TearDown() override {
        EventDispatcherExtension::RemoveListener(EventID::OnTurnStart, onStart);
        GameplayTest::TearDown();
    }
};

TEST_F(Turns, DeadSlotsAreSkipped) {
    GamerManager::TotalPlayer = 2;  // slots 0, 1, 2
    GameObject* dead = GameObject::Create("Dead");
    BaseGamer* g = dead->AddComponent<BaseGamer>();
    g->teamIndex = 1;
    Frames(1);
    GameStateManager::Play(false);
    g->Die(nullptr);
    // Starts fall at about 0, 1.5, 3 and 4.5 s, so five seconds give four of them. Slot 1 takes up
    // no turn of its own.
    Seconds(5.0f);
    ASSERT_GE(started.size(), 4u);
    EXPECT_EQ(std::vector<int>(started.begin(), started.begin() + 4), (std::vector<int>{0, 2, 0, 2}));
}

TEST_F(Turns, ProcessRunsFromOneDownAndAFinishRequestEndsTheTurnEarly) {
    GamerManager::TotalPlayer = 4;
    BusWatcher bus({EventID::OnTurnProcess, EventID::OnTurnEnd});
    GameStateManager::Play(false);
    Frames(1);
    EXPECT_FLOAT_EQ(bus.Last<float>(EventID::OnTurnProcess), 1.0f);
    // Ten frames are about 0.17 s, far from the full second, so only the finish request can have
    // ended the turn.
    Frames(10);
    EventDispatcherExtension::PostEvent(EventID::OnTurnFinish);
    EXPECT_FLOAT_EQ(bus.Last<float>(EventID::OnTurnProcess), 0.0f);
    EXPECT_EQ(bus.Last<int>(EventID::OnTurnEnd), 0);
    EXPECT_TRUE(turns->inDelay);
    Seconds(0.6f);
    EXPECT_EQ(started.back(), 1);
    GameStateManager::Pause();
    // The true flag marks a resume; the turn order carries on from slot 1 and does not start again
    // at 0.
    GameStateManager::Play(true);
    EXPECT_EQ(turns->currentTeam, 1) << "a resume keeps the turns";
}

TEST_F(Turns, TheClockRunningOutDuringAPauseEndsTheTurns) {
    GamerManager::TotalPlayer = 3;
    GameObject* clockGo = GameObject::Create("Clock");
    {
        ConstructionScope scope(clockGo);
        // The clock ends at 1.25 s, between the end of the first turn at 1 s and the next start
        // due at 1.5 s. Running on to 2.1 s shows that this start is dropped.
        clockGo->AddComponent<TimeCoundownBase>()->totalTime = 1.25f;
    }
    GameStateManager::Play(false);
    Seconds(1.1f);  // the first turn ends at 1 s; the pause runs past the clock's end
    Seconds(1.0f);
    EXPECT_TRUE(turns->isTimeOut);
    EXPECT_EQ(started, std::vector<int>{0}) << "no new turn after the run-out";
}

}  // namespace
