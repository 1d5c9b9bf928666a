// The bomb arena's pieces on a small hand-built arena: the grid's cells, the ring, a bomb's landing, settling and
// blast, the blast's reach, the gamers' protections and deaths, the bots' brain and the referee's waves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/SoliderController.h"
#include "minigames/bomb/ReceiveExplosion.h"
#include "support/BusWatcher.h"
#include "support/CaseName.h"
#include "tests/minigames/bomb/BombArenaFixture.h"

namespace bomb_test {
namespace {

using testing_support::BusWatcher;

// ---- the grid ----

struct CellCase {
    // Becomes part of the test's name through NameBy.
    const char* name;
    float ring;     // radius, metres
    Vector3 point;  // asked about
    bool hasCell;   // on the board (42 x 42 cells of 1 m around the origin)
    // Ignored when hasCell is false, since both expected answers are then false whatever stands
    // here.
    CellFlag flag;  // when it has one
};

class BombCells : public BombArenaTest, public ::testing::WithParamInterface<CellCase> {};

// Compares the cell's flag with the two position queries. Safe must answer true to both, OutRange
// false to both, and a point without a cell false to both. No bomb is about, so BombSide does not
// occur here.
TEST_P(BombCells, APointIsSafeInsideOrOutByItsCellsCentre) {
    const CellCase& c = GetParam();
    Ring(c.ring);
    Cell* cell = terrain->GetCell(c.point);
    ASSERT_EQ(cell != nullptr, c.hasCell);
    if (cell) {
        EXPECT_EQ(cell->flag, c.flag);
    }
    EXPECT_EQ(terrain->IsSafePosition(c.point), c.hasCell && c.flag == CellFlag::Safe);
    EXPECT_EQ(terrain->IsWithinTheBorderPosition(c.point), c.hasCell && c.flag != CellFlag::OutRange);
}

// The cell's centre decides, not the point asked about. The point 4.2, 4.2 belongs to the cell
// centred at 4.5, 4.5, which is 6.36 m from the origin and so outside a 5 m ring. The board ends
// at 21, so x = 21.2 has no cell at all.
INSTANTIATE_TEST_SUITE_P(
    Radii, BombCells,
    ::testing::Values(CellCase{"centre", 20, Vector3(0.2f, 0, 0.3f), true, CellFlag::Safe},
                      // The cell of x 19.7 is centred at 19.5: inside a 20 m ring; the next one (20.5) is not.
                      CellCase{"rim inside", 20, Vector3(19.7f, 0, 0.1f), true, CellFlag::Safe},
                      CellCase{"rim outside", 20, Vector3(20.2f, 0, 0.1f), true, CellFlag::OutRange},
                      CellCase{"small ring", 5, Vector3(0, 0, -6), true, CellFlag::OutRange},
                      CellCase{"diagonal in", 5, Vector3(3.6f, 0, 3.6f), true, CellFlag::Safe},  // centre 4.95 m away
                      CellCase{"diagonal out", 5, Vector3(4.2f, 0, 4.2f), true, CellFlag::OutRange},
                      CellCase{"beyond the board", 20, Vector3(21.2f, 0, 0), false, CellFlag::Safe},
                      CellCase{"far away", 20, Vector3(-100, 0, 40), false, CellFlag::Safe}),
    testing_support::NameBy(&CellCase::name));

// Covers the empty lists: a random pick must fall back to the origin instead of indexing into
// nothing. The static query on the referee has to give the same answer as the grid.
TEST_F(BombArenaTest, WithNoCellInsideTheRingEveryRandomPositionIsTheOrigin) {
    Ring(0.5f);  // the nearest cell centres lie 0.71 m from the origin
    EXPECT_TRUE(terrain->withInBorderPoints.empty());
    EXPECT_TRUE(terrain->safePoints.empty());
    EXPECT_EQ(terrain->GetRandomWithInBorderPosition(), Vector3::zero());
    EXPECT_EQ(terrain->GetRandomSafePosition(), Vector3::zero());
    EXPECT_EQ(BombGameplayManager::GetRandomInRangeSafePosition(), Vector3::zero());

    // The ring opens again, so the lists must fill up. The picks are random, hence 50 draws, each
    // checked on the ground plane only.
    Ring(3);
    for (int i = 0; i < 50; ++i) {
        const Vector3 p = terrain->GetRandomWithInBorderPosition();
        EXPECT_LE(Vector3(p.x, 0, p.z).magnitude(), 3.0f);
    }
}

// Follows three cells through two refreshes, one with a bomb in the referee's list and one
// without. With the bomb at x = 9.5 and a reach of 2 m, the cells at 8.5 and 10.5 are 1 m away and
// the one at 6.5 is 3 m away.
TEST_F(BombArenaTest, ABombMarksTheCellsWithinItsRadiusAlsoBeyondTheRingUntilTheNextRefresh) {
    Ring(10);
    Rigidbody* body = nullptr;
    {
        GameObject* go = Instantiate(magic->bombObjectPrefab.get());
        go->SetActive(true);
        BombObject* bomb = go->GetComponent<BombObject>();
        body = bomb->_rigidbody.get();
        // Kinematic, so that gravity cannot pull the bomb off the cell centre.
        body->SetKinematic(true);
        go->transform->SetPosition(Vector3(9.5f, 0, 0.5f));  // a cell centre near the rim
        // Added by hand because the bomb was not dropped by the referee; the grid marks cells for
        // the bombs in this list.
        referee->bombs.emplace_back(bomb);
    }
    terrain->UpdatePoints();
    // Inside the ring and in reach: out of the safe list, still inside.
    Cell* near = terrain->GetCell(Vector3(8.5f, 0, 0.5f));
    EXPECT_EQ(near->flag, CellFlag::BombSide);
    EXPECT_TRUE(terrain->IsWithinTheBorderPosition(near->position));
    EXPECT_FALSE(terrain->IsSafePosition(near->position));
    for (Cell* c : terrain->safePoints) EXPECT_NE(c, near);
    // Beyond the ring and in reach: counts as inside, yet joins neither list.
    Cell* beyond = terrain->GetCell(Vector3(10.5f, 0, 0.5f));
    EXPECT_EQ(beyond->flag, CellFlag::BombSide);
    EXPECT_TRUE(terrain->IsWithinTheBorderPosition(beyond->position));
    for (Cell* c : terrain->withInBorderPoints) EXPECT_NE(c, beyond);
    // Out of reach: as the ring has it.
    EXPECT_EQ(terrain->GetCell(Vector3(6.5f, 0, 0.5f))->flag, CellFlag::Safe);
    // The bomb gone: its cells are the ring's again at the next refresh.
    referee->bombs.clear();
    // near and beyond were fetched before this refresh and are read after it, so UpdatePoints has
    // to rewrite the cells in place.
    terrain->UpdatePoints();
    EXPECT_EQ(near->flag, CellFlag::Safe);
    EXPECT_EQ(beyond->flag, CellFlag::OutRange);
}

TEST_F(BombArenaTest, ABombsWindowSpansItsRadiusInCellsOfEachAxisAndASmallOneOnlyItsOwnCell) {
    // Puts a single bomb of the given radius on the board, refreshes the grid and returns the
    // centres of the cells it marked. Clearing the list first keeps the bomb of an earlier call
    // from adding its cells.
    auto flagged = [this](Vector3 at, float radius) {
        referee->bombs.clear();
        GameObject* go = Instantiate(magic->bombObjectPrefab.get());
        go->SetActive(true);
        BombObject* bomb = go->GetComponent<BombObject>();
        bomb->_rigidbody->SetKinematic(true);
        bomb->radius = radius;
        go->transform->SetPosition(at);
        referee->bombs.emplace_back(bomb);
        terrain->UpdatePoints();
        std::vector<Vector3> cells;
        for (Cell& c : terrain->points)
            if (c.flag == CellFlag::BombSide) cells.push_back(c.position);
        // The centres were copied out above, so the result does not depend on the bomb any more.
        Object::DestroyImmediate(go);
        return cells;
    };
    Ring(20);
    // Smaller than half a cell: only its own cell, and only when that cell's centre is in reach.
    EXPECT_EQ(flagged(Vector3(0.5f, 0, 0.5f), 0.3f).size(), 1u);
    // From 0.9, 0.9 to its own cell's centre at 0.5, 0.5 is 0.57 m, more than the radius of 0.3,
    // so nothing is marked.
    EXPECT_TRUE(flagged(Vector3(0.9f, 0, 0.9f), 0.3f).empty());

    // Cells 1 m wide and 0.6 m deep: a 1.3 m bomb reaches one column (1 m) and two rows (1.2 m) either side.
    terrain->pointSize = Vector3(1, 1, 0.6f);
    terrain->boardSize = Vector2Int{42, 70};
    terrain->CreateBoard();
    // Starting from a real cell centre makes the offsets to other cells whole multiples of 1 m and
    // 0.6 m.
    const Vector3 centre = terrain->GetCell(Vector3(0.2f, 0, 0.1f))->position;
    const std::vector<Vector3> cells = flagged(centre, 1.3f);
    bool twoRowsAway = false;
    for (Vector3 p : cells) {
        // The window is a rectangle, but its corners must be dropped: one column and two rows away
        // is 1.56 m, beyond 1.3. The small margin absorbs float rounding.
        EXPECT_LE(Vector3(p.x - centre.x, 0, p.z - centre.z).magnitude(), 1.3f + 1e-4f);
        twoRowsAway |= std::fabs(std::fabs(p.z - centre.z) - 1.2f) < 1e-3f && std::fabs(p.x - centre.x) < 1e-3f;
    }
    EXPECT_TRUE(twoRowsAway) << "the window spans floor(radius / depth) rows";
    // Middle column: offsets 0, 0.6 and 1.2 either way, 5 cells. Each neighbour: offsets 0 and 0.6
    // either way, 3 cells. 5 + 3 + 3 = 11.
    EXPECT_EQ(cells.size(), 11u) << "the middle column's 5 rows and 3 rows of each neighbouring column (1.17 m)";
}

// ---- the ring ----

struct RingCase {
    // Time run since the start of a shrink that takes 10 s.
    float seconds;
    float radius, scale;
};

class BombRing : public BombArenaTest, public ::testing::WithParamInterface<RingCase> {};

// The radius goes from 20 to 2 in 10 s, so after 5 s it is 20 - 18 * 0.5 = 11. The scale follows
// at a fiftieth of the radius: 11 / 50 = 0.22. At 14 s both must still have their final values.
TEST_P(BombRing, ShrinksLinearlyOverItsTimeAndThenStays) {
    // The time is changed before Init, so that the ring starts from its full radius with the new
    // duration.
    border->time = 10;
    border->Init();
    border->isRun = true;
    Seconds(GetParam().seconds);
    EXPECT_NEAR(border->currentRadius, GetParam().radius, 0.05f);
    EXPECT_NEAR(border->transform->localScale().x, GetParam().scale, 0.001f);
    EXPECT_NEAR(border->transform->localScale().z, GetParam().scale, 0.001f);
}

// The seconds are cut to whole numbers for the name, so two cases within the same second would
// clash: gtest wants unique names.
INSTANTIATE_TEST_SUITE_P(Times, BombRing,
                         ::testing::Values(RingCase{0, 20, 0.4f}, RingCase{5, 11, 0.22f}, RingCase{10, 2, 0.04f},
                                           RingCase{14, 2, 0.04f}),
                         [](const auto& info) { return "After" + std::to_string((int)info.param.seconds) + "s"; });

// Two ways not to shrink. After 2 of 10 s the ring is near 16.4 m and must keep that while isRun
// is false. A time of 0 must leave it at 20 m even while it runs, rather than finish the shrink at
// once.
TEST_F(BombArenaTest, AStoppedRingHoldsItsRadiusAndOneWithoutTimeNeverShrinks) {
    border->time = 10;
    border->Init();
    border->isRun = true;
    Seconds(2);
    border->isRun = false;
    const float held = border->currentRadius;
    Seconds(3);
    EXPECT_FLOAT_EQ(border->currentRadius, held);
    EXPECT_LT(held, 20.0f);

    border->time = 0;
    border->Init();
    border->isRun = true;
    Seconds(2);
    EXPECT_FLOAT_EQ(border->currentRadius, 20.0f);
}

// ---- a bomb ----

// Keeps a body rolling while it is enabled.
class Pusher : public Behaviour {
public:
    // A Ref that is tested before use, since the bomb may be destroyed while this component still
    // ticks.
    Ref<Rigidbody> body;

protected:
    void FixedUpdate() override {
        // Only x and z are forced; y keeps its value so that gravity still holds the body on the
        // floor.
        if (body) body->SetVelocity(Vector3(1.5f, body->velocity().y, 0));
    }
};

// Walks one bomb through its whole life: mark and model shown at the drop, blast after rest, both
// hidden, object destroyed. The callback must come exactly once, so it is counted again at the
// very end.
TEST_F(BombArenaTest, ABombMarksItsLandingSettlesAndBlowsUpHalfASecondOfRealTimeAfterRest) {
    GameStateManager::Play(false);
    int calls = 0;
    float blastAt = -1;
    // Taken before the drop, so blastAt covers the physics wait as well as the real-time one.
    const float t0 = Time::unscaledTime;
    // Dropped onto the floor: at rest at once, so only the half second of physics time holds it.
    BombObject* bomb = MagicManager::DropBombs(Vector3(3, 0, 4), 0.36f, [&](BombObject*) {
        ++calls;
        blastAt = Time::unscaledTime - t0;
    });
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(bomb->hasGround);
    ASSERT_TRUE(bomb->warningObject);
    EXPECT_TRUE(bomb->warningObject->activeSelf());
    EXPECT_EQ(bomb->warningObject->transform->parent(), nullptr) << "the mark stays put while the bomb falls";
    EXPECT_NEAR(bomb->warningObject->transform->position().x, 3, 1e-3f);
    EXPECT_NEAR(bomb->warningObject->transform->position().y, 0, 0.05f);
    EXPECT_TRUE(bomb->render->activeSelf());
    // The bomb is destroyed further down; the Ref turns false then, where a raw pointer would
    // dangle.
    Ref<BombObject> ref = bomb;
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 3));
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(blastAt, 1.0f, 0.06f) << "0.5 s of physics time, then 0.5 s of real time";
    EXPECT_FALSE(ref->render->activeSelf());
    EXPECT_FALSE(ref->warningObject->activeSelf());
    // 0.9 s and then 0.2 s more bracket the second for which the bomb lingers: still there at 0.9,
    // gone by 1.1.
    Seconds(0.9f);
    EXPECT_TRUE(ref) << "it lingers a second after the blast";
    Seconds(0.2f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, 1);
}

