/*
 * Checks the baking of navigation meshes for rotating level layouts, and the movement states that
 * walk a character over such a mesh. NavLayouts gives a NavigatorBaker three inactive floors and
 * runs its build routine on a host behaviour, following the index it picks and stores in
 * Preferences. NavWalks bakes the first floor directly, puts an agent on it and enters the walk,
 * follow and flee states through the character's state machine. The states report their end
 * through OnDone, which the tests count, so most timings follow from the agent's speed of 4.
 */
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Preferences.h"
#include "gameplay/actors/Character.h"
#include "gameplay/round/NavigatorBaker.h"
#include "gameplay/states/MotionNavFiniteState.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

// A 20 m floor with its top at y = 0, offset by `x`, with a surface on it.
Prefab& Layout(int i) {
    // Static, so the layouts are shared between tests and filled in on first use. The build
    // function outlives this call, which is why it captures i by value.
    static Prefab layouts[3];
    Prefab& p = layouts[i];
    if (!p.build) {
        p.name = "TestLayout" + std::to_string(i);
        p.build = [i] {
            GameObject* root = GameObject::Create("Layout" + std::to_string(i));
            GameObject* floor = GameObject::Create("floor", root->transform);
            // The floors are centred at x = 0, 40 and 80 and are 20 wide, leaving gaps of 20 so
            // that a sample point can belong to one layout only. A box 1 high centred at -0.5 has
            // its top at 0.
            floor->transform->SetLocalPosition(Vector3(i * 40.0f, -0.5f, 0));
            floor->AddComponent<BoxCollider>()->size = Vector3(20, 1, 20);
            root->AddComponent<NavMeshSurface>();
            return root;
        };
    }
    return p;
}

class NavLayouts : public gameplay_test::GameplayTest {
protected:
    NavigatorBaker* baker = nullptr;
    GameObject* host = nullptr;
    void SetUp() override {
        GameplayTest::SetUp();
        // The stored index outlives a test; without this the rotation would not start at layout 0.
        Preferences::DeleteKey("surfaceIndex");
        host = GameObject::Create("Host");
        host->AddComponent<Character>();  // a behaviour to run the routine on
        GameObject* go = GameObject::Create("Baker");
        ConstructionScope scope(go);
        baker = go->AddComponent<NavigatorBaker>();
        for (int i = 0; i < 3; ++i) {
            GameObject* t = Instantiate(Layout(i));
            t->SetActive(false);
            baker->surfaces.emplace_back(t);
        }
    }
    // Runs one build to its end, giving up after 0.17 s. The flag goes in as a parameter because a
    // coroutine copies its parameters into its own frame, while a capture would live in the
    // lambda, which is gone before the routine resumes.
    void Build() {
        bool done = false;
        host->GetComponent<Character>()->StartCoroutine([](bool* d) -> Routine {
            co_await NavigatorBaker::DoBuildNavMesh();
            *d = true;
        }(&done));
        RunUntil([&] { return done; }, 0.17f);
        ASSERT_TRUE(done);
    }
};

TEST_F(NavLayouts, RoundsRotateThroughTheLayoutsAndTheChoiceIsSaved) {
    std::vector<int> used;
    for (int round = 0; round < 4; ++round) {
        Build();
        used.push_back(baker->surfaceIndex);
        EXPECT_EQ(Preferences::GetInt("surfaceIndex", -1), baker->surfaceIndex);
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 0}));
    NavMeshHit hit;
    // The last round went back to layout 0, so this hit at the centre of layout 1 also shows that
    // an earlier mesh stays usable.
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(40, 0, 0), hit, 1.0f)) << "layout 1 was baked";
}

TEST_F(NavLayouts, AStoredIndexBeyondTheListWrapsByTheRemainder) {
    Preferences::SetInt("surfaceIndex", 7);
    // The stored value is the last index used, and the next one is asked for: (7 + 1) % 3 = 2. For
    // -5 the sum is -4, whose remainder in C++ is -1, and that is raised to 0.
    EXPECT_EQ(baker->SurfaceIndex(), 2);
    Preferences::SetInt("surfaceIndex", -5);
    EXPECT_EQ(baker->SurfaceIndex(), 0) << "a negative remainder becomes 0";
}

TEST_F(NavLayouts, NoBakerBuildsNothingAndAnEmptyListRaises) {
    baker->surfaces.clear();
    bool threw = false;
    // The catch has to sit inside the routine, around the co_await, because that is where the
    // error comes out.
    host->GetComponent<Character>()->StartCoroutine([](bool* t) -> Routine {
        try {
            co_await NavigatorBaker::DoBuildNavMesh();
        } catch (const std::runtime_error& e) {
            *t = std::string(e.what()) == "[NavigatorBaker] List 'surfaces' is null or empty!";
        }
    }(&threw));
    Frames(2);
    EXPECT_TRUE(threw);
    Object::DestroyImmediate(baker->gameObject);
    Build();  // ends at once without a baker
}

