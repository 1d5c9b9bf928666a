#include "foundation/TextExtend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"
#include "foundation/UIAnimation.h"

using namespace engine;

namespace {
std::string Grouped(int value) {
    std::string digits = std::to_string(value < 0 ? -(long long)value : (long long)value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}
}  // namespace

std::string TextExtend::Format(const std::string& format, int value) {
    std::string out;
    for (size_t i = 0; i < format.size();) {
        if (format.compare(i, 2, "{0") == 0) {
            size_t close = format.find('}', i);
            if (close != std::string::npos) {
                std::string spec = format.substr(i + 2, close - i - 2);
                if (spec.empty())
                    out += std::to_string(value);
                else if (spec == ":N0" || spec == ":n0" || spec == ":#,0" || spec == ":#,##0")
                    out += Grouped(value);
                else
                    out += std::to_string(value);
                i = close + 1;
                continue;
            }
        }
        out += format[i++];
    }
    return out;
}

void TextExtend::DOText(Text* uiText, int startValue, int endValue, float timeAnimation, float delayTime,
                        const std::string& format, std::function<void(int)> onChanged, Callback onDone) {
    if (!uiText) return;
    TweenId id(uiText->GetInstanceID());
    Tweens::KillById(id, false);
    float duration = timeAnimation == -1 ? std::clamp(endValue * 0.01f, 0.25f, 1.5f) : timeAnimation;
    Ref<Text> t(uiText);
    auto last = std::make_shared<int>(endValue);
    Tweens::Number((float)startValue, (float)endValue, duration,
                   [t, last, format, onChanged](float value) {
                       int v = (int)std::floor(value);
                       if (v == *last || !t) return;
                       t->SetText(Format(format, v));
                       *last = v;
                       if (onChanged) onChanged(v);
                   })
        .SetDelay(delayTime)
        .SetId(id)
        .SetTarget(uiText)
        .OnComplete([t, endValue, format, onDone] {
            if (t) t->SetText(Format(format, endValue));
            if (onDone) onDone();
        });
}

void TextExtend::DOText(Text* uiText, const std::string& startValue, const std::string& endValue, float timeAnimation,
                        float delayTime, const std::string& fomat, Callback onDone, ScrambleMode scrambleMode) {
    (void)fomat;
    if (!uiText) return;
    uiText->SetText(startValue);
    Ref<Text> t(uiText);
    Tween tw = Tweens::ToText(
                   [t](const std::string& s) {
                       if (t) t->SetText(s);
                   },
                   startValue, endValue, timeAnimation, scrambleMode)
                   .SetDelay(delayTime)
                   .SetTarget(uiText);
    if (onDone) tw.OnComplete(std::move(onDone));
}

// ---- GraphicExtend ----

void GraphicExtend::DOFadeIn(Graphic* graphic, float timeAnimation, float delayTime, float startValue, float endValue,
                             Callback actionOnDone) {
    DOFadeInOut(graphic, timeAnimation, 0, 0, startValue, endValue, delayTime, false, std::move(actionOnDone));
}

void GraphicExtend::DOFadeInOut(Graphic* graphic, float timeAnimationIn, float timeAppear, float timeAnimationOut,
                                float startValue, float endValue, float delayTime, bool reverse,
                                Callback actionOnDone) {
    if (!graphic) return;
    graphic->SetAlpha(startValue);
    Ref<Graphic> g(graphic);
    DOFade(graphic, endValue, timeAnimationIn)
        .SetDelay(delayTime)
        .OnComplete([g, reverse, timeAppear, timeAnimationOut, startValue, actionOnDone] {
            if (!reverse) {
                if (actionOnDone) actionOnDone();
                return;
            }
            if (!g) return;
            Tween back = DOFade(g.get(), startValue, timeAnimationOut).SetDelay(timeAppear);
            if (actionOnDone) back.OnComplete(actionOnDone);
        });
}

void GraphicExtend::DOScaleInOut(Graphic* graphic, float timeAnimation, Callback actionOnDone) {
    DOScaleInOut(graphic, timeAnimation * 0.125f, timeAnimation * 0.75f, timeAnimation * 0.125f,
                 std::move(actionOnDone));
}

void GraphicExtend::DOScaleInOut(Graphic* graphic, float timeIn, float timeAppear, float timeOut,
                                 Callback actionOnDone) {
    if (!graphic) return;
    Transform* tr = graphic->transform;
    tr->SetLocalScale({0, 0, 0});
    Ref<Transform> t(tr);
    engine::DOScale(tr, 1.0f, timeIn).OnComplete([t, timeAppear, timeOut, actionOnDone] {
        if (!t) return;
        Tween out = engine::DOScale(t.get(), 0.0f, timeOut).SetDelay(timeAppear);
        if (actionOnDone) out.OnComplete(actionOnDone);
    });
}

void GraphicExtend::DOScale(Graphic* graphic, float timeAnimation, float startValue, float endValue, float timeDelay,
                            Callback actionOnDone) {
    if (!graphic) return;
    graphic->transform->SetLocalScale({startValue, startValue, startValue});
    Tween t = engine::DOScale(graphic->transform, endValue, timeAnimation).SetDelay(timeDelay);
    if (actionOnDone) t.OnComplete(std::move(actionOnDone));
}

void GraphicExtend::DoMoveY(Graphic* graphic, float posY, float timeAnimation, Callback actionOnDone) {
    if (!graphic) return;
    Tween t = DOAnchorPosY(graphic->rectTransform(), posY, timeAnimation);
    if (actionOnDone) t.OnComplete(std::move(actionOnDone));
}

void GraphicExtend::DOOffsetY(Graphic* graphic, float yOffset, float timeAnimation, float timeDelay,
                              Callback actionOnDone) {
    if (!graphic) return;
    RectTransform* rt = graphic->rectTransform();
    Tween t = DOAnchorPosY(rt, rt->anchoredPosition().y + yOffset, timeAnimation).SetDelay(timeDelay);
    if (actionOnDone) t.OnComplete(std::move(actionOnDone));
}

void GraphicExtend::SetAnchorPos(Graphic* graphic, Vector2 pos) {
    if (graphic) graphic->rectTransform()->SetAnchoredPosition(pos);
}

// ---- TransformTween ----

namespace {
// Local y and the local z angle back to 0.
void ResetLocal(Transform* t) {
    Vector3 p = t->localPosition();
    t->SetLocalPosition({p.x, 0, p.z});
    Vector3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, 0});
}
}  // namespace

