/*
 * Checks the object pool: copies of a template wait in a free list, are handed out by Spawn and
 * return through Recycle. The fixture supplies one template, and the tests follow copies through
 * the pooled and spawned counts, their active state and their parent. Spawning from a template
 * without a pool still gives a copy, but that copy is untracked and is destroyed when recycled.
 * Further tests cover startup pools, removal by name, and a component that recycles its object
 * when its particle system stops.
 */
#include <string>
#include <vector>

#include "foundation/ObjectPool.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

struct Coin : Behaviour {
    // Shared by all Coins, template and copies alike, so it must be reset for each test.
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
    Component* EngineClone() const override { return new Coin(*this); }
};

class Pool : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Coin::awakes = 0;
        coin = GameObject::Create("Coin");
        coin->AddComponent<Coin>();
        // A scale other than one, so the spawn test can tell a reset scale from one copied off the
        // template.
        coin->transform->SetLocalScale({3, 3, 3});
        // Adding the component has already run Awake on the template, so the counter is cleared
        // again and then counts copies only.
        Coin::awakes = 0;
    }
    GameObject* coin = nullptr;
};

TEST_F(Pool, SpawnAndRecycleMoveCopiesBetweenFreeAndHandedOut) {
    ObjectPool::CreatePool(coin, 3);
    EXPECT_EQ(ObjectPool::CountPooled(coin), 3);
    EXPECT_EQ(Coin::awakes, 0);  // pre-made copies wait inactive for their first spawn
    EXPECT_TRUE(coin->activeSelf());

    GameObject* copy = ObjectPool::Spawn(coin);
    EXPECT_EQ(ObjectPool::CountPooled(coin), 2);
    EXPECT_EQ(ObjectPool::CountSpawned(coin), 1);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_TRUE(ObjectPool::IsSpawned(copy));
    EXPECT_EQ(Coin::awakes, 1);

    // The copy goes to the back of the free list. With copies 1, 2, 3 the list is now 2, 3, 1, so
    // the next spawn returns 2 and not the copy just recycled.
    ObjectPool::Recycle(copy);
    EXPECT_EQ(ObjectPool::CountPooled(coin), 3);
    EXPECT_EQ(ObjectPool::CountSpawned(coin), 0);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform->parent(), ObjectPool::instance()->transform);

    ObjectPool::CreatePool(coin, 5);  // an existing pool keeps its size
    EXPECT_EQ(ObjectPool::CountPooled(coin), 3);
    EXPECT_NE(ObjectPool::Spawn(coin), copy);  // the oldest free copy first: the recycled one went to the back
}

TEST_F(Pool, SpawnPlacesTheCopyLocallyUnderItsParentWithScaleOne) {
    ObjectPool::CreatePool(coin, 1);
    GameObject* parent = GameObject::Create("parent");
    parent->transform->SetPosition({10, 0, 0});
    parent->transform->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform->SetLocalScale({2, 2, 2});

    // The position is local to the parent: with scale 2 the copy sits 2 units from the parent.
    // Read as a world position, (1, 0, 0) would be 9 units away.
    GameObject* copy = ObjectPool::Spawn(coin, parent->transform, Vector3{1, 0, 0});
    EXPECT_EQ(copy->transform->parent(), parent->transform);
    const Vector3 expected = parent->transform->TransformPoint({1, 0, 0});
    EXPECT_NEAR((copy->transform->position() - expected).magnitude(), 0.0f, 1e-4f);
    EXPECT_EQ(copy->transform->localScale(), Vector3::one());
}

TEST_F(Pool, MoreSpawnsThanCopiesGrowThePool) {
    ObjectPool::CreatePool(coin, 2);
    std::vector<GameObject*> out;
    // The first two spawns use up the pool, and the other three each make a new copy. The new ones
    // are tracked too, so all five come back below.
    for (int i = 0; i < 5; ++i) out.push_back(ObjectPool::Spawn(coin, Vector3{(float)i, 0, 0}));
    EXPECT_EQ(ObjectPool::CountSpawned(coin), 5);
    ObjectPool::RecycleAll(coin);
    EXPECT_EQ(ObjectPool::CountPooled(coin), 5);
    EXPECT_EQ(ObjectPool::CountAllPooled(), 5);
    std::vector<GameObject*> free;
    EXPECT_EQ(ObjectPool::GetPooled(coin, free).size(), 5u);
}

