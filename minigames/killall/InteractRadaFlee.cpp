/*
 * Turns the sphere's contacts with the user into flee events for one bot. Switching on goes
 * through SetOn, which asks whether the bot is dead, so the Play and buff handlers need not check
 * it themselves. The listeners added in OnEnable are the ones OnDisable removes, and the two lists
 * must stay matched.
 */
#include "minigames/killall/InteractRadaFlee.h"

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/round/GameLayers.h"

using namespace engine;

void InteractRadaFlee::OnEnable() {
    if (col) col->radius = Random::Range(minRadius, maxRadius);
    SetOn(false);
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &InteractRadaFlee::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive,
                                               {this, &InteractRadaFlee::OnBuffDeActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &InteractRadaFlee::OnDeathHandle});
    GameStateManager::OnStateChanged += {this, &InteractRadaFlee::OnGameStateChanged};
}

void InteractRadaFlee::OnDisable() {
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &InteractRadaFlee::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &InteractRadaFlee::OnBuffDeActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &InteractRadaFlee::OnDeathHandle});
    GameStateManager::OnStateChanged -= {this, &InteractRadaFlee::OnGameStateChanged};
}

bool InteractRadaFlee::ControllerDead() const {
    // A radar without a controller, or whose controller has no BaseGamer, counts as living and can
    // be switched on.
    const BaseGamer* gamer = controller ? controller->GetComponent<BaseGamer>() : nullptr;
    return gamer && gamer->isDead;
}

void InteractRadaFlee::SetOn(bool on) {
    if (col) col->SetEnabled(on && !ControllerDead());
}

void InteractRadaFlee::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::Play) SetOn(true);
}

void InteractRadaFlee::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    // Deaths of all gamers arrive here; the victim has to be this radar's own bot.
    if (msg && controller && msg->victim.get() == controller.get() && col) col->SetEnabled(false);
}

void InteractRadaFlee::OnBuffActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    // Other buffs use the same event, so the message's own `eventID` tells whether it is the
    // invisibility one.
    if (msg && msg->eventID == EventID::OnUIInviBuff) SetOn(false);
}

void InteractRadaFlee::OnBuffDeActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (msg && msg->eventID == EventID::OnUIInviBuff) SetOn(true);
}

void InteractRadaFlee::OnTriggerStay(Collider* other) { Post(EventID::OnFleeIn, other); }
void InteractRadaFlee::OnTriggerExit(Collider* other) { Post(EventID::OnFleeOut, other); }

void InteractRadaFlee::Post(EventID id, Collider* other) {
    if (!other->CompareTag(GameTags::Player)) return;
    // One message object serves all posts. A listener that keeps the pointer sees it change with
    // the next post, so it should take out what it needs at once.
    if (!msg_) msg_ = std::make_shared<MessageFlee>();
    msg_->target = other->gameObject;
    msg_->self = controller;
    EventDispatcherExtension::PostEvent(id, msg_);
}
