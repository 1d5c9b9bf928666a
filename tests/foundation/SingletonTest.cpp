/*
 * Tests two kinds of singleton, a state holder and a helper that raises lifecycle events, all on a
 * running engine. LazySingleton makes its object on first access, while Singleton only finds one
 * that exists and logs a hint if none has recorded itself. Both keep the first instance, but a
 * second lazy one loses just its component and a second plain one its whole object. The records
 * are static per type, so destruction or an engine restart has to clear them.
 */
#include <string>
#include <vector>

#include "foundation/LazySingleton.h"
#include "foundation/LifecycleEventHelper.h"
#include "foundation/ObjectRoot.h"
#include "foundation/Singleton.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

// Each type passes itself to its base and so gets a static record of its own.
struct ArenaManager : PlovisMiniGame::Singleton<ArenaManager> {};
struct Counter : LazySingleton<Counter> {};

namespace {

// Has to match the logged text exactly, including the two spaces before "trying".
const std::string kHint =
    "[Singleton] An instance of ArenaManager is trying to be accessed, but it wasn't initialized first. Make sure "
    "to add an instance of ArenaManager in the scene before  trying to access it.";

class Singletons : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::SetLevel(LogLevel::Info);  // the lookup hint is an information line
    }
};

TEST_F(Singletons, LazyInstanceIsMadeOnceAndStaysGoneOnceDestroyed) {
    Counter* c = Counter::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject->name, "Counter");
    EXPECT_EQ(Counter::Instance(), c);

    // A second component loses only itself.
    GameObject* other = GameObject::Create("other");
    other->AddComponent<Counter>();
    Frames(1);
    EXPECT_EQ(other->GetComponent<Counter>(), nullptr);
    EXPECT_EQ(Counter::Instance(), c);

    // From here on a lookup answers null and logs each time, and no replacement is made.
    Object::DestroyImmediate(c->gameObject);
    LogCapture logs;
    EXPECT_EQ(Counter::Instance(), nullptr);
    EXPECT_EQ(Counter::Instance(), nullptr);
    EXPECT_EQ(logs.Count("Singleton was already destroyed"), 2);
    EXPECT_TRUE(GameObject::FindObjectsOfType<Counter>().empty());
}

TEST_F(Singletons, LazyInstanceIsFreshInTheNextRun) {
    Object::DestroyImmediate(Counter::Instance()->gameObject);
    ASSERT_TRUE(Counter::singletonDestroyed);
    Engine::Shutdown();
    // Calls the base SetUp to start the engine again, so TearDown finds it running as usual.
    EngineTest::SetUp();
    EXPECT_FALSE(Counter::singletonDestroyed);
    EXPECT_NE(Counter::Instance(), nullptr);
}

TEST_F(Singletons, LookupFindsAnInstanceBeforeItRecordedItself) {
    struct EarlyReader : Behaviour {
        ArenaManager* seen = nullptr;
        void Awake() override { seen = ArenaManager::Instance(); }
    };
    // Both on one object, the reader first: its Awake runs before the manager's.
    SceneManager::RegisterScene("Arena", 1, [](Scene) {
        GameObject* go = GameObject::Create("manager");
        go->AddComponent<EarlyReader>();
        go->AddComponent<ArenaManager>();
    });
    LogCapture logs;
    SceneManager::LoadScene("Arena");
    Frames(1);
    ArenaManager* manager = GameObject::Find("manager")->GetComponent<ArenaManager>();
    // The early lookup finds the manager by searching and still logs the hint, once. Later lookups
    // use the record and add no hint.
    EXPECT_EQ(GameObject::Find("manager")->GetComponent<EarlyReader>()->seen, manager);
    EXPECT_EQ(logs.Count(kHint), 1);
    EXPECT_EQ(ArenaManager::Instance(), manager);  // its own creation step kept the record
    EXPECT_EQ(logs.Count(kHint), 1);
}

TEST_F(Singletons, WithoutAnInstanceTheLookupLogsAndAnswersNone) {
    LogCapture logs;
    EXPECT_EQ(ArenaManager::Instance(), nullptr);
    EXPECT_EQ(ArenaManager::Instance(), nullptr);
    EXPECT_EQ(logs.Count(kHint), 2);
}

TEST_F(Singletons, ASecondInstanceLosesItsObjectAndDestroyingTheFirstClearsTheRecord) {
    ArenaManager* first = GameObject::Create("first")->AddComponent<ArenaManager>();
    // A Ref turns false once its object is destroyed; a raw pointer would dangle at the check
    // below.
    Ref<GameObject> second = GameObject::Create("second");
    second->AddComponent<ArenaManager>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(ArenaManager::Instance(), first);

    Object::DestroyImmediate(first->gameObject);
    // Were the first still on record, this one would count as a duplicate and lose its object.
    ArenaManager* third = GameObject::Create("third")->AddComponent<ArenaManager>();
    EXPECT_EQ(ArenaManager::Instance(), third);
}

enum class Light { Off, Green, Red };

// The override writes through trace without a check, so set it before the first state change.
struct Lamp : PlovisMiniGame::ObjectRoot<Light> {
    std::vector<std::string>* trace = nullptr;
    void OnStateChanged(Light s) override { trace->push_back("virtual " + std::to_string((int)s)); }
};

TEST_F(Singletons, ObjectRootAnnouncesOnlyRealChangesVirtualFirst) {
    std::vector<std::string> trace;
    Lamp* lamp = GameObject::Create("lamp")->AddComponent<Lamp>();
    lamp->trace = &trace;
    EXPECT_EQ(lamp->Tf(), lamp->transform);
    lamp->OnStateChangedEvent += [&](Light s) { trace.push_back("event " + std::to_string((int)s)); };

    lamp->SetState(Light::Green);
    EXPECT_EQ(trace, (std::vector<std::string>{"virtual 1", "event 1"}));
    EXPECT_EQ(lamp->LastState(), Light::Off);

    lamp->SetState(Light::Green);
    EXPECT_EQ(trace.size(), 2u);
    // Setting the same state again announces nothing, yet LastState moves from Off to Green. It
    // holds the state before the latest SetState call, not before the latest real change.
    EXPECT_EQ(lamp->LastState(), Light::Green);
    EXPECT_EQ(lamp->state(), Light::Green);
}

TEST_F(Singletons, LifecycleHelperRaisesItsEventsInOrder) {
    std::vector<std::string> trace;
    GameObject* go = GameObject::Create("helper");
    // Inactive while the listeners are added, so none of the events can fire too early.
    go->SetActive(false);
    auto* helper = go->AddComponent<LifecycleEventHelper>();
    helper->onCreated.AddPersistentListener([&] { trace.push_back("created"); });
    helper->onFirstActive.AddPersistentListener([&] { trace.push_back("firstActive"); });
    helper->onDestroyed.AddPersistentListener([&] { trace.push_back("destroyed"); });
    go->SetActive(true);
    Frames(1);
    // Switching off and on again must not raise created or firstActive a second time.
    go->SetActive(false);
    go->SetActive(true);
    Frames(1);
    Object::Destroy(go);
    // Destroy takes effect during this frame, which is when the last event comes.
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"created", "firstActive", "destroyed"}));
}

}  // namespace