void TransformTween::DoScale(Transform* transform, float scaleFrom, float scaleTo, float timeAnimation, float delayTime,
                             bool autoRevese) {
    if (!transform) {
        Log::Error("[TransformExtend] DoScale: transform NULL");
        return;
    }
    if (!autoRevese) {
        engine::DOScale(transform, scaleTo, 0.35f * timeAnimation).SetEase(Ease::InCubic);
        return;
    }
    Tweens::Kill(transform, false);
    Ref<Transform> t(transform);
    engine::DOScale(transform, scaleTo, 0.35f * timeAnimation)
        .SetEase(Ease::InCubic)
        .SetDelay(delayTime)
        .OnComplete([t, scaleFrom, timeAnimation] {
            if (t) engine::DOScale(t.get(), scaleFrom, 0.65f * timeAnimation).SetEase(Ease::OutCubic);
        });
}

void TransformTween::DoMoveZ(Transform* transform, float from, float to, float timeAnimation, float delayTime,
                             bool autoRevese, Callback onDone) {
    if (!transform) {
        Log::Error("[TransformExtend] DoMoveZ: transform NULL");
        return;
    }
    UIAnimation::DoMoveZ(transform, from, to, timeAnimation, delayTime, autoRevese, std::move(onDone));
}

void TransformTween::DoRotateZ(Transform* transform, float to, float timeAnimation, float delayTime, Callback onDone) {
    if (!transform) {
        Log::Error("[TransformExtend] DoRotateZ: transform NULL");
        return;
    }
    UIAnimation::DoRotateZ(transform, to, timeAnimation, delayTime, std::move(onDone));
}

void TransformTween::DoShakeScreen(Transform* transform, float timeAnimation, float strength, float timeDelay,
                                   Callback onDone) {
    UIAnimation::DoShakeScreen(transform, timeAnimation, strength, timeDelay, std::move(onDone));
}

void TransformTween::DoRotate(Transform* transform, float timeAnimation, int loop, Callback onAnimationDone,
                              bool resetLocal) {
    if (!transform) return;
    Tweens::Kill(transform, false);
    if (resetLocal) ResetLocal(transform);
    Tween t = DOLocalRotate(transform, {0, 0, -360}, timeAnimation, RotateMode::LocalAxisAdd)
                  .SetEase(Ease::Linear)
                  .SetLoops(loop, LoopType::Incremental);
    if (onAnimationDone) t.OnComplete(std::move(onAnimationDone));
}

void TransformTween::DoJump(Transform* transform, float timeAnimation, int loop, float detalY, Callback onAnimationDone,
                            bool resetLocal) {
    if (!transform) return;
    Tweens::Kill(transform, false);
    if (resetLocal) ResetLocal(transform);
    Tween t = DOLocalMoveY(transform, detalY, timeAnimation).SetLoops(loop, LoopType::Yoyo);
    if (onAnimationDone) t.OnComplete(std::move(onAnimationDone));
}
