/*
 * Checks how bodies respond to velocity, forces, drag, explosions, kinematic motion, constraints,
 * swept collision, sleep, scale and copying. Most tests move the world with Steps, so expected
 * values follow from a step of 0.02 s; two turn automatic simulation on and run for a span of time
 * instead. Many take one step before acting, so that the body is already part of the running world
 * when it is pushed. Gravity is switched off wherever it would blur the value being measured.
 */
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

// Walks along +x by setting the horizontal velocity every physics step, keeping the vertical part.
struct Walker : Behaviour {
    // Must be set before the first physics step, since FixedUpdate uses it without a check.
    Rigidbody* body = nullptr;
    float maxTilt = 0;
    void FixedUpdate() override {
        Vector3 v = body->velocity();
        // Gravity builds up in v.y from step to step. Writing 0 there would keep the walker from
        // falling properly off the edge.
        body->SetVelocity(Vector3(3, v.y, 0));
        // Keeps the largest tilt seen, so a wobble that rights itself before the end of the test
        // still counts.
        maxTilt = std::max(maxTilt, Quaternion::Angle(transform->rotation(), Quaternion::identity()));
    }
};

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, GamerCapsuleWalksUprightAndFallsOffTheEdge) {
    // The walker is driven by FixedUpdate, so this test needs the frame loop to run physics.
    Physics::autoSimulation = true;
    Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    GameObject* gamer = GameObject::Create("gamer");
    // Half the capsule's height is 1.0, so it starts 1 cm above the floor and settles at y = 1.0.
    gamer->transform->SetPosition(Vector3(0, 1.01f, 0));
    auto* cap = gamer->AddComponent<CapsuleCollider>();
    cap->radius = 0.4f;
    cap->height = 2.0f;
    auto* rb = gamer->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* w = gamer->AddComponent<Walker>();
    w->body = rb;

    // At 3 m/s about 3 m are covered, still short of the floor's edge at x = 5.
    Seconds(1.0f);
    // Still on the floor, walking: the capsule rests on its cap and never tips over.
    EXPECT_NEAR(gamer->transform->position().y, 1.0f, 0.05f);
    EXPECT_GT(gamer->transform->position().x, 2.0f);
    // The edge is reached after about 1.7 s of walking, which leaves over a second to fall.
    Seconds(2.0f);
    EXPECT_GT(gamer->transform->position().x, 5.0f);
    EXPECT_LT(gamer->transform->position().y, -0.5f);
    EXPECT_LT(w->maxTilt, 0.5f);
}

TEST_F(RigidbodyTest, Drag1000StopsABodyInOneStep) {
    Rigidbody* rb = Ball("b", Vector3(0, 5, 0));
    rb->useGravity = false;
    rb->drag = 1000;
    Steps(1);
    rb->SetVelocity(Vector3(10, 0, 0));
    Vector3 before = rb->position();
    // Drag times step is 1000 × 0.02 = 20, far above 1. The velocity must end at zero and not
    // reverse, and the unchanged position shows that drag acts before the body is moved.
    Steps(1);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(rb->position(), before), 0.0f, 1e-4f);

    // A small drag takes its fraction per step: 10 × (1 − 1 × 0.02).
    rb->drag = 1;
    rb->SetVelocity(Vector3(10, 0, 0));
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 9.8f, 1e-3f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // Δv for a 10 N push on 2 kg over one 0.02 s step
    } cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    // The expected speeds are 0.1, 0.2, 5 and 10 m/s. Only Force and Impulse divide by the mass,
    // and only Force and Acceleration scale with the step.
    for (const Case& c : cases) {
        Rigidbody* rb = Ball("b", Vector3(0, 5, 0));
        rb->useGravity = false;
        rb->angularDrag = 0;
        rb->mass = 2;
        Steps(1);
        rb->AddForce(Vector3(10, 0, 0), c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << (int)c.mode;
        // Force and acceleration act for one step only.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << (int)c.mode;
        // The next ball is made at the same spot, so this one must be gone at once or the two
        // would collide.
        Object::DestroyImmediate(rb->gameObject);
    }
}

