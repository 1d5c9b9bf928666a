/*
 * Creates bombs from the scene's template and resolves their blasts. A blast collects the
 * colliders in a sphere, decides once whether it may kill, then sends gamers to their
 * TakeExplosion and other objects to the push. Whether a gamer survives, through a shield for
 * example, is decided by the gamer and not here.
 */
#include "minigames/bomb/MagicManager.h"

#include "core/GameStateManager.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/RoundOutcome.h"
#include "minigames/bomb/GamerBomb.h"
#include "minigames/bomb/PlayerBomb.h"
#include "minigames/bomb/ReceiveExplosion.h"

using namespace engine;

namespace PlovisMiniGame {

BombObject* MagicManager::DropBombs(Vector3 point, float height, BombObject::ExplosionCallback onDestroy) {
    MagicManager* self = Instance();
    if (!self || !self->bombObjectPrefab) return nullptr;
    GameObject* go = Instantiate(self->bombObjectPrefab.get(), self->transform);
    // The template is inactive, so the copy has to be switched on before it can fall.
    go->SetActive(true);
    BombObject* bomb = go->GetComponent<BombObject>();
    if (!bomb) return nullptr;
    bomb->Init(point, height);
    // Setting the callback after Init is early enough: Init starts the fall, and the blast comes
    // later.
    bomb->onExplosion = std::move(onDestroy);
    return bomb;
}

void MagicManager::Explosion(GameObject* go, float force, float radius) {
    MagicManager* self = Instance();
    // Without a manager the mask is 0, which matches no layer, so the blast reaches nothing.
    Explosion(go, force, radius, self ? self->explosionMask : 0);
}

bool MagicManager::BlastsCount() {
    return GameStateManager::CurrentState() == GameState::Play && !RoundOutcome::Decided();
}

void MagicManager::Explosion(GameObject* go, float force, float radius, int layerMask) {
    if (!go) return;
    const Vector3 at = go->transform->position();
    // One buffer shared by all blasts: nothing called from the loop below may start another blast
    // at once, or it would overwrite the hits still being walked. Colliders beyond
    // MaxBlastColliders are left out.
    static Collider* hits[MaxBlastColliders];
    const int n =
        Physics::OverlapSphereNonAlloc(at, radius, hits, MaxBlastColliders, layerMask, QueryTriggerInteraction::Ignore);
    // Read once before the loop, so a death that decides the round halfway through does not spare
    // the gamers later in the list.
    const bool kills = BlastsCount();
    for (int i = 0; i < n; ++i) {
        Collider* col = hits[i];
        GameObject* owner = col->gameObject;
        if (col->CompareTag(GameTags::Player) || col->CompareTag(GameTags::Enemy)) {
            // Outside the killing window gamers are skipped entirely, while props are still
            // pushed.
            if (!kills) continue;
            if (GamerBomb* bot = owner->GetComponent<GamerBomb>()) bot->TakeExplosion(go);
            if (PlayerBomb* user = owner->GetComponent<PlayerBomb>()) user->TakeExplosion(go);
        } else if (ReceiveExplosion* prop = owner->GetComponent<ReceiveExplosion>()) {
            prop->TakeExplosion(at, force, radius);
        }
    }
}

}  // namespace PlovisMiniGame