TEST_F(Pool, UntrackedObjectsAreDestroyedOnRecycle) {
    // A Ref tests false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> stray = GameObject::Create("stray");
    ObjectPool::Recycle(stray.get());
    Ref<GameObject> loose = ObjectPool::Spawn(coin);  // no pool for this template: not tracked
    EXPECT_FALSE(ObjectPool::IsSpawned(loose.get()));
    ObjectPool::Recycle(loose.get());
    Frames(1);
    EXPECT_FALSE(stray);
    EXPECT_FALSE(loose);
}

TEST_F(Pool, ADestroyedFreeCopyIsSkipped) {
    ObjectPool::CreatePool(coin, 2);
    std::vector<GameObject*> free;
    ObjectPool::GetPooled(coin, free);
    // free[0] is the copy the next Spawn would hand out, so destroying it makes Spawn meet a dead
    // entry first.
    Object::Destroy(free[0]);
    Frames(1);
    GameObject* copy = ObjectPool::Spawn(coin);
    EXPECT_EQ(copy, free[1]);
    // Both entries have left the free list: the dead one was dropped and the live one was handed
    // out.
    EXPECT_EQ(ObjectPool::CountPooled(coin), 0);
}

TEST_F(Pool, TheFirstUseMakesAPoolObjectAtTheOrigin) {
    EXPECT_EQ(GameObject::Find("ObjectPool"), nullptr);
    ObjectPool* pool = ObjectPool::instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->gameObject->name, "ObjectPool");
    EXPECT_EQ(pool->transform->position(), Vector3::zero());
    EXPECT_EQ(ObjectPool::instance(), pool);
}

// A scene torn down after its pool: what its objects hand back finds no pool, and no stray one is made.
TEST_F(Pool, RecyclingEverythingWithoutAPoolMakesNone) {
    ObjectPool::CreatePool(coin, 2);
    GameObject* out = ObjectPool::Spawn(coin);
    ASSERT_NE(out, nullptr);
    // Leaves a spawned copy without its pool. Both RecycleAll calls below must cope with that and
    // must not create a pool just to look something up.
    Object::DestroyImmediate(ObjectPool::instance()->gameObject);
    ObjectPool::RecycleAll(coin);
    ObjectPool::RecycleAll();
    EXPECT_TRUE(GameObject::FindObjectsOfType<ObjectPool>().empty());
    EXPECT_EQ(GameObject::Find("ObjectPool"), nullptr);
}

TEST_F(Pool, ComponentFormsAndTheParticleRecycler) {
    Coin* prefab = coin->GetComponent<Coin>();
    coin->AddComponent<ParticleSystemAutoRecycle>();
    ObjectPoolExtensions::CreatePool(prefab, 1);
    // The component form pools the whole object and returns the matching component on the copy, so
    // the result is a different Coin from the prefab's.
    Coin* spawned = ObjectPoolExtensions::Spawn(prefab, Vector3{0, 1, 0});
    ASSERT_NE(spawned, nullptr);
    EXPECT_NE(spawned, prefab);
    EXPECT_EQ(ObjectPoolExtensions::GetSpawned(prefab), (std::vector<Coin*>{spawned}));

    auto* recycler = spawned->GetComponent<ParticleSystemAutoRecycle>();
    ASSERT_NE(recycler, nullptr);
    // Calls the stop handler directly, so the test needs no running particle system.
    recycler->OnParticleSystemStopped();
    EXPECT_EQ(ObjectPoolExtensions::CountSpawned(prefab), 0);
    EXPECT_EQ(ObjectPoolExtensions::CountPooled(prefab), 1);
}

