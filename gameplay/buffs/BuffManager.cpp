/*
 * Routes buff requests to their BuffItems and drives the items' clocks. OnEnable registers one
 * handler under each item's id, Start builds the lookup that DoActive and IsActive search, and
 * LateUpdate advances the items. The lookup and shieldBuff point into the buffes vector, so it
 * must not grow, shrink or be reordered after Start.
 */
#include "gameplay/buffs/BuffManager.h"

#include <stdexcept>
#include <string>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "foundation/EventDispatcher.h"

using namespace engine;

// Returns null for an id that is not a buff, so callers bring their own fallback: DoActive prints
// the number, Start a question mark.
const char* BuffManager::BuffName(EventID id) {
    switch (id) {
        case EventID::OnUISpeedBuff:
            return "OnUISpeedBuff";
        case EventID::OnUIInviBuff:
            return "OnUIInviBuff";
        case EventID::OnUIShieldBuff:
            return "OnUIShieldBuff";
        case EventID::OnUITimeBuff:
            return "OnUITimeBuff";
        case EventID::OnUIHelpBuff:
            return "OnUIHelpBuff";
        case EventID::OnUIChangeBuff:
            return "OnUIChangeBuff";
        case EventID::OnUITugReduceBuff:
            return "OnUITugReduceBuff";
        case EventID::OnUITugIncreaseBuff:
            return "OnUITugIncreaseBuff";
        case EventID::OnUITugX2ForceBuff:
            return "OnUITugX2ForceBuff";
        case EventID::OnUIKillGunBuff:
            return "OnUIKillGunBuff";
        case EventID::OnUIKillThrowBuff:
            return "OnUIKillThrowBuff";
        default:
            return nullptr;
    }
}

void BuffManager::Awake() { instance = this; }

void BuffManager::OnDestroy() {
    // Clears the reference only if it still names this manager, so one that has since taken over
    // stays registered.
    if (instance.get() == this) instance.reset();
}

void BuffManager::OnEnable() {
    for (BuffItem& item : buffes)
        EventDispatcherExtension::RegisterListener(item.eventOn, {this, &BuffManager::OnUIBuffClickHandle});
    GameStateManager::OnStateChanged += {this, &BuffManager::GameStateManager_OnStateChanged};
}

void BuffManager::OnDisable() {
    // Removal goes by the items' current ids, so eventOn must not change while the manager is
    // enabled.
    for (BuffItem& item : buffes)
        EventDispatcherExtension::RemoveListener(item.eventOn, {this, &BuffManager::OnUIBuffClickHandle});
    GameStateManager::OnStateChanged -= {this, &BuffManager::GameStateManager_OnStateChanged};
}

void BuffManager::Start() {
    for (BuffItem& item : buffes) {
        // emplace refuses a second item with the same id, and the refusal becomes an exception.
        // Two OnUIShieldBuff items, for example, stop Start at the second.
        if (!DicBuffesByEventID.emplace(item.eventOn, &item).second)
            throw std::invalid_argument(std::string("An item with the same key has already been added. Key: ") +
                                        (BuffName(item.eventOn) ? BuffName(item.eventOn) : "?"));
        if (item.eventOn == EventID::OnUIShieldBuff) shieldBuff = &item;
    }
}

// The payload must hold exactly an EventID, or any_cast throws.
void BuffManager::OnUIBuffClickHandle(const std::any& obj) { DoActive(std::any_cast<EventID>(obj)); }

void BuffManager::DoActive(EventID eventID) {
    auto it = DicBuffesByEventID.find(eventID);
    // The lookup is empty until Start has run, so a request before that throws as well.
    if (it == DicBuffesByEventID.end()) {
        const char* name = BuffName(eventID);
        throw std::runtime_error(std::string("Cannot found buff '") + (name ? name : std::to_string((int)eventID)) +
                                 "'");
    }
    it->second->Active();
}

bool BuffManager::IsActive(EventID eventID) const {
    // Uses find so that asking about an unknown id reads false and adds no entry.
    auto it = DicBuffesByEventID.find(eventID);
    return it != DicBuffesByEventID.end() && it->second->active;
}

void BuffManager::GameStateManager_OnStateChanged(GameState current, GameState, const std::any&) {
    if (current != GameState::Idle && current != GameState::WaitGameOver && current != GameState::WaitComplete) return;
    // Idle items are ended too, so listeners must accept an end message for a buff that never
    // started.
    for (BuffItem& item : buffes) item.Deactive();
}

void BuffManager::LateUpdate() {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    for (BuffItem& item : buffes) item.DoUpdate(Time::deltaTime);
}
