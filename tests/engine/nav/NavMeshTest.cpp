#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

GameObject* Block(const std::string& name, Transform* parent, Vector3 pos, Vector3 size, int layer = 0) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform->SetPosition(pos);
    go->layer = layer;
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

class NavMeshTest : public testing_support::EngineTest {
protected:
    // A 20 m floor (top at y = 0) with a wall across the middle that leaves a gap at one end.
    NavMeshSurface* Level(Vector3 at = Vector3()) {
        GameObject* level = GameObject::Create("level");
        level->transform->SetPosition(at);
        Block("floor", level->transform, at + Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
        Block("wall", level->transform, at + Vector3(0, 1, -2), Vector3(2, 2, 16));
        return level->AddComponent<NavMeshSurface>();
    }
    NavMeshAgent* Agent(const std::string& name, Vector3 pos) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(pos);
        return go->AddComponent<NavMeshAgent>();
    }
    // Frames until every agent has arrived, or `seconds` pass; answers the seconds it took.
    float Walk(std::initializer_list<NavMeshAgent*> agents, float seconds) {
        float t = 0;
        for (; t < seconds; t += 1.0f / 60) {
            Frames(1);
            bool all = true;
            for (NavMeshAgent* a : agents)
                all = all && !a->pathPending() && a->remainingDistance() <= a->stoppingDistance + 0.05f;
            if (all) break;
        }
        return t;
    }
};

TEST_F(NavMeshTest, BakeFindsTheFloorAroundObstaclesAndSamplesByTrueDistance) {
    NavMeshSurface* s = Level();
    ASSERT_TRUE(s->BuildNavMesh());
    EXPECT_TRUE(s->hasData());
    EXPECT_GT(s->polygonCount(), 0);
    Bounds b = s->navMeshBounds();
    EXPECT_NEAR(b.min().x, -9.5f, 0.3f);  // kept one agent radius from the edge
    EXPECT_NEAR(b.max().z, 9.5f, 0.3f);

    struct Case {
        Vector3 point;
        float maxDistance;
        bool found;
    } cases[] = {
        {{3, 0.2f, 3}, 0.5f, true},
        {{6, 3, 6}, 2.0f, false},
        {{6, 3, 6}, 3.5f, true},
        // Past the corner: Detour's box reaches the mesh, the true distance (about 3.1 m) does not.
        {{11.5f, 0, 11.5f}, 2.5f, false},
        {{11.5f, 0, 11.5f}, 3.3f, true},
        {{50, 0, 50}, 5.0f, false},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance), c.found) << c.point.ToString();
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_LE(hit.distance, c.maxDistance);
            EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, c.point), 1e-4f);
            EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
        }
    }
    // Inside the wall near its foot: the nearest point is beside it.
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(0, 0.2f, 0), hit, 3));
    EXPECT_GE(std::fabs(hit.position.x), 1.4f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
}

TEST_F(NavMeshTest, LayerMaskChoosesWhatIsBaked) {
    GameObject* level = GameObject::Create("level");
    Block("floor", level->transform, Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Block("prop", level->transform, Vector3(0, 1, 0), Vector3(4, 2, 4), 8);
    auto* s = level->AddComponent<NavMeshSurface>();
    s->layerMask = 1;  // the prop's layer is left out
    ASSERT_TRUE(s->BuildNavMesh());
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(0, 0, 0), hit, 0.3f));
    s->layerMask = ~0;
    ASSERT_TRUE(s->BuildNavMesh());
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 0, 0), hit, 0.3f));
    // Nothing at all to bake.
    GameObject* empty = GameObject::Create("empty");
    testing_support::LogCapture logs;
    EXPECT_FALSE(empty->AddComponent<NavMeshSurface>()->BuildNavMesh());
    EXPECT_TRUE(logs.Contains("no geometry"));
}

TEST_F(NavMeshTest, BakesATriangleListWithNoColliders) {
    // A 10 m square wound clockwise seen from above, placed 2 m up by its matrix.
    GameObject* go = GameObject::Create("ground");
    auto* s = go->AddComponent<NavMeshSurface>();
    NavMeshBuildSource src;
    src.vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    src.triangles = {0, 1, 2, 0, 2, 3};
    src.transform = Matrix4x4::Translate(Vector3(0, 2, 0));
    s->sources.push_back(src);
    ASSERT_TRUE(s->BuildNavMesh());
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(1, 2.5f, 1), hit, 1));
    EXPECT_NEAR(hit.position.y, 2.0f, 0.2f);
    s->RemoveData();
    EXPECT_FALSE(s->hasData());
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(1, 2.5f, 1), hit, 1));
}

TEST_F(NavMeshTest, AgentsWalkAroundTheWallToTheirDestinations) {
    ASSERT_TRUE(Level()->BuildNavMesh());
    NavMeshAgent* a = Agent("a", Vector3(-5, 0, -5));
    NavMeshAgent* b = Agent("b", Vector3(-5, 0, 0));
    b->stoppingDistance = 1.0f;
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination(Vector3(5, 0, -5)));
    ASSERT_TRUE(b->SetDestination(Vector3(5, 0, 0)));
    // Until the next agent update the path is pending and nothing reads as arrived.
    EXPECT_TRUE(a->pathPending());
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
    Frames(1);
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    // Round the wall's end at z = 6: much longer than the straight 10 m.
    EXPECT_GT(a->remainingDistance(), 20.0f);
    Frames(30);
    EXPECT_GT(a->velocity().magnitude(), 2.0f);
    EXPECT_LE(a->velocity().magnitude(), a->speed + 0.01f);
    // Turned towards its motion.
    Vector3 v = a->velocity();
    v.y = 0;
    EXPECT_LT(Vector3::Angle(a->transform->forward(), v), 30.0f);

    float took = Walk({a, b}, 30);
    EXPECT_LT(took, 30.0f);
    EXPECT_LT(Vector3::Distance(a->transform->position(), Vector3(5, 0, -5)), 0.3f);
    float bLeft = Vector3::Distance(b->transform->position(), Vector3(5, 0, 0));
    EXPECT_LT(bLeft, 1.1f);  // stopped at its stopping distance
    EXPECT_GT(bLeft, 0.7f);
    EXPECT_EQ(b->velocity(), Vector3());
    EXPECT_LT(Vector3::Distance(b->destination(), Vector3(5, 0, 0)), 0.2f);
}