// One bot stands at the marked landing and another where the bomb ends up. Which of them dies
// shows the position the blast is measured from.
TEST_F(BombArenaTest, ABombThatNeverSettlesNeverExplodesAndBlowsUpWhereItComesToRest) {
    GameStateManager::Play(false);
    GamerBomb* atLanding = Bot(Vector3(-6, 0, 0));
    int calls = 0;
    BombObject* bomb = MagicManager::DropBombs(Vector3(-6, 0, 0), 0.36f, [&](BombObject*) { ++calls; });
    ASSERT_NE(bomb, nullptr);
    Pusher* push = bomb->gameObject->AddComponent<Pusher>();
    push->body = bomb->_rigidbody.get();
    // At 1.5 m/s for 5 s the bomb gets about 7.5 m from its landing, well over its 2 m reach, so
    // the first bot is out of danger.
    Seconds(5);
    EXPECT_EQ(calls, 0) << "still rolling at 1.5 m/s";
    EXPECT_FALSE(bomb->isExplosion);
    // Let go far from where it landed: it rolls out, rests and blows up there.
    push->SetEnabled(false);
    // A metre ahead in the rolling direction, near enough for the 2 m blast once the bomb stops.
    GamerBomb* atRest = Bot(bomb->transform->position() + Vector3(1, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 5));
    EXPECT_TRUE(atRest->isDead) << "the blast is where the bomb lies";
    EXPECT_FALSE(atLanding->isDead) << "not where it was marked";
}

