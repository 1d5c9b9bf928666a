/*
 * Checks the event bus: which listeners a post reaches, in what order, with what payload, and how
 * long the bus itself lives. Most tests register Tracer callbacks or a BusWatcher, post an event,
 * and compare the recorded trace or posts with the expected list. The trace belongs to the
 * fixture, so the order of its labels is the order in which the callbacks ran. The lifetime tests
 * depend on when the bus is first touched, because the first use of Instance creates it. The last
 * test covers the default and derived fields of the message types, without the bus.
 */
#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "support/BusWatcher.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::BusWatcher;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// Appends a label to a shared trace; equal labels on the same trace are the same callback.
struct Tracer {
    // Points at the fixture's trace, so several Tracers write into one list and their relative
    // order can be compared.
    std::vector<std::string>* trace;
    std::string label;
    void On(const std::any&) { trace->push_back(label); }
    // Binds this object and On. Calling it again on the same Tracer gives a callback that
    // RemoveListener matches with the earlier one, so a Tracer must keep its address while it is
    // registered.
    EventCallback Callback() { return EventCallback(this, &Tracer::On); }
};

// The dispatcher takes plain integer ids. Some tests also use kId + 1 and kId + 2 as further ids,
// and the Gamer test relies on kId being the value of OnAttack.
constexpr int kId = (int)EventID::OnAttack;

class EventBus : public EngineTest {
protected:
    // Asks for the instance at each call instead of keeping a pointer. The first call creates the
    // bus, so lifetime tests must not call it before the moment they examine.
    EventDispatcher* Bus() { return EventDispatcher::Instance(); }
    std::vector<std::string> trace;
};

TEST_F(EventBus, TablesRunEarlyNormalLateEachInRegistrationOrder) {
    Tracer late{&trace, "late"}, normal1{&trace, "normal1"}, normal2{&trace, "normal2"}, early{&trace, "early"};
    Tracer both{&trace, "both"};
    // A Late listener is registered first and the Early one last, so the expected order cannot
    // come from registration order alone.
    Bus()->RegisterListener(kId, late.Callback(), DispatcherType::Late);
    Bus()->RegisterListener(kId, normal1.Callback());
    // The same callback goes into two tables. Each table keeps its own list, so one post runs it
    // twice: between normal1 and normal2, and again after late.
    Bus()->RegisterListener(kId, both.Callback(), DispatcherType::Late);
    Bus()->RegisterListener(kId, both.Callback(), DispatcherType::Normal);
    Bus()->RegisterListener(kId, normal2.Callback(), DispatcherType::Normal);
    Bus()->RegisterListener(kId, early.Callback(), DispatcherType::Early);

    Bus()->PostEvent(kId);
    EXPECT_EQ(trace, (std::vector<std::string>{"early", "normal1", "both", "normal2", "late", "both"}));
}

