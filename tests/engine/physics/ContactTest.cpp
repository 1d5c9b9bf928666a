/*
 * Steps a physics world and checks which trigger and collision callbacks reach which object, in
 * which step and how often. Recorders on the objects write lines such as "zone.TriggerEnter:ball"
 * to one log, which a test clears before the phase it wants to judge. Overlaps are made and ended
 * by velocity, by setting a transform, by gravity, or by enabling, deactivating and destroying
 * objects. A step is 0.02 s, and the expected counts and distances depend on that.
 */
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

class ContactTest : public PhysicsTest {
protected:
    // Shared by every recorder that Rec adds, so it shows the order of callbacks across objects,
    // and one clear empties it for them all.
    std::vector<std::string> log;
    Recorder* Rec(GameObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    // A body that moves only by its velocity.
    Rigidbody* Mover(const std::string& name, Vector3 pos, Vector3 v) {
        Rigidbody* rb = Ball(name, pos, 0.25f);
        rb->useGravity = false;
        rb->SetVelocity(v);
        return rb;
    }
};

TEST_F(ContactTest, TriggerSeesEnterStayEveryStepAndExit) {
    GameObject* zone = Box("zone", Vector3(0, 0, 0), Vector3(2, 2, 2), true);
    Rec(zone);
    Rigidbody* rb = Mover("ball", Vector3(-3, 0, 0), Vector3());
    Rec(rb->gameObject);
    Steps(1);
    rb->SetVelocity(Vector3(5, 0, 0));
    int enteredAt = -1, exitedAt = -1, stays = 0;
    // Each step moves the ball 0.1 m, so 60 steps take it from -3 to 3. It touches the zone while
    // its centre is within 1.25 m of the origin (1 m of box, 0.25 m of ball).
    for (int i = 0; i < 60; ++i) {
        // Clearing before each step makes a count belong to step i alone, which is how enteredAt
        // and exitedAt get their values.
        log.clear();
        Steps(1);
        if (Count(log, "zone.TriggerEnter:ball")) {
            EXPECT_EQ(Count(log, "ball.TriggerEnter:zone"), 1);  // both sides hear it
            enteredAt = i;
        }
        stays += Count(log, "zone.TriggerStay:ball");
        if (Count(log, "zone.TriggerExit:ball")) exitedAt = i;
    }
    ASSERT_GE(enteredAt, 0);
    ASSERT_GT(exitedAt, enteredAt);
    // 2.5 m of zone and ball at 5 m/s: about 25 steps inside, one stay for each after the enter.
    EXPECT_EQ(stays, exitedAt - enteredAt - 1);
    // The tolerance allows for the step in which the touch is first or last noticed.
    EXPECT_NEAR(stays, 24, 2);
}

TEST_F(ContactTest, EnablingATriggerOverABodyEntersAndDisablingExitsWithNoStaleStay) {
    GameObject* zone = Box("zone", Vector3(0, 0, 0), Vector3(2, 2, 2), true);
    Rec(zone);
    auto* col = zone->GetComponent<BoxCollider>();
    col->SetEnabled(false);
    Rec(Mover("ball", Vector3(0, 0, 0), Vector3())->gameObject);
    Steps(3);
    EXPECT_TRUE(log.empty());

    col->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"zone.TriggerEnter:ball", "ball.TriggerEnter:zone"}));
    Steps(1);
    EXPECT_EQ(Count(log, "zone.TriggerStay:ball"), 1);

    log.clear();
    col->SetEnabled(false);  // exit at once, before any further step
    EXPECT_EQ(log, (std::vector<std::string>{"zone.TriggerExit:ball", "ball.TriggerExit:zone"}));
    log.clear();
    // The exit has already been delivered, so further steps must neither repeat it nor send a
    // stay.
    Steps(3);
    EXPECT_TRUE(log.empty());

    // Deactivating the body's object also exits; reactivating enters again.
    col->SetEnabled(true);
    Steps(1);
    log.clear();
    GameObject* ball = GameObject::Find("ball");
    ball->SetActive(false);
    EXPECT_EQ(Count(log, "zone.TriggerExit:ball"), 1);
    ball->SetActive(true);
    Steps(1);
    EXPECT_EQ(Count(log, "zone.TriggerEnter:ball"), 1);
}

TEST_F(ContactTest, ATriggerSwitchedOnAroundARestingBodyWakesItAndEnters) {
    Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* ball = Ball("ball", Vector3(0, 0.5f, 0));
    Rec(ball->gameObject);
    GameObject* zone = Box("zone", Vector3(0, 0.5f, 0), Vector3(2, 2, 2), true);
    Rec(zone);
    zone->SetActive(false);
    // Six seconds of simulation, enough for the ball to fall asleep. Nothing moves after that, so
    // the enter below can come only from the zone being switched on.
    Steps(300);
    ASSERT_TRUE(ball->IsSleeping()) << "the ball has come to rest";
    log.clear();
    zone->SetActive(true);
    Steps(1);
    EXPECT_EQ(Count(log, "zone.TriggerEnter:ball"), 1);
    EXPECT_EQ(Count(log, "ball.TriggerEnter:zone"), 1);
    // One that appears away from it leaves it asleep.
    zone->SetActive(false);
    // The ball was woken by the zone, so it has to settle again before the box placed away from it
    // can be tested.
    Steps(300);
    ASSERT_TRUE(ball->IsSleeping());
    Box("away", Vector3(3, 0.5f, 0), Vector3(1, 1, 1), true);
    Steps(1);
    EXPECT_TRUE(ball->IsSleeping());
}