// The floor ends 30 m from the origin, so a drop at 100, 100 finds no ground. Such a bomb still
// comes back from DropBombs, but with hasGround false, and it must be gone a frame later without
// calling back.
TEST_F(BombArenaTest, ABombOverAGapIsGoneAtOnceNeverExplodesAndNeverJoinsTheRefereesList) {
    GameStateManager::Play(false);
    int calls = 0;
    BombObject* bomb = MagicManager::DropBombs(Vector3(100, 0, 100), 10, [&](BombObject*) { ++calls; });
    ASSERT_NE(bomb, nullptr);
    EXPECT_FALSE(bomb->hasGround);
    Ref<BombObject> ref = bomb;
    Frames(1);
    EXPECT_FALSE(ref) << "destroyed at once";

    // Through the referee: its list keeps only the bombs that landed.
    referee->DropBomb(Vector3(100, 0, 100));
    referee->DropBomb(Vector3(2, 0, 2));
    ASSERT_EQ(referee->bombs.size(), 1u);
    EXPECT_NEAR(referee->bombs[0]->transform->position().x, 2, 1e-3f);
    // Long enough for the landed bomb to settle and blow up. calls counts only the bomb dropped
    // directly over the gap, so it stays 0 through that blast.
    Seconds(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(referee->bombs.empty()) << "the landed one left the list at its blast";
}

// ---- the blast ----

TEST_F(BombArenaTest, ABlastKillsTheGamersInReachOnItsLayersAndPushesTheProps) {
    GameStateManager::Play(false);
    GameObject* at = GameObject::Create("Blast");
    at->transform->SetPosition(Vector3(0, 0.35f, 0));
    GamerBomb* close = Bot(Vector3(1.2f, 0, 0));
    // Reach is measured to the collider, not to the gamer's centre: 2.6 - 0.35 = 2.25 m, still
    // over the blast's 2 m.
    GamerBomb* far = Bot(Vector3(0, 0, 2.6f));  // the capsule's edge 2.25 m away
    GamerBomb* offMask = Bot(Vector3(-1, 0, 0));
    offMask->gameObject->layer = GameLayers::DeadBody;
    GamerBomb* untagged = Bot(Vector3(0, 0, -1));
    untagged->gameObject->tag = "Untagged";
    PlayerBomb* user = User(Vector3(-0.8f, 0, 0.8f));

    // A cube of 0.8 m set with its centre at 0.4 rests on the floor. It is put on the Envi layer,
    // which the blast's mask includes, and carries ReceiveExplosion.
    auto crate = [](Vector3 p) {
        GameObject* go = shapes::Shape(PrimitiveType::Cube, "Crate", nullptr, p, Vector3::one() * 0.8f, Color(1, 1, 1),
                                       shapes::Solid);
        go->layer = GameLayers::Envi;
        Rigidbody* body = go->AddComponent<Rigidbody>();
        body->mass = 3;
        go->AddComponent<ReceiveExplosion>();
        return body;
    };
    Rigidbody* pushed = crate(Vector3(0.9f, 0.4f, -0.9f));
    Rigidbody* outOfReach = crate(Vector3(-4, 0.4f, 0));
    Frames(2);

    // Created after the gamers and just before the blast, so that it counts only deaths from here
    // on.
    BusWatcher bus({EventID::OnDeath});
    const int before = GamerManager::TotalPlayer;
    MagicManager::Explosion(at, 1000, kTestBlastRadius);
    EXPECT_TRUE(close->isDead);
    EXPECT_EQ(close->state(), PlayerState::Death);
    EXPECT_TRUE(user->isDead);
    EXPECT_EQ(user->state(), PlayerState::Death);
    EXPECT_FALSE(far->isDead);
    EXPECT_FALSE(offMask->isDead) << "not on the blast's layers";
    EXPECT_FALSE(untagged->isDead) << "neither Player nor Enemy";
    EXPECT_EQ(bus.Count(EventID::OnDeath), 2);
    EXPECT_EQ(GamerManager::TotalPlayer, before - 2) << "each counts its own death";
    // The push is read from the velocity after two frames. The crate stood at +x and -z of the
    // blast, so it must move further that way.
    Frames(2);
    const Vector3 v = pushed->velocity();
    EXPECT_GT(v.x, 0.5f);
    EXPECT_LT(v.z, -0.5f) << "away from the blast";
    EXPECT_LT(outOfReach->velocity().magnitude(), 0.05f);

    // A second blast over the corpses counts nobody again.
    MagicManager::Explosion(at, 1000, kTestBlastRadius);
    EXPECT_EQ(GamerManager::TotalPlayer, before - 2);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 2);
}