TEST_F(EventBus, DuplicatesRunTwiceAndRemovalTakesTheLastOccurrence) {
    Tracer a{&trace, "a"}, b{&trace, "b"};
    Bus()->RegisterListener(kId, a.Callback());
    Bus()->RegisterListener(kId, b.Callback());
    // Registering a second time does not replace the first entry. The list becomes a, b, a, and a
    // runs at both places.
    Bus()->RegisterListener(kId, a.Callback());
    Bus()->PostEvent(kId);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a"}));

    // A freshly made callback for the same method of the same object removes one registration: the last.
    Bus()->RemoveListener(kId, EventCallback(&a, &Tracer::On));
    // The trace is emptied so that the next comparison sees only the second post. Had the removal
    // taken the first a, that post would give b, a; the expected a, b shows that the last one
    // went.
    trace.clear();
    Bus()->PostEvent(kId);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventBus, SharedValuesAreOneEvent) {
    // Pins the shared values at compile time. If one name of a pair were renumbered, the build
    // would stop here instead of the cases below failing at run time.
    static_assert((int)EventID::OnUIChangeBuff == 108 && (int)EventID::OnUIGuileBuff == 108);
    static_assert((int)EventID::OnSniperTarget == 400 && (int)EventID::OnSpamMoney == 400);
    struct Case {
        EventID registered, posted;
    };
    // The second and third cases use one pair in both directions, so neither name is special as
    // the registered or the posted one.
    for (Case c :
         {Case{EventID::OnUIChangeBuff, EventID::OnUIGuileBuff}, Case{EventID::OnSniperTarget, EventID::OnSpamMoney},
          Case{EventID::OnSpamMoney, EventID::OnSniperTarget}}) {
        BusWatcher watcher({c.registered});
        // The event is also sent as its own payload, so the watcher has a value of type EventID to
        // cast back and compare.
        EventDispatcherExtension::PostEvent(c.posted, c.posted);
        ASSERT_EQ(watcher.posts.size(), 1u) << (int)c.registered;
        EXPECT_EQ(watcher.Last<EventID>(c.registered), c.posted);
    }
}

TEST_F(EventBus, EachTableIsTakenAsItStandsWhenItsTurnComes) {
    Tracer removed{&trace, "removed"}, added{&trace, "added"}, lateAdded{&trace, "lateAdded"};
    // The callback wraps a lambda and is kept in a variable, because the same callback is needed
    // again for the RemoveListener call further down.
    EventCallback remover([&](const std::any&) {
        trace.push_back("remover");
        Bus()->RemoveListener(kId, removed.Callback());
        Bus()->RegisterListener(kId, added.Callback(), DispatcherType::Normal);
        Bus()->RegisterListener(kId, lateAdded.Callback(), DispatcherType::Late);
    });
    Bus()->RegisterListener(kId, remover);
    Bus()->RegisterListener(kId, removed.Callback());

    Bus()->PostEvent(kId);
    // The Normal list was taken before the changes; the Late table had not had its turn yet.
    EXPECT_EQ(trace, (std::vector<std::string>{"remover", "removed", "lateAdded"}));

    // With the remover gone, the next post shows the tables as the first one left them. If it
    // stayed, it would run again and register both added listeners a second time.
    Bus()->RemoveListener(kId, remover);
    trace.clear();
    Bus()->PostEvent(kId);
    EXPECT_EQ(trace, (std::vector<std::string>{"added", "lateAdded"}));
}

TEST_F(EventBus, EmptyEntryStaysUntilTheNextPostPrunesIt) {
    Tracer a{&trace, "a"};
    Bus()->RegisterListener(kId, a.Callback());
    Bus()->RemoveListener(kId, a.Callback());
    // HasEntry and CountListeners answer different questions: here the id still has an entry, but
    // the list in it holds no callbacks.
    EXPECT_TRUE(Bus()->HasEntry(DispatcherType::Normal, kId));
    EXPECT_EQ(Bus()->CountListeners(DispatcherType::Normal, kId), 0);

    // Posting to an id whose list is empty calls nobody, and it is this post, not the earlier
    // removal, that drops the entry.
    Bus()->PostEvent(kId);
    EXPECT_FALSE(Bus()->HasEntry(DispatcherType::Normal, kId));
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventBus, RegistrationsThatChangeNothing) {
    Tracer a{&trace, "a"}, stranger{&trace, "stranger"};
    Bus()->RegisterListener(kId, a.Callback());
    Bus()->RemoveListener(kId, stranger.Callback());                // never registered
    Bus()->RemoveListener(kId + 1, a.Callback());                   // id without an entry
    Bus()->RegisterListener(kId, a.Callback(), (DispatcherType)7);  // unknown table
    // Removing under an id that has no entry must not create one as a side effect.
    EXPECT_FALSE(Bus()->HasEntry(DispatcherType::Normal, kId + 1));
    // Still one: removing the stranger took nothing away, and the registration with table 7 did
    // not fall back to the Normal table.
    EXPECT_EQ(Bus()->CountListeners(DispatcherType::Normal, kId), 1);

    // An empty callback makes the entry but adds nothing to it.
    Bus()->RegisterListener(kId + 2, EventCallback(), DispatcherType::Late);
    EXPECT_TRUE(Bus()->HasEntry(DispatcherType::Late, kId + 2));
    EXPECT_EQ(Bus()->CountListeners(DispatcherType::Late, kId + 2), 0);

    Bus()->PostEvent(kId);
    EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
}

