/*
 * Shows short-lived texts from a pool that Start fills from the template. DoAnimation clears a
 * spawned text's old tweens, sets it up and starts rise, scale and fade side by side; the end of
 * the fade recycles the text.
 */
#include "foundation/UITextEffectManager.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "foundation/ObjectPool.h"
#include "foundation/TextExtend.h"

using namespace engine;

void UITextEffectManager::Start() {
    if (!text) return;
    ObjectPool::CreatePool(text, initialPoolSize);
    text->gameObject->SetActive(false);
}

Text* UITextEffectManager::DoAnimation(const std::string& content, Color color, Vector3 startPos, float offsetY,
                                       float time, int fontSize) {
    Text* t = ObjectPool::Spawn(text, transform);
    if (!t) return nullptr;
    // A text back from the pool may still be finishing its last rise.
    Tweens::Kill(t);
    Tweens::Kill(t->transform);
    Tweens::Kill(t->rectTransform());
    t->SetFontSize(fontSize != 0 ? (float)fontSize : (float)defaultFontSize);
    t->SetText(content);
    t->SetColor(color);
    GetRect(t)->SetCanvasPosition({startPos.x, startPos.y});
    GraphicExtend::DOOffsetY(t, offsetY, time, 0.2f);
    GraphicExtend::DOScale(t, time * 0.125f, 0, 1, 0.1f);
    Ref<Text> shown(t);
    // The three parts add up to time: for 2 seconds, 0.25, 1.5 and 0.25. The Ref is checked
    // because the text may be gone by then.
    GraphicExtend::DOFadeInOut(t, time * 0.125f, time * 0.75f, time * 0.125f, 0, 1, 0, true, [shown] {
        if (shown) ObjectPool::Recycle(shown.get());
    });
    return t;
}
