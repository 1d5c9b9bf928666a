/*
 * Runs rays, sphere casts, overlaps and collider helpers against small layouts whose hits and
 * distances can be worked out by hand. Apart from the ball dropped into the mesh shell, the tests
 * query straight after building their objects, so they also rely on new colliders being found
 * without a simulation step. Layer masks are bit sets, with 1 << 8 for layer 8 and 1 for layer 0.
 */
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

class QueryTest : public PhysicsTest {
protected:
    // Along +z from the origin: a trigger at 3 (layer 0), a solid at 5 (layer 0), a solid at 7 (layer 8).
    void Lane() {
        Box("trigger", Vector3(0, 0, 3), Vector3(1, 1, 0.2f), true);
        Box("near", Vector3(0, 0, 5), Vector3(1, 1, 0.2f));
        Box("far", Vector3(0, 0, 7), Vector3(1, 1, 0.2f), false, 8);
    }
};

TEST_F(QueryTest, RaycastHonoursMasksAndTriggers) {
    Lane();
    struct Case {
        int mask;
        QueryTriggerInteraction q;
        bool globalTriggers;
        const char* expected;  // null: no hit
    } cases[] = {
        {~0, QueryTriggerInteraction::Collide, true, "trigger"},
        {~0, QueryTriggerInteraction::UseGlobal, true, "trigger"},
        {~0, QueryTriggerInteraction::UseGlobal, false, "near"},
        {~0, QueryTriggerInteraction::Ignore, true, "near"},
        {1 << 8, QueryTriggerInteraction::Collide, true, "far"},
        {1 << 3, QueryTriggerInteraction::Collide, true, nullptr},
    };
    // The flag in globalTriggers matters only to the UseGlobal rows; the Collide and Ignore rows
    // must win over it. With mask 1 << 8 the ray passes both layer 0 boxes and reaches "far", and
    // with 1 << 3 it finds nothing.
    for (const Case& c : cases) {
        Physics::queriesHitTriggers = c.globalTriggers;
        RaycastHit hit;
        bool got = Physics::Raycast(Vector3(), Vector3::forward(), hit, 100, c.mask, c.q);
        if (!c.expected) {
            EXPECT_FALSE(got) << c.mask;
            continue;
        }
        ASSERT_TRUE(got) << c.expected;
        EXPECT_EQ(hit.collider->gameObject->name, c.expected);
        EXPECT_EQ(hit.gameObject(), hit.collider->gameObject);
        EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
        // The ray starts at the origin and runs along +z, so distance and z of the hit must agree:
        // 2.9 for the trigger, whose front face is 0.1 before its centre.
        EXPECT_NEAR(hit.distance, hit.point.z, 1e-4f);
    }
    // The flag is global, and the last call below needs it on, because the box within its reach is
    // the trigger.
    Physics::queriesHitTriggers = true;
    // Too short a ray.
    RaycastHit hit;
    // The nearest face is at 2.9, so a ray of 2.5 falls short and one of 3.0 just reaches it.
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward(), hit, 2.5f));
    EXPECT_TRUE(Physics::Raycast(Vector3(), Vector3::forward(), 3.0f));
}

TEST_F(QueryTest, RaycastAllReportsEachColliderOnceNearestFirst) {
    Lane();
    auto hits = Physics::RaycastAll(Vector3(), Vector3::forward(), 100, ~0, QueryTriggerInteraction::Collide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject->name, "trigger");
    EXPECT_EQ(hits[1].collider->gameObject->name, "near");
    EXPECT_EQ(hits[2].collider->gameObject->name, "far");
    EXPECT_EQ(Physics::RaycastAll(Vector3(), Vector3::forward(), 100, ~0, QueryTriggerInteraction::Ignore).size(), 2u);
}