TEST_F(EventBus, AnExceptionEndsThePostAndReachesThePoster) {
    Tracer after{&trace, "after"}, late{&trace, "late"};
    // A listener that reads its payload as the wrong type: the cast error reaches the poster.
    EventCallback wrongType([&](const std::any& p) {
        // The label is recorded before the cast, so the trace shows that the listener was called
        // even when the cast throws.
        trace.push_back("reader");
        (void)std::any_cast<std::shared_ptr<MessageAttack>>(p);
    });
    Bus()->RegisterListener(kId, wrongType);
    Bus()->RegisterListener(kId, after.Callback());
    Bus()->RegisterListener(kId, late.Callback(), DispatcherType::Late);

    // The payload 42 is stored as an int, so the cast to a shared pointer throws
    // std::bad_any_cast. Neither the next Normal listener nor the Late table gets its turn, which
    // leaves only "reader" in the trace.
    EXPECT_THROW(Bus()->PostEvent(kId, 42), std::bad_any_cast);
    EXPECT_EQ(trace, (std::vector<std::string>{"reader"}));

    trace.clear();
    // The exception must not damage the tables: with the right payload, the same three
    // registrations all run in order.
    Bus()->PostEvent(kId, std::make_shared<MessageAttack>());
    EXPECT_EQ(trace, (std::vector<std::string>{"reader", "after", "late"}));
}

TEST_F(EventBus, OnDeathReachesEveryNormalListenerBeforeAnyLateOneWithTheSameMessage) {
    BusWatcher late({EventID::OnDeath}, DispatcherType::Late);
    std::vector<size_t> normalSawLate;
    // Each call notes how many posts the Late watcher has seen so far. A zero means that no Late
    // listener had run yet.
    EventCallback normal([&](const std::any&) { normalSawLate.push_back(late.posts.size()); });
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, normal);
    // Registered twice so that two Normal calls are checked: both must see zero, not just the
    // first one.
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, normal);

    auto blow = std::make_shared<MessageAttack>();
    blow->victim = GameObject::Create("victim");
    EventDispatcherExtension::PostEvent(EventID::OnDeath, blow);
    EXPECT_EQ(normalSawLate, (std::vector<size_t>{0, 0}));
    ASSERT_EQ(late.posts.size(), 1u);
    EXPECT_EQ(late.Last<std::shared_ptr<MessageAttack>>(EventID::OnDeath), blow);  // the very object
}

// Registers when active, removes itself when inactive; filters on the victim.
struct Gamer : Behaviour {
    int hits = 0;
    void OnEnable() override {
        // The callback is built anew here and in OnDisable. The two match because they name the
        // same object and method, so a change to one must be made to the other.
        EventDispatcherExtension::RegisterListener(EventID::OnAttack, {this, &Gamer::OnAttackHandle});
    }
    void OnDisable() override {
        EventDispatcherExtension::RemoveListener(EventID::OnAttack, {this, &Gamer::OnAttackHandle});
    }
    void OnAttackHandle(const std::any& param) {
        // Every OnAttack post must carry this exact pointer type. Any other payload makes the cast
        // throw, which ends the post for the listeners after this one.
        auto message = std::any_cast<std::shared_ptr<MessageAttack>>(param);
        if (message->victim.get() == gameObject) ++hits;
    }
};

