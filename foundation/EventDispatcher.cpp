/*
 * Keeps three tables from event id to an immutable, shared list of callbacks, and delivers a post
 * by walking the id's list in each table. Registering or removing builds a new list and swaps it
 * into the table, while a post holds on to the old one, so callbacks may change the bus while it
 * is calling them. The static helpers do this work on one table; the members choose the tables and
 * their order.
 */
#include "foundation/EventDispatcher.h"

using namespace engine;

void EventDispatcher::Awake() {
    LazySingleton::Awake();
    // The base Awake has to run first, because only the object that Peek then returns is kept
    // across scenes.
    if (Peek() == this) Object::DontDestroyOnLoad(gameObject);
}

// Gives null for a value outside the three enumerators, which callers must test for.
EventDispatcher::ListenerTable* EventDispatcher::TableOf(DispatcherType type) {
    switch (type) {
        case DispatcherType::Early:
            return &_earlyListeners;
        case DispatcherType::Normal:
            return &_normalListeners;
        case DispatcherType::Late:
            return &_lateListeners;
    }
    return nullptr;
}

const EventDispatcher::ListenerTable* EventDispatcher::TableOf(DispatcherType type) const {
    // Casting const away is harmless here, since the other overload only picks an address and
    // writes nothing.
    return const_cast<EventDispatcher*>(this)->TableOf(type);
}

void EventDispatcher::RegisterListener(int eventID, EventCallback callback, DispatcherType eventType) {
    if (ListenerTable* table = TableOf(eventType)) RegisterListener(*table, eventID, std::move(callback));
}

void EventDispatcher::PostEvent(int eventID, const std::any& param) {
    PostEvent(_earlyListeners, eventID, param);
    PostEvent(_normalListeners, eventID, param);
    PostEvent(_lateListeners, eventID, param);
}

void EventDispatcher::RemoveListener(int eventID, const EventCallback& callback) {
    RemoveListener(_earlyListeners, eventID, callback);
    RemoveListener(_normalListeners, eventID, callback);
    RemoveListener(_lateListeners, eventID, callback);
}

void EventDispatcher::ClearAllListener() {
    _earlyListeners.clear();
    _normalListeners.clear();
    _lateListeners.clear();
}

// Lists are copied on change, never in a post: a running post keeps the list it started with.
void EventDispatcher::RegisterListener(ListenerTable& table, int eventID, EventCallback callback) {
    CallbackList& list = table[eventID];
    if (!list) list = std::make_shared<const std::vector<EventCallback>>();
    if (!callback) return;
    // The list is copied before the callback is added, because a running post may be iterating the
    // current one.
    auto grown = std::make_shared<std::vector<EventCallback>>(*list);
    grown->push_back(std::move(callback));
    list = std::move(grown);
}

void EventDispatcher::PostEvent(ListenerTable& table, int eventID, const std::any& param) {
    auto it = table.find(eventID);
    if (it == table.end()) return;
    // The entry is dropped before any callback runs, and the iterator is not used again
    // afterwards.
    if (it->second->empty()) {
        table.erase(it);
        return;
    }
    // Copies the pointer, not the list. A callback may erase this entry or make the table rehash,
    // and the snapshot keeps the list alive until the loop ends.
    const CallbackList snapshot = it->second;
    for (const EventCallback& callback : *snapshot)
        // A listener destroyed without removing itself is skipped rather than called through a dead pointer.
        if (callback.TargetAlive()) callback(param);
}

void EventDispatcher::RemoveListener(ListenerTable& table, int eventID, const EventCallback& callback) {
    auto it = table.find(eventID);
    if (it == table.end()) return;
    const std::vector<EventCallback>& old = *it->second;
    // Walks backwards to find the latest registration: removing A from A, B, A leaves A, B. The
    // test comes before the decrement, so an empty list is never indexed.
    for (size_t i = old.size(); i-- > 0;) {
        if (!(old[i] == callback)) continue;
        auto shrunk = std::make_shared<std::vector<EventCallback>>(old);
        shrunk->erase(shrunk->begin() + (std::ptrdiff_t)i);
        // Must come after the copy, as this assignment may free the list that old refers to.
        it->second = std::move(shrunk);
        return;
    }
}

bool EventDispatcher::HasEntry(DispatcherType type, int eventID) const {
    const ListenerTable* table = TableOf(type);
    // An entry with an empty list still counts here, although CountListeners gives 0 for it.
    return table && table->count(eventID) > 0;
}

int EventDispatcher::CountListeners(DispatcherType type, int eventID) const {
    const ListenerTable* table = TableOf(type);
    if (!table) return 0;
    auto it = table->find(eventID);
    return it == table->end() ? 0 : (int)it->second->size();
}

// ---- EventDispatcherExtension ----

void EventDispatcherExtension::RegisterListener(int eventID, EventCallback callback, DispatcherType eventType) {
    if (EventDispatcher* bus = EventDispatcher::Instance())
        bus->RegisterListener(eventID, std::move(callback), eventType);
}

void EventDispatcherExtension::PostEvent(int eventID, const std::any& param) {
    if (EventDispatcher* bus = EventDispatcher::Instance()) bus->PostEvent(eventID, param);
}

void EventDispatcherExtension::RemoveListener(int eventID, const EventCallback& callback) {
    if (EventDispatcher* bus = EventDispatcher::Peek()) bus->RemoveListener(eventID, callback);
}

void UIButtonRaiseEvent::Ins_OnClicked() { EventDispatcherExtension::PostEvent(eventID); }