// The same two gamers, both half a metre from the blast, go through Init, Ready and a completed
// round. They have to survive each blast, because a death in one phase would also show in the
// later checks.
TEST_F(BombArenaTest, ABlastKillsNobodyBeforePlayNorOnceTheRoundIsDecided) {
    GameObject* at = GameObject::Create("Blast");
    GamerBomb* bot = Bot(Vector3(0.5f, 0, 0));
    PlayerBomb* user = User(Vector3(-0.5f, 0, 0));
    for (GameState s : {GameState::Init, GameState::Ready}) {
        (s == GameState::Init ? GameStateManager::Init : GameStateManager::Ready)({});
        Frames(1);
        MagicManager::Explosion(at, 1000, kTestBlastRadius);
        EXPECT_FALSE(bot->isDead) << (int)s;
        EXPECT_FALSE(user->isDead) << (int)s;
    }
    GameStateManager::Play(false);
    // Completing the round must outlast the state itself: the Play that follows does not make the
    // gamers mortal again.
    GameStateManager::WaitComplete();
    GameStateManager::Play(true);  // even back in Play, a won round stays won
    MagicManager::Explosion(at, 1000, kTestBlastRadius);
    EXPECT_FALSE(bot->isDead);
    EXPECT_FALSE(user->isDead);
}