TEST_F(EventBus, ListenersFilterOnThePayloadAndInactiveObjectsHearNothing) {
    Gamer* a = GameObject::Create("a")->AddComponent<Gamer>();
    Gamer* b = GameObject::Create("b")->AddComponent<Gamer>();
    auto blow = std::make_shared<MessageAttack>();
    blow->victim = a->gameObject;
    // No frame runs between AddComponent and this post, so the hit on a shows that OnEnable had
    // already registered it. Both objects get the message, but only the victim counts it.
    EventDispatcherExtension::PostEvent(EventID::OnAttack, blow);
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(b->hits, 0);

    // Deactivating the object triggers OnDisable, which takes a off the bus.
    a->gameObject->SetActive(false);
    EventDispatcherExtension::PostEvent(EventID::OnAttack, blow);
    EXPECT_EQ(a->hits, 1);
    // Only b is left. The count also separates a real removal from a listener that is merely
    // ignored.
    EXPECT_EQ(EventDispatcher::Instance()->CountListeners(DispatcherType::Normal, kId), 1);
}

TEST_F(EventBus, ADestroyedListenerThatNeverRemovedItselfIsSkipped) {
    // Has no OnDisable, so its registration stays in the list after the object is destroyed.
    struct Careless : Behaviour {
        int calls = 0;
        void On(const std::any&) { ++calls; }
    };
    Tracer alive{&trace, "alive"};
    Careless* c = GameObject::Create("c")->AddComponent<Careless>();
    Bus()->RegisterListener(kId, EventCallback(c, &Careless::On));
    Bus()->RegisterListener(kId, alive.Callback());
    Object::DestroyImmediate(c->gameObject);  // its memory lasts until the end of the frame
    Bus()->PostEvent(kId);
    // Reading calls through c is valid only because no frame has ended since the destruction. Do
    // not put a Frames call before this line.
    EXPECT_EQ(c->calls, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"alive"}));
}

TEST_F(EventBus, AButtonPostsItsEventWithNoPayloadAndCopiesKeepTheEvent) {
    BusWatcher watcher({EventID::OnGoLeft});
    GameObject* template_ = GameObject::Create("LeftButton");
    template_->AddComponent<UIButtonRaiseEvent>()->eventID = EventID::OnGoLeft;
    GameObject* copy = Instantiate(template_);
    auto* button = copy->GetComponent<UIButtonRaiseEvent>();
    ASSERT_NE(button, nullptr);
    // The click handler is called directly, so no pointer input or UI layout is needed.
    button->Ins_OnClicked();
    // The watcher listens for OnGoLeft only, so this single post also proves that the copy kept
    // the eventID set on the template.
    ASSERT_EQ(watcher.posts.size(), 1u);
    EXPECT_FALSE(watcher.posts[0].payload.has_value());
}

// ---- lifetime ----

TEST_F(EventBus, IsCreatedOnFirstUseOnceAsAnObjectNamedEventDispatcher) {
    // Must come before the first Instance call, which would create the very object looked for
    // here.
    EXPECT_EQ(GameObject::Find("EventDispatcher"), nullptr);
    EventDispatcher* bus = EventDispatcher::Instance();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->gameObject->name, "EventDispatcher");
    EXPECT_EQ(EventDispatcher::Instance(), bus);
    EXPECT_EQ(GameObject::FindObjectsOfType<EventDispatcher>().size(), 1u);
}

TEST_F(EventBus, ASecondBusComponentLosesOnlyItsComponent) {
    // Nothing may touch the bus before this scene loads. An earlier use would create an
    // "EventDispatcher" object, and "placed" would no longer be the first one.
    SceneManager::RegisterScene("Main", 1, [](Scene) {
        GameObject::Create("placed")->AddComponent<EventDispatcher>();
        GameObject::Create("extra")->AddComponent<EventDispatcher>();
    });
    SceneManager::LoadScene("Main");
    Frames(1);
    EventDispatcher* bus = EventDispatcher::Instance();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->gameObject->name, "placed");
    GameObject* extra = GameObject::Find("extra");
    ASSERT_NE(extra, nullptr);
    // The surplus component is removed, while the object that carried it remains and can still be
    // found.
    EXPECT_EQ(extra->GetComponent<EventDispatcher>(), nullptr);
}

