/*
 * Turns trigger contacts into attack-range events, both directions passing through one shared
 * filter.
 */
#include "gameplay/weapons/AttackTrigger.h"

#include <memory>

#include "engine/physics/Collider.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"

using namespace engine;

void AttackTrigger::OnTriggerEnter(Collider* other) { Report(other, true); }
void AttackTrigger::OnTriggerExit(Collider* other) { Report(other, false); }

void AttackTrigger::Report(Collider* other, bool entered) {
    // The owner may itself carry the target tag, so it is ruled out by object identity as well as
    // by tag.
    if (!other->CompareTag(tagTarget) || other->gameObject == character.get()) return;
    auto msg = std::make_shared<MessageAttackRange>();
    msg->source = character;
    msg->victim = other->gameObject;
    EventDispatcherExtension::PostEvent(entered ? EventID::OnAttackInRange : EventID::OnAttackOutRange, msg);
}