TEST_F(QueryTest, HitsOnABodyNameTheChildColliderAndTheBody) {
    GameObject* body = GameObject::Create("body");
    body->transform->SetPosition(Vector3(0, 0, 5));
    GameObject* head = Box("head", Vector3(0, 1, 5), Vector3(0.5f, 0.5f, 0.5f));
    // The boxes are placed in world space first and parented afterwards. The rays below count on
    // them staying where they were.
    head->transform->SetParent(body->transform);
    GameObject* torso = Box("torso", Vector3(0, 0, 5), Vector3(1, 1, 1));
    torso->transform->SetParent(body->transform);
    // The body sits on the parent, which has no collider of its own. Hits therefore name a child
    // as collider and this object as rigidbody.
    auto* rb = body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    head->layer = 8;
    RaycastHit hit;
    // At height 1 the ray passes over the torso, whose top is at 0.5, and meets only the head,
    // which spans 0.75 to 1.25.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3::forward(), hit));
    EXPECT_EQ(hit.collider, head->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, rb);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit));
    EXPECT_EQ(hit.collider, torso->GetComponent<BoxCollider>());
    // A mask without the head's layer sees through it.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3::forward(), hit, 100, 1));
    // Overlaps name child colliders too.
    auto found = Physics::OverlapSphere(Vector3(0, 1, 5), 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], head->GetComponent<BoxCollider>());
}

TEST_F(QueryTest, SphereCastFindsWhatTheThinRayMisses) {
    // Spans x from 0.5 to 0.7, so a ray along x = 0 passes beside it.
    Box("post", Vector3(0.6f, 0, 5), Vector3(0.2f, 2, 0.2f));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward(), hit));
    // The distance is how far the sphere's centre travels. It touches the edge at x = 0.5, z = 4.9
    // when the centre is √(0.6² − 0.5²) ≈ 0.33 short of it, at about 4.57.
    ASSERT_TRUE(Physics::SphereCast(Vector3(), 0.6f, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject->name, "post");
    EXPECT_GT(hit.distance, 4.0f);
    EXPECT_LT(hit.distance, 5.0f);
    // A radius of 0.3 does not reach x = 0.5, and the cast after it ends at 3.0, before the
    // contact at 4.57.
    EXPECT_FALSE(Physics::SphereCast(Vector3(), 0.3f, Vector3::forward(), hit));
    EXPECT_FALSE(Physics::SphereCast(Vector3(), 0.6f, Vector3::forward(), hit, 3.0f));
}

TEST_F(QueryTest, OverlapsSphereBoxAndBuffer) {
    // Centres at x = 0, 0.5, up to 2.5, each box 0.2 wide, which leaves gaps of 0.3 between them.
    for (int i = 0; i < 6; ++i) Box("c" + std::to_string(i), Vector3(i * 0.5f, 0, 0), Vector3(0.2f, 0.2f, 0.2f));
    Box("zone", Vector3(0, 0, 0), Vector3(0.2f, 0.2f, 0.2f), true, 8);
    Box("away", Vector3(20, 0, 0), Vector3(1, 1, 1));
    // The sphere covers x from −0.75 to 3.25: the six boxes and the trigger "zone", but not
    // "away".
    EXPECT_EQ(Physics::OverlapSphere(Vector3(1.25f, 0, 0), 2).size(), 7u);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(1.25f, 0, 0), 2, ~0, QueryTriggerInteraction::Ignore).size(), 6u);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(1.25f, 0, 0), 2, 1 << 8).size(), 1u);
    // A real distance test: the sphere's bounding box reaches c1, the sphere only c0.
    auto real = Physics::OverlapSphere(Vector3(0, 1, 0), 0.95f, 1);
    // The nearest point of c0 is 0.9 below the centre, within 0.95. The nearest edge of c1 is at x
    // = 0.4, y = 0.1, about 0.98 away. Mask 1 leaves out "zone", which overlaps c0.
    ASSERT_EQ(real.size(), 1u);
    EXPECT_EQ(real[0]->gameObject->name, "c0");

    Collider* buffer[5] = {};
    // Seven colliders overlap but the buffer holds five, so the count returned is capped at the
    // buffer's size.
    EXPECT_EQ(Physics::OverlapBoxNonAlloc(Vector3(1.25f, 0, 0), Vector3(2, 1, 1), buffer, 5), 5);
    for (Collider* c : buffer) EXPECT_NE(c, nullptr);
    // An oriented box: long along x when turned by 90° around y from long along z.
    Quaternion turn = Quaternion::Euler(0, 90, 0);
    // The vector holds half extents, so the turned box reaches 2 m to each side along x and
    // crosses all six boxes.
    EXPECT_EQ(Physics::OverlapBox(Vector3(1.25f, 0, 0), Vector3(0.1f, 0.1f, 2), turn, 1).size(), 6u);
    // Unturned, it covers only x from 1.15 to 1.35 and fits in the gap between c2, which ends at
    // 1.1, and c3, which starts at 1.4.
    EXPECT_EQ(Physics::OverlapBox(Vector3(1.25f, 0, 0), Vector3(0.1f, 0.1f, 2), Quaternion::identity(), 1).size(), 0u);
    // Only the first slot belongs to this result; the others are not to be read after a count of
    // 1.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(20, 0, 0), 0.1f, buffer, 5), 1);
    EXPECT_EQ(buffer[0]->gameObject->name, "away");
    // The top of "away" is at y = 0.5. A sphere of 0.2 at 0.6 reaches down to 0.4, while one at
    // 0.8 stops at 0.6.
    EXPECT_TRUE(Physics::CheckSphere(Vector3(20, 0.6f, 0), 0.2f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(20, 0.8f, 0), 0.2f));
}