TEST_F(Pool, StartupPoolsAreMadeOnceAtTheChosenTime) {
    struct Case {
        ObjectPool::StartupPoolMode mode;
        // Free copies expected right after the load and after one frame. Only AtFirstActive
        // changes between the two.
        int afterCreation, afterFirstFrame;
    };
    for (Case c :
         {Case{ObjectPool::StartupPoolMode::AtCreation, 2, 2}, Case{ObjectPool::StartupPoolMode::AtFirstActive, 0, 2},
          Case{ObjectPool::StartupPoolMode::CallManually, 0, 0}}) {
        SceneManager::RegisterScene("S", 1, [&](Scene) {
            GameObject* fx = GameObject::Create("Fx");
            auto* pool = GameObject::Create("pool")->AddComponent<ObjectPool>();
            // Mode and list are set after AddComponent, and the AtCreation case must still see
            // them.
            pool->startupPoolMode = c.mode;
            pool->startupPools = {{2, fx}};
        });
        SceneManager::LoadScene("S");  // a single load: the previous case's scene goes
        GameObject* template_ = GameObject::Find("Fx");
        ASSERT_NE(template_, nullptr);
        EXPECT_EQ(ObjectPool::CountPooled(template_), c.afterCreation) << (int)c.mode;
        Frames(1);
        EXPECT_EQ(ObjectPool::CountPooled(template_), c.afterFirstFrame) << (int)c.mode;
        // Makes the pools in the CallManually case. In the other two they already exist, and the
        // count must stay 2 instead of growing to 4.
        ObjectPool::CreateStartupPools();
        EXPECT_EQ(ObjectPool::CountPooled(template_), 2) << (int)c.mode;
        ObjectPool::CreateStartupPools();
        EXPECT_EQ(ObjectPool::CountPooled(template_), 2) << (int)c.mode;
    }
}

TEST_F(Pool, RemovePooledByNameDestroysMatchingCopiesAfterADelay) {
    Log::SetLevel(LogLevel::Info);
    ObjectPool::CreatePool(coin, 2);
    GameObject* other = GameObject::Create("Gem");
    ObjectPool::CreatePool(other, 1);
    std::vector<GameObject*> copies;
    ObjectPool::GetPooled(coin, copies);
    // Held as a Ref so that the test can see when the copy is destroyed: it must still exist after
    // one frame and be gone after a further 0.1 s.
    Ref<GameObject> first = copies[0];
    EXPECT_EQ(ObjectPool::GetPooledByName("Coin").size(), 2u);

    LogCapture logs;
    ObjectPool::RemovePooledByName("Coin");
    Frames(1);
    EXPECT_TRUE(first);
    Seconds(0.1f);
    EXPECT_FALSE(first);
    // The pool with the other name keeps its copy.
    EXPECT_EQ(ObjectPool::CountPooled(other), 1);
    EXPECT_TRUE(logs.Contains("--RemovePooledByName 'Coin' realObj: 2   poolObj: 1"));
}

}  // namespace

#include "engine/render/ParticleSystem.h"

namespace {

class ParticleRecycle : public testing_support::EngineTest {};

TEST_F(ParticleRecycle, AStoppedSystemRecyclesItsObject) {
    auto* go = GameObject::Create("Burst");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.duration = 0.2f;
    // A looping system would go on emitting and would not stop by itself.
    ps->main.loop = false;
    ps->main.startLifetime = 0.3f;
    ps->emission.rateOverTime = 30;
    go->AddComponent<ParticleSystemAutoRecycle>();
    Ref<GameObject> ref(go);
    ps->Play();
    // Emission ends at 0.2 s, and a particle born at the very end lives until about 0.5 s. The
    // object must therefore still exist at 0.3 s and be gone by 1.3 s.
    Seconds(0.3f);
    EXPECT_TRUE(ref) << "still emitting or fading";
    Seconds(1.0f);
    EXPECT_FALSE(ref) << "an object the pool does not track is destroyed when it is recycled";
}

}  // namespace
