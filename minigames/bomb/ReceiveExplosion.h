#pragma once
// ReceiveExplosion: marks a physics prop that a blast pushes (MagicManager::Explosion): an explosion force on its
// body, strongest at the blast's centre and none beyond its radius.
#include "engine/core/Behaviour.h"
#include "engine/physics/Rigidbody.h"

namespace PlovisMiniGame {

class ReceiveExplosion : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> _rigidbody;  // editor-set; the prop's own body when unset

    // `force` newtons over one physics step, from `position`, fading to nothing at `radius` metres.
    void TakeExplosion(engine::Vector3 position, float force, float radius);

protected:
    void Awake() override;
};

}  // namespace PlovisMiniGame
