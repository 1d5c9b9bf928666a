#include "gameplay/effects/TextMeshEffectManager.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "foundation/ObjectPool.h"

using namespace engine;

void TextMeshEffectManager::Start() {
    if (!textMesh) return;
    ObjectPool::CreatePool(textMesh.get(), initialPoolSize);
    textMesh->gameObject->SetActive(false);
}

void TextMeshEffectManager::DoAnimation(const std::string& text, Color color, Vector3 startPos) {
    DoAnimation(text, color, startPos, moveYOffset, timeAnimation);
}

void TextMeshEffectManager::DoAnimation(const std::string& text, Color color, Vector3 startPos, float yOffset,
                                        float seconds) {
    if (!textMesh) return;
    TextMesh* t = ObjectPool::Spawn(textMesh.get(), transform, startPos);
    if (!t) return;
    t->color = color;
    Ref<TextMesh> ref = t;
    Tweens::ToText(
        [ref](const std::string& s) {
            if (ref) ref->text = s;
        },
        "", text, seconds)
        .SetTarget(t);
    DOMoveY(t->transform, startPos.y + yOffset, seconds).OnComplete([ref] {
        if (ref) ObjectPool::Recycle(ref->gameObject);
    });
}