TEST_F(NavMeshTest, ReBakeKeepsAgentsWalking) {
    NavMeshSurface* s = Level();
    ASSERT_TRUE(s->BuildNavMesh());
    NavMeshAgent* a = Agent("a", Vector3(-5, 0, 5));
    a->SetDestination(Vector3(5, 0, 5));
    Frames(20);
    Vector3 before = a->transform->position();
    // A new layout: the wall gets shorter.
    GameObject::Find("wall")->transform->SetLocalScale(Vector3(1, 1, 0.5f));
    ASSERT_TRUE(s->BuildNavMesh());
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_LT(Vector3::Distance(a->transform->position(), before), 0.5f);
    Walk({a}, 20);
    EXPECT_LT(Vector3::Distance(a->transform->position(), Vector3(5, 0, 5)), 0.3f);
}

TEST_F(NavMeshTest, StopWarpResetAndTheBodyOnTheSameObject) {
    ASSERT_TRUE(Level()->BuildNavMesh());
    NavMeshAgent* a = Agent("a", Vector3(-5, 0, 8));
    auto* rb = a->gameObject->AddComponent<Rigidbody>();
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_TRUE(rb->isKinematic());

    a->SetDestination(Vector3(5, 0, 8));
    Frames(30);
    a->SetIsStopped(true);
    Vector3 at = a->transform->position();
    Frames(30);
    EXPECT_EQ(a->velocity(), Vector3());
    EXPECT_LT(Vector3::Distance(a->transform->position(), at), 0.05f);
    EXPECT_TRUE(a->hasPath());
    a->SetIsStopped(false);
    Frames(30);
    EXPECT_GT(Vector3::Distance(a->transform->position(), at), 1.0f);

    EXPECT_TRUE(a->Warp(Vector3(-8, 0, -8)));
    EXPECT_LT(Vector3::Distance(a->transform->position(), Vector3(-8, 0, -8)), 0.1f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->Warp(Vector3(100, 0, 100)));
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_TRUE(a->Warp(Vector3(0, 0, 8)));
    a->SetDestination(Vector3(5, 0, 8));
    Frames(2);
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f);

    // Disabled: every call is a harmless no-op; the body gets its own flag back.
    a->SetEnabled(false);
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_FALSE(a->SetDestination(Vector3(5, 0, 8)));
    EXPECT_FALSE(a->pathPending());
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    EXPECT_EQ(a->velocity(), Vector3());
    a->ResetPath();
    a->SetIsStopped(false);
    EXPECT_FALSE(a->Warp(Vector3()));
}

TEST_F(NavMeshTest, PathsRaysAndSeveralSurfaces) {
    ASSERT_TRUE(Level()->BuildNavMesh());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-5, 0, -5), Vector3(5, 0, -5), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);  // round the end of the wall
    for (Vector3 c : path.corners) EXPECT_TRUE(std::fabs(c.x) > 1.2f || c.z > 5.5f) << c.ToString();

    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Raycast(Vector3(-5, 0, -5), Vector3(5, 0, -5), hit));
    EXPECT_NEAR(hit.position.x, -1.5f, 0.3f);
    EXPECT_FALSE(NavMesh::Raycast(Vector3(-5, 0, 8), Vector3(5, 0, 8), hit));

    // A second layout far away: both answer; switching one off removes only its mesh.
    NavMeshSurface* other = Level(Vector3(100, 0, 0));
    ASSERT_TRUE(other->BuildNavMesh());
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(103, 0, 3), hit, 0.5f));
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(3, 0, 3), hit, 0.5f));
    // No path between two separate meshes: the source's mesh gives a partial one or none.
    NavMeshPath across;
    if (NavMesh::CalculatePath(Vector3(3, 0, 3), Vector3(103, 0, 3), NavMesh::AllAreas, across)) {
        EXPECT_NE(across.status, NavMeshPathStatus::PathComplete);
    }
    other->SetEnabled(false);
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(103, 0, 3), hit, 0.5f));
    other->SetEnabled(true);
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(103, 0, 3), hit, 0.5f));
    // A copied layout bakes on its own (the copy takes the settings, not the mesh).
    GameObject* copy = Instantiate(other->gameObject);
    auto* cs = copy->GetComponent<NavMeshSurface>();
    EXPECT_FALSE(cs->hasData());
    EXPECT_TRUE(cs->BuildNavMesh());
}

TEST_F(NavMeshTest, AgentMovesInGameTime) {
    ASSERT_TRUE(Level()->BuildNavMesh());
    NavMeshAgent* a = Agent("a", Vector3(-5, 0, 8));
    a->SetDestination(Vector3(5, 0, 8));
    Frames(2);
    Time::timeScale = 0;
    Vector3 at = a->transform->position();
    Frames(30);
    EXPECT_EQ(a->transform->position(), at);
    Time::timeScale = 1;
    Frames(30);
    EXPECT_GT(Vector3::Distance(a->transform->position(), at), 1.0f);
}

}  // namespace