TEST_F(RigidbodyTest, ExplosionPushesInsideTheRadiusWithLinearFalloff) {
    Rigidbody* near = Ball("near", Vector3(1, 0, 0));
    Rigidbody* mid = Ball("mid", Vector3(0, 0, 3));
    Rigidbody* far = Ball("far", Vector3(6, 0, 0));
    for (Rigidbody* rb : {near, mid, far}) rb->useGravity = false;
    Steps(1);
    for (Rigidbody* rb : {near, mid, far}) rb->AddExplosionForce(10, Vector3(), 5, 0, ForceMode::VelocityChange);
    // The push is 10 × (1 − distance / 5): 8 at 1 m, 4 at 3 m and nothing at 6 m. It is read
    // without a step in between, so VelocityChange must show at once.
    EXPECT_NEAR(near->velocity().x, 10 * (1 - 1.0f / 5), 1e-4f);
    EXPECT_NEAR(mid->velocity().z, 10 * (1 - 3.0f / 5), 1e-4f);
    EXPECT_NEAR(mid->velocity().x, 0, 1e-4f);
    EXPECT_EQ(far->velocity(), Vector3());
    // Upwards modifier lowers the centre, so a body level with it is lifted.
    Rigidbody* side = Ball("side", Vector3(0, 0, -2));
    side->useGravity = false;
    Steps(1);
    // The modifier of 2 moves the centre down to (0, −2, 0). From there the body lies 2 up and 2
    // along −z, so the two parts of the push are equal.
    side->AddExplosionForce(10, Vector3(), 5, 2, ForceMode::VelocityChange);
    EXPECT_GT(side->velocity().y, 0);
    EXPECT_NEAR(-side->velocity().z, side->velocity().y, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsParentAndPushesDynamicOnes) {
    GameObject* carrier = GameObject::Create("carrier");
    GameObject* paddle = Box("paddle", Vector3(0, 0, 0), Vector3(1, 1, 1));
    paddle->transform->SetParent(carrier->transform);
    auto* kin = paddle->AddComponent<Rigidbody>();
    kin->SetKinematic(true);
    // The ball's near side is at x = 1.1 and the paddle's face at 0.5, so there is a gap of 0.6 to
    // close before contact.
    Rigidbody* ball = Ball("ball", Vector3(1.6f, 0, 0), 0.5f);
    ball->useGravity = false;
    Steps(1);
    for (int i = 0; i < 20; ++i) {
        // Only the parent is moved; the kinematic body has to pick up its pose from the hierarchy.
        // 0.05 a step is a speed of 2.5 m/s.
        carrier->transform->SetPosition(carrier->transform->position() + Vector3(0.05f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(paddle->transform->position().x, 1.0f, 1e-4f);  // not moved by the simulation
    // The paddle ends at x = 1.0 with its face at 1.5, so a ball of radius 0.5 cannot be left
    // behind 2.0.
    EXPECT_GT(ball->position().x, 2.0f);                        // pushed ahead
    EXPECT_GT(ball->velocity().x, 0.5f);
    EXPECT_EQ(ball->velocity().magnitude() > 0, true);

    // Back to dynamic: it falls.
    kin->SetKinematic(false);
    // 0.2 s of free fall is about 0.2 m, twice what the check asks for.
    Steps(10);
    EXPECT_LT(paddle->transform->position().y, -0.1f);
}

// A ragdoll bone: built kinematic, later made dynamic and pushed in the same frame.
TEST_F(RigidbodyTest, ABodyAddedKinematicFallsOnceMadeDynamicEvenWhenPushedAtOnce) {
    Physics::autoSimulation = true;
    // Pass 0 only sets the velocity to zero after the release, and pass 1 pushes the body instead.
    // Both have to fall.
    for (int push = 0; push < 2; ++push) {
        GameObject* bone = GameObject::Create("bone");
        // Kept inactive while it is put together, so the body is already kinematic when it enters
        // the world.
        bone->SetActive(false);
        bone->transform->SetPosition(Vector3(push * 3.0f, 5, 0));
        bone->AddComponent<SphereCollider>()->radius = 0.2f;
        auto* rb = bone->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        bone->SetActive(true);  // first added to the world as kinematic
        Seconds(0.2f);
        // The change of mode and the push that follows come with no step between them, so the push
        // must not be lost or leave the body kinematic.
        rb->SetKinematic(false);
        if (push)
            rb->AddForce(Vector3(2, 0, 0), ForceMode::VelocityChange);
        else
            rb->SetVelocity(Vector3());
        Seconds(0.5f);
        // Half a second of fall is about 1.2 m, from 5 to roughly 3.8.
        EXPECT_LT(bone->transform->position().y, 4.0f) << "push " << push;
        if (push) {
            // This bone starts at x = 3 and gains about 1 m at 2 m/s.
            EXPECT_GT(bone->transform->position().x, 3.5f);
        }
    }
}

TEST_F(RigidbodyTest, FreezeRotationKeepsABoxUprightUnderAnOffCentreHit) {
    GameObject* go = Box("crate", Vector3(0, 0, 0), Vector3(1, 1, 1));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(1);
    // The point is half a metre off centre in x and y, so a push along z would turn a free box
    // about both axes.
    rb->AddForceAtPosition(Vector3(0, 0, 50), Vector3(0.5f, 0.5f, 0), ForceMode::Impulse);
    Steps(10);
    // Compared exactly, because a frozen rotation must not change at all. The position check after
    // it shows that the push still arrived.
    EXPECT_EQ(go->transform->rotation(), Quaternion::identity());
    EXPECT_GT(go->transform->position().z, 0.1f);

    rb->constraints = RigidbodyConstraints::None;
    // The box has moved only along z, so the same world point keeps its offsets in x and y and the
    // push now turns it.
    rb->AddForceAtPosition(Vector3(0, 0, 50), Vector3(0.5f, 0.5f, 0), ForceMode::Impulse);
    Steps(10);
    EXPECT_GT(Quaternion::Angle(go->transform->rotation(), Quaternion::identity()), 1.0f);
}

TEST_F(RigidbodyTest, ContinuousDetectionStopsAFastBulletAtAThinWall) {
    Box("wall", Vector3(5, 0, 0), Vector3(0.1f, 4, 4));
    for (CollisionDetectionMode mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
        Rigidbody* bullet = Ball("bullet", Vector3(0, 0, 0), 0.05f);
        bullet->useGravity = false;
        bullet->collisionDetectionMode = mode;
        Steps(1);
        // The wall is only 0.1 thick, so in discrete mode the bullet stands before it after one
        // step and beyond it after the next.
        bullet->SetVelocity(Vector3(300, 0, 0));  // 6 m per step
        Steps(3);
        if (mode == CollisionDetectionMode::Discrete) {
            EXPECT_GT(bullet->position().x, 5.0f);  // straight through
        } else {
            EXPECT_LT(bullet->position().x, 5.0f);
            EXPECT_LT(bullet->velocity().x, 1.0f);  // the wall stopped it
        }
        // Clears the starting point for the bullet of the next mode.
        Object::DestroyImmediate(bullet->gameObject);
    }
}

// The swept size follows the body's shape: a body made before its collider, or one that grows from nothing (a
// marble placed at scale 0), is still stopped once its shape is whole.
TEST_F(RigidbodyTest, ContinuousDetectionFollowsTheBodysShapeAsItChanges) {
    Box("wall", Vector3(5, 0, 0), Vector3(0.1f, 4, 4));
    struct Case {
        const char* name;
        bool colliderLater;
        bool grows;
    } cases[] = {{"collider added after the body", true, false}, {"grown from scale 0", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("bullet");
        if (c.grows) go->transform->SetLocalScale(Vector3::zero());
        if (!c.colliderLater) go->AddComponent<SphereCollider>()->radius = 0.05f;
        Rigidbody* bullet = go->AddComponent<Rigidbody>();
        bullet->useGravity = false;
        bullet->collisionDetectionMode = CollisionDetectionMode::Continuous;
        // The body enters the world here with no collider in one case and a collider of zero size
        // in the other.
        Steps(1);
        if (c.colliderLater) go->AddComponent<SphereCollider>()->radius = 0.05f;
        if (c.grows) go->transform->SetLocalScale(Vector3::one());
        // Gives the body a step to take in its finished shape before it is fired.
        Steps(1);
        bullet->SetVelocity(Vector3(300, 0, 0));
        Steps(3);
        EXPECT_LT(bullet->position().x, 5.0f);
        EXPECT_LT(bullet->velocity().x, 1.0f);
        Object::DestroyImmediate(go);
    }
}

TEST_F(RigidbodyTest, CenterOfMassComesFromCollidersUnlessSet) {
    GameObject* go = GameObject::Create("body");
    GameObject* part = Box("part", Vector3(0, 2, 0), Vector3(1, 1, 1));
    part->transform->SetParent(go->transform);
    auto* rb = go->AddComponent<Rigidbody>();
    Steps(1);
    // The only collider is the child 2 m up, so the centre follows it there and does not stay at
    // the object's origin.
    EXPECT_NEAR(rb->centerOfMass().y, 2.0f, 1e-3f);
    rb->SetCenterOfMass(Vector3(0, 0.5f, 0));
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().y, 0.5f, 1e-3f);
    // Drops the value set by hand, so the centre is worked out from the colliders again.
    rb->ResetCenterOfMass();
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().y, 2.0f, 0.05f);
    // The object's pose is kept across the offset (the body falls as a whole).
    EXPECT_NEAR(part->transform->position().y - go->transform->position().y, 2.0f, 1e-3f);
}

TEST_F(RigidbodyTest, SleepAndWake) {
    Box("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* rb = Ball("b", Vector3(0, 0.5f, 0));
    Steps(1);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    // Left alone on the floor it falls asleep by itself.
    Steps(200);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce(Vector3(0, 5, 0), ForceMode::VelocityChange);
    // No step is taken first: the push itself has to wake the body.
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, ColliderFollowsItsObjectsScale) {
    GameObject* box = Box("box", Vector3(0, 0, 0), Vector3(1, 1, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -10), Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    box->transform->SetLocalScale(Vector3(4, 4, 4));
    // The half size grows from 0.5 to 2, so the hit moves from 9.5 to 8. No step is taken, so the
    // query itself must see the new scale.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -10), Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    box->GetComponent<BoxCollider>()->center = Vector3(0, 0, 1);  // local: 4 m in world
    Steps(1);                                                     // a setting of an older collider applies at the step
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -10), Vector3::forward(), hit));
    // The centre is now at z = 4 and the front face at z = 2, which is 12 from the ray's start at
    // −10.
    EXPECT_NEAR(hit.distance, 12.0f, 1e-3f);
    EXPECT_NEAR(box->GetComponent<BoxCollider>()->bounds().size().x, 4.0f, 1e-3f);
}

TEST_F(RigidbodyTest, CopiedObjectKeepsItsBodyAndColliderSettings) {
    Rigidbody* rb = Ball("ball", Vector3(0, 10, 0), 0.25f);
    rb->mass = 3;
    rb->drag = 0.5f;
    rb->useGravity = false;
    GameObject* copy = Instantiate(rb->gameObject);
    auto* crb = copy->GetComponent<Rigidbody>();
    // Stops the test before the copy's body is used, in case it was not copied.
    ASSERT_NE(crb, nullptr);
    EXPECT_EQ(crb->mass, 3);
    EXPECT_EQ(crb->drag, 0.5f);
    EXPECT_FALSE(crb->useGravity);
    ASSERT_NE(copy->GetComponent<SphereCollider>(), nullptr);
    EXPECT_EQ(copy->GetComponent<SphereCollider>()->radius, 0.25f);
    // The copied collider must belong to the copy's own body, not to the one it was copied from.
    EXPECT_EQ(copy->GetComponent<SphereCollider>()->attachedRigidbody(), crb);
}

}  // namespace
