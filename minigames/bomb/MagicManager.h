#pragma once
// MagicManager: the bomb arena's bomb dropper and blast (one per scene). DropBombs makes a bomb from the template
// over a point; Explosion resolves a blast: every gamer (tagged "Player" or "Enemy") with a collider within the
// radius on the blast's layers takes it, and every other collider there with a ReceiveExplosion is pushed by the
// blast's force. A blast kills only while the round is undecided and in Play: no bomb decides the round during the
// countdown, and a bomb still falling after the end cannot overturn it.
#include "engine/core/GameObject.h"
#include "foundation/Singleton.h"
#include "minigames/bomb/BombObject.h"

namespace PlovisMiniGame {

class MagicManager : public Singleton<MagicManager> {
public:
    // ---- editor-set ----
    int explosionMask = 0;                             // the layers a blast reaches
    engine::Ref<engine::GameObject> bombObjectPrefab;  // the bomb template (inactive), carries a BombObject

    // A new bomb over (point.x, height, point.z), falling; `onDestroy` is called with it at its blast. A bomb with
    // no ground below it is already gone (hasGround false). Null without a manager or a template.
    static BombObject* DropBombs(engine::Vector3 point, float height, BombObject::ExplosionCallback onDestroy);
    static void Explosion(engine::GameObject* go, float force, float radius);
    static void Explosion(engine::GameObject* go, float force, float radius, int layerMask);
    // Blasts kill now: the round is in Play and undecided.
    static bool BlastsCount();

    static constexpr int MaxBlastColliders = 256;
};

}  // namespace PlovisMiniGame