// ---- the user's gamer ----

struct GuardCase {
    const char* name;
    // A buff is sent as a message on the event bus, while None makes the test call Reborn instead.
    EventID buff;  // None: the revive's protection
    float after;   // seconds of real time from the protection's start to the blast
    bool dies;
};

class BombUserGuards : public BombArenaTest, public ::testing::WithParamInterface<GuardCase> {};

// The blast and the user share the origin. Reborn returns the user to its start point, the origin
// again, so only the protection can save it.
TEST_P(BombUserGuards, ShieldInvisibilityAndTheRevivesFirstSecondsStopABlast) {
    const GuardCase& c = GetParam();
    PlayerBomb* user = User(Vector3(0, 0, 0));
    GameObject* at = GameObject::Create("Blast");
    GameStateManager::Play(false);
    if (c.buff == EventID::None) {
        user->Reborn();
    } else {
        auto msg = std::make_shared<MessageBuff>();
        msg->eventID = c.buff;
        EventDispatcherExtension::PostEvent(EventID::OnBuffActive, msg);
    }
    Seconds(c.after);
    MagicManager::Explosion(at, 1000, kTestBlastRadius);
    EXPECT_EQ(user->isDead, c.dies);
}

// The speed buff takes the same message path as the others but protects from nothing, which shows
// that it is not the message itself that saves the user. 2.9 s and 3.1 s bracket the 3 s of
// protection after a revive.
INSTANTIATE_TEST_SUITE_P(Protections, BombUserGuards,
                         ::testing::Values(GuardCase{"unprotected", EventID::OnUISpeedBuff, 0, true},
                                           GuardCase{"shield", EventID::OnUIShieldBuff, 0, false},
                                           GuardCase{"invisible", EventID::OnUIInviBuff, 0, false},
                                           GuardCase{"just revived", EventID::None, 2.9f, false},
                                           GuardCase{"revived 3 s ago", EventID::None, 3.1f, true}),
                         testing_support::NameBy(&GuardCase::name));

