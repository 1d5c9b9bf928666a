/*
 * Pins down how events call, compare and drop their handlers. A raise works on the handlers
 * present when it began, so changes made by a handler count from the next raise. Handlers are
 * equal when both object and method match, and those bound to a destroyed engine object are passed
 * over.
 */
#include <gtest/gtest.h>

#include "engine/core/Delegate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Listener {
    std::vector<int>* out;
    int id;
    // The result names both listener and value: 107 is listener 1 called with 7.
    void On(int v) { out->push_back(id * 100 + v); }
    void Other(int v) { out->push_back(-v); }
};

TEST(Event, SnapshotAtRaiseRemovalOfLastOccurrenceAndMemberIdentity) {
    std::vector<int> got;
    Listener a{&got, 1}, b{&got, 2};
    Event<int> ev;
    Event<int>::Handler late;
    ev += {&a, &Listener::On};
    // Removes b during the raise: b still runs in this raise. Adds `late`: it does not.
    ev += Event<int>::Handler([&](int) {
        // A newly built handler removes the stored one, because object and method are compared.
        ev -= Event<int>::Handler(&b, &Listener::On);
        ev += late;
    });
    ev += {&b, &Listener::On};
    // The handler above captured this variable by reference, so it must be filled before the raise
    // that adds it.
    late = Event<int>::Handler([&](int v) { got.push_back(999); });
    ev.Invoke(7);
    EXPECT_EQ(got, (std::vector<int>{107, 207}));
    got.clear();
    ev -= Event<int>::Handler(&a, &Listener::Other);  // another method of the same object: not removed
    ev.Invoke(1);
    // b is gone and the handler added in the first raise now runs. This raise adds it once more,
    // too late to be called, so 999 appears once.
    EXPECT_EQ(got, (std::vector<int>{101, 999}));
}

TEST(Event, DuplicatesAllowedAndLastOccurrenceRemoved) {
    std::vector<int> got;
    Listener a{&got, 1};
    Event<int> ev;
    Event<int>::Handler h(&a, &Listener::On);
    ev += h;
    ev += h;
    EXPECT_EQ(ev.Count(), 2u);
    ev -= h;
    ev.Invoke(5);
    EXPECT_EQ(got, std::vector<int>{105});
}

struct Receiver : Behaviour {
    int hits = 0;
    void Hit() { ++hits; }
};

class EventTargets : public testing_support::EngineTest {};

TEST_F(EventTargets, DestroyedTargetsAreSkipped) {
    auto* r = GameObject::Create("r")->AddComponent<Receiver>();
    Event<> ev;
    ev += {r, &Receiver::Hit};
    ev.Invoke();
    EXPECT_EQ(r->hits, 1);
    // The object is only marked here; its memory goes at the end of the frame, so both states are
    // raised against.
    Object::Destroy(r->gameObject);
    ev.Invoke();  // must not touch the destroyed receiver
    EXPECT_EQ(r->hits, 1);
    Frames(1);
    ev.Invoke();  // memory released: still skipped
}

TEST(EventList, RuntimeListenersRemovedSceneListenersKept) {
    int scene = 0, runtime = 0;
    EventList<> list;
    list.AddPersistentListener([&] { ++scene; });
    list.AddListener([&] { ++runtime; });
    list.RemoveAllListeners();
    list.Invoke();
    EXPECT_EQ(scene, 1);
    EXPECT_EQ(runtime, 0);
}

}  // namespace
