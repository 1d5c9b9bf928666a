#pragma once
// Tweens for UI properties, on top of Tweens::To. Rectangle tweens take the object's Transform as their
// target, like the transform shortcuts, so Tweens::Kill(rect->transform) stops moves, scales and turns alike;
// graphic, group and image tweens take the component.
//
//   DOAnchorPos(rect, {0, -1060}, 0.25f).SetEase(Ease::InCubic).SetUpdate(true);
//   DOFade(group, 0, 0.175f);   DOFade(image, 1, 0.3f);   DOFillAmount(bar, 0.5f, 1);
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

inline Tween DOAnchorPos(RectTransform* rt, Vector2 to, float duration) {
    return Tweens::To([rt] { return rt->anchoredPosition(); }, [rt](Vector2 v) { rt->SetAnchoredPosition(v); }, to,
                      duration)
        .SetTarget(rt->transform);
}
inline Tween DOAnchorPosX(RectTransform* rt, float to, float duration) {
    return Tweens::To([rt] { return rt->anchoredPosition().x; }, [rt](float v) { rt->SetAnchoredX(v); }, to, duration)
        .SetTarget(rt->transform);
}
inline Tween DOAnchorPosY(RectTransform* rt, float to, float duration) {
    return Tweens::To([rt] { return rt->anchoredPosition().y; }, [rt](float v) { rt->SetAnchoredY(v); }, to, duration)
        .SetTarget(rt->transform);
}
inline Tween DOSizeDelta(RectTransform* rt, Vector2 to, float duration) {
    return Tweens::To([rt] { return rt->sizeDelta(); }, [rt](Vector2 v) { rt->SetSizeDelta(v); }, to, duration)
        .SetTarget(rt->transform);
}
inline Tween DOFade(CanvasGroup* g, float to, float duration) {
    return Tweens::To([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration).SetTarget(g);
}
inline Tween DOFade(Graphic* g, float to, float duration) {
    return Tweens::To([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration).SetTarget(g);
}
inline Tween DOColor(Graphic* g, Color to, float duration) {
    return Tweens::To([g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, to, duration).SetTarget(g);
}
inline Tween DOFillAmount(Image* img, float to, float duration) {
    return Tweens::To([img] { return img->fillAmount(); }, [img](float v) { img->SetFillAmount(v); }, to, duration)
        .SetTarget(img);
}

}  // namespace engine