TEST_F(QueryTest, InvertedMeshIsHitFromInside) {
    // A closed box of triangles whose faces point inwards (a dome or an arena shell).
    std::vector<Vector3> v = {{-5, -5, -5}, {5, -5, -5}, {5, 5, -5}, {-5, 5, -5},
                              {-5, -5, 5},  {5, -5, 5},  {5, 5, 5},  {-5, 5, 5}};
    // Three indices into v make a triangle and two triangles a side, twelve triangles in all.
    std::vector<int> t = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                          3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    GameObject* shell = GameObject::Create("shell");
    shell->AddComponent<MeshCollider>()->SetMesh(v, t);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    // The shell must also stop a ray from outside: from z = −20 to the side at z = −5 is 15.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -20), Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 15.0f, 1e-3f);
    // A ball dropped inside rests on the inner floor.
    Rigidbody* ball = Ball("ball", Vector3(0, 0, 0));
    // Two seconds; the fall of 4.5 m takes a little under one. The ball's radius of 0.5 leaves its
    // centre at −5 + 0.5 = −4.5.
    Steps(100);
    EXPECT_NEAR(ball->position().y, -4.5f, 0.05f);
}

TEST_F(QueryTest, ColliderHelpers) {
    GameObject* go = Box("box", Vector3(0, 0, 0), Vector3(2, 2, 2));
    auto* box = go->GetComponent<BoxCollider>();
    // Each axis is clamped to the box's half size of 1: x goes from 5 to 1 and y stays at 0.5. A
    // point inside, as in the next check, comes back unchanged.
    EXPECT_EQ(box->ClosestPoint(Vector3(5, 0.5f, 0)), Vector3(1, 0.5f, 0));
    EXPECT_EQ(box->ClosestPoint(Vector3(0.2f, 0.1f, 0)), Vector3(0.2f, 0.1f, 0));
    GameObject* s = GameObject::Create("s");
    s->transform->SetPosition(Vector3(10, 0, 0));
    auto* sphere = s->AddComponent<SphereCollider>();
    // The sphere's radius is never set, so this also fixes the default of 0.5.
    EXPECT_EQ(sphere->ClosestPoint(Vector3(10, 3, 0)), Vector3(10, 0.5f, 0));
    RaycastHit hit;
    EXPECT_TRUE(box->Raycast(Ray(Vector3(0, 0, -5), Vector3::forward()), hit, 10));
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    // A collider's own Raycast tests that collider alone. The box is on this ray, but the sphere
    // at x = 10 is not.
    EXPECT_FALSE(sphere->Raycast(Ray(Vector3(0, 0, -5), Vector3::forward()), hit, 10));
    Bounds b = box->bounds();
    EXPECT_NEAR(b.max().x, 1, 1e-3f);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    LayerMask::SetLayerName(10, "Envi");
    // An unknown name adds no bit to the mask, even though NameToLayer reports it as −1. The name
    // "Envi" has to be set before this call.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Envi", "NoSuchLayer"}), 1 | (1 << 10));
    EXPECT_EQ(LayerMask::LayerToName(10), "Envi");
}

}  // namespace
