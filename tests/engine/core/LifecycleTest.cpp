/*
 * Checks the order and timing of engine callbacks as objects are created, switched on and off,
 * copied, destroyed and moved through scene loads. Most tests attach Tracer components, which
 * write "id.Callback" entries to the shared trace, then step frames and compare positions or whole
 * sequences in it. Time moves only when a test steps it, so an expectation placed before the next
 * frame call states what must happen at once, and one after it what was deferred.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Tracers are created inside scene builders and know nothing of the fixture, so they reach its
// trace through this pointer. While it is null they record nothing.
std::vector<std::string>* g_trace = nullptr;

struct Tracer : Behaviour {
    std::string id;
    explicit Tracer(std::string i = "t") : id(std::move(i)) {}
    void Log(const char* what) {
        if (g_trace) g_trace->push_back(id + "." + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

class Lifecycle : public EngineTest {
protected:
    std::vector<std::string> trace;
    void SetUp() override {
        EngineTest::SetUp();
        g_trace = &trace;
    }
    void TearDown() override {
        // Cleared before the base class tears down, so a callback that runs during that step is
        // not added to the trace.
        g_trace = nullptr;
        EngineTest::TearDown();
    }
    // Position of the first matching entry, or -1 if there is none. As -1 is smaller than any real
    // position, a "comes before" check also needs proof that the entry exists.
    int Index(const std::string& s) {
        auto it = std::find(trace.begin(), trace.end(), s);
        return it == trace.end() ? -1 : (int)(it - trace.begin());
    }
};

TEST_F(Lifecycle, SceneLoadRunsEveryAwakeBeforeAnyStart) {
    SceneManager::RegisterScene("A", 0, [](Scene) {
        auto* a = GameObject::Create("a");
        a->AddComponent<Tracer>("a");
        auto* b = GameObject::Create("b", a->transform);
        b->AddComponent<Tracer>("b");
        auto* c = GameObject::Create("c");
        c->AddComponent<Tracer>("c");
    });
    auto op = SceneManager::LoadSceneAsync("A");
    ASSERT_TRUE(op);
    Frames(1);
    EXPECT_TRUE(trace.empty()) << "nothing runs while the load is in progress";
    // Progress stays at or below 0.9 until the scene is activated; the small margin absorbs float
    // rounding.
    EXPECT_LT(op->progress, 0.9f + 1e-6f);
    Frames(5);
    ASSERT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    int lastAwake = std::max({Index("a.Awake"), Index("b.Awake"), Index("c.Awake")});
    int firstStart = std::min({Index("a.Start"), Index("b.Start"), Index("c.Start")});
    // The minimum is -1 if even one Start is missing, so this one check covers all three.
    ASSERT_GE(firstStart, 0);
    EXPECT_LT(lastAwake, firstStart);
    EXPECT_LT(Index("a.Awake"), Index("a.OnEnable"));
    // An object gets Awake and OnEnable as a pair before its child gets either; the engine does
    // not run all Awakes first and all OnEnables after.
    EXPECT_LT(Index("a.OnEnable"), Index("b.Awake")) << "parent before child";
    EXPECT_LT(Index("a.Start"), Index("a.Update"));
}

// A builder's later steps run in order (a step's own later step after those already queued) and all before the
// scene wakes: one a frame on the wall clock, all in the load's frame on the manual clock. Their objects join the
// scene being built, and outside a build a step runs at once.
TEST_F(Lifecycle, LaterBuildStepsRunInOrderBeforeTheSceneWakes) {
    // Static, so that the builder and its nested steps can use it without capturing anything.
    static std::vector<std::string> built;
    for (bool wallClock : {false, true}) {
        SCOPED_TRACE(wallClock ? "wall clock" : "manual clock");
        EngineConfig config;
        config.manualClock = !wallClock;
        Engine::Init(config);
        // Cleared after Init, so that entries recorded during a restart do not count towards this
        // round.
        trace.clear();
        built.clear();
        SceneManager::RegisterScene("Steps", 1, [](Scene) {
            GameObject::Create("root")->AddComponent<Tracer>("root");
            built.push_back("builder");
            SceneManager::BuildLater([] {
                built.push_back("one");
                GameObject::Create("one")->AddComponent<Tracer>("one");
                // Queued while "one" runs, when "two" is already waiting, so it comes last.
                SceneManager::BuildLater([] { built.push_back("three"); });
            });
            SceneManager::BuildLater([] { built.push_back("two"); });
        });
        auto op = SceneManager::LoadSceneAsync("Steps", LoadSceneMode::Additive);
        ASSERT_TRUE(op);
        int frames = 0;
        // The limit turns a load that never finishes into a failed check instead of an endless
        // loop.
        while (!op->isDone && frames < 20) {
            Engine::Frame();
            ++frames;
            if (!op->isDone) {
                // In every frame before the load is done, the root may exist but must not have
                // woken.
                EXPECT_EQ(Index("root.Awake"), -1) << "frame " << frames;
                EXPECT_LT(op->progress, 0.9f + 1e-6f);
            }
        }
        ASSERT_TRUE(op->isDone);
        EXPECT_EQ(built, (std::vector<std::string>{"builder", "one", "two", "three"}));
        // The wall clock spends one frame on each of the three steps: 3 + 3 = 6. The manual clock
        // runs them all within the third frame.
        EXPECT_EQ(frames, wallClock ? 6 : 3) << "three load frames, then one a step on the wall clock";
        EXPECT_GE(Index("root.Awake"), 0);
        EXPECT_LT(Index("root.Awake"), Index("one.Awake"));
        GameObject* one = GameObject::Find("one");
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one->scene().name(), "Steps");
    }
    bool ran = false;
    // Capturing a local by reference works here because the step runs before BuildLater returns.
    SceneManager::BuildLater([&] { ran = true; });
    EXPECT_TRUE(ran) << "outside a build";
}

TEST_F(Lifecycle, ActivationHoldAtNinetyPercent) {
    SceneManager::RegisterScene("Held", 1, [](Scene) { GameObject::Create("x")->AddComponent<Tracer>("x"); });
    auto op = SceneManager::LoadSceneAsync("Held", LoadSceneMode::Additive);
    // Set before the first frame is stepped, so the load cannot activate before the hold is in
    // place.
    op->allowSceneActivation = false;
    Frames(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(SceneManager::GetSceneByName("Held").isLoaded());
    op->allowSceneActivation = true;
    // Everything but the activation was done during the hold, so a single frame is enough.
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(SceneManager::GetSceneByName("Held").isLoaded());
    EXPECT_GE(Index("x.Awake"), 0);
}

TEST_F(Lifecycle, RegisteringScenesWhileALoadIsQueuedKeepsTheLoadIntact) {
    SceneManager::RegisterScene("Queued", 1, [](Scene) { GameObject::Create("q")->AddComponent<Tracer>("q"); });
    auto op = SceneManager::LoadSceneAsync("Queued", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Enough registrations to make a growing list move its elements.
    for (int i = 0; i < 64; ++i) SceneManager::RegisterScene("Extra" + std::to_string(i), 10 + i, [](Scene) {});
    Frames(6);
    ASSERT_TRUE(op->isDone);
    EXPECT_TRUE(SceneManager::GetSceneByName("Queued").isLoaded());
    EXPECT_GE(Index("q.Awake"), 0);
}

TEST_F(Lifecycle, InactiveObjectAwakesAtFirstActivation) {
    auto* go = GameObject::Create("g");
    // Deactivated before the Tracer is added, so that the component has never been active when the
    // checks begin.
    go->SetActive(false);
    go->AddComponent<Tracer>("g");
    Frames(2);
    EXPECT_TRUE(trace.empty());
    go->SetActive(true);
    // No frame has run since SetActive, so Awake and OnEnable happen inside that call. Start waits
    // for the next frame, where Update follows it.
    EXPECT_EQ(trace, (std::vector<std::string>{"g.Awake", "g.OnEnable"}));
    Frames(1);
    EXPECT_EQ(trace.back(), "g.Update");
}

TEST_F(Lifecycle, ParentDeactivationDisablesChildrenAndDestroyIsDeferred) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p->transform);
    auto* t = c->AddComponent<Tracer>("c");
    Ref<Tracer> ref(t);
    Frames(1);
    // Drops the entries from waking and the first frame, so that whole sequences can be compared
    // below.
    trace.clear();
    p->SetActive(false);
    EXPECT_EQ(trace, std::vector<std::string>{"c.OnDisable"});
    EXPECT_FALSE(c->activeInHierarchy());
    // Only the parent's own flag changed. The child keeps its own and is inactive through the
    // hierarchy, which is why reactivating the parent is enough to bring it back.
    EXPECT_TRUE(c->activeSelf());
    p->SetActive(true);
    trace.clear();
    // Only the parent is named, yet the child under it counts as destroyed too.
    Object::Destroy(p);
    EXPECT_FALSE(ref) << "a Ref reads empty at once";
    EXPECT_EQ(GameObject::Find("c"), nullptr) << "and lookups skip it at once";
    EXPECT_TRUE(trace.empty()) << "callbacks run at the end of the frame";
    Frames(1);
    // The component was enabled when destroyed, so it is disabled first and then gets OnDestroy.
    EXPECT_EQ(trace, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
}

TEST_F(Lifecycle, DelayedDestroyAndComponentDestroy) {
    auto* go = GameObject::Create("g");
    auto* t = go->AddComponent<Tracer>("g");
    Ref<GameObject> gref(go);
    // Destroying a component leaves its GameObject alive; the delayed destroy below takes the
    // object itself.
    Object::Destroy(t);
    Frames(1);
    EXPECT_EQ(go->GetComponent<Tracer>(), nullptr);
    EXPECT_TRUE(gref);
    Object::Destroy(go, 0.5f);
    // After 0.4 s the 0.5 s delay is still running; the next 0.2 s bring the total to 0.6 s and
    // past it.
    Seconds(0.4f);
    EXPECT_TRUE(gref);
    Seconds(0.2f);
    EXPECT_FALSE(gref);
}

struct Thrower : Behaviour {
    int updates = 0;
    void Update() override {
        // Counted before the throw, so calls that fail are included.
        ++updates;
        throw std::runtime_error("boom");
    }
};

TEST_F(Lifecycle, ExceptionInCallbackEndsOnlyThatCall) {
    testing_support::LogCapture logs;
    auto* a = GameObject::Create("a")->AddComponent<Thrower>();
    GameObject::Create("b")->AddComponent<Tracer>("b");
    Frames(3);
    // Three updates in three frames show that a component which throws is neither disabled nor
    // removed.
    EXPECT_EQ(a->updates, 3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "b.Update"), 3);
    EXPECT_TRUE(logs.Contains("boom"));
}

TEST_F(Lifecycle, SceneUnloadDestroysOnlyThatSceneAndKeepsSurvivors) {
    SceneManager::RegisterScene("Main", 1, [](Scene) {
        auto* keep = GameObject::Create("keep");
        Object::DontDestroyOnLoad(keep);
        GameObject::Create("mainObj");
    });
    SceneManager::RegisterScene("Second", 2, [](Scene) { GameObject::Create("second"); });
    SceneManager::LoadScene("Main");
    // Held as Refs because the objects are destroyed later: a Ref then reads empty, where a raw
    // pointer would dangle. The lookup works without a frame in between, since LoadScene finishes
    // before it returns.
    Ref<GameObject> mainObj(GameObject::Find("mainObj"));
    Ref<GameObject> keep(GameObject::Find("keep"));
    auto op = SceneManager::LoadSceneAsync("Second", LoadSceneMode::Additive);
    Frames(5);
    ASSERT_TRUE(op->isDone);
    Ref<GameObject> second(GameObject::Find("second"));
    ASSERT_TRUE(second);
    // Main and Second. The object kept by DontDestroyOnLoad does not add a scene to the count.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    auto un = SceneManager::UnloadSceneAsync("Second");
    Frames(2);
    EXPECT_TRUE(un->isDone);
    EXPECT_FALSE(second);
    EXPECT_TRUE(mainObj);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // A single-mode load replaces Main but keeps the survivor.
    SceneManager::LoadScene("Second", LoadSceneMode::Single);
    EXPECT_FALSE(mainObj);
    EXPECT_TRUE(keep);
}

// Records what Awake could see: -1 means it has not run, 0 that the child was still unset, 1 that
// it was set.
struct Part : Behaviour {
    Ref<Transform> child;
    int awakeSeen = -1;
    void Awake() override { awakeSeen = child ? 1 : 0; }
};

TEST_F(Lifecycle, PrefabFieldsAreSetBeforeAwakeAndInactiveTemplatesCopyInactive) {
    Prefab prefab{"Thing", [] {
        auto* root = GameObject::Create("Thing");
        auto* part = root->AddComponent<Part>();
        // Assigned after the component was added. If Awake ran as early as AddComponent it would
        // record 0, so Instantiate has to hold it back until the builder has returned.
        part->child = GameObject::Create("Child", root->transform)->transform;
        return root;
    }};
    GameObject* a = Instantiate(prefab, Vector3(1, 2, 3), Quaternion::identity());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetComponent<Part>()->awakeSeen, 1);
    EXPECT_EQ(a->transform->position(), Vector3(1, 2, 3));
    a->SetActive(false);
    GameObject* b = Instantiate(a);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->activeSelf());
    // The source's Part holds 1 by now, so -1 also shows that the copy did not take over that
    // value.
    EXPECT_EQ(b->GetComponent<Part>()->awakeSeen, -1) << "no Awake while inactive";
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
}

// Uses no fixture, so it starts the engine itself and has to shut it down at the end.
TEST(Transform, ParentingKeepsOrResetsWorldPose) {
    EngineConfig c;
    Engine::Init(c);
    auto* p = GameObject::Create("p");
    p->transform->SetPosition({10, 0, 0});
    p->transform->SetRotation(Quaternion::Euler(0, 90, 0));
    auto* c1 = GameObject::Create("c1");
    c1->transform->SetPosition({0, 0, 5});
    // With true the world position stays and the local one is recomputed: under a parent at (10,
    // 0, 0) turned by 90 degrees, (0, 0, 5) becomes (-5, 0, -10).
    c1->transform->SetParent(p->transform, true);
    EXPECT_EQ(c1->transform->position(), Vector3(0, 0, 5));
    auto* c2 = GameObject::Create("c2");
    c2->transform->SetLocalPosition({0, 0, 1});
    // With false the local position (0, 0, 1) stays and the world one follows from the parent:
    // (10, 0, 0) + (1, 0, 0).
    c2->transform->SetParent(p->transform, false);
    // +Z rotated 90 degrees about Y points along +X.
    EXPECT_EQ(c2->transform->position(), Vector3(11, 0, 0));
    EXPECT_EQ(p->transform->forward(), Vector3(1, 0, 0));
    Engine::Shutdown();
}

}  // namespace