// Raises the shield and the revive's protection together, then moves the ring instead of the user.
// At 8 m from the origin the user is inside a 20 m ring and outside a 6 m one.
TEST_F(BombArenaTest, OutsideTheRingAGuardShootsTheUserWhateverProtectsIt) {
    PlayerBomb* user = User(Vector3(0, 0, -8));
    referee->soliders.emplace_back(GameplayContent::BuildGuard("Guard_Circle", Vector3(0, 0, -12), 0));
    GameStateManager::Play(false);
    auto msg = std::make_shared<MessageBuff>();
    msg->eventID = EventID::OnUIShieldBuff;
    EventDispatcherExtension::PostEvent(EventID::OnBuffActive, msg);
    user->Reborn();
    // Both protections must really be up, or the death below would prove nothing.
    ASSERT_TRUE(user->isShieldUp && user->isInvicible);
    Frames(2);
    EXPECT_FALSE(user->isDead) << "inside a 20 m ring";
    border->currentRadius = 6;
    // Listens from before the frame in which the guard's kill is due, as the event is sent during
    // it.
    BusWatcher bus({EventID::OnDeath});
    Frames(1);
    EXPECT_TRUE(user->isDead);
    EXPECT_EQ(user->state(), PlayerState::Death);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
    EXPECT_EQ(bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnDeath)->attacker.get(), user->gameObject)
        << "its own death";
    EXPECT_TRUE(referee->soliders[0]->IsPending()) << "the guard turns and fires at it";
}

