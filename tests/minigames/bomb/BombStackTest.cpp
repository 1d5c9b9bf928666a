// The bomb arena's nav-agent character stack on its own (nothing in the round runs it): the character's walks,
// knock-backs and blasts, the bot brain's decision loop, the bot pool and the props a blast pushes.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "minigames/bomb/BotBrain.h"
#include "minigames/bomb/PoolManager.h"
#include "minigames/bomb/ReceiveExplosion.h"
#include "tests/minigames/bomb/BombArenaFixture.h"

namespace bomb_test {
namespace {

// Characters are driven by direct calls and by thrown boxes, and their state, nav agent and rigid
// body are checked afterwards. Character builds one with a BotBrain, and Throw sends a box at it;
// a box with the bumper tag can set off a knock-back. Two holders take turns with the body: a
// standing character has its agent on and its body kinematic, while a knock-back switches the
// agent off and lets physics move it. A character needs Init before it is given orders, and the
// brain's cases set up the arena with Ring first.
constexpr const char* kBumper = "Bumper";

class BombStack : public BombArenaTest {
protected:
    static BotBrain* Character(Vector3 at, float yaw = 0) {
        GameObject* go = GameObject::Create("Character");
        go->layer = GameLayers::Player;
        go->transform->SetPosition(at);
        go->transform->SetEulerAngles(Vector3(0, yaw, 0));
        Rigidbody* body = go->AddComponent<Rigidbody>();
        body->mass = 3;
        // Physics may push and throw the capsule but not tip it over.
        body->constraints = RigidbodyConstraints::FreezeRotation;
        CapsuleCollider* c = go->AddComponent<CapsuleCollider>();
        // Half of the 1.8 height is 0.9, so the capsule's bottom lies at the object's origin and a
        // position given to Character is where its feet stand.
        c->center = Vector3(0, 0.9f, 0);
        c->radius = 0.35f;
        c->height = 1.8f;
        NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
        agent->radius = 0.35f;
        agent->stoppingDistance = 0.3f;
        agent->speed = 2;
        // The scope covers both the new brain and its tags, so the tags are in place before
        // construction ends.
        ConstructionScope scope(go);
        BotBrain* brain = go->AddComponent<BotBrain>();
        brain->backwardTags = {kBumper};
        return brain;
    }
    // A tagged box thrown at `target` from `from`.
    static Rigidbody* Throw(Vector3 from, Vector3 target, const char* tag = kBumper) {
        GameObject* go = shapes::Shape(PrimitiveType::Cube, "Box", nullptr, from, Vector3::one() * 0.6f, Color(1, 1, 1),
                                       shapes::Solid);
        go->tag = tag;
        Rigidbody* body = go->AddComponent<Rigidbody>();
        body->mass = 2;
        body->useGravity = false;
        // With gravity off the box flies straight at 6 m/s. From (0, 0.9, 3) to (0, 0.9, 0) the
        // direction is (0, 0, -1) and the velocity (0, 0, -6). The two points must differ, or
        // there is no direction.
        body->SetVelocity((target - from).normalized() * 6);
        return body;
    }
};

TEST_F(BombStack, ACharacterNeverStartedNeitherWalksNorStandsButStillBouncesOffItsTags) {
    BotBrain* c = Character(Vector3(0, 0, 0));
    c->Init();
    EXPECT_EQ(c->state(), PlayerState::Idle);
    EXPECT_EQ(c->LastState(), PlayerState::Init);
    EXPECT_TRUE(c->agent->enabled());
    EXPECT_TRUE(c->_rigidbody->isKinematic()) << "standing: the agent holds the body";
    Seconds(3);
    EXPECT_EQ(c->botActive(), BotBrain::BotActiveState::None);
    const Vector3 p = c->transform->position();
    EXPECT_LT(Vector3(p.x, 0, p.z).magnitude(), 0.05f);

    Throw(Vector3(0, 0.9f, 3), Vector3(0, 0.9f, 0));  // from in front (+z)
    ASSERT_TRUE(RunUntil([&] { return c->state() == PlayerState::Backwards; }, 2));
    const Vector3 d = c->debugBackwardDirection;
    EXPECT_LT(d.z, -0.2f) << "away from the contact";
    EXPECT_NEAR(d.x, 0, 0.1f);
    // Only the horizontal part comes from the contact; the upward part is a fixed lift.
    EXPECT_FLOAT_EQ(d.y, PMGCharactorController::BackwardLift);
    EXPECT_FALSE(c->agent->enabled());
    EXPECT_FALSE(c->_rigidbody->isKinematic());
    // A second bump during the first is ignored.
    const Vector3 first = d;
    Throw(Vector3(3, 0.9f, c->transform->position().z), c->transform->position() + Vector3(0, 0.9f, 0));
    Seconds(0.2f);
    EXPECT_EQ(c->debugBackwardDirection, first);
}

TEST_F(BombStack, ABumpFromBehindOnlyStopsTheCharacterAndUntaggedObjectsDoNothing) {
    BotBrain* c = Character(Vector3(0, 0, 0));
    c->Init();
    Rigidbody* behind = Throw(Vector3(0, 0.9f, -3), Vector3(0, 0.9f, 0));  // from behind (-z)
    Rigidbody* side = Throw(Vector3(3, 0.9f, 0.1f), Vector3(0, 0.9f, 0.1f), "Untagged");
    bool bounced = false;
    RunUntil(
        [&] {
            // The state is sampled over the whole 1.5 s, since a bounce could begin and be over
            // before the end.
            bounced |= c->state() != PlayerState::Idle;
            return false;
        },
        1.5f);
    // The boxes set out at +6 along z and -6 along x. Losing more than half of that speed proves
    // that both struck the character, so the missing bounce is not just a miss.
    EXPECT_LT(behind->velocity().z, 3.0f) << "it did hit";
    EXPECT_GT(side->velocity().x, -3.0f) << "it did hit";
    EXPECT_FALSE(bounced);
    EXPECT_TRUE(c->agent->enabled());
}

TEST_F(BombStack, AKnockBackDuringAWalkResumesTheSameWalkAfterASlowSecond) {
    BotBrain* c = Character(Vector3(0, 0, -4));
    c->Init();
    const Vector3 goal(0, 0, 6);
    c->MoveTo(goal);
    Seconds(0.5f);
    ASSERT_EQ(c->state(), PlayerState::Run);
    const float bumped = Time::time;
    c->Backwards(Vector3(0, 0, -1));
    EXPECT_EQ(c->state(), PlayerState::Backwards);
    EXPECT_EQ(c->LastState(), PlayerState::Run);
    // 0.3 s before the bounce is watched, then a second at rest.
    ASSERT_TRUE(RunUntil([&] { return c->state() != PlayerState::Backwards; }, 5));
    // 0.3 s unwatched plus 1 s at rest makes 1.3 s at the least; the 1e-3 absorbs rounding in the
    // summed frame times.
    EXPECT_GE(Time::time - bumped, 1.3f - 1e-3f);
    EXPECT_EQ(c->state(), PlayerState::Run);
    EXPECT_EQ(c->targetPosition, goal);
    EXPECT_TRUE(c->agent->enabled());
    // The agent was off during the knock-back, so this checks that it was given its destination
    // again, and not merely that targetPosition survived.
    EXPECT_LT(Vector3::Distance(c->agent->destination(), goal), 0.2f);
    // A knock-back from a stand ends standing.
    c->SetState(PlayerState::Idle);
    c->Backwards(Vector3(1, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return c->state() != PlayerState::Backwards; }, 5));
    EXPECT_EQ(c->state(), PlayerState::Idle);
    EXPECT_TRUE(c->_rigidbody->isKinematic());
}

TEST_F(BombStack, ABlastThrowsAndKillsUnlessImmortalAndSparesTheOutOfPlay) {
    // The three stand one metre from the blast on different sides, so the sign of the x velocity
    // tells whether a body was thrown away from it.
    BotBrain* mortal = Character(Vector3(1, 0, 0));
    BotBrain* immortal = Character(Vector3(-1, 0, 0));
    BotBrain* winner = Character(Vector3(0, 0, 1));
    immortal->immortal = true;
    for (BotBrain* c : {mortal, immortal, winner}) c->Init();
    winner->Victory();
    const Vector3 at(0, 0.5f, 0);
    for (BotBrain* c : {mortal, immortal, winner}) c->TakeExplosion(at, 1000, 3);
    Frames(2);
    EXPECT_EQ(mortal->state(), PlayerState::Death);
    EXPECT_GT(mortal->_rigidbody->velocity().x, 0.5f) << "thrown away from the blast";
    EXPECT_EQ(immortal->state(), PlayerState::Idle) << "pushed, alive";
    EXPECT_LT(immortal->_rigidbody->velocity().x, -0.5f);
    EXPECT_EQ(winner->state(), PlayerState::Victory);
    EXPECT_TRUE(winner->_rigidbody->isKinematic()) << "untouched";
    // The dead are out of play: no second blast, no bump.
    mortal->Backwards(Vector3(1, 0, 0));
    EXPECT_EQ(mortal->state(), PlayerState::Death);
}

TEST_F(BombStack, TheBrainStandsRunsAndReplansOnTheGrid) {
    Ring(20);
    BotBrain* c = Character(Vector3(3, 0, 3));
    c->Init();
    c->SetBotActive(BotBrain::BotActiveState::Idle);
    EXPECT_FLOAT_EQ(c->idleTimeLeft, 2.0f);
    Seconds(1.5f);
    EXPECT_EQ(c->botActive(), BotBrain::BotActiveState::Idle);
    EXPECT_EQ(c->state(), PlayerState::Idle);
    // A repeated pick starts the action anew.
    bool restarted = false;
    // The pick is random, so it is repeated until it lands on Idle. Each pass first cuts the time
    // left to 0.5, so reading 2.0 afterwards can only come from a fresh start and not from the old
    // stand running on.
    for (int i = 0; i < 50 && !restarted; ++i) {
        c->SetBotActive(BotBrain::BotActiveState::Idle);
        c->idleTimeLeft = 0.5f;
        c->SetRandomAction();
        restarted = c->botActive() == BotBrain::BotActiveState::Idle;
    }
    ASSERT_TRUE(restarted);
    EXPECT_FLOAT_EQ(c->idleTimeLeft, 2.0f);

    // A runner to safety that meets a bomb's cell plans a random run; one on a random run out of the ring, a safe one.
    c->SetBotActive(BotBrain::BotActiveState::Run);
    EXPECT_EQ(c->state(), PlayerState::Run);
    EXPECT_TRUE(terrain->IsSafePosition(c->targetPosition));
    Frames(2);
    // The flag is written by hand on the cell under the character's feet, and the brain answers it
    // on the next frame.
    terrain->GetCell(c->transform->position())->flag = CellFlag::BombSide;
    Frames(1);
    EXPECT_EQ(c->botActive(), BotBrain::BotActiveState::RunRandom);
    terrain->GetCell(c->transform->position())->flag = CellFlag::OutRange;
    Frames(1);
    EXPECT_EQ(c->botActive(), BotBrain::BotActiveState::Run);
    EXPECT_TRUE(terrain->IsSafePosition(c->targetPosition));
    // It walks on to its goal and, there, picks again.
    terrain->UpdatePoints();
    const Vector3 goal = c->targetPosition;
    // The next pick may be Run again, so a changed target counts as a new decision as well as a
    // changed action.
    ASSERT_TRUE(
        RunUntil([&] { return c->botActive() != BotBrain::BotActiveState::Run || c->targetPosition != goal; }, 30));
    // The agent stops 0.3 short of its goal, so 0.6 leaves some slack.
    EXPECT_LT(Vector3::Distance(c->transform->position(), goal), 0.6f) << "it got there first";
}

TEST_F(BombStack, TheBrainWaitsWhileAKnockBackCarriesTheBody) {
    Ring(20);
    BotBrain* c = Character(Vector3(0, 0, 0));
    c->Init();
    c->SetBotActive(BotBrain::BotActiveState::Idle);
    Frames(1);
    c->Backwards(Vector3(0, 0, -1));
    Frames(5);
    EXPECT_EQ(c->state(), PlayerState::Backwards) << "a stand does not snap the body back";
    EXPECT_FALSE(c->_rigidbody->isKinematic());
}

TEST_F(BombStack, ThePoolMakesLiveCopiesOfItsBotAndNothingWithoutOne) {
    EXPECT_EQ(PoolManager::GetBot(), nullptr) << "no pool in the scene";
    RegisterRoundPrefab("Test_BombBrain", [] { return Character(Vector3::zero())->gameObject; });
    GameObject* pool = GameObject::Create("Pool");
    PoolManager* pm = pool->AddComponent<PoolManager>();
    EXPECT_EQ(PoolManager::GetBot(), nullptr) << "no template";
    GameObject* t = GameplayContent::MakeTemplate("Test_BombBrain", pool->transform);
    // GetBot looks at botPrefab when it is called, so the same pool that gave null above now gives
    // bots.
    pm->botPrefab = t->GetComponent<BotBrain>();
    BotBrain* a = PoolManager::GetBot();
    BotBrain* b = PoolManager::GetBot();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->gameObject->activeInHierarchy());
    // Character filled in this list, so finding it on the bot shows that the template's set-up
    // carries over.
    EXPECT_EQ(a->backwardTags, std::vector<std::string>{kBumper});
}

}  // namespace
}  // namespace bomb_test
