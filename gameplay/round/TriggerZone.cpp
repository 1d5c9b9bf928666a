/*
 * Turns physics contacts into notifications. Trigger entries go out on the event bus, while solid
 * collisions and the box test made every physics step go to the component's own listener list.
 */
#include "gameplay/round/TriggerZone.h"

#include <memory>

#include "core/GameStateManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"

using namespace engine;

namespace {
// The object a contact stands for: the body's when the collider belongs to one.
GameObject* EnteringObject(Collider* other) {
    // A body with several child colliders is thus reported as one object, whichever collider
    // touched.
    if (Rigidbody* body = other->attachedRigidbody()) return body->gameObject;
    return other->gameObject;
}
}  // namespace

void TriggerZone::OnTriggerEnter(Collider* other) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    // A new message for each entry, so a listener that keeps one does not see its victim change at
    // the next entry.
    auto msg = std::make_shared<MessageAttack>();
    msg->victim = EnteringObject(other);
    msg->source = gameObject;
    msg->delayToDeath = 0.25f;
    msg->forceDeath = false;
    EventDispatcherExtension::PostEvent(eventID, msg);
}

void SafeZone::OnTriggerEnter(Collider* other) {
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, EnteringObject(other));
}

void CollisionFeedback::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    if (!collision.gameObject->CompareTag(contactTag) && !collision.gameObject->CompareTag(contactTag1)) return;
    if (collision.contactCount() > 0) OnCollision.Invoke(collision.GetContact(0).point);
}

void OverlapBoxFeetback::FixedUpdate() {
    // The query takes half extents, hence the 0.5. Only the first n slots belong to this step;
    // later ones may still hold colliders from an earlier one.
    const int n = Physics::OverlapBoxNonAlloc(transform->position(), boxSize * 0.5f, colliders.data(),
                                              (int)colliders.size(), transform->rotation(), layer);
    for (int i = 0; i < n; ++i)
        if (colliders[i]) OnStay.Invoke(colliders[i]->gameObject);
}
