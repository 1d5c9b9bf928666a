/*
 * Drops the tile on a gamer's entry; unset parts are skipped.
 */
#include "minigames/glass/HexaControler.h"

using namespace engine;

void HexaControler::OnGamerEnter() {
    if (failCollider) failCollider->gameObject->SetActive(false);
    if (failRigidbody) failRigidbody->useGravity = true;
}