class NavWalks : public gameplay_test::GameplayTest {
protected:
    Character* walker = nullptr;
    NavMeshAgent* agent = nullptr;
    int done = 0;
    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* level = Instantiate(Layout(0));
        // The mesh must exist before the walker is made, so that its agent has ground to stand on.
        ASSERT_TRUE(level->GetComponent<NavMeshSurface>()->BuildNavMesh());
        walker = MakeWalker("Walker", Vector3(0, 0, 0), agent);
    }
    // The position is set before the agent is added, so the agent starts there. The agent is
    // handed back through the reference.
    Character* MakeWalker(const std::string& name, Vector3 at, NavMeshAgent*& outAgent) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(at);
        outAgent = go->AddComponent<NavMeshAgent>();
        outAgent->speed = 4;
        return go->AddComponent<Character>();
    }
};

TEST_F(NavWalks, WalkArrivesOnceNearThePointAndWithoutAPointArrivesInsideEnter) {
    MotionNavFiniteState walk(walker, walker->fsm.get(), agent);
    walk.OnDone = [&] { ++done; };
    // The point is about 5.8 m away, some 1.5 s at speed 4, so the 5 s limit below is reached only
    // if the walk fails.
    walker->fsm->ChangeState(&walk, Vector3(5, 0, 3));
    EXPECT_FALSE(walk.isReached);
    RunUntil([&] { return done > 0; }, 5);
    EXPECT_EQ(done, 1);
    // Compared on the ground plane, so the height at which the agent stands does not count.
    Vector3 p = walker->transform->position();
    EXPECT_LT(Vector3::Distance(Vector3(p.x, 0, p.z), Vector3(5, 0, 3)), 0.1f);
    Frames(30);
    EXPECT_EQ(done, 1) << "latched";
    // Entering the same state again clears the latch, or the second OnDone would be held back.
    walker->fsm->ChangeState(&walk);
    EXPECT_EQ(done, 2) << "no point: OnDone inside Enter";
    EXPECT_TRUE(agent->isStopped());
}

TEST_F(NavWalks, APointFarFromTheMeshStandsStill) {
    MotionNavFiniteState walk(walker, walker->fsm.get(), agent);
    walk.OnDone = [&] { ++done; };
    // The floor ends at x = 10, so this point lies 30 m beyond it. In the 60 frames that follow, a
    // walking agent could cover up to 4 m.
    walker->fsm->ChangeState(&walk, Vector3(40, 0, 0));
    Frames(60);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(agent->isStopped());
    EXPECT_LT(walker->transform->position().magnitude(), 0.2f);
}

TEST_F(NavWalks, FollowEndsNearTheTargetBeforeItsTimeAndAtTheTimeOutWithoutOne) {
    // A target without an agent of its own (two agents keep a radius apart).
    GameObject* targetGo = GameObject::Create("Target");
    targetGo->transform->SetPosition(Vector3(6, 0, 0));
    Character* target = targetGo->AddComponent<Character>();
    MotionFollowFiniteState follow(walker, walker->fsm.get(), agent, target, 10.0f);
    follow.OnDone = [&] { ++done; };
    walker->fsm->ChangeState(&follow);
    RunUntil([&] { return done > 0; }, 10);
    EXPECT_EQ(done, 1);
    // The 6 m take about 1.5 s, while the time-out is 10 s, so a time under 5 s can only mean
    // arrival.
    EXPECT_LT(follow.elapsedTime, 5.0f) << "reached, not timed out";
    EXPECT_LT((target->transform->position() - walker->transform->position()).magnitude(), 0.6f);

    done = 0;
    MotionFollowFiniteState lost(walker, walker->fsm.get(), agent, nullptr, 1.0f);
    lost.OnDone = [&] { ++done; };
    walker->fsm->ChangeState(&lost);
    // 59 frames are just short of the 1 s time-out, and three more go past it.
    Frames(59);
    EXPECT_EQ(done, 0);
    Frames(3);
    EXPECT_EQ(done, 1) << "a missing target ends by time-out";
}

TEST_F(NavWalks, FleeRunsAwayFromTheHunterAndReplansEveryHalfSecond) {
    GameObject* hunter = GameObject::Create("Hunter");
    hunter->transform->SetPosition(Vector3(-2, 0, 0));
    FleeFiniteState flee(walker, walker->fsm.get(), 3.0f, agent);
    flee.OnDone = [&] { ++done; };
    walker->fsm->ChangeState(&flee, hunter);
    Frames(1);
    EXPECT_FALSE(agent->isStopped());
    // The goal is the bot's position plus its offset from the hunter: 0 + (0 - (-2)) = 2.
    EXPECT_NEAR(agent->destination().x, 2.0f, 0.3f) << "mirrored away from the hunter";
    Frames(60);
    EXPECT_GT(walker->transform->position().x, 1.0f);
    // About 1 s of the 3 s flight has passed, so 3.4 s more is ample for it to end.
    RunUntil([&] { return done > 0; }, 3.4f);
    EXPECT_EQ(done, 1);

    // A hunter standing on the bot: the mirrored point is under 0.5 away, so it stops.
    FleeFiniteState still(walker, walker->fsm.get(), 3.0f, agent);
    // The hunter is 0.1 away, so the mirrored point is also just 0.1 from the bot.
    hunter->transform->SetPosition(walker->transform->position() + Vector3(0.1f, 0, 0));
    walker->fsm->ChangeState(&still, hunter);
    Frames(1);
    EXPECT_TRUE(agent->isStopped());
}

}  // namespace
