/*
 * Tests how bots in the tile-choosing game pick a tile, run to it, stop, fall, win and die. The
 * fixture lays nine tiles, gives them to a referee and builds bots; the tests write the referee's
 * safe list themselves, then post the events the bots react to. Outcomes are read from a bot's
 * current state, its destination and the events on the bus. New bots get one frame before anything
 * is posted, and the safe list has to be set before the call to choose.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/rightchoice/GamerRightChoice.h"
#include "minigames/rightchoice/RCPlaneManager.h"
#include "scenes/content/GameplayContent.h"
#include "support/CaseName.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

constexpr float kPitch = 3.4f;

// A referee over nine bare tiles in a 3 x 3 square (tile 0 at the back left, as the field reads from the camera) and
// bots built as the round builds them, on the ground.
class RightChoiceBots : public gameplay_test::GameplayTest {
protected:
    RCPlaneManager* referee = nullptr;
    std::vector<RCPlaneController*> tiles;

    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* ground = GameObject::Create("Ground");
        // The centre sits half the height below zero, so the top is at y 0. The ground reaches 20
        // units each way, which leaves x 30 without a floor.
        ground->transform->SetPosition(Vector3(0, -0.5f, 0));
        ground->transform->SetLocalScale(Vector3(40, 1, 40));
        ground->AddComponent<BoxCollider>();
        GameObject* go = GameObject::Create("RCPlaneManager");
        for (int i = 0; i < 9; ++i) {
            GameObject* t = GameObject::Create("Tile");
            t->transform->SetPosition(Centre(i));
            tiles.push_back(t->AddComponent<RCPlaneController>());
        }
        ConstructionScope scope(go);
        referee = go->AddComponent<RCPlaneManager>();
        for (auto* t : tiles) referee->planes.emplace_back(t);
    }
    // Column i % 3 and row i / 3 are shifted so that tile 4 is the origin, and later rows go
    // towards negative z. Tile 5 has column 2 and row 1, hence (3.4, 0, 0).
    static Vector3 Centre(int i) { return Vector3((i % 3 - 1) * kPitch, 0, (1 - i / 3) * kPitch); }
    GamerRightChoice* Bot(Vector3 at, float winRate = 0.5f) {
        GameObject* go = GameObject::Create("GamerRightChoice");
        go->transform->SetPosition(at);
        ConstructionScope scope(go);
        Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
        GamerRightChoice* bot = go->AddComponent<GamerRightChoice>();
        bot->rigid = body;
        bot->winRate = winRate;
        bot->InitModel(nullptr);
        return bot;
    }
    // Replaces the list and keeps the order given, which matters because a tie in distance goes to
    // the earlier tile.
    void SetSafe(std::initializer_list<int> indexes) {
        referee->validPlanes.clear();
        for (int i : indexes) referee->validPlanes.emplace_back(tiles[i]);
    }
    static void Choose() { EventDispatcherExtension::PostEvent(EventID::OnChoiceResult); }
    // The tile a bot chose (its destination is that tile's centre); -1 when none.
    int Chosen(GamerRightChoice* bot) const {
        // The tolerance is far below the 3.4 between centres, so at most one tile can match.
        for (int i = 0; i < 9; ++i)
            if (Vector3::Distance(bot->destination, Centre(i)) < 1e-4f) return i;
        return -1;
    }
    // A bare object gives the zone's position and the message names the bot as victim. It stands 1
    // above the given point, so matching it to a tile has to tolerate that difference in height.
    static void Stop(GamerRightChoice* bot, Vector3 zone) {
        GameObject* z = GameObject::Create("Stop");
        z->transform->SetPosition(zone + Vector3(0, 1, 0));
        auto msg = std::make_shared<MessageAttack>();
        msg->source = z;
        msg->victim = bot->gameObject;
        EventDispatcherExtension::PostEvent(EventID::OnStop, msg);
    }
    // A round in Play with the referee's waves held, so that only the test tells the bots to choose.
    void StartRound() {
        // The referee's machine is emptied last, so a wave state set on the way to Play is dropped
        // as well.
        GameStateManager::Init();
        GameStateManager::Ready(false);
        GameStateManager::Play(false);
        referee->fsm->Clear();
    }
};

// The allowed set catches a wrong pick on a single draw; least catches a bot that keeps to too few
// tiles over the whole series.
struct ChoiceCase {
    const char* name;
    float winRate;
    std::vector<int> safe;
    Vector3 at;             // where the bot stands
    std::set<int> allowed;  // the tiles it may choose
    int least;              // distinct tiles it must choose over the draws
};

class Choice : public RightChoiceBots, public ::testing::WithParamInterface<ChoiceCase> {};

// No frame runs between the draws, so the bot stays put and its nearest safe tile cannot change.
// If nine tiles were drawn evenly, a given one would be missing after 60 draws with a chance of
// (8/9)^60, under 0.1 percent, so asking for 7 leaves a wide margin.
TEST_P(Choice, PicksItsTileAndRunsToAPointScatteredAroundItsCentre) {
    const ChoiceCase& c = GetParam();
    // Filled by hand because SetSafe takes an initializer list and the case holds a vector.
    referee->validPlanes.clear();
    for (int i : c.safe) referee->validPlanes.emplace_back(tiles[i]);
    GamerRightChoice* bot = Bot(c.at, c.winRate);
    Frames(1);
    std::set<int> chosen;
    for (int draw = 0; draw < 60; ++draw) {
        Choose();
        const int tile = Chosen(bot);
        ASSERT_TRUE(c.allowed.count(tile)) << "draw " << draw << " chose " << tile;
        chosen.insert(tile);
        ASSERT_EQ(bot->CurrentState(), bot->motionToIdleState.get()) << "a new run even while running";
        // The destination is the exact centre and the point carries the scatter, so the difference
        // is the offset alone.
        const Vector3 d = bot->motionToIdleState->point - bot->destination;
        EXPECT_FLOAT_EQ(d.y, 0.0f);
        EXPECT_LE(Vector3(d.x, 0, d.z).magnitude(), bot->randomGoPos + 1e-4f);
    }
    EXPECT_GE((int)chosen.size(), c.least);
}

const std::set<int> kAll{0, 1, 2, 3, 4, 5, 6, 7, 8};
// In the first row tile 5 at (3.4, 0, 0) is about 1.08 from the bot and tile 8 about 2.43, so 5
// wins. In the second, tiles 3 and 5 are both 3.4 away and list order decides. At rate 0 the safe
// tile 4 stays allowed, since a random pick may land on it.
INSTANTIATE_TEST_SUITE_P(RightChoiceBots, Choice,
                         ::testing::Values(
                             // The safe tile nearest on the ground plane, whatever the height.
                             ChoiceCase{"AlwaysTheNearestSafeTile", 1, {0, 5, 8}, Vector3(3.0f, 0, -1.0f), {5}, 1},
                             ChoiceCase{"OnATieTheEarlierSafeTile", 1, {3, 5}, Vector3(0, 0, 0), {3}, 1},
                             ChoiceCase{"NeverTheNearestButAnyTileSafeOrNot", 0, {4}, Vector3(0, 0, 0), kAll, 7},
                             ChoiceCase{"NoSafeTileMeansAnyTileWhateverTheRate", 1, {}, Vector3(0, 0, 0), kAll, 7}),
                         testing_support::NameBy(&ChoiceCase::name));

TEST_F(RightChoiceBots, OnlyTheStopZoneOfItsOwnTileStopsARunner) {
    GamerRightChoice* bot = Bot(Centre(6), 1);
    GamerRightChoice* other = Bot(Centre(3), 1);
    Frames(1);
    StartRound();
    SetSafe({2});
    Choose();
    ASSERT_EQ(Chosen(bot), 2);
    Stop(bot, Centre(4));  // a zone passed on the way
    EXPECT_EQ(bot->CurrentState(), bot->motionToIdleState.get());
    // The other bot chose tile 2 as well, the sole safe one, so the position fits both and the
    // victim has to tell them apart.
    Stop(other, Centre(2));  // its tile's zone, entered by another bot
    EXPECT_EQ(bot->CurrentState(), bot->motionToIdleState.get());
    // The zone is about 0.18 off the centre, so an exact comparison of positions would miss it.
    Stop(bot, Centre(2) + Vector3(0.15f, 0, 0.1f));
    EXPECT_EQ(bot->CurrentState(), bot->motionState.get()) << "stands at its tile's zone";
    // A standing bot ignores every zone: no state is entered again.
    BusWatcher states({EventID::OnFSMStateEnter});
    Stop(bot, Centre(2));
    EXPECT_EQ(states.Count(EventID::OnFSMStateEnter), 0);
    Frames(10);
    EXPECT_LT(Vector3(bot->rigid->velocity().x, 0, bot->rigid->velocity().z).magnitude(), 0.01f);
}

TEST_F(RightChoiceBots, RunsStraightToItsPointAndStandsOnArrival) {
    GamerRightChoice* bot = Bot(Centre(0), 1);
    Frames(1);
    StartRound();
    SetSafe({8});
    Choose();
    // Copied before the run so that the arrival is measured against the point first chosen. The
    // test posts no stop event; getting there has to end the run.
    const Vector3 target = bot->motionToIdleState->point;
    ASSERT_TRUE(RunUntil([&] { return bot->CurrentState() == bot->motionState.get(); }, 12));
    const Vector3 d = bot->transform->position() - target;
    EXPECT_LT(Vector3(d.x, 0, d.z).magnitude(), 0.3f);
    EXPECT_FALSE(bot->isMoving) << "a bot never marks itself as moving";
    EXPECT_FLOAT_EQ(bot->rigid->mass, bot->idleMass);
}

TEST_F(RightChoiceBots, AFallingBotEntersItsFallOnceAndStaysInIt) {
    GamerRightChoice* bot = Bot(Vector3(30, 0, 0));  // beyond the ground
    Frames(1);
    StartRound();
    // Watching starts before the fall, so the first entry is recorded and a second one after the
    // choice below would show.
    BusWatcher states({EventID::OnFSMStateEnter});
    ASSERT_TRUE(RunUntil([&] { return bot->CurrentState() == bot->fallState.get(); }, 3));
    EXPECT_LT(bot->transform->position().y, -1.0f);
    Choose();
    Frames(30);
    EXPECT_EQ(bot->CurrentState(), bot->fallState.get());
    int falls = 0;
    // any_cast needs the exact stored type, here the base pointer; comparing addresses then picks
    // out this bot's fall state.
    for (auto& p : states.posts) falls += std::any_cast<FiniteState*>(p.payload) == bot->fallState.get();
    EXPECT_EQ(falls, 1);
}

TEST_F(RightChoiceBots, TheDeadAndTheVictoriousIgnoreTheChoiceAndOnlyTheLivingWinAtTheClock) {
    GamerRightChoice* dead = Bot(Centre(0), 1);
    GamerRightChoice* winner = Bot(Centre(2), 1);
    GamerRightChoice* alive = Bot(Centre(6), 1);
    Frames(1);
    StartRound();
    SetSafe({4});
    dead->Die(nullptr);
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, winner->gameObject);
    Choose();
    EXPECT_NE(dead->CurrentState(), dead->motionToIdleState.get());
    EXPECT_NE(winner->CurrentState(), winner->motionToIdleState.get());
    EXPECT_EQ(alive->CurrentState(), alive->motionToIdleState.get());

    // One second before the end nothing is won yet; the win comes with the report of 0.
    TimeCoundownBase::OnTimeCoundownChanged(1, 60, 0.98f);
    EXPECT_FALSE(alive->isVictory);
    TimeCoundownBase::OnTimeCoundownChanged(0, 60, 1);
    EXPECT_TRUE(alive->isVictory) << "alive when the clock runs out: a win";
    EXPECT_FALSE(dead->isVictory) << "a corpse wins nothing";
}

TEST_F(RightChoiceBots, TouchingADeadlyAreaKillsAtOnce) {
    GamerRightChoice* bot = Bot(Centre(4));
    Frames(1);
    StartRound();
    BusWatcher bus({EventID::OnDeath});
    GameObject* area = GameObject::Create("Dead");
    area->tag = GameTags::DeadPlane;
    area->transform->SetPosition(Centre(4));
    BoxCollider* box = area->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // With a height of 1.2 this centre makes the trigger reach from y 0 to 1.2, where a bot on the
    // tile stands.
    box->center = Vector3(0, 0.6f, 0);
    box->size = Vector3(3.2f, 1.2f, 3.2f);
    ASSERT_TRUE(RunUntil([&] { return bot->isDead; }, 0.1f)) << "within the next physics steps, no delay";
    ASSERT_EQ(bus.Count(EventID::OnDeath), 1);
    auto msg = bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnDeath);
    EXPECT_EQ(msg->victim.get(), bot->gameObject);
    EXPECT_EQ(msg->source.get(), area);
    Frames(30);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1) << "a corpse dies once";
}

}  // namespace