TEST_F(ContactTest, TriggerOnAMovingBodySensesStaticGeometryAndPushesNothing) {
    GameObject* wall = Box("wall", Vector3(3, 0, 0), Vector3(0.2f, 2, 2));
    Rec(wall);
    Rigidbody* body = Mover("body", Vector3(0, 0, 0), Vector3());
    Recorder* bodyRec = Rec(body->gameObject);
    GameObject* sensor = GameObject::Create("sensor", body->transform);
    auto* reach = sensor->AddComponent<SphereCollider>();
    reach->radius = 1.5f;
    reach->isTrigger = true;
    Rec(sensor);
    Steps(1);
    EXPECT_EQ(reach->attachedRigidbody(), body);
    // The wall's near face is at x = 2.9. After 1.8 m the sensor reaches 3.3 and overlaps it,
    // while the body's own ball ends at 2.05, so a collision entry could come only from the
    // trigger acting as a solid.
    body->SetVelocity(Vector3(2, 0, 0));
    Steps(45);  // 1.8 m: the sensor (1.5 m) reaches the wall, the body (0.25 m) does not
    EXPECT_EQ(Count(log, "sensor.TriggerEnter:wall"), 1);
    EXPECT_EQ(Count(log, "body.TriggerEnter:wall"), 1);  // the body's object hears its trigger too
    EXPECT_EQ(Count(log, "wall.TriggerEnter:sensor"), 1);
    EXPECT_TRUE(bodyRec->collisions.empty());
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-3f);  // the trigger pushed nothing
}

TEST_F(ContactTest, TeleportingABodyIntoATriggerEnters) {
    GameObject* zone = Box("zone", Vector3(10, 0, 0), Vector3(2, 2, 2), true);
    Rec(zone);
    Rigidbody* rb = Mover("ball", Vector3(0, 0, 0), Vector3());
    Steps(2);
    rb->transform->SetPosition(Vector3(10, 0, 0));
    // The ball has no velocity and never crosses the zone's edge, so the enter must be found from
    // where it stands at the step.
    Steps(1);
    EXPECT_EQ(Count(log, "zone.TriggerEnter:ball"), 1);
    rb->transform->SetPosition(Vector3(-10, 0, 0));
    Steps(1);
    EXPECT_EQ(Count(log, "zone.TriggerExit:ball"), 1);
}

TEST_F(ContactTest, KinematicBodyInAStaticTriggerReports) {
    GameObject* zone = Box("zone", Vector3(0, 0, 0), Vector3(2, 2, 2), true);
    Rec(zone);
    GameObject* bot = Box("bot", Vector3(5, 0, 0), Vector3(0.5f, 0.5f, 0.5f));
    bot->AddComponent<Rigidbody>()->SetKinematic(true);
    Steps(1);
    bot->transform->SetPosition(Vector3(0.5f, 0, 0));
    Steps(1);
    EXPECT_EQ(Count(log, "zone.TriggerEnter:bot"), 1);
    // Two static colliders never report.
    Box("wall", Vector3(0, 0, 0), Vector3(1, 1, 1));
    // The wall stands inside the zone, and the zone's recorder would log it if static pairs were
    // reported.
    log.clear();
    Steps(2);
    EXPECT_EQ(Count(log, "zone.TriggerEnter:wall"), 0);
}

TEST_F(ContactTest, ABodyWhoseColliderIsSwitchedOnWhereItStandsEntersAtTheNextStep) {
    // An animated figure's bone: a kinematic body whose collider is off until it goes ragdoll.
    GameObject* zone = Box("zone", Vector3(0, 0, 0), Vector3(2, 2, 2), true);
    Rec(zone);
    GameObject* bone = Box("bone", Vector3(6, 0, 0), Vector3(0.5f, 0.5f, 0.5f));
    bone->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* col = bone->GetComponent<BoxCollider>();
    col->SetEnabled(false);
    Steps(1);
    // Walked into the zone with its collider off: nothing to report, but it must be found where it now is.
    for (int i = 0; i < 3; ++i) {
        // The centres are 2.0, 1.5 and 1.0. With a half size of 0.25 only the last overlaps the
        // zone, whose face is at x = 1, and the bone does not move again before its collider is
        // enabled.
        bone->transform->SetPosition(Vector3(2.0f - 0.5f * (float)i, 0, 0));
        Steps(1);
    }
    EXPECT_TRUE(log.empty());
    col->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Count(log, "zone.TriggerEnter:bone"), 1);
}

