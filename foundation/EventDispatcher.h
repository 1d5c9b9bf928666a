#pragma once
// The event bus: one per run, created on first use and kept across scene changes.
//
// A post calls, at once and on the caller's thread, every callback registered for the id: the Early table, then
// Normal, then Late, each in registration order. The bus does not record the sender; listeners filter on the
// payload. Each table's list is taken as it stands when that table's turn comes (a change to it during its calls
// counts from the next post; a change to a later table counts in this post). Exceptions from callbacks are not
// caught: they end the post and reach the poster. Main thread only.
//
//   EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &Gamer::OnDeathHandle});
//   EventDispatcherExtension::PostEvent(EventID::OnDeath, message);     // payload: std::any
//   EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &Gamer::OnDeathHandle});
//
// Payloads: message classes travel as std::shared_ptr<Message...> (Messages.h), boxed values as themselves
// (int, bool, float, EventID), scene objects as engine::GameObject*, components as engine::Component*.
// Listeners read them with std::any_cast; a wrong type raises std::bad_any_cast.
#include <any>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Delegate.h"
#include "foundation/EventID.h"
#include "foundation/LazySingleton.h"

// A bus callback. Built from (object, member function) it compares equal to any other built from the same pair,
// so a listener removes a registration with a freshly made one.
using EventCallback = engine::Delegate<void(const std::any&)>;

class EventDispatcher : public LazySingleton<EventDispatcher> {
public:
    // An ordered multicast list; shared with any post that is running through it.
    using CallbackList = std::shared_ptr<const std::vector<EventCallback>>;
    using ListenerTable = std::unordered_map<int, CallbackList>;

    // Appends the callback to one table (duplicates allowed). An unknown table registers nothing; an empty
    // callback adds the id's entry but no callback.
    void RegisterListener(int eventID, EventCallback callback, DispatcherType eventType = DispatcherType::Normal);
    void RegisterListener(EventID eventID, EventCallback callback, DispatcherType eventType = DispatcherType::Normal) {
        RegisterListener((int)eventID, std::move(callback), eventType);
    }
    // Delivers param to the Early, Normal and Late tables in turn. An id whose list is empty loses its entry.
    void PostEvent(int eventID, const std::any& param = {});
    void PostEvent(EventID eventID, const std::any& param = {}) { PostEvent((int)eventID, param); }
    // Removes the last occurrence of the callback from each table; empty entries stay until the next post.
    void RemoveListener(int eventID, const EventCallback& callback);
    void RemoveListener(EventID eventID, const EventCallback& callback) { RemoveListener((int)eventID, callback); }
    // Empties all three tables.
    void ClearAllListener();

    // The per-table steps behind the operations above.
    static void RegisterListener(ListenerTable& table, int eventID, EventCallback callback);
    static void PostEvent(ListenerTable& table, int eventID, const std::any& param);
    static void RemoveListener(ListenerTable& table, int eventID, const EventCallback& callback);

    // Inspection: whether a table has an entry for the id, and how many callbacks it holds (0 without one).
    bool HasEntry(DispatcherType table, int eventID) const;
    int CountListeners(DispatcherType table, int eventID) const;

protected:
    // Keeps the bus's object across scene changes, so it dies only at application end.
    void Awake() override;

private:
    ListenerTable* TableOf(DispatcherType type);
    const ListenerTable* TableOf(DispatcherType type) const;

    ListenerTable _earlyListeners;
    ListenerTable _lateListeners;
    ListenerTable _normalListeners;
};

// What scene components call. Every call goes to EventDispatcher::Instance(), which creates the bus on first
// use; once the bus is destroyed at application end, registrations and posts do nothing.
struct EventDispatcherExtension {
    static void RegisterListener(int eventID, EventCallback callback,
                                 DispatcherType eventType = DispatcherType::Normal);
    static void RegisterListener(EventID eventID, EventCallback callback,
                                 DispatcherType eventType = DispatcherType::Normal) {
        RegisterListener((int)eventID, std::move(callback), eventType);
    }
    static void PostEvent(int eventID, const std::any& param = {});
    static void PostEvent(EventID eventID, const std::any& param = {}) { PostEvent((int)eventID, param); }
    // Removes from the live bus only: never creates one and never warns (listeners remove themselves while
    // scenes are torn down).
    static void RemoveListener(int eventID, const EventCallback& callback);
    static void RemoveListener(EventID eventID, const EventCallback& callback) {
        RemoveListener((int)eventID, callback);
    }
};

// Scene component on a button: the scene binds the button's click to Ins_OnClicked, which posts eventID.
class UIButtonRaiseEvent : public engine::Behaviour {
public:
    EventID eventID = EventID::None;  // set by the scene
    void Ins_OnClicked();             // posts eventID with no payload
    engine::Component* EngineClone() const override {
        auto* copy = new UIButtonRaiseEvent();
        copy->eventID = eventID;
        return copy;
    }
};

// A marker component; it has no fields and no behaviour.
class RaiseEventHelper : public engine::Behaviour {
public:
    engine::Component* EngineClone() const override { return new RaiseEventHelper(); }
};
