/*
 * Runs one floating text from placement to recycling: it rises by height over animTime, waits
 * autoHide and goes back to its pool.
 */
#include "gameplay/effects/ItemFx.h"

#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "foundation/ObjectPool.h"
#include "gameplay/audio/SoundManager.h"

using namespace engine;

void ItemFx::DoInit(const std::string& value, Vector3 pos, Color color) {
    if (IsDestroyed()) return;
    SoundManager::Play("sfx_click");
    if (among) {
        among->text = value;
        among->color = color;
    }
    transform->SetPosition(pos);
    if (Camera* cam = Camera::main()) transform->LookAt(cam->transform->position());
    // Read after the text is placed, because the rise is relative: from y 1 with height 2 it ends
    // at 3.
    const float y = transform->localPosition().y;
    GameObject* self = gameObject;
    const float hide = autoHide;
    DOLocalMoveY(transform, y + height, animTime).OnComplete([self, hide, ref = Ref<GameObject>(self)] {
        Tweens::DelayedCall(
            hide,
            [ref] {
                // The object may have been destroyed during the wait, so the Ref is tested before
                // recycling.
                if (ref) ObjectPool::Recycle(ref.get());
            },
            true);
    });
}