TEST_F(ContactTest, CollisionReportsContactOtherObjectAndTagToTheBodysObject) {
    GameObject* floor = Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    floor->tag = "Envi";
    Rec(floor);
    // The collider sits on a child: the body's object hears about it too.
    GameObject* body = GameObject::Create("body");
    body->transform->SetPosition(Vector3(0, 2, 0));
    GameObject* shell = GameObject::Create("shell", body->transform);
    shell->AddComponent<SphereCollider>()->radius = 0.5f;
    body->AddComponent<Rigidbody>();
    Recorder* bodyRec = Rec(body);
    Recorder* shellRec = Rec(shell);
    Steps(60);
    ASSERT_EQ(bodyRec->collisions.size(), 1u);
    ASSERT_EQ(shellRec->collisions.size(), 1u);
    const Collision& c = bodyRec->collisions[0];
    EXPECT_EQ(c.gameObject, floor);
    EXPECT_TRUE(c.collider->CompareTag("Envi"));
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.transform, floor->transform);
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);  // pushes the body up
    // Seen from the body, which falls 1.5 m before it lands, the floor approaches upwards, so y is
    // positive. The bound is loose, since only the sign and rough size matter.
    EXPECT_GT(c.relativeVelocity.y, 3.0f);               // the floor comes up at the body
    // The floor's side: the other is the shell, on a body.
    EXPECT_EQ(Count(log, "floor.CollisionEnter:shell"), 1);
    EXPECT_GT(Count(log, "floor.CollisionStay:shell"), 10);

    // Lifted off: exit on both sides.
    log.clear();
    body->transform->SetPosition(Vector3(0, 5, 0));
    Steps(1);
    EXPECT_EQ(Count(log, "floor.CollisionExit:shell"), 1);
    EXPECT_EQ(Count(log, "body.CollisionExit:floor"), 1);
}

TEST_F(ContactTest, CollisionMatrixAndLayerChangesApplyAtOnce) {
    LayerMask::SetLayerName(8, "Player");
    LayerMask::SetLayerName(9, "DeadBody");
    Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Physics::IgnoreLayerCollision(9, 0);
    Rigidbody* rb = Ball("gamer", Vector3(0, 0.5f, 0));
    rb->gameObject->layer = LayerMask::NameToLayer("Player");
    Steps(50);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
    rb->gameObject->layer = LayerMask::NameToLayer("DeadBody");
    // One second of free fall is nearly 5 m, so a ball that no longer meets the floor is far below
    // -1.
    Steps(50);
    EXPECT_LT(rb->position().y, -1.0f);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
    Physics::IgnoreLayerCollision(9, 0, false);
    // The ball is still on layer 9, so landing shows that the cleared pair collides again. Its
    // velocity is zeroed because it has been falling for a second.
    rb->transform->SetPosition(Vector3(0, 0.6f, 0));
    rb->SetVelocity(Vector3());
    Steps(50);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, CallbacksComeInTheSameOrderEveryRun) {
    auto run = [&] {
        std::vector<std::string> out;
        log.clear();
        for (int i = 0; i < 4; ++i)
            Rec(Box("zone" + std::to_string(i), Vector3(i * 3.0f, 0, 0), Vector3(2, 2, 2), true));
        for (int i = 0; i < 4; ++i) Rec(Mover("b" + std::to_string(i), Vector3(i * 3.0f, 0, 0), Vector3())->gameObject);
        Steps(2);
        // Copied before the objects are destroyed, so exit lines caused by the clean-up stay out
        // of the result. The clear at the start of the next run drops them.
        out = log;
        for (int i = 0; i < 4; ++i) {
            // Destroyed at once rather than at the end of a frame, because the next run uses the
            // same names and places.
            Object::DestroyImmediate(GameObject::Find("zone" + std::to_string(i)));
            Object::DestroyImmediate(GameObject::Find("b" + std::to_string(i)));
        }
        return out;
    };
    std::vector<std::string> first = run();
    EXPECT_EQ(first.size(), 4u * 2 * 2);  // enter then stay, on both sides
    EXPECT_EQ(first, run());
}

TEST_F(ContactTest, DestroyingAColliderInsideAnEnterLeavesNoStay) {
    struct Killer : Behaviour {
        // Destroys the other object while the step's callbacks are still being delivered, with a
        // second ball's enter also due in that step.
        void OnTriggerEnter(Collider* other) override { Object::DestroyImmediate(other->gameObject); }
    };
    GameObject* zone = Box("zone", Vector3(0, 0, 0), Vector3(2, 2, 2), true);
    zone->AddComponent<Killer>();
    Rec(zone);
    Mover("a", Vector3(0, 0, 0), Vector3());
    Mover("b", Vector3(0.5f, 0, 0), Vector3());
    Steps(1);
    Steps(2);
    EXPECT_EQ(Count(log, "zone.TriggerStay:a"), 0);
    EXPECT_EQ(Count(log, "zone.TriggerStay:b"), 0);
    // Both balls being gone proves that both enters arrived, so the missing stays are not just the
    // result of nothing having touched.
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
}

}  // namespace