TEST_F(EventBus, OutlivesTheSecondSceneItWasCreatedIn) {
    SceneManager::RegisterScene("Main", 1, [](Scene) { GameObject::Create("main"); });
    SceneManager::RegisterScene("Round", 2, [](Scene) { GameObject::Create("round"); });
    SceneManager::LoadScene("Main");
    auto op = SceneManager::LoadSceneAsync("Round", LoadSceneMode::Additive);
    // The load is asynchronous, so frames must pass before the operation reports that it is done.
    Frames(5);
    ASSERT_TRUE(op->isDone);
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("Round"));

    BusWatcher watcher({EventID::OnGameReady});  // first use, while the round's scene is active
    // Unloading takes away the scene that was active when the bus was created. Delivery to the
    // watcher below shows that the bus did not go with it.
    auto un = SceneManager::UnloadSceneAsync("Round");
    Frames(3);
    ASSERT_TRUE(un->isDone);

    LogCapture logs;
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, 3);
    EXPECT_EQ(watcher.Count(EventID::OnGameReady), 1);
    EXPECT_FALSE(logs.Contains("already destroyed"));
}

TEST_F(EventBus, OnceDestroyedItAnswersNoneWithAWarningAndIsNotRemade) {
    BusWatcher watcher({EventID::OnTimeout});
    Object::DestroyImmediate(EventDispatcher::Instance()->gameObject);

    LogCapture logs;
    EXPECT_EQ(EventDispatcher::Instance(), nullptr);
    EventDispatcherExtension::PostEvent(EventID::OnTimeout);
    EventDispatcherExtension::RegisterListener(EventID::OnTimeout, EventCallback([](const std::any&) {}));
    // Three uses, three warnings: the direct Instance call, the post and the registration each
    // find the bus gone and return without throwing.
    EXPECT_EQ(logs.Count("[Singleton] Singleton was already destroyed by quiting game. Returning null"), 3);
    EXPECT_EQ(GameObject::Find("EventDispatcher"), nullptr);
    EXPECT_EQ(watcher.posts.size(), 0u);
}

// ---- payloads ----

TEST_F(EventBus, MessagesStartEmptyAndJumpPadsAimTheirDirection) {
    MessageAttack attack;
    EXPECT_TRUE(attack.dmgEfx);
    EXPECT_FALSE(attack.source || attack.attacker || attack.victim || attack.forceDeath);
    EXPECT_EQ(attack.delayToDeath, 0.0f);

    struct Case {
        JumpDirector director;
        Vector3 forward;
    };
    // The side directions are unit vectors, since 0.6 * 0.6 + 0.8 * 0.8 = 1. The value 9 names no
    // direction: it is stored as given, and forward stays zero.
    for (Case c : {Case{JumpDirector::TopLeft, {-0.6f, 0, 0.8f}}, Case{JumpDirector::Top, {0, 0, 1}},
                   Case{JumpDirector::TopRight, {0.6f, 0, 0.8f}}, Case{(JumpDirector)9, {0, 0, 0}}}) {
        MessageJump jump(c.director);
        EXPECT_EQ(jump.jumpDirector, c.director);
        EXPECT_NEAR(jump.forward.x, c.forward.x, 1e-6f) << (int)c.director;
        EXPECT_NEAR(jump.forward.y, c.forward.y, 1e-6f) << (int)c.director;
        EXPECT_NEAR(jump.forward.z, c.forward.z, 1e-6f) << (int)c.director;
    }
}

}  // namespace
