/*
 * Turns a blast into a push on a physics body; with no body assigned or found, nothing happens.
 */
#include "minigames/bomb/ReceiveExplosion.h"

using namespace engine;

namespace PlovisMiniGame {

void ReceiveExplosion::Awake() {
    if (!_rigidbody) _rigidbody = GetComponent<Rigidbody>();
}

void ReceiveExplosion::TakeExplosion(Vector3 position, float force, float radius) {
    if (_rigidbody) _rigidbody->AddExplosionForce(force, position, radius);
}

}  // namespace PlovisMiniGame