// Two revives: the first goes back to the start point, the second has to find another place
// because 9 m lies outside a 2 m ring. The new point must stay on the start point's side of the
// origin, hence the negative z.
TEST_F(BombArenaTest, ARevivePutsTheUserWhereTheRingLetsItLive) {
    PlayerBomb* user = User(Vector3(0, 0, -9));
    ASSERT_EQ(user->originPos, Vector3(0, 0, -9));
    user->transform->SetPosition(Vector3(3, 0, 3));
    user->Reborn();
    EXPECT_EQ(user->transform->position(), Vector3(0, 0, -9)) << "its start point while the ring allows it";
    EXPECT_EQ(user->state(), PlayerState::Reborn);

    border->currentRadius = 2;  // the ring closed past the start point
    user->Reborn();
    const Vector3 p = user->transform->position();
    EXPECT_FALSE(BombGameplayManager::IsOutBorder(p));
    EXPECT_LE(Vector3(p.x, 0, p.z).magnitude(), 0.6f) << "well inside, towards its start point";
    EXPECT_LT(p.z, 0.0f);
}

// ---- a bot ----

TEST_F(BombArenaTest, ADeadBotIgnoresFurtherBlastsAndIsCountedOnce) {
    GameStateManager::Play(false);
    GamerBomb* bot = Bot(Vector3(0, 0, 0));
    BusWatcher bus({EventID::OnDeath});
    bot->TakeExplosion(nullptr);
    bot->TakeExplosion(nullptr);
    border->currentRadius = 0.1f;
    bot->transform->SetPosition(Vector3(5, 0, 5));
    Frames(2);  // out of the ring too
    EXPECT_EQ(GamerManager::TotalPlayer, 9);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
}

// Gives the bot an agent, so that it can really run on the baked mesh, and starts play. The tests
// then force a state and a cell flag and see what the bot does on the next frame.
class BombBrain : public BombArenaTest {
protected:
    GamerBomb* bot = nullptr;
    void SetUp() override {
        BombArenaTest::SetUp();
        Ring(20);
        bot = Bot(Vector3(2, 0, 2), true);
        GameStateManager::Play(false);
    }
    void Start(GamerBomb::BotActiveState s) {
        // Going through None first makes the second call a change of state even if the bot was
        // already in s.
        bot->SetBotActive(GamerBomb::BotActiveState::None);
        bot->SetBotActive(s);
    }
    // Writes the flag of the cell under the bot without placing a bomb. The bot must be on the
    // board, as the cell is not checked for null, and a refresh of the grid would overwrite the
    // flag.
    void Flag(CellFlag f) { terrain->GetCell(bot->transform->position())->flag = f; }
};

// LastActive must still name Run after the switch, so the bot remembers what it was doing.
TEST_F(BombBrain, ARunnerThatMeetsABombsCellTurnsIntoARandomRunner) {
    Start(GamerBomb::BotActiveState::Run);
    Frames(2);
    ASSERT_EQ(bot->botActive(), GamerBomb::BotActiveState::Run);
    EXPECT_EQ(bot->state(), PlayerState::Run);
    Flag(CellFlag::BombSide);
    Frames(1);
    EXPECT_EQ(bot->botActive(), GamerBomb::BotActiveState::RunRandom);
    EXPECT_EQ(bot->LastActive(), GamerBomb::BotActiveState::Run);
}

// The two flags are told apart here: BombSide still counts as within the border and changes
// nothing for a random runner, while OutRange sends it to a safe cell.
TEST_F(BombBrain, ARandomRunnerOnABombsCellRunsOnButOneOutOfTheRingRunsToSafety) {
    Start(GamerBomb::BotActiveState::RunRandom);
    Frames(2);
    Flag(CellFlag::BombSide);
    Frames(1);
    EXPECT_EQ(bot->botActive(), GamerBomb::BotActiveState::RunRandom) << "a bomb's cell is still inside";
    Flag(CellFlag::OutRange);
    Frames(1);
    EXPECT_EQ(bot->botActive(), GamerBomb::BotActiveState::Run);
    EXPECT_TRUE(terrain->IsSafePosition(bot->randomPos)) << "its new goal is a safe cell";
}

TEST_F(BombBrain, AStandLastsItsIdleTimeAndWithNoCellLeftARunGoesToTheMeshNearestTheOrigin) {
    Start(GamerBomb::BotActiveState::Idle);
    Seconds(1.9f);
    EXPECT_EQ(bot->botActive(), GamerBomb::BotActiveState::Idle);
    EXPECT_EQ(bot->state(), PlayerState::Idle);

    // The nearest cell centres are 0.71 m out, so both lists are empty and the random goal becomes
    // the origin. The agent's destination must be that goal too.
    Ring(0.4f);  // no cell inside, none safe
    Start(GamerBomb::BotActiveState::Run);
    EXPECT_LT(Vector3(bot->randomPos.x, 0, bot->randomPos.z).magnitude(), 0.05f);
    ASSERT_TRUE(bot->agent->enabled());
    EXPECT_LT(Vector3::Distance(bot->agent->destination(), bot->randomPos), 0.05f);
}

// ---- the referee's waves ----

struct WaveCase {
    float elapsed;  // seconds of a 60 s round gone when the arena starts
    int bombs;
};

class BombWaves : public BombArenaTest, public ::testing::WithParamInterface<WaveCase> {};

// The round's clock is set ahead, then a single wave is watched. Each drop is noted at the moment
// the bomb appears in the referee's list, which gives both the number and the spacing.
TEST_P(BombWaves, GrowFromThreeToFiveBombsOverTheRoundAQuarterSecondApart) {
    referee->SetEnabled(true);
    GameStateManager::Init();
    // Set after Init and before Play, so the wave finds this much of the 60 s already gone.
    referee->SetTimeLeft(60 - GetParam().elapsed);
    GameStateManager::Play(false);
    std::vector<float> drops;
    const float t0 = Time::unscaledTime;
    size_t seen = 0;
    // The condition never holds, so this runs the full 2.3 s. A wave of five ends at 1 + 4 * 0.25
    // = 2 s, and the next one is not due before 6 s.
    RunUntil(
        [&] {
            // seen is an index into the list, which works while the list only grows. A bomb needs
            // at least a second before its blast, and by then the fifth has been dropped.
            for (; seen < referee->bombs.size(); ++seen) drops.push_back(Time::unscaledTime - t0);
            return false;
        },
        2.3f);
    // An ASSERT, because drops[0] below must not be read from an empty vector.
    ASSERT_EQ((int)drops.size(), GetParam().bombs);
    EXPECT_NEAR(drops[0], 1.0f, 0.05f) << "the first wave a second after the start";
    for (size_t i = 1; i < drops.size(); ++i) EXPECT_NEAR(drops[i] - drops[i - 1], 0.25f, 0.02f);
}

// The wave comes a second after the start, so the count rises to four between 24 and 25.5 s of the
// round and to five between 48 and 49.5 s.
INSTANTIATE_TEST_SUITE_P(Elapsed, BombWaves,
                         ::testing::Values(WaveCase{0, 3}, WaveCase{23, 3}, WaveCase{24.5f, 4}, WaveCase{47, 4},
                                           WaveCase{48.5f, 5}, WaveCase{58, 5}),
                         [](const auto& info) { return "At" + std::to_string((int)info.param.elapsed) + "s"; });

// Counts bombs over several waves and checks where each one first shows up. The ring is kept at 6
// m so that a single limit holds for all of them.
TEST_F(BombArenaTest, WavesComeEveryFiveSecondsInsideTheRingAndStopWhenTheClockIsOut) {
    referee->SetEnabled(true);
    border->time = 0;  // a ring that holds its radius
    GameStateManager::Init();
    // Follows Init, so that play begins with this radius.
    Ring(6);
    GameStateManager::Play(false);
    int dropped = 0;
    // Bombs leave the list at their blast while new ones join, so they are told apart by instance
    // ID rather than by index.
    std::vector<int> known;
    auto count = [&] {
        for (auto& b : referee->bombs)
            if (std::find(known.begin(), known.end(), b->GetInstanceID()) == known.end()) {
                known.push_back(b->GetInstanceID());
                ++dropped;
                const Vector3 p = b->transform->position();
                EXPECT_LE(Vector3(p.x, 0, p.z).magnitude(), 6.0f + 1e-3f) << "inside the ring's radius";
            }
        return false;
    };
    // The third wave drops its last bomb at 11.5 s, just before this ends. So early in the round
    // each wave has three bombs: 3 * 3 = 9.
    RunUntil(count, 11.7f);  // waves at 1, 6 and 11 s
    EXPECT_EQ(dropped, 9);
    referee->SetTimeLeft(0);
    // Ten more seconds span the times of two further waves, at 16 and 21 s, and neither may drop a
    // bomb.
    RunUntil(count, 10);
    EXPECT_EQ(dropped, 9) << "no wave once the clock is out";
}

}  // namespace
}  // namespace bomb_test
